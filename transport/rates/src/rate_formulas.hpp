// The hopping rate of one pair (Marcus or golden rule) and the records of
// the rate and sampling files.
#pragma once

#include <quadmath.h>

#include <string>

#include "quask/transport/golden_rule.hpp"
#include "rate_settings.hpp"

namespace quask::transport::rates {

inline constexpr double seconds_per_au_time = 2.4189e-17;
inline constexpr double ev_per_hartree = 27.2114;

// Marcus rate per atomic time unit of the pair in `para` (coupling
// `flagv`, energy difference `omega`, total reorganization energy `lamda`).
// The temperature-scan program leaves the energy difference out.
double marcus_rate(const Para& para, RateVariant variant);

// The pair a rate belongs to, for messages: its rate file, its place in it
// and the coupling file that gives it (its record pair + 1).
struct PairName {
  std::string file;
  int pair = 0;
  std::string coupling_file;
};

// Stops the run: the golden-rule integral of `pair` (energy difference
// `de` as given, hartree) did not settle within its levels. Names the pair
// and the mode with the largest Huang-Rhys factor.
[[noreturn]] void unsettled_integral(const Para& para, Carrier carrier, const SimpsonResult& r,
                                     const PairName& pair, double de);

// Golden-rule rate per atomic time unit: the time integral from 0 to maxt
// for a downhill hop (omega < 0); an uphill hop (omega >= 0) takes the
// integral of the reversed hop (omega becomes -omega and stays so) times
// exp(-dE / kT). An integral that does not settle stops the run; one whose
// trapezoid values are not finite gives that value, which the caller
// refuses. `Integrand` is the rate programs' integrand or, in tests and
// benchmarks, the all-128-bit reference; `max_levels` is the integrator's
// level limit, which only tests lower.
template <class Integrand = GoldenRuleIntegrand>
double golden_rule_rate(Para& para, Carrier carrier, double maxt, const PairName& pair,
                        int max_levels = simpson_max_levels) {
  const double de = para.omega;
  const bool uphill = de >= 0.0;
  if (uphill) para.omega = -para.omega;
  Integrand f(para, carrier);
  const SimpsonResult r = integral_simpson(f, 0.0, maxt, SimpsonArithmetic::Quad, max_levels);
  if (r.end == SimpsonResult::End::Unsettled) unsettled_integral(para, carrier, r, pair, de);
  if (!uphill) return r.s;
  const double arg = para.omega / (para.temp * para.kb);
  return static_cast<double>(static_cast<__float128>(r.s) * expq(static_cast<__float128>(arg)));
}

// One record of a rate file: coupling in meV (F10.4), " meV", the rate in
// 1/s (E20.10E3), " 1/s", the hopping time in ns (E20.10E3), " ns".
std::string rate_record(double flagv, double w);

// One record of a sampling file: t (F20.10) and half the integrand value
// (E20.10E3).
std::string sample_record(double t, double f);

// The i-th of 1000 sampling times up to maxt.
double sample_time(int i, double maxt);

}  // namespace quask::transport::rates
