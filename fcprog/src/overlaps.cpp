/*
 * Computes one-dimensional Franck-Condon overlap amplitudes between two harmonic oscillators of
 * frequencies frequ and freqv displaced by d. francon evaluates a single overlap by a closed-form
 * sum over factorials, with shortcuts for equal frequencies and for zero displacement.
 * francon_ladder produces the whole column from 0 to maxvib quanta on the frequ oscillator at
 * once, by a three-term recurrence with running rescaling. get_factorial builds the table francon
 * divides by, so that table must reach max(u, v).
 */
#include "quask/fcprog/overlaps.hpp"

#include <algorithm>
#include <cmath>

namespace quask::fcprog {

void get_factorial(int n, std::vector<double>& factorial) {
  // The table covers 0..n; a negative n still leaves the single entry 0! = 1.
  factorial.assign(static_cast<std::size_t>(std::max(n, 0)) + 1, 0.0);
  factorial[0] = 1.0;
  for (int i = 1; i <= n; ++i) factorial[i] = static_cast<double>(i) * factorial[i - 1];
}

namespace {

// Plain repeated multiplication, so any n <= 0 gives 1.
double ipow(double x, int n) {
  double r = 1.0;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

// Gives (-1)^n; for a negative odd n, n % 2 is -1, so the result is still -1.
double sign_pow(int n) { return (n % 2 == 0) ? 1.0 : -1.0; }

}  // namespace

double francon(int u, int v, double frequ, double freqv, double d,
               const std::vector<double>& factorial) {
  const double qu = d * std::sqrt(frequ);
  const double qv = d * std::sqrt(freqv);
  // Huang-Rhys factors S = q^2 / 2 of the dimensionless displacements.
  const double hru = qu * qu / 2.0;
  const double hrv = qv * qv / 2.0;
  // eta^2 + rho^2 = 1. For example, frequ = 1 and freqv = 3 give eta = 2*sqrt(3)/4 = 0.866 and rho
  // = -0.5.
  const double eta = 2.0 * std::sqrt(frequ * freqv) / (frequ + freqv);
  const double rho = (frequ - freqv) / (frequ + freqv);

  // With equal frequencies only overlaps with u or v at zero are formed; every other pair returns
  // 0.
  if (std::fabs(rho) < overlap_eps) {
    if (std::fabs(d) < overlap_eps && u == 0 && v == 0) return 1.0;
    if (u == 0 && v == 0) return std::exp(-(hru + hrv) / 4.0);
    if (u > 0 && v == 0)
      return sign_pow(u) * std::sqrt(ipow(hru, u) / factorial[u]) * std::exp(-hru / 2.0);
    if (u == 0 && v > 0) return std::sqrt(ipow(hrv, v) / factorial[v]) * std::exp(-hrv / 2.0);
    return 0.0;
  }

  // Equals sqrt(u! v! / 2^(u+v)).
  const double prefactor = std::sqrt((factorial[v] / std::pow(2.0, v)) *
                                     (factorial[u] / std::pow(2.0, u)));
  double sum = 0.0;
  // With qu = qv = 0, only the k = l = 0 terms of the general triple sum survive, so the sum
  // collapses to a single loop.
  if (std::fabs(d) < overlap_eps) {
    for (int i = 0; i <= std::min(u, v); ++i) {
      if (pr(u - i - 1) != 1 || pr(v - i - 1) != 1) continue;
      sum += sign_pow((u - i) / 2) * std::pow(2.0, i) * std::pow(eta, i + 0.5) *
             ipow(rho, (u + v - 2 * i) / 2) /
             (factorial[i] * factorial[(u - i) / 2] * factorial[(v - i) / 2]);
    }
    return sum * prefactor;
  }
  for (int i = 0; i <= std::min(u, v); ++i) {
    for (int k = 0; k <= u - i; ++k) {
      if (pr(u - i - k - 1) != 1) continue;
      for (int l = 0; l <= v - i; ++l) {
        if (pr(v - i - l - 1) != 1) continue;
        sum += sign_pow((u + k - i) / 2) * std::pow(2.0, i) * std::pow(eta, i + k + l + 0.5) *
               ipow(rho, (u + v - k - l - 2 * i) / 2) * ipow(qu, k) * ipow(qv, l) /
               (factorial[l] * factorial[k] * factorial[i] * factorial[(u - i - k) / 2] *
                factorial[(v - i - l) / 2]);
      }
    }
  }
  // The Gaussian factor exp(-eta qu qv / 4) is shared by every term, so it is applied once here.
  return sum * prefactor * std::exp(-eta * qu * qv / 4.0);
}

void francon_ladder(int maxvib, double frequ, double freqv, double d, std::vector<double>& out) {
  // Index u holds the amplitude with u quanta on the frequ oscillator. Any entry not reached stays
  // 0.
  out.assign(static_cast<std::size_t>(std::max(maxvib, 0)) + 1, 0.0);
  const double rho_full = (frequ - freqv) / (frequ + freqv);
  const double eta_full = 2.0 * std::sqrt(frequ * freqv) / (frequ + freqv);

  if (std::fabs(rho_full) < overlap_eps) {
    // Equal frequencies: Poisson amplitudes, evaluated in log scale so that
    // a large Huang-Rhys factor neither overflows nor cancels.
    const double qu = d * std::sqrt(frequ);
    const double qv = d * std::sqrt(freqv);
    const double hru = qu * qu / 2.0;
    const double hrv = qv * qv / 2.0;
    // Matches francon's u = v = 0 result for equal frequencies.
    out[0] = (std::fabs(d) < overlap_eps) ? 1.0 : std::exp(-(hru + hrv) / 4.0);
    // With zero displacement only out[0] is nonzero. Returning here also avoids taking log(0).
    if (hru == 0.0) return;  // higher quanta have no overlap
    const double lhru = std::log(hru);
    for (int u = 1; u <= maxvib; ++u) {
      // This is the log of sqrt(S^u / u!) * exp(-S/2). For example, S = 2 and u = 2 give 0.5*ln2 -
      // 1 = -0.653, and exp(-0.653) = 0.520.
      const double lg = 0.5 * (u * lhru - std::lgamma(u + 1.0)) - hru / 2.0;
      out[u] = sign_pow(u) * std::min(1.0, std::exp(lg));
    }
    return;
  }

  // Different frequencies. With a = ladder operator of the oscillator that
  // carries the quanta and b that of the vibrationless one, b|0> = 0 gives
  //   sqrt(u+1) I(u+1) = -rho sqrt(u) I(u-1) - eta qu / sqrt(2) I(u).
  // The values are carried as x(u) * exp(log_scale), rescaled as they go.
  const bool displaced = std::fabs(d) >= overlap_eps;
  const double qu = displaced ? d * std::sqrt(frequ) : 0.0;
  const double qv = displaced ? d * std::sqrt(freqv) : 0.0;
  const double rho = rho_full;
  const double eta = eta_full;
  const double c1 = eta * qu / std::sqrt(2.0);
  // This is the log of out[0] when x(0) = 1: sqrt(eta) * exp(-eta qu qv / 4), the same as
  // francon's u = v = 0 term.
  double log_scale = 0.5 * std::log(eta) - eta * qu * qv / 4.0;

  // Combines x with the scale in log form, so that exp(log_scale) never has to be formed on its
  // own. A zero stays 0, a non-finite x passes through, and magnitudes are clamped to 1 with x's
  // sign kept.
  auto value = [&](double x) {
    if (x == 0.0 || !std::isfinite(x)) return x == 0.0 ? 0.0 : x;
    const double mag = std::exp(std::log(std::fabs(x)) + log_scale);
    return std::copysign(std::min(1.0, mag), x);
  };

  double x_prev = 0.0;  // x(u-1)
  double x_cur = 1.0;   // x(u)
  out[0] = value(x_cur);
  for (int u = 0; u < maxvib; ++u) {
    // At u = 0 the sqrt(u) factor removes x_prev, so x(1) = -c1 whatever x_prev holds.
    const double x_next =
        -(rho * std::sqrt(static_cast<double>(u)) * x_prev + c1 * x_cur) / std::sqrt(u + 1.0);
    x_prev = x_cur;
    x_cur = x_next;
    const double m = std::max(std::fabs(x_prev), std::fabs(x_cur));
    // Once the pair leaves [1e-100, 1e100], both values are divided by m and log m is added to
    // log_scale, so x * exp(log_scale) is unchanged. For example, m = 1e120 adds about 276.3.
    if (m > 1e100 || (m > 0.0 && m < 1e-100)) {
      x_prev /= m;
      x_cur /= m;
      log_scale += std::log(m);
    }
    out[u + 1] = value(x_cur);
  }
}

}  // namespace quask::fcprog
