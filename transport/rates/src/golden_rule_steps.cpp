// The integrand's 128-bit steps: as written with libquadmath, and fast in
// double-double. The fast value is used when every real within its error
// bound rounds to the same double; the bound `slack` (2^-90 of the step's
// scale) covers the double-double error (below 2^-97 of that scale: 2^-100
// for the sine, cosine and exponential, a few 2^-106 for the products and
// for the weight's double-double form) and the error of the libquadmath
// functions and of the 128-bit roundings (a few 2^-112), with a margin of
// more than 100. A step whose result lies closer than that to the middle
// between two doubles, or outside the ranges of the fast functions, is
// evaluated in 128-bit instead.
#include "quask/transport/golden_rule_steps.hpp"

#include <quadmath.h>

#include <cmath>

#include "double_double.hpp"

namespace quask::transport {

namespace {

using Q = __float128;

Q q(double v) { return static_cast<Q>(v); }

constexpr double slack = 0x1p-90;

// The fast steps are built twice, for processors with fused multiply-add
// (the exact products of the double-double arithmetic in one instruction)
// and without; the loader picks one.
#define QUASK_FAST_STEP __attribute__((target_clones("fma", "default")))

// 1 - c for a cosine c of magnitude at most 1.
[[gnu::always_inline]] inline dd::DD one_minus(dd::DD c) { return dd::add(dd::two_sum(1.0, -c.hi), -c.lo); }

// weight times a double-double factor whose sign is certain: a zero weight
// (a mode with no Huang-Rhys factor) gives the signed zero of the 128-bit
// product directly.
[[gnu::always_inline]] inline bool product(double w_hi, double w_lo, dd::DD f, double scale, double& out) {
  if (w_hi == 0.0) {
    out = w_hi * f.hi;
    return true;
  }
  const dd::DD v = dd::mul(f, dd::DD{w_hi, w_lo});
  if (!dd::rounds_to_hi(v, std::fabs(w_hi) * scale)) return false;
  out = v.hi;
  return true;
}

}  // namespace

ModeWeight mode_weight(Q w) {
  const double hi = static_cast<double>(w);
  return {w, hi, static_cast<double>(w - hi)};
}

double QuadSteps::damping(const ModeWeight& w, double wt) {
  return static_cast<double>(w.q * (q(1.0) - cosq(q(wt))));
}

void QuadSteps::damping_and_phase(const ModeWeight& w, double s, double wt, double& inner1,
                                  double& inner2) {
  Q sn, cs;
  sincosq(q(wt), &sn, &cs);
  inner1 = static_cast<double>(w.q * (q(1.0) - cs));
  inner2 = static_cast<double>(q(s) * sn);
}

IntegrandSample QuadSteps::result(double c, double sum1, double sum2) {
  const Q env = q(c) * expq(-q(sum1));
  return {static_cast<double>(env * cosq(q(sum2))), static_cast<double>(fabsq(env))};
}

QUASK_FAST_STEP double FastSteps::damping(const ModeWeight& w, double wt) {
  dd::DD sn, cs;
  double inner1;
  if (dd::sincos(wt, sn, cs) && product(w.hi, w.lo, one_minus(cs), slack, inner1)) return inner1;
  return QuadSteps::damping(w, wt);
}

QUASK_FAST_STEP void FastSteps::damping_and_phase(const ModeWeight& w, double s, double wt, double& inner1,
                                  double& inner2) {
  dd::DD sn, cs;
  if (dd::sincos(wt, sn, cs) && product(w.hi, w.lo, one_minus(cs), slack, inner1) &&
      product(s, 0.0, sn, slack, inner2))
    return;
  QuadSteps::damping_and_phase(w, s, wt, inner1, inner2);
}

QUASK_FAST_STEP IntegrandSample FastSteps::result(double c, double sum1, double sum2) {
  dd::DD e, sn, cs;
  if (dd::exp(-sum1, e) && dd::sincos(sum2, sn, cs)) {
    const dd::DD env = dd::mul(e, c);
    const dd::DD v = dd::mul(env, cs);
    const double err = std::fabs(env.hi) * slack;
    if (dd::rounds_to_hi(v, err) && dd::rounds_to_hi(env, err))
      return {v.hi, std::fabs(env.hi)};
  }
  return QuadSteps::result(c, sum1, sum2);
}

}  // namespace quask::transport
