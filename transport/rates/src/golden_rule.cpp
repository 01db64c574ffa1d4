// The golden-rule integrands. Each mode contributes to the damping exponent
// sum1 and (quantum form) to the phase sum2; the mode with the largest
// Huang-Rhys factor enters through its quadratic short-time form at every
// time, which gives the integrand a Gaussian envelope.
#include "quask/transport/golden_rule.hpp"

#include <quadmath.h>

#include <ostream>
#include <stdexcept>

#include "quask/fortran_format.hpp"

namespace quask::transport {

namespace {

using Q = __float128;

constexpr double cutoff = 500.0;  // exp(-500) is taken as 0

Q q(double v) { return static_cast<Q>(v); }

}  // namespace

IntegrandForm integrand_form(const std::string& ratetype) {
  if (ratetype == "quantu") return IntegrandForm::Quantum;
  if (ratetype == "egelst") return IntegrandForm::Egelstaff;
  return IntegrandForm::None;
}

GoldenRuleIntegrand::GoldenRuleIntegrand(const Para& para, Carrier carrier)
    : form_(integrand_form(para.ratetype)),
      hba_(para.hba),
      kb_(para.kb),
      temp_(para.temp),
      c_((para.flagv * para.flagv + para.flagv * para.flagv) / (para.hba * para.hba)),
      omega_(para.omega) {
  const bool hole = carrier == Carrier::Hole;
  const int n = hole ? para.nnmh : para.nnml;
  const std::vector<double>& freq = hole ? para.freqh : para.freql;
  const std::vector<double>& s = hole ? para.sh : para.sl;
  if (n < 0 || static_cast<std::size_t>(n) > freq.size() || static_cast<std::size_t>(n) > s.size())
    throw std::invalid_argument("golden-rule integrand: the mode count " + std::to_string(n) +
                                " exceeds the mode tables");
  freq_.assign(freq.begin(), freq.begin() + n);
  s_.assign(s.begin(), s.begin() + n);
  nba_.resize(n);
  weight_.resize(n);
  if (form_ == IntegrandForm::None) return;
  for (int i = 0; i < n; ++i) {
    if (form_ == IntegrandForm::Quantum) {
      // Bose occupation; above the cutoff (and at T = 0) it is exactly 0.
      const double x = (hba_ * freq_[i]) / (temp_ * kb_);
      nba_[i] = x > cutoff ? 0.0 : static_cast<double>(q(1.0) / (expq(q(x)) - q(1.0)));
      weight_[i] = q(s_[i]) * (q(2.0) * q(nba_[i]) + q(1.0));
    } else {
      // Classical occupation.
      nba_[i] = (temp_ * kb_) / (hba_ * freq_[i]);
      weight_[i] = q(2.0) * q(s_[i]) * q(nba_[i]);
    }
  }
  // The first mode with the largest positive factor.
  double flagd = 0.0;
  for (int i = 0; i < n; ++i) {
    if (s_[i] > flagd) {
      flagd = s_[i];
      flagi_ = i;
    }
  }
}

IntegrandSample GoldenRuleIntegrand::sample(double t) {
  switch (form_) {
    case IntegrandForm::Quantum:
      return quantum(t);
    case IntegrandForm::Egelstaff:
      return egelstaff(t);
    case IntegrandForm::None:
      break;
  }
  return {};
}

IntegrandSample GoldenRuleIntegrand::quantum(double t) const {
  double sum1 = 0.0;
  double sum2 = 0.0;
  const int n = mode_count();
  for (int i = 0; i < n; ++i) {
    double inner1;
    double inner2;
    if (i != flagi_) {
      const double wt = freq_[i] * t;
      Q sn, cs;
      sincosq(q(wt), &sn, &cs);
      inner1 = static_cast<double>(weight_[i] * (q(1.0) - cs));
      inner2 = static_cast<double>(q(s_[i]) * sn);
    } else {
      const double w2 = freq_[i] * freq_[i];
      const double tt = t * t;
      inner1 = static_cast<double>(q(s_[i]) * (q(nba_[i]) + q(0.5)) * q(w2) * q(tt));
      inner2 = (freq_[i] * s_[i]) * t;
    }
    sum1 = sum1 + inner1;
    sum2 = sum2 + inner2;
  }
  sum2 = sum2 + omega_ * t;
  if (sum1 > cutoff) return {};
  const Q env = q(c_) * expq(-q(sum1));
  return {static_cast<double>(env * cosq(q(sum2))), static_cast<double>(fabsq(env))};
}

IntegrandSample GoldenRuleIntegrand::egelstaff(double t) {
  const Q h = q(hba_) / q(2.0 * kb_ * temp_);
  t2_ = static_cast<double>(q(t * t) + h * h);
  const double tau = std::sqrt(t2_);
  double sum1 = 0.0;
  const int n = mode_count();
  for (int i = 0; i < n; ++i) {
    double inner1;
    if (i != flagi_) {
      const double wt = freq_[i] * tau;
      inner1 = static_cast<double>(weight_[i] * (q(1.0) - cosq(q(wt))));
    } else {
      inner1 = (freq_[i] * freq_[i]) * (nba_[i] * s_[i]) * t2_;
    }
    sum1 = sum1 + inner1;
  }
  const double sum2 = omega_ * t;
  if (sum1 > cutoff) return {};
  const Q env = q(c_) * expq(-q(sum1));
  return {static_cast<double>(env * cosq(q(sum2))), static_cast<double>(fabsq(env))};
}

double funh(Para& para, double t) {
  GoldenRuleIntegrand f(para, Carrier::Hole);
  const double v = f(t);
  if (integrand_form(para.ratetype) == IntegrandForm::Egelstaff) para.t2 = f.t2();
  return v;
}

double funl(Para& para, double t) {
  GoldenRuleIntegrand f(para, Carrier::Electron);
  const double v = f(t);
  if (integrand_form(para.ratetype) == IntegrandForm::Egelstaff) para.t2 = f.t2();
  return v;
}

void warn_not_converged(std::ostream& warn, double min_x, double max_x, double s) {
  warn << " Warning: the Simpson integral from " << fortran::list_write(min_x).substr(1)
       << " to " << fortran::list_write(max_x).substr(1) << " did not converge in "
       << simpson_max_levels << " levels; its last estimate"
       << fortran::list_write(s) << " is kept\n";
}

}  // namespace quask::transport
