// Times golden-rule rate integrals (quantum and Egelstaff forms) of one
// pair for a carrier with N modes, and the integrand's cost against N, for
// the integrand of the rate programs ("fast") and the all-128-bit reference
// ("quad") in the same run; the two integrals must be the same double.
// Usage: bench_golden_rule [N ...] (default 25 50 100 200 300 400 600).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "quask/transport/golden_rule.hpp"
#include "quask/transport/golden_rule_reference.hpp"

using quask::transport::Carrier;
using quask::transport::GoldenRuleIntegrand;
using quask::transport::ReferenceGoldenRuleIntegrand;
using quask::transport::Para;
using clk = std::chrono::steady_clock;

namespace {

// A molecular mode table: frequencies 30 to 3200 cm-1, a total
// reorganization energy near 150 meV, one mode with the largest factor.
Para pair_with_modes(int n, const char* ratetype) {
  Para p;
  p.ratetype = ratetype;
  p.temp = 300.0;
  p.flagv = 10.0 * 3.675e-5;
  p.omega = -20.0 * 3.675e-5;
  p.nnmh = n;
  const double lam_total = 150.0 * 3.675e-5;
  for (int i = 0; i < n; ++i) {
    const double w = (30.0 + 3170.0 * i / (n > 1 ? n - 1 : 1)) * 4.556e-6;
    const double lam = lam_total / n * (i == n / 3 ? 3.0 : 1.0);
    p.freqh.push_back(w);
    p.lamh.push_back(lam);
    p.sh.push_back(lam / w);
  }
  return p;
}

double seconds(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

struct Timing {
  double s = 0.0;
  int levels = 0;
  double integrals_per_s = 0.0;
  double evaluations_per_s = 0.0;
};

// Repeats the integral for at least a second.
template <class Integrand>
Timing time_integrals(const Para& p, double maxt) {
  Timing r;
  long calls = 0;
  int reps = 0;
  const clk::time_point t0 = clk::now();
  do {
    Integrand f(p, Carrier::Hole);
    auto counted = [&](double t) {
      ++calls;
      return f(t);
    };
    const auto res = quask::transport::integral_simpson(counted, 0.0, maxt);
    r.s = res.s;
    r.levels = res.levels;
    ++reps;
  } while (seconds(t0) < 1.0);
  const double dt = seconds(t0);
  r.integrals_per_s = reps / dt;
  r.evaluations_per_s = calls / dt;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int k = 1; k < argc; ++k) sizes.push_back(std::atoi(argv[k]));
  if (sizes.empty()) sizes = {25, 50, 100, 200, 300, 400, 600};
  const double maxt = 40000.0;
  std::printf("%-7s %6s %10s %7s %13s %13s %8s %14s %6s\n", "form", "modes", "integral", "levels",
              "quad int/s", "fast int/s", "speedup", "fast ns/(e*m)", "same");
  int status = 0;
  for (const char* form : {"quantu", "egelst"}) {
    for (int n : sizes) {
      const Para p = pair_with_modes(n, form);
      const Timing quad = time_integrals<ReferenceGoldenRuleIntegrand>(p, maxt);
      const Timing fast = time_integrals<GoldenRuleIntegrand>(p, maxt);
      const bool same = quad.s == fast.s && quad.levels == fast.levels;
      if (!same) status = 1;
      std::printf("%-7s %6d %10.3e %7d %13.2f %13.2f %8.1f %14.2f %6s\n", form, n, fast.s,
                  fast.levels, quad.integrals_per_s, fast.integrals_per_s,
                  fast.integrals_per_s / quad.integrals_per_s,
                  1e9 / fast.evaluations_per_s / n, same ? "yes" : "NO");
    }
  }
  return status;
}
