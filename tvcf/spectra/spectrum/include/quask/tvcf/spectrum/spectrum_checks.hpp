// Checks of a finished spectrum before it is reported: a band that lies
// outside the written window is pointed out, and values that are not
// finite stop the run.
#pragma once

#include <ostream>
#include <string>

#include "quask/tvcf/spectrum/spectrum_grid.hpp"

namespace quask::tvcf {

// The share of a line shape's area (sum of |f| over the grid, energy of
// point i = ead + i dw) that lies inside emin..emax, and where its peak is.
struct band_window {
  double inside = 1.0;  // share inside the window, 0..1 (1 for a zero line shape)
  double peak = 0.0;    // energy of the largest |f| (hartree)
};
band_window band_in_window(const grid_array& f, double dw, double ead, double emin, double emax);

// When less than half of the band lies inside emin..emax (the band outside
// the window, or no grid point inside), writes a warning naming the band's
// peak and the window to the log and to standard error; the run goes on.
void warn_band_outside_window(const grid_array& f, double dw, double ead, double emin, double emax,
                              const std::string& what, std::ostream& log);

// Refuses a result holding a NaN or infinite value: quask::Fatal
// " Error: the <what> holds values that are not finite ...".
void require_finite_result(const grid_array& f, const std::string& what);
void require_finite_result(double value, const std::string& what);

}  // namespace quask::tvcf
