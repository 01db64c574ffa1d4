// Double-double arithmetic (an unevaluated sum hi + lo of two doubles, about
// 106 significant bits) and the sine, cosine and exponential of a double
// argument to that accuracy. Used where a 128-bit result is only needed to
// decide its nearest double: the error bounds stated here let the caller
// tell whether that double is certain.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace quask::transport::dd {

struct DD {
  double hi = 0.0;
  double lo = 0.0;
};

// a + b exactly, as the rounded sum and its error.
inline DD two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// As two_sum when |a| >= |b| (or a = 0).
inline DD quick_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly, as the rounded product and its error.
inline DD two_prod(double a, double b) {
  const double p = a * b;
  return {p, std::fma(a, b, -p)};
}

inline DD neg(DD a) { return {-a.hi, -a.lo}; }

inline DD add(DD a, DD b) {
  DD s = two_sum(a.hi, b.hi);
  const DD t = two_sum(a.lo, b.lo);
  s.lo += t.hi;
  s = quick_two_sum(s.hi, s.lo);
  s.lo += t.lo;
  return quick_two_sum(s.hi, s.lo);
}

inline DD add(DD a, double b) {
  DD s = two_sum(a.hi, b);
  s.lo += a.lo;
  return quick_two_sum(s.hi, s.lo);
}

inline DD mul(DD a, DD b) {
  DD p = two_prod(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return quick_two_sum(p.hi, p.lo);
}

inline DD mul(DD a, double b) {
  DD p = two_prod(a.hi, b);
  p.lo += a.lo * b;
  return quick_two_sum(p.hi, p.lo);
}

// pi/2 and ln 2 to about 160 bits, each as three doubles.
inline constexpr double pio2_1 = 1.570796326794896558e+00;
inline constexpr double pio2_2 = 6.123233995736766036e-17;
inline constexpr double pio2_3 = -1.497384904859169833e-33;
inline constexpr double ln2_1 = 6.931471805599452862e-01;
inline constexpr double ln2_2 = 2.319046813846299558e-17;
inline constexpr double ln2_3 = 5.707708438416212066e-34;

inline constexpr int sin_steps = 1024;   // table spacing 1/1024 of a radian
inline constexpr int sin_entries = 810;  // covers pi/4 and the rounding of the quadrant
inline constexpr int exp_steps = 1024;   // table of 2^(j/1024)

struct Tables {
  std::array<DD, sin_entries> sin, cos;  // at j/1024
  std::array<DD, exp_steps> exp2;        // 2^(j/1024)
  DD one_sixth;
};
extern const Tables tables;

// Sine and cosine of x for |x| <= sincos_limit, each within 2^-100 of the
// exact value (absolute). Returns false (and leaves s, c untouched) for a
// larger or non-finite x. Argument reduction: pi/2 in three doubles, the
// products split with fma; then the table value nearest the reduced
// argument, carried by a short Taylor series.
inline constexpr double sincos_limit = 0x1p24;

namespace detail {

// sin and cos of a double y, 0 <= y <= pi/4 + 2^-20, within 2^-101: the
// table value at a = j/1024 nearest y, carried to y = a + b (b exact,
// |b| <= 2^-11) by the Taylor series of sin b and cos b - 1. The terms that
// reach above 2^-104 are split exactly (fma); the rest are plain doubles.
[[gnu::always_inline]] inline void sincos_reduced(double y, DD& s, DD& c) {
  const int j = static_cast<int>(y * sin_steps + 0.5);
  const double b = y - static_cast<double>(j) / sin_steps;
  const DD z = two_prod(b, b);
  // b^3/6 = q + rest: q = b^3/6 rounded, its remainder kept exactly enough.
  const DD b3 = two_prod(b, z.hi);
  const double q = b3.hi / 6.0;
  const double rem = std::fma(-q, 6.0, b3.hi);
  const double b3_6_lo = (rem + (b3.lo + b * z.lo)) / 6.0;
  // sin b = b - b^3/6 + b^5/120 - b^7/5040
  DD sb = two_sum(b, -q);
  sb.lo += b * z.hi * z.hi * (1.0 / 120.0 - z.hi * (1.0 / 5040.0)) - b3_6_lo;
  // cos b - 1 = -b^2/2 + b^4/24 - b^6/720 + b^8/40320
  const double p4 = z.hi * z.hi * (1.0 / 24.0 - z.hi * (1.0 / 720.0 - z.hi * (1.0 / 40320.0)));
  DD cm1 = two_sum(-0.5 * z.hi, p4);
  cm1.lo -= 0.5 * z.lo;
  const DD& sa = tables.sin[j];
  const DD& ca = tables.cos[j];
  // sin(a + b) = sa + (ca sin b + sa (cos b - 1)); cos(a + b) = ca + (ca (cos b - 1) - sa sin b)
  const DD p1 = two_prod(ca.hi, sb.hi);
  const DD p2 = two_prod(sa.hi, cm1.hi);
  const DD p3 = two_prod(ca.hi, cm1.hi);
  const DD p4s = two_prod(sa.hi, sb.hi);
  const DD ds = two_sum(p1.hi, p2.hi);
  const double ds_lo = ds.lo + p1.lo + p2.lo + ca.hi * sb.lo + ca.lo * sb.hi + sa.hi * cm1.lo +
                       sa.lo * cm1.hi;
  const DD dc = two_sum(p3.hi, -p4s.hi);
  const double dc_lo = dc.lo + p3.lo - p4s.lo + ca.hi * cm1.lo + ca.lo * cm1.hi - sa.hi * sb.lo -
                       sa.lo * sb.hi;
  s = two_sum(sa.hi, ds.hi);
  s.lo += sa.lo + ds_lo;
  c = two_sum(ca.hi, dc.hi);
  c.lo += ca.lo + dc_lo;
}

}  // namespace detail

[[gnu::always_inline]] inline bool sincos(double x, DD& s, DD& c) {
  if (!(std::fabs(x) <= sincos_limit)) return false;
  if (x == 0.0) {  // sin keeps the sign of a zero argument
    s = {x, 0.0};
    c = {1.0, 0.0};
    return true;
  }
  // x = k pi/2 + r, |r| <= pi/4 (a little more where k rounds), r exact to
  // about 2^-130 for |x| <= 2^24.
  const double k = std::nearbyint(x * 0.63661977236758134308);
  DD r{x, 0.0};
  if (k != 0.0) {
    const DD a = two_prod(k, pio2_1);
    const DD b = two_prod(k, pio2_2);
    const DD t = two_sum(x - a.hi, -a.lo);  // x - a.hi is exact: the two lie within a factor 2
    const DD u = two_sum(t.hi, -b.hi);
    r = quick_two_sum(u.hi, u.lo + (t.lo - b.lo - k * pio2_3));
  }
  const bool negative = r.hi < 0.0;
  if (negative) r = neg(r);
  // sin r = sin r.hi + r.lo cos r.hi, cos r = cos r.hi - r.lo sin r.hi
  // (|r.lo| <= 2^-53, so the next terms lie below 2^-107).
  DD sr, cr;
  detail::sincos_reduced(r.hi, sr, cr);
  sr.lo += r.lo * cr.hi;
  cr.lo -= r.lo * sr.hi;
  sr = quick_two_sum(sr.hi, sr.lo);
  cr = quick_two_sum(cr.hi, cr.lo);
  if (negative) sr = neg(sr);
  switch (static_cast<long long>(k) & 3) {
    case 0:
      s = sr;
      c = cr;
      break;
    case 1:
      s = cr;
      c = neg(sr);
      break;
    case 2:
      s = neg(sr);
      c = neg(cr);
      break;
    default:
      s = neg(cr);
      c = sr;
      break;
  }
  return true;
}

// exp(x) for exp_low <= x <= exp_high, within 2^-100 of the exact value
// relative to it (the range keeps its low part a normal double). Returns
// false for any other x. x = (m 1024 + j) ln2/1024 + r: 2^m times the table
// value 2^(j/1024) times the Taylor series of exp r.
inline constexpr double exp_low = -600.0;
inline constexpr double exp_high = 600.0;

[[gnu::always_inline]] inline bool exp(double x, DD& e) {
  if (!(x >= exp_low && x <= exp_high)) return false;
  // x = (m 1024 + j) ln2/1024 + r, |r| <= ln2/2048.
  const double k = std::nearbyint(x * (exp_steps / 0.69314718055994530942));
  DD r{x, 0.0};
  if (k != 0.0) {
    const DD a = two_prod(k, ln2_1 / exp_steps);
    const DD b = two_prod(k, ln2_2 / exp_steps);
    r = two_sum(x - a.hi, -a.lo);
    r = add(r, neg(b));
    r = add(r, -k * (ln2_3 / exp_steps));
  }
  const long long kk = static_cast<long long>(k);
  const long long m = kk >= 0 ? kk / exp_steps : -((-kk + exp_steps - 1) / exp_steps);
  const int j = static_cast<int>(kk - m * exp_steps);
  // exp(r) - 1 = r + r^2 (1/2 + r (1/6 + r/24 + r^2/120 + ...)).
  const double rh = r.hi;
  const double tail =
      rh * (1.0 / 24.0 + rh * (1.0 / 120.0 + rh * (1.0 / 720.0 + rh * (1.0 / 5040.0))));
  const DD p = add(tables.one_sixth, tail);
  const DD q = add(mul(p, r), 0.5);
  const DD em1 = add(r, mul(mul(r, r), q));
  const DD& t = tables.exp2[j];
  const DD v = add(t, mul(t, em1));
  e = {std::ldexp(v.hi, static_cast<int>(m)), std::ldexp(v.lo, static_cast<int>(m))};
  return true;
}

// True when every real within `err` of v has the nearest double v.hi; v
// must be normalized (hi the rounded sum, as every routine here leaves it).
// Values near the subnormal or overflow range are never certain.
inline bool rounds_to_hi(DD v, double err) {
  const double a = std::fabs(v.hi);
  if (!(a > 0x1p-960 && a < 0x1p1000)) return false;
  // 2^e <= a < 2^(e+1): the doubles next to a lie 2^(e-52) away, except
  // below a = 2^e, where the gap is half that.
  const double pow2 = std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) & 0x7ff0000000000000ULL);
  double half_gap = pow2 * 0x1p-53;
  const bool toward_zero = (v.lo < 0.0) == (v.hi > 0.0);
  if (a == pow2 && toward_zero) half_gap *= 0.5;
  return std::fabs(v.lo) + err < half_gap;
}

}  // namespace quask::transport::dd
