/*
 * Checks the time and broadening settings and derives the frequency grid from them. It sets the
 * transform length 2 nscale nt + 1, the step dw = 2 pi / (2M dt), the output step, the energy
 * window as indices, and the kernel half length km. check_grid_settings must pass before
 * setup_grid, whose int casts rely on the bounds it enforces.
 */
#include "quask/tvcf/spectrum/spectrum_grid.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"

namespace quask::tvcf {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// For example, M = 4000 and dt = 10 a.u. give dw = 2 pi / 80000, about 7.85e-5 hartree.
double frequency_step(std::int64_t m, double dt) {
  return kTwoPi / (static_cast<double>(2 * m) * dt);
}

// floor(x) as a grid index, clipped to lo..hi; x beyond the clip range (or
// not a number) gives the value `outside`.
int floor_index(double x, int lo, int hi, int outside) {
  // NaN has no place on the grid, so it takes the value that marks an empty window.
  if (std::isnan(x)) return outside;
  const double f = std::floor(x);
  if (f < lo) return lo;
  if (f > hi) return hi;
  return static_cast<int>(f);
}

}  // namespace

void check_grid_settings(const grid_settings& s) {
  if (s.nscale < 1)
    throw Fatal(" nscale = " + std::to_string(s.nscale) +
                " is invalid: the transform must cover at least the time grid (nscale >= 1) !");
  if (s.nt == 0)
    throw Fatal(" The time grid has no step (nt = 0): set tmax - tmin to at least one dt !");
  if (!(s.dt > 0.0) || !std::isfinite(s.dt))
    throw Fatal(" dt must be a positive number !");
  const std::int64_t m = static_cast<std::int64_t>(s.nscale) * s.nt;
  // The grid index nw is an int, so M must fit in 32 bits.
  if (m > kInt32Max)
    throw Fatal(" nscale * nt = " + std::to_string(m) +
                " exceeds the largest grid size (2147483647): lower nscale or tmax !");
  const std::int64_t fftw_n = 2 * m + 1;
  if (fftw_n < 1)
    throw Fatal(fortran::list_write(" FFTW_N = ", static_cast<long long>(fftw_n), " is invalid !"));
  // This is the same kernel length setup_grid computes, checked here so that its int cast cannot
  // overflow.
  const double km = std::floor(10.0 * s.fwhm / frequency_step(m, s.dt));
  if (km > static_cast<double>(kInt32Max))
    throw Fatal(" The broadening kernel (10 x FWHM over the frequency step) exceeds the largest grid size:"
                " lower the width !");
}

spectrum_grid setup_grid(const grid_settings& s) {
  spectrum_grid g;
  g.nex = static_cast<std::int64_t>(s.nscale) * s.nt;
  g.fftw_n = 2 * g.nex + 1;
  g.fftw_delta = s.dt;
  g.dw = frequency_step(g.nex, s.dt);
  g.dw_out = s.de;
  // The output step is never finer than the grid step.
  if (g.dw > s.de) g.dw_out = g.dw;
  g.nw = static_cast<int>(g.nex);
  const int nw = g.nw;
  // An empty window keeps iemin > iemax whatever the clip.
  g.iemin = floor_index((s.emin - s.ead) / g.dw, -nw, nw + 1, nw + 1);
  g.iemax = floor_index((s.emax - s.ead) / g.dw, -nw - 1, nw, -nw - 1);
  g.fwhm_max = 10.0 * s.fwhm;
  // km is the kernel half length in grid steps and covers ten fwhm. NaN, or a value below the int
  // range, gives -1 for no kernel; a huge value is clipped.
  const double km = std::floor(g.fwhm_max / g.dw);
  if (std::isnan(km) || km < std::numeric_limits<int>::min())
    g.km = -1;
  else if (km > static_cast<double>(kInt32Max))
    g.km = static_cast<int>(kInt32Max);
  else
    g.km = static_cast<int>(km);
  return g;
}

}  // namespace quask::tvcf
