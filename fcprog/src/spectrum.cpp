/*
 * Turns stick transitions into spectra on an evenly spaced energy grid. broaden adds one Gaussian
 * per transition, cut off at ten full widths, and broad_ic gives the Lorentzian weight of a single
 * energy mismatch. get_spec first checks the transitions and the grid size. It then allocates the
 * grid arrays of a ClassSpec and lets broaden fill w and fw. Last, it scales fw by its largest
 * value into fwn.
 */
#include "quask/fcprog/spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "quask/errors.hpp"

namespace quask::fcprog {

namespace {
constexpr double pi = 3.141592653589793;
}

// Normalized Lorentzian with half width fwhm / 2, zero beyond 100 half widths (50 fwhm); fwhm
// 0.001 gives 1 / (pi * 0.0005), about 637, at dx = 0.
double broad_ic(double dx, double fwhm) {
  const double gamma = fwhm / 2.0;
  if (std::fabs(dx) > 100.0 * gamma) return 0.0;
  return gamma / (gamma * gamma + dx * dx) / pi;
}

void broaden(double degauss, int nw, double wmin, double dw, double* ww, double* fw,
             std::int64_t npoints, const double* spectrum, const double* trans_ene) {
  const double sigma = degauss;
  // 1.17741 is sqrt(2 ln 2), so this is the full width at half maximum of a Gaussian with standard
  // deviation sigma; with sigma = dw the cut-off km is floor(23.55) = 23 steps.
  const double fwhm = 2.0 * 1.1774100225154747 * sigma;
  const double fwhm_max = 10.0 * fwhm;
  const double km = std::floor(fwhm_max / dw);  // cut-off in whole grid steps
  for (int i = 0; i < nw; ++i) {
    fw[i] = 0.0;
    ww[i] = static_cast<double>(i) * dw + wmin;
  }
  // The negated test also stops on a NaN cut-off, as a NaN dw would give.
  if (nw <= 0 || !(km >= 0.0)) return;  // fw stays zero
  // The table needs no entry beyond the largest distance any transition has
  // to either end of the grid.
  double far = 0.0;
  for (std::int64_t j = 0; j < npoints; ++j) {
    far = std::max(far, std::fabs(ww[0] - trans_ene[j]) / dw);
    far = std::max(far, std::fabs(ww[nw - 1] - trans_ene[j]) / dw);
  }
  // The table ends at the cut-off or one step past the farthest distance any transition has to the
  // grid, which keeps it short when the cut-off far exceeds the grid.
  const std::int64_t kt = static_cast<std::int64_t>(std::min(km, std::floor(far) + 1.0));
  std::vector<double> broadening(static_cast<std::size_t>(kt) + 1);
  for (std::int64_t k = 0; k <= kt; ++k) {
    const double x = static_cast<double>(k) * dw;
    // Entry k is the normal density at k grid steps from the centre; the lookup below truncates
    // the distance, so a point 2.7 steps away takes entry 2, with no interpolation.
    broadening[k] = std::exp(-(x * x) / (sigma * sigma) / 2.0) / (sigma * std::sqrt(2.0 * pi));
  }
  for (std::int64_t j = 0; j < npoints; ++j) {
    const double e = trans_ene[j];
    const double amp = spectrum[j];
    // Candidate grid points: a margin of two steps beyond the cut-off; the
    // exact test below decides, as it would for every grid point.
    const double c = (e - wmin) / dw;
    const double lo_d = std::floor(c) - km - 2.0;
    const double hi_d = std::ceil(c) + km + 2.0;
    if (hi_d < 0.0 || lo_d > static_cast<double>(nw - 1)) continue;
    const int lo = static_cast<int>(std::max(lo_d, 0.0));
    const int hi = static_cast<int>(std::min(hi_d, static_cast<double>(nw - 1)));
    for (int i = lo; i <= hi; ++i) {
      const double dist = std::fabs(ww[i] - e) / dw;
      // This keeps the truncated index within km, and within the table, since dist never exceeds
      // far.
      if (!(dist < km + 1.0)) continue;  // the truncated distance exceeds the cut-off
      fw[i] += broadening[static_cast<std::size_t>(dist)] * amp;
    }
  }
  // Multiplying by the step turns densities into weights per grid point, so a transition well
  // inside the grid adds about its amplitude to the sum of fw.
  for (int i = 0; i < nw; ++i) fw[i] *= dw;
}

void get_spec(std::int64_t npt, ClassSpec& s, const double* tran_ene, const double* tran_spec,
              double degauss) {
  for (std::int64_t t = 0; t < npt; ++t) {
    if (!std::isfinite(tran_ene[t]) || !std::isfinite(tran_spec[t]))
      throw Fatal(" Error! A transition energy or intensity is not a finite number.\n Stop!");
  }
  const double steps = (s.wmax - s.wmin) / s.dw;
  if (!std::isfinite(steps) || std::round(steps) > std::numeric_limits<int>::max() ||
      std::round(steps) < 0.0)
    throw Fatal(" Error! The spectrum grid from " + std::to_string(s.wmin) + " to " +
                std::to_string(s.wmax) + " au in steps of dw has too many points.\n Stop!");
  // The grid starts at wmin and has no point at wmax: wmin 0, wmax 0.1 and dw 0.0005 give 200
  // points, the last at 0.0995.
  s.n = static_cast<int>(std::round(steps));  // nearest integer, halves away from zero
  try {
    s.w.assign(static_cast<std::size_t>(s.n), 0.0);
    s.fw.assign(static_cast<std::size_t>(s.n), 0.0);
    s.fwn.assign(static_cast<std::size_t>(s.n), 0.0);
  } catch (const std::bad_alloc&) {
    throw Fatal(" Error! Not enough memory for a spectrum grid of " + std::to_string(s.n) +
                " points.\n Stop!");
  }
  broaden(degauss, s.n, s.wmin, s.dw, s.w.data(), s.fw.data(), npt, tran_spec, tran_ene);
  double fmax = -std::numeric_limits<double>::infinity();
  for (double v : s.fw) fmax = std::max(fmax, v);
  // With an all-zero spectrum, fwn stays zero instead of dividing by zero.
  for (int i = 0; i < s.n; ++i) s.fwn[i] = (fmax != 0.0) ? s.fw[i] / fmax : 0.0;
}

}  // namespace quask::fcprog
