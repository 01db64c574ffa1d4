// Field writers for the I, F, E, D, ES, EN, G and L edit descriptors. Digits
// come from the exact binary value, correctly rounded (ties to even), via
// std::to_chars. The one shortcut (a few significant digits of a value of
// moderate exponent, sci_digits_fast) scales the value in floating point but
// keeps its result only where the scaling error provably cannot change a
// digit, so the fields are the same as from the exact conversion.
#include "fortran_edit.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quask::fortran::detail {
namespace {

int stars(char* out, int w) {
  std::memset(out, '*', static_cast<std::size_t>(w));
  return w;
}

// Right-justifies text of length n in a field of width w (w == 0: as is).
int justify(char* out, const char* text, int n, int w) {
  if (w == 0) {
    std::memmove(out, text, static_cast<std::size_t>(n));
    return n;
  }
  if (n > w) return stars(out, w);
  std::memmove(out + (w - n), text, static_cast<std::size_t>(n));
  std::memset(out, ' ', static_cast<std::size_t>(w - n));
  return w;
}

// NaN and infinities in a real field: "NaN", "Inf" or "Infinity" with its
// sign, whichever fits, else asterisks.
int put_special(char* out, double v, int w) {
  const char* text;
  if (std::isnan(v)) {
    text = "NaN";
    if (w == 0) w = 3;
  } else if (std::signbit(v)) {
    text = w >= 9 ? "-Infinity" : "-Inf";
    if (w == 0) w = 4;
  } else {
    text = w >= 8 ? "Infinity" : "Inf";
    if (w == 0) w = 3;
  }
  return justify(out, text, static_cast<int>(std::strlen(text)), w);
}

// Most significant digits the shortcut below produces.
constexpr int kFastDigits = 12;
// Powers of ten 10^k, |k| <= kFastPower, each the double nearest to it
// (relative error at most 2^-53).
constexpr int kFastPower = 300;

const double* nearest_tens() {
  static const std::array<double, 2 * kFastPower + 1> table = [] {
    std::array<double, 2 * kFastPower + 1> t{};
    for (int k = -kFastPower; k <= kFastPower; ++k) {
      const std::string text = "1e" + std::to_string(k);
      t[static_cast<std::size_t>(k + kFastPower)] = std::strtod(text.c_str(), nullptr);
    }
    return t;
  }();
  return table.data() + kFastPower;
}

// The rounding of sci_digits for a positive normal a and n <= kFastDigits,
// done by scaling a to an n-digit integer part in floating point. The
// scaled value y = a * 10^k has two roundings (the power and the product),
// so it is within y * 2^-52 of the exact one; it is kept only when it lies
// farther than y * 1e-15 from every half-integer, where the exact value
// rounds to the same integer. Returns false (nothing decided) otherwise.
bool sci_digits_fast(double a, int n, char* dig, int& x) {
  if (n > kFastDigits || !std::isnormal(a)) return false;
  static const double* const tens = nearest_tens();
  // a lies in [2^b, 2^(b+1)), so floor(log10(a)) is floor(b log10(2)) or
  // one more; a near a power of ten may still be placed one decade off,
  // which the loop below corrects.
  const int b = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7ff) - 1023;
  int x10 = (b * 78913) >> 18;  // floor(b log10(2)) for |b| < 1700
  if (x10 >= -kFastPower && x10 < kFastPower && a >= tens[x10 + 1]) ++x10;
  const double low = tens[n - 1];
  const double high = tens[n];
  double y = 0.0;
  for (int attempt = 0;; ++attempt) {
    const int k = n - 1 - x10;
    if (attempt == 4 || k < -kFastPower || k > kFastPower) return false;
    y = a * tens[k];
    if (y < low) {
      --x10;
    } else if (y >= high) {
      ++x10;
    } else {
      break;
    }
  }
  const auto whole = static_cast<std::uint64_t>(y);  // y >= 1: the floor
  const double frac = y - static_cast<double>(whole);  // exact
  if (std::fabs(frac - 0.5) <= y * 1e-15) return false;
  std::uint64_t r = whole + (frac > 0.5 ? 1 : 0);
  if (static_cast<double>(r) == high) {  // carried into the next power of ten
    r /= 10;
    ++x10;
  }
  for (int i = n - 1; i >= 0; --i, r /= 10) dig[i] = static_cast<char>('0' + r % 10);
  x = x10;
  return true;
}

// Rounds |a| to n significant digits (n >= 1): digits go to dig[0..n) and
// the result is the decimal exponent x with |a| ~ d0.d1d2... * 10^x.
// Zero gives n zeros and exponent 0.
int sci_digits(double a, int n, char* dig) {
  if (a == 0.0) {
    std::memset(dig, '0', static_cast<std::size_t>(n));
    return 0;
  }
  if (int x = 0; sci_digits_fast(a, n, dig, x)) return x;
  char buf[kFieldBuffer];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, n - 1);
  const char* p = buf;
  int k = 0;
  dig[k++] = *p++;
  if (*p == '.') {
    ++p;
    while (*p != 'e') dig[k++] = *p++;
  }
  ++p;  // 'e'
  int x = 0;
  std::from_chars(*p == '+' ? p + 1 : p, r.ptr, x);
  return x;
}

// Digits of |a| / 10^drop rounded to an integer (ties to even), from the
// exact decimal expansion of the double. Returns their count.
int round_to_tens(double a, int drop, char* out) {
  std::string exact(1500, '\0');
  auto r =
      std::to_chars(exact.data(), exact.data() + exact.size(), a, std::chars_format::fixed, 1074);
  exact.resize(static_cast<std::size_t>(r.ptr - exact.data()));
  const std::size_t dot = exact.find('.');
  const std::string whole = exact.substr(0, dot);
  const std::string frac = dot == std::string::npos ? std::string() : exact.substr(dot + 1);
  const std::size_t keep = whole.size() > static_cast<std::size_t>(drop) ? whole.size() - drop : 0;
  std::string q = keep > 0 ? whole.substr(0, keep) : "0";
  const std::string rest = whole.substr(keep) + frac;
  // Pad the dropped part so that it has exactly `drop` integer digits.
  const std::string dropped =
      std::string(static_cast<std::size_t>(drop) > whole.size() - keep
                      ? static_cast<std::size_t>(drop) - (whole.size() - keep)
                      : 0,
                  '0') +
      rest;
  bool up = false;
  if (!dropped.empty()) {
    if (dropped[0] > '5') {
      up = true;
    } else if (dropped[0] == '5') {
      up = dropped.find_first_not_of('0', 1) != std::string::npos || ((q.back() - '0') % 2 == 1);
    }
  }
  if (up) {
    int i = static_cast<int>(q.size()) - 1;
    while (i >= 0 && q[static_cast<std::size_t>(i)] == '9') q[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      q.insert(q.begin(), '1');
    } else {
      ++q[static_cast<std::size_t>(i)];
    }
  }
  std::memcpy(out, q.data(), q.size());
  return static_cast<int>(q.size());
}

int num_digits(int v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// Writes the exponent part; returns its length or -1 when it cannot be
// written in the given exponent width.
int put_exponent(char* p, int expo, int e, char letter) {
  const int mag = std::abs(expo);
  const char sign = expo < 0 ? '-' : '+';
  int digits;
  int n = 0;
  if (e < 0) {
    if (mag <= 99) {
      p[n++] = letter;
      digits = 2;
    } else if (mag <= 999) {
      digits = 3;
    } else {
      return -1;
    }
  } else {
    if (num_digits(mag) > e) return -1;
    p[n++] = letter;
    digits = e == 0 ? num_digits(mag) : e;
  }
  p[n++] = sign;
  for (int i = digits - 1, m = mag; i >= 0; --i, m /= 10)
    p[n + i] = static_cast<char>('0' + m % 10);
  return n + digits;
}

// Assembles sign, optional leading zero and body into a field of width w:
// the zero goes first when the field is too narrow, then asterisks.
int assemble(char* out, bool neg, bool optional_zero, const char* body, int nbody, int w,
             bool zero_if_minimal) {
  const int full = (neg ? 1 : 0) + (optional_zero ? 1 : 0) + nbody;
  bool zero = optional_zero;
  if (w == 0) {
    zero = optional_zero && zero_if_minimal;
  } else if (full > w) {
    zero = false;
  }
  const int n = (neg ? 1 : 0) + (zero ? 1 : 0) + nbody;
  if (w > 0 && n > w) return stars(out, w);
  const int pad = w == 0 ? 0 : w - n;
  std::memset(out, ' ', static_cast<std::size_t>(pad));
  char* p = out + pad;
  if (neg) *p++ = '-';
  if (zero) *p++ = '0';
  std::memcpy(p, body, static_cast<std::size_t>(nbody));
  return pad + n;
}

}  // namespace

void check_numeric_field(int w, int d, std::string_view what, int e) {
  if (w < 0 || w > kMaxWidth || d < 0 || d > kMaxDecimals || e > kMaxExponentDigits) {
    throw std::invalid_argument("field width or decimals out of range in " + std::string(what));
  }
}

int put_int(char* out, std::int64_t v, int w, int m) {
  char buf[kFieldBuffer];
  int n = 0;
  const bool neg = v < 0;
  const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char digs[32];
  int nd = 0;
  if (!(m == 0 && mag == 0)) {
    nd = static_cast<int>(std::to_chars(digs, digs + sizeof digs, mag).ptr - digs);
  }
  if (neg) buf[n++] = '-';
  for (int i = nd; i < m && n < kMaxWidth; ++i) buf[n++] = '0';
  std::memcpy(buf + n, digs, static_cast<std::size_t>(nd));
  n += nd;
  if (w == 0 && n == 0) {
    buf[n++] = ' ';  // I0.0 of zero: one blank
  }
  return justify(out, buf, n, w);
}

int put_fixed(char* out, double v, int w, int d, int scale) {
  if (!std::isfinite(v)) return put_special(out, v, w);
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  if (w > 0 && w < 300 && a >= 1e300) return stars(out, w);  // spares a 300-digit conversion
  const int p = d + scale;
  // All digits without the point, and the count of them before the point:
  // |v| rounded to p decimals.
  char all[kFieldBuffer];
  int nall = 0, nint = 0;
  if (p >= 0) {
    char buf[kFieldBuffer];
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, p);
    for (const char* q = buf; q < r.ptr; ++q) {
      if (*q == '.') {
        nint = nall;
      } else {
        all[nall++] = *q;
      }
    }
    if (p == 0) nint = nall;
  } else {
    nall = round_to_tens(a, -p, all);
    nint = nall - p;
  }
  // Moving the point by the scale factor: value * 10^scale.
  int point = nint + scale;
  char body[kFieldBuffer];
  int nb = 0;
  bool optional_zero = false;
  if (point <= 0) {
    optional_zero = true;
    body[nb++] = '.';
    for (int i = 0; i < -point && nb < d + 1; ++i) body[nb++] = '0';
    for (int i = 0; i < nall && nb < d + 1; ++i) body[nb++] = all[i];
  } else {
    int i = 0;
    while (i < point - 1 && i < nall && all[i] == '0') ++i;  // leading zeros
    if (i == point - 1 && i < nall && all[i] == '0') {
      optional_zero = true;  // integer part is zero
      ++i;
    }
    for (; i < point; ++i) body[nb++] = i < nall ? all[i] : '0';
    body[nb++] = '.';
    for (i = point; i < nall && i < point + d; ++i) body[nb++] = all[i];
  }
  // Pad the decimals (scale < 0 with too few digits).
  {
    int dec = 0;
    for (int i = nb - 1; i >= 0 && body[i] != '.'; --i) ++dec;
    while (dec < d) {
      body[nb++] = '0';
      ++dec;
    }
  }
  if (d == 0 && optional_zero) {
    // "0." : the zero is the only digit and stays.
    char tmp[4] = {'0', '.'};
    return assemble(out, neg, false, tmp, 2, w, true);
  }
  return assemble(out, neg, optional_zero, body, nb, w, false);
}

int put_exp(char* out, double v, int w, int d, int e, int scale, ExpForm form) {
  if (!std::isfinite(v)) return put_special(out, v, w);
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  char dig[kFieldBuffer];
  char body[kFieldBuffer];
  int nb = 0;
  bool optional_zero = false;
  int expo = 0;
  if (form == ExpForm::ES) {
    const int x = sci_digits(a, d + 1, dig);
    body[nb++] = dig[0];
    body[nb++] = '.';
    std::memcpy(body + nb, dig + 1, static_cast<std::size_t>(d));
    nb += d;
    expo = x;
  } else if (form == ExpForm::EN) {
    // Exponent a multiple of three, one to three digits before the point.
    const int x0 = sci_digits(a, 17, dig);
    int lead = ((x0 % 3) + 3) % 3 + 1;
    int x = x0;
    x = sci_digits(a, d + lead, dig);
    if (x != x0) {
      // Rounding carried into a new power of ten: the digits are 1000...
      lead = ((x % 3) + 3) % 3 + 1;
      dig[0] = '1';
      std::memset(dig + 1, '0', static_cast<std::size_t>(d + lead));
    }
    std::memcpy(body, dig, static_cast<std::size_t>(lead));
    nb = lead;
    body[nb++] = '.';
    std::memcpy(body + nb, dig + lead, static_cast<std::size_t>(d));
    nb += d;
    expo = a == 0.0 ? 0 : x - (lead - 1);
  } else {
    int k = scale;
    if (k <= 0) {
      const int nsig = d + k;
      if (nsig <= 0) return stars(out, w == 0 ? 1 : w);
      const int x = sci_digits(a, nsig, dig);
      optional_zero = true;
      body[nb++] = '.';
      for (int i = 0; i < -k; ++i) body[nb++] = '0';
      std::memcpy(body + nb, dig, static_cast<std::size_t>(nsig));
      nb += nsig;
      expo = a == 0.0 ? 0 : x + 1 - k;
    } else {
      if (k >= d + 2) return stars(out, w == 0 ? 1 : w);
      const int x = sci_digits(a, d + 1, dig);
      std::memcpy(body, dig, static_cast<std::size_t>(k));
      nb = k;
      body[nb++] = '.';
      std::memcpy(body + nb, dig + k, static_cast<std::size_t>(d + 1 - k));
      nb += d + 1 - k;
      expo = a == 0.0 ? 0 : x + 1 - k;
    }
  }
  const int ne = put_exponent(body + nb, expo, e, form == ExpForm::D ? 'D' : 'E');
  if (ne < 0) return stars(out, w == 0 ? 1 : w);
  nb += ne;
  return assemble(out, neg, optional_zero, body, nb, w, true);
}

// Decimals of the F form a G descriptor with d significant digits uses
// for the magnitude m > 0, or -1 for the E form. The bounds of the ranges,
// 10^(k-1) * (1 - 0.5 * 10^-d), are computed in double arithmetic as
// gfortran computes them, so values within an ulp of a bound take the same
// form as there.
int general_decimals(double m, int d) {
  if (d <= 0) return -1;
  // 10^d as the product of d tens.
  double tens_d = 1.0;
  for (int i = 0; i < d; ++i) tens_d *= 10;
  const double factor = 1 - 0.5 * (1.0 / tens_d);
  if (m < (1.0 / 10) * factor) return -1;
  // 10^k grows by one multiplication per decade, the same products as
  // computing each power on its own.
  double tens_k = 1.0;
  for (int k = 0; k <= d; ++k, tens_k *= 10) {
    if (m < tens_k * factor) return d - k;
  }
  return -1;
}

int put_general(char* out, double v, int w, int d, int e, int scale) {
  if (!std::isfinite(v)) return put_special(out, v, w);
  const int blanks = e < 0 ? 4 : e + 2;
  const double a = std::fabs(v);
  const int decimals = a == 0.0 ? (d > 0 ? d - 1 : 0) : general_decimals(a, d);
  if (decimals < 0) return put_exp(out, v, w, d, e, scale, ExpForm::E);
  if (w - blanks <= 0) return stars(out, w);
  const int n = put_fixed(out, v, w - blanks, decimals, 0);
  if (out[0] == '*') return stars(out, w);
  std::memset(out + n, ' ', static_cast<std::size_t>(blanks));
  return n + blanks;
}

int put_logical(char* out, bool v, int w) {
  const char c = v ? 'T' : 'F';
  return justify(out, &c, 1, w < 1 ? 1 : w);
}

int put_list_real(char* out, double v) {
  constexpr int kWidth = 25, kSig = 17, kExp = 3;
  if (!std::isfinite(v)) return put_special(out, v, kWidth);
  const double a = std::fabs(v);
  const int decimals = a == 0.0 ? kSig - 1 : general_decimals(a, kSig);
  if (decimals < 0) return put_exp(out, v, kWidth, kSig - 1, kExp, 0, ExpForm::ES);
  const int n = put_fixed(out, v, kWidth - kExp - 2, decimals, 0);
  std::memset(out + n, ' ', kExp + 2);
  return n + kExp + 2;
}

}  // namespace quask::fortran::detail
