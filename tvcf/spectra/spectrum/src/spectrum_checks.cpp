/*
 * Sanity checks on computed spectra. band_in_window measures what share of a spectrum's absolute
 * weight falls inside the energy window and where the spectrum peaks. warn_band_outside_window
 * reports a band lying mostly outside the window, to both the log and stderr.
 * require_finite_result stops the run at the first non-finite value.
 */
#include "quask/tvcf/spectrum/spectrum_checks.hpp"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "quask/errors.hpp"
#include "quask/units.hpp"

namespace quask::tvcf {

namespace {

std::string ev(double hartree) {
  char text[48];
  std::snprintf(text, sizeof text, "%.4f eV", hartree * units::au2ev);
  return text;
}

}  // namespace

band_window band_in_window(const grid_array& f, double dw, double ead, double emin, double emax) {
  band_window b;
  const int nw = f.nw();
  double total = 0.0, inside = 0.0, largest = -1.0;
  for (int i = -nw; i <= nw; ++i) {
    const double w = ead + i * dw;
    const double a = std::abs(f(i));
    // Non-finite points count neither toward the share nor toward the peak.
    if (!std::isfinite(a)) continue;
    total += a;
    // The interval is open, so a point exactly on emin or emax counts as outside.
    if (emin < w && w < emax) inside += a;
    // The strict comparison keeps the first of several equal maxima as the peak.
    if (a > largest) {
      largest = a;
      b.peak = w;
    }
  }
  // A band with zero total weight counts as wholly inside, so it never triggers the warning.
  b.inside = total > 0.0 ? inside / total : 1.0;
  return b;
}

void warn_band_outside_window(const grid_array& f, double dw, double ead, double emin, double emax,
                              const std::string& what, std::ostream& log) {
  const band_window b = band_in_window(f, dw, ead, emin, emax);
  // Stays quiet while at least half of the weight lies inside.
  if (b.inside >= 0.5) return;
  char share[32];
  std::snprintf(share, sizeof share, "%.1f", 100.0 * b.inside);
  const std::string text = " Warning: only " + std::string(share) + " % of the " + what +
                           " band lies inside emin..emax (" + ev(emin) + " .. " + ev(emax) +
                           "); the band peaks at " + ev(b.peak) +
                           ". Check ead, emin and emax and their unit words.\n";
  log << text;
  log.flush();
  // stdout is flushed first so the warning appears after whatever was already printed there.
  std::cout.flush();
  std::cerr << text;
  std::cerr.flush();
}

void require_finite_result(const grid_array& f, const std::string& what) {
  const int nw = f.nw();
  for (int i = -nw; i <= nw; ++i) {
    if (!std::isfinite(f(i))) {
      throw Fatal(" Error: the " + what +
                  " holds values that are not finite; check temp, freqscale, dscale, the energies "
                  "and the data files",
                  1, true);
    }
  }
}

void require_finite_result(double value, const std::string& what) {
  if (!std::isfinite(value)) {
    throw Fatal(" Error: the " + what +
                    " is not finite; check temp, freqscale, dscale, the energies and the data files",
                1, true);
  }
}

}  // namespace quask::tvcf
