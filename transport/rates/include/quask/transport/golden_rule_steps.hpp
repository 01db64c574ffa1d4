// The 128-bit steps of the golden-rule integrand, each returning the double
// that the 128-bit evaluation rounds to: one mode's damping and phase
// terms, and the result exp(-sum1) cos(sum2) with its envelope.
// `QuadSteps` evaluates them with libquadmath as written. `FastSteps`
// evaluates them in double-double with a bound on its own error and on the
// error of the 128-bit functions; whenever that bound leaves the nearest
// double in doubt it evaluates the step with `QuadSteps`, so both give the
// same doubles for every argument.
#pragma once

namespace quask::transport {

// One integrand value and its envelope |2V^2/hbar^2| exp(-sum1), which is
// what decides whether the integrand has died out.
struct IntegrandSample {
  double value = 0.0;
  double envelope = 0.0;
};

// A mode's damping weight, S(2n+1) or 2Sn, formed in 128-bit, and the same
// value as a double-double (hi + lo, within 2^-106 of it).
struct ModeWeight {
  __float128 q = 0;
  double hi = 0.0;
  double lo = 0.0;
};

ModeWeight mode_weight(__float128 w);

struct QuadSteps {
  // weight (1 - cos wt)
  static double damping(const ModeWeight& w, double wt);
  // weight (1 - cos wt) and s sin wt
  static void damping_and_phase(const ModeWeight& w, double s, double wt, double& inner1,
                                double& inner2);
  // c exp(-sum1) cos(sum2), and |c exp(-sum1)|
  static IntegrandSample result(double c, double sum1, double sum2);
};

struct FastSteps {
  static double damping(const ModeWeight& w, double wt);
  static void damping_and_phase(const ModeWeight& w, double s, double wt, double& inner1,
                                double& inner2);
  static IntegrandSample result(double c, double sum1, double sum2);
};

}  // namespace quask::transport
