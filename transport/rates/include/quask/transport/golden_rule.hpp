// Time-domain Fermi-golden-rule hopping rates: the rate record `para`
// shared by the rate programs, the hole and electron integrands (quantum
// and Egelstaff forms) and the Simpson integrator by successive trapezoid
// refinement. The steps marked 128-bit are evaluated in IEEE quadruple
// precision from exactly widened doubles and rounded to double when stored.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "quask/transport/golden_rule_steps.hpp"

namespace quask::transport {

// Everything the integrands read, filled by the rate program.
struct Para {
  double hba = 1.0;              // reduced Planck constant, atomic units
  double kb = 3.1677375952e-6;   // Boltzmann constant, hartree per K
  double pi = 3.1415926;         // pi of the Marcus formula
  double temp = 0.0;             // K
  std::string ratetype;          // "marcus", "quantu" or "egelst" (6 characters)
  double flagv = 0.0;            // transfer integral of the current pair, hartree
  double omega = 0.0;            // energy difference of the current hop, hartree
  double lamda = 0.0;            // total reorganization energy (Marcus only), hartree
  double t2 = 0.0;               // shifted squared time of the last Egelstaff evaluation
  int nnmh = 0;                  // hole modes
  int nnml = 0;                  // electron modes
  std::vector<double> freqh, freql;  // mode frequencies, hartree
  std::vector<double> lamh, laml;    // mode reorganization energies, hartree
  std::vector<double> sh, sl;        // Huang-Rhys factors
};

enum class Carrier { Hole, Electron };

enum class IntegrandForm { Quantum, Egelstaff, None };

// Above this damping exponent the integrand is taken as exactly 0.
inline constexpr double integrand_cutoff = 500.0;

// The form named by a rate type ("quantu", "egelst"; anything else: None,
// whose integrand is 0 everywhere).
IntegrandForm integrand_form(const std::string& ratetype);

// What an integrand of one pair and carrier holds, prepared once from
// `para` as it stands: mode table, temperature, coupling `flagv` and energy
// difference `omega`, the mode occupations and the mode with the largest
// Huang-Rhys factor.
struct IntegrandSetup {
  IntegrandForm form = IntegrandForm::None;
  double hba = 1.0, kb = 0.0, temp = 0.0, c = 0.0, omega = 0.0;
  std::vector<double> freq, s, nba;
  std::vector<ModeWeight> weight;  // S(2n+1) (quantum) or 2Sn (Egelstaff), 128-bit
  int flagi = -1;                  // 0-based; -1 when no factor is positive
  __float128 quadratic = 0;        // S(n + 1/2) w^2 of mode flagi (quantum), 128-bit
  __float128 shift2 = 0;           // (hbar / 2kT)^2 (Egelstaff), 128-bit
};

IntegrandSetup integrand_setup(const Para& para, Carrier carrier);

// The integrand of one pair and carrier. `Steps` evaluates the 128-bit
// steps (golden_rule_steps.hpp); the rate programs use `FastSteps`, which
// gives the same doubles as the libquadmath evaluation `QuadSteps`.
template <class Steps>
class BasicGoldenRuleIntegrand {
 public:
  BasicGoldenRuleIntegrand(const Para& para, Carrier carrier)
      : m_(integrand_setup(para, carrier)) {}

  double operator()(double t) { return sample(t).value; }
  IntegrandSample sample(double t) {
    switch (m_.form) {
      case IntegrandForm::Quantum:
        return quantum(t);
      case IntegrandForm::Egelstaff:
        return egelstaff(t);
      case IntegrandForm::None:
        break;
    }
    return {};
  }

  // Shifted squared time of the last Egelstaff evaluation (0 before one).
  double t2() const { return t2_; }
  // Index (0-based) of the mode taking the quadratic short-time form; -1
  // when no Huang-Rhys factor is positive.
  int largest_mode() const { return m_.flagi; }
  int mode_count() const { return static_cast<int>(m_.freq.size()); }

 private:
  IntegrandSample quantum(double t) const {
    double sum1 = 0.0;
    double sum2 = 0.0;
    const int n = mode_count();
    for (int i = 0; i < n; ++i) {
      double inner1;
      double inner2;
      if (i != m_.flagi) {
        Steps::damping_and_phase(m_.weight[i], m_.s[i], m_.freq[i] * t, inner1, inner2);
      } else {
        inner1 = static_cast<double>(m_.quadratic * static_cast<__float128>(t * t));
        inner2 = (m_.freq[i] * m_.s[i]) * t;
      }
      sum1 = sum1 + inner1;
      sum2 = sum2 + inner2;
    }
    sum2 = sum2 + m_.omega * t;
    if (sum1 > integrand_cutoff) return {};
    return Steps::result(m_.c, sum1, sum2);
  }

  IntegrandSample egelstaff(double t) {
    t2_ = static_cast<double>(static_cast<__float128>(t * t) + m_.shift2);
    const double tau = std::sqrt(t2_);
    double sum1 = 0.0;
    const int n = mode_count();
    for (int i = 0; i < n; ++i) {
      double inner1;
      if (i != m_.flagi) {
        inner1 = Steps::damping(m_.weight[i], m_.freq[i] * tau);
      } else {
        inner1 = (m_.freq[i] * m_.freq[i]) * (m_.nba[i] * m_.s[i]) * t2_;
      }
      sum1 = sum1 + inner1;
    }
    const double sum2 = m_.omega * t;
    if (sum1 > integrand_cutoff) return {};
    return Steps::result(m_.c, sum1, sum2);
  }

  IntegrandSetup m_;
  double t2_ = 0.0;
};

using GoldenRuleIntegrand = BasicGoldenRuleIntegrand<FastSteps>;

// The hole and electron integrands at one time t: the pair as `para` holds
// it; an Egelstaff evaluation leaves its shifted squared time in para.t2.
double funh(Para& para, double t);
double funl(Para& para, double t);

// Outcome of one Simpson integral.
struct SimpsonResult {
  enum class End {
    Settled,    // the relative test (or the exact-zero rule) was met
    Unsettled,  // the last level ended without meeting either
    NotFinite,  // a trapezoid value became infinite or not a number
  };
  double s = 0.0;         // the integral (the last estimate when not settled)
  double previous = 0.0;  // the Simpson estimate of the level before the last
  int levels = 0;         // refinement levels used
  End end = End::Settled;
  bool settled() const { return end == End::Settled; }
};

inline constexpr int simpson_max_levels = 30;

// The message of a golden-rule integral that did not settle within
// `r.levels` levels: " Error: the golden-rule integral of <what> did not
// settle ...", with its last two estimates and, when `mode` > 0, the mode
// (number, frequency in cm-1, Huang-Rhys factor) with the largest
// Huang-Rhys factor, whose Gaussian envelope bounds the integrand.
std::string unsettled_message(const SimpsonResult& r, const std::string& what, int mode,
                              double freq_cm1, double huang_rhys);

// One trapezoid refinement: level nn = 1 evaluates func at min_x, then at
// max_x; level nn >= 2 adds the 2^(nn-2) midpoints of the previous level.
// s carries the estimate of level nn - 1 in and that of level nn out.
template <class F>
void integral_trapezia(F& func, double min_x, double max_x, int nn, double& s) {
  if (nn == 1) {
    const double fa = func(min_x);
    const double fb = func(max_x);
    s = static_cast<double>(static_cast<__float128>(0.5) * static_cast<__float128>(max_x - min_x) *
                            static_cast<__float128>(fa + fb));
    return;
  }
  const int max_nx = 1 << (nn - 2);
  const double dx = (max_x - min_x) / max_nx;
  double x = min_x + 0.5 * dx;
  double sum_func = 0.0;
  for (int k = 0; k < max_nx; ++k) {
    sum_func = sum_func + func(x);
    x = x + dx;
  }
  s = 0.5 * (s + dx * sum_func);
}

// How the Simpson value of a level, (4 T_n - T_(n-1)) / 3, and its test
// against the previous value are evaluated: in 128-bit from the doubles
// (the hopping-rate programs), or in plain double arithmetic (the
// master-equation solver). The trapezoid values are the same in both.
enum class SimpsonArithmetic { Quad, Double };

// Simpson's rule by successive trapezoid refinement, accepted when the
// estimate changes by less than 1e-5 of the previous one (or stays an exact
// zero past level 6). Every level up to `max_levels` is tried: whether a
// later level meets the test cannot be told from the earlier ones, so an
// integral is never given up before the last level. After the last level
// the estimate is kept and the result says `Unsettled`; the callers decide
// what that means for their run. A trapezoid value that is infinite or not
// a number stops the refinement at once (`NotFinite`): no later level can
// make it finite again. The programs always use the default of 30 levels;
// a smaller limit only shortens tests of what follows an unsettled
// integral.
template <class F>
SimpsonResult integral_simpson(F&& func, double min_x, double max_x,
                               SimpsonArithmetic arithmetic = SimpsonArithmetic::Quad,
                               int max_levels = simpson_max_levels) {
  const __float128 tol = static_cast<__float128>(1.0e-5);
  double ost = -1.0e30;
  double os = -1.0e30;
  double st = 0.0;
  SimpsonResult r;
  for (int i = 1; i <= max_levels; ++i) {
    integral_trapezia(func, min_x, max_x, i, st);
    r.levels = i;
    r.previous = os;
    if (!std::isfinite(st)) {
      r.s = st;
      r.end = SimpsonResult::End::NotFinite;
      return r;
    }
    if (arithmetic == SimpsonArithmetic::Double) {
      r.s = (4.0 * st - ost) / 3.0;
      if (std::fabs(r.s - os) < 1.0e-5 * std::fabs(os)) return r;
    } else {
      r.s = static_cast<double>((static_cast<__float128>(4) * static_cast<__float128>(st) -
                                 static_cast<__float128>(ost)) /
                                static_cast<__float128>(3));
      if (static_cast<__float128>(std::fabs(r.s - os)) < tol * static_cast<__float128>(std::fabs(os)))
        return r;
    }
    if (r.s == 0.0 && os == 0.0 && i > 6) return r;
    os = r.s;
    ost = st;
  }
  r.end = SimpsonResult::End::Unsettled;
  return r;
}

}  // namespace quask::transport
