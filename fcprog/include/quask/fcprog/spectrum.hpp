// Spectrum grids: Gaussian broadening of stick spectra and the Lorentzian
// weight of the internal-conversion energy mismatch.
#pragma once

#include <cstdint>

#include "quask/fcprog/model.hpp"

namespace quask::fcprog {

// Lorentzian weight of an energy mismatch dx for a full width fwhm
// (1/hartree); 0 beyond 100 half-widths.
double broad_ic(double dx, double fwhm);

// Broadens npoints sticks (energies trans_ene, intensities spectrum) on the
// grid of nw points from wmin in steps dw with a Gaussian of standard
// deviation degauss, evaluated at the distance truncated to whole steps and
// cut beyond ten full widths. ww and fw receive the grid and the spectrum.
// Each grid point sums its contributions in transition order; only the grid
// points within the cut-off of a transition are visited.
void broaden(double degauss, int nw, double wmin, double dw, double* ww, double* fw,
             std::int64_t npoints, const double* spectrum, const double* trans_ene);

// Sets s.n from s.wmin, s.wmax, s.dw, and fills s.w, s.fw, s.fwn. A grid
// that cannot be built (non-finite limits, more points than a 4-byte
// integer holds or than memory takes) throws Fatal.
void get_spec(std::int64_t npt, ClassSpec& s, const double* tran_ene, const double* tran_spec,
              double degauss);

}  // namespace quask::fcprog
