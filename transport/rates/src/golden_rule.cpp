// The golden-rule integrands. Each mode contributes to the damping exponent
// sum1 and (quantum form) to the phase sum2; the mode with the largest
// Huang-Rhys factor enters through its quadratic short-time form at every
// time, which gives the integrand a Gaussian envelope.
#include "quask/transport/golden_rule.hpp"

#include <quadmath.h>

#include <cstdio>
#include <stdexcept>

namespace quask::transport {

namespace {

using Q = __float128;

Q q(double v) { return static_cast<Q>(v); }

}  // namespace

IntegrandForm integrand_form(const std::string& ratetype) {
  if (ratetype == "quantu") return IntegrandForm::Quantum;
  if (ratetype == "egelst") return IntegrandForm::Egelstaff;
  return IntegrandForm::None;
}

IntegrandSetup integrand_setup(const Para& para, Carrier carrier) {
  IntegrandSetup m;
  m.form = integrand_form(para.ratetype);
  m.hba = para.hba;
  m.kb = para.kb;
  m.temp = para.temp;
  m.c = (para.flagv * para.flagv + para.flagv * para.flagv) / (para.hba * para.hba);
  m.omega = para.omega;
  const bool hole = carrier == Carrier::Hole;
  const int n = hole ? para.nnmh : para.nnml;
  const std::vector<double>& freq = hole ? para.freqh : para.freql;
  const std::vector<double>& s = hole ? para.sh : para.sl;
  if (n < 0 || static_cast<std::size_t>(n) > freq.size() || static_cast<std::size_t>(n) > s.size())
    throw std::invalid_argument("golden-rule integrand: the mode count " + std::to_string(n) +
                                " exceeds the mode tables");
  m.freq.assign(freq.begin(), freq.begin() + n);
  m.s.assign(s.begin(), s.begin() + n);
  m.nba.resize(n);
  m.weight.resize(n);
  if (m.form == IntegrandForm::None) return m;
  for (int i = 0; i < n; ++i) {
    if (m.form == IntegrandForm::Quantum) {
      // Bose occupation; above the cutoff (and at T = 0) it is exactly 0.
      const double x = (m.hba * m.freq[i]) / (m.temp * m.kb);
      m.nba[i] = x > integrand_cutoff ? 0.0 : static_cast<double>(q(1.0) / (expq(q(x)) - q(1.0)));
      m.weight[i] = mode_weight(q(m.s[i]) * (q(2.0) * q(m.nba[i]) + q(1.0)));
    } else {
      // Classical occupation.
      m.nba[i] = (m.temp * m.kb) / (m.hba * m.freq[i]);
      m.weight[i] = mode_weight(q(2.0) * q(m.s[i]) * q(m.nba[i]));
    }
  }
  // The first mode with the largest positive factor.
  double flagd = 0.0;
  for (int i = 0; i < n; ++i) {
    if (m.s[i] > flagd) {
      flagd = m.s[i];
      m.flagi = i;
    }
  }
  if (m.flagi >= 0) {
    const int i = m.flagi;
    const double w2 = m.freq[i] * m.freq[i];
    // Its exponent S (n + 1/2) w^2 t^2, multiplied left to right in 128-bit.
    m.quadratic = q(m.s[i]) * (q(m.nba[i]) + q(0.5)) * q(w2);
  }
  const Q h = q(m.hba) / q(2.0 * m.kb * m.temp);
  m.shift2 = h * h;
  return m;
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

std::string unsettled_message(const SimpsonResult& r, const std::string& what, int mode,
                              double freq_cm1, double huang_rhys) {
  char buf[400];
  std::snprintf(buf, sizeof buf,
                " did not settle in %d Simpson levels (TOO MANY STEPS IN INTEGRAL_SIMPSON): its "
                "last two estimates, %.10e and %.10e, differ by more than 1e-5 of the earlier one",
                r.levels, r.previous, r.s);
  std::string text = " Error: the golden-rule integral of " + what + buf;
  if (mode > 0) {
    std::snprintf(buf, sizeof buf,
                  "; the largest Huang-Rhys factor is that of mode %d (%.1f cm-1, factor %.6g), "
                  "whose Gaussian envelope bounds the integrand",
                  mode, freq_cm1, huang_rhys);
    text += buf;
  } else {
    text += "; no mode has a positive Huang-Rhys factor, so the integrand does not decay";
  }
  return text + "; no rate is written for it";
}

}  // namespace quask::transport
