// Rates and records. Sub-expressions with the unit factors, exponentials
// and square roots are formed in 128-bit and stored as doubles; the record
// fields are written from the 128-bit values.
#include "rate_formulas.hpp"

#include <quadmath.h>

#include <cstdio>
#include <iostream>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/transport/quad_format.hpp"
#include "rate_inputs.hpp"

namespace quask::transport::rates {

namespace {

using Q = __float128;

// Every double is exactly representable as a __float128, so widening loses nothing, and each
// expression below is rounded to double only once, at the end.
Q q(double v) { return static_cast<Q>(v); }

}  // namespace

// Both branches compute first * sqrt(second) * exp(-quot), with first = V^2 / hba. The values
// first and second are rounded to double, while the product, root and exponential are taken in
// 128-bit and rounded once.
double marcus_rate(const Para& para, RateVariant variant) {
  const double v = para.flagv;
  const double lam = para.lamda;
  const double t = para.temp;
  const double kb = para.kb;
  const double first = v * v / para.hba;
  if (variant == RateVariant::TemperatureScan) {
    const double second = para.pi / ((kb * lam) * t);
    // With omega = 0 the standard exponent (lam + omega)^2 / (4 kb t lam) reduces to lam / (4 kb
    // t), which is formed here directly.
    const Q quot = q(lam) / ((q(kb) * q(4.0)) * q(t));
    return static_cast<double>(q(first) * sqrtq(q(second)) * expq(-quot));
  }
  const double second = para.pi / (kb * lam * t);
  const double third = (lam + para.omega) * (lam + para.omega);
  const Q quot = q(third) / (q(4.0) * q(kb) * q(t) * q(lam));
  return static_cast<double>(q(first) * sqrtq(q(second)) * expq(-quot));
}

void unsettled_integral(const Para& para, Carrier carrier, const SimpsonResult& r,
                        const PairName& pair, double de) {
  const bool hole = carrier == Carrier::Hole;
  const std::vector<double>& freq = hole ? para.freqh : para.freql;
  const std::vector<double>& s = hole ? para.sh : para.sl;
  const int n = hole ? para.nnmh : para.nnml;
  int largest = -1;
  // Keeps the first mode whose factor is strictly the largest and above 0. Factors {0, 10} give
  // index 1, reported as mode 2, and a table with no positive factor leaves -1.
  for (int i = 0; i < n; ++i)
    if (s[i] > (largest < 0 ? 0.0 : s[largest])) largest = i;
  std::string what = "pair " + std::to_string(pair.pair) + " of " + pair.file + " (";
  // The coupling file's record is one past the pair index, so pair 3 is record 4.
  if (!pair.coupling_file.empty())
    what += "record " + std::to_string(pair.pair + 1) + " of " + pair.coupling_file + ", ";
  char buf[160];
  std::snprintf(buf, sizeof buf, "coupling %.4f meV, energy difference %.4f meV)",
                static_cast<double>(q(para.flagv) / q(hartree_per_mev)),
                static_cast<double>(q(de) / q(hartree_per_mev)));
  what += buf;
  const std::string text =
      largest >= 0 ? unsettled_message(r, what, largest + 1, freq[largest] / hartree_per_cm1, s[largest])
                   : unsettled_message(r, what, 0, 0.0, 0.0);
  throw Fatal(text);
}

// The rate is w over the atomic time unit in seconds. The hopping time is 1/w in atomic units,
// turned into seconds and then by 1e9 into ns. A zero rate gives an infinite time, which edit_e_q
// writes as Infinity.
std::string rate_record(double flagv, double w) {
  const Q coupling = q(flagv) / q(hartree_per_mev);
  const Q rate = q(w) / q(seconds_per_au_time);
  const Q time = q(1.0 / w) * q(1e9) * q(seconds_per_au_time);
  return edit_f_q(coupling, 10, 4) + " meV" + edit_e_q(rate, 20, 10, 3) + " 1/s" +
         edit_e_q(time, 20, 10, 3) + " ns";
}

std::string sample_record(double t, double f) {
  return fortran::edit_f(t, 20, 10) + edit_e_q(q(0.5) * q(f), 20, 10, 3);
}

// Formed in 128-bit, so i = 1000 gives maxt exactly, and i = 1 with maxt = 40000 gives 40.
double sample_time(int i, double maxt) {
  return static_cast<double>(q(static_cast<double>(i)) / q(1000.0) * q(maxt));
}

}  // namespace quask::transport::rates
