// Time-domain Fermi-golden-rule hopping rates: the rate record `para`
// shared by the rate programs, the hole and electron integrands (quantum
// and Egelstaff forms) and the Simpson integrator by successive trapezoid
// refinement. The steps marked 128-bit are evaluated in IEEE quadruple
// precision from exactly widened doubles and rounded to double when stored.
#pragma once

#include <cmath>
#include <iosfwd>
#include <string>
#include <vector>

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

// The form named by a rate type ("quantu", "egelst"; anything else: None,
// whose integrand is 0 everywhere).
IntegrandForm integrand_form(const std::string& ratetype);

// One integrand value and its envelope |2V^2/hbar^2| exp(-sum1), which is
// what decides whether the integrand has died out.
struct IntegrandSample {
  double value = 0.0;
  double envelope = 0.0;
};

// The integrand of one pair and carrier, prepared from `para` as it stands
// when constructed: mode table, temperature, coupling `flagv` and energy
// difference `omega`. The mode occupations and the mode with the largest
// Huang-Rhys factor are found here once, not at every time point.
class GoldenRuleIntegrand {
 public:
  GoldenRuleIntegrand(const Para& para, Carrier carrier);

  double operator()(double t) { return sample(t).value; }
  IntegrandSample sample(double t);

  // Shifted squared time of the last Egelstaff evaluation (0 before one).
  double t2() const { return t2_; }
  // Index (0-based) of the mode taking the quadratic short-time form; -1
  // when no Huang-Rhys factor is positive.
  int largest_mode() const { return flagi_; }
  int mode_count() const { return static_cast<int>(freq_.size()); }

 private:
  IntegrandSample quantum(double t) const;
  IntegrandSample egelstaff(double t);

  IntegrandForm form_;
  double hba_, kb_, temp_, c_, omega_;
  std::vector<double> freq_, s_, nba_;
  std::vector<__float128> weight_;  // S(2n+1) (quantum) or 2Sn (Egelstaff), 128-bit
  int flagi_ = -1;
  double t2_ = 0.0;
};

// The hole and electron integrands at one time t: the pair as `para` holds
// it; an Egelstaff evaluation leaves its shifted squared time in para.t2.
double funh(Para& para, double t);
double funl(Para& para, double t);

// Outcome of one Simpson integral.
struct SimpsonResult {
  double s = 0.0;        // the integral (the last estimate when not converged)
  int levels = 0;        // refinement levels used
  bool converged = true;
};

inline constexpr int simpson_max_levels = 30;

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

// Reports on `warn` a Simpson integral that kept its last estimate.
void warn_not_converged(std::ostream& warn, double min_x, double max_x, double s);

// How the Simpson value of a level, (4 T_n - T_(n-1)) / 3, and its test
// against the previous value are evaluated: in 128-bit from the doubles
// (the hopping-rate programs), or in plain double arithmetic (the
// master-equation solver). The trapezoid values are the same in both.
enum class SimpsonArithmetic { Quad, Double };

// Simpson's rule by successive trapezoid refinement, accepted when the
// estimate changes by less than 1e-5 of the previous one (or stays an exact
// zero past level 6). After the last level (or as soon as the estimate is
// not a number) the estimate is kept and, when `warn` is given, reported
// there.
template <class F>
SimpsonResult integral_simpson(F&& func, double min_x, double max_x, std::ostream* warn,
                               SimpsonArithmetic arithmetic = SimpsonArithmetic::Quad) {
  const __float128 tol = static_cast<__float128>(1.0e-5);
  double ost = -1.0e30;
  double os = -1.0e30;
  double st = 0.0;
  SimpsonResult r;
  for (int i = 1; i <= simpson_max_levels; ++i) {
    integral_trapezia(func, min_x, max_x, i, st);
    if (std::isnan(st)) {  // a NaN never settles: stop refining
      r.s = st;
      r.levels = i;
      break;
    }
    r.levels = i;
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
  r.converged = false;
  if (warn) warn_not_converged(*warn, min_x, max_x, r.s);
  return r;
}

}  // namespace quask::transport
