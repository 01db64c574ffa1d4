// Optical spectra from the transformed correlation functions: line shapes,
// absorption and radiative-rate spectra per order, their sums and scaled
// forms, the radiative rates and the overlap of absorption and emission.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "quask/tvcf/spectrum/spectrum_grid.hpp"

namespace quask::tvcf {

inline constexpr double c_abs = 0.015283533390868345;  // about 2 pi / (3 c)
inline constexpr double c_kr = 8.2462089986e-08;       // about 2 / (3 pi c^3)
inline constexpr double abs_length = 5.29177249e-11;   // length factor of the absorption spectrum
inline constexpr double two_pi = 6.283185307179586;
inline constexpr double au2cm2 = 48169113520.90139;    // (cm-1 per hartree)^2
inline constexpr double zero_energy_wavelength = 4556335266.680096;  // nm, for |E| < 1e-20

struct optical_spectra {
  optical_spectra(int nw, int nh);

  int nh;
  grid_array fw_abs, fw_emi, fw_overlap;                          // Franck-Condon line shapes
  std::vector<grid_array> a_abs, kr, krint, a_abs_scale, kr_scale;  // per order 0..nh
  grid_array a_abs_t, kr_t, krint_t, a_abs_scale_t, kr_scale_t;    // sums over the orders
  double rate[3] = {0.0, 0.0, 0.0};  // radiative rate per order (a.u.), times dw once complete
  double overlap_integral = 0.0;
};

// The electronic settings the spectra take.
struct optical_settings {
  double ead = 0.0;   // photon energy of index i: ead + i * dw
  double edma = 1.0;  // transition dipoles of absorption and emission
  double edme = 1.0;
  double emax = 0.0;  // upper end of the rate and overlap sums
};

// Everything of order j from the real transforms fo_abs (sign +1) and
// fo_emi (sign -1): line shapes (j = 0), a_abs, kr, krint, their scaled
// forms, the running sums and the (unscaled) rate and overlap sums.
void add_optical_order(optical_spectra& sp, int j, const grid_array& fo_abs, const grid_array& fo_emi,
                       const spectrum_grid& grid, const optical_settings& s);

// f / (peak of f in the window iemin..iemax) when `test` is not 0 over the
// whole grid; 0 everywhere when the test array is 0 everywhere, when the
// window is empty or when its peak is 0.
void scale_to_window_peak(const grid_array& f, const grid_array& test, grid_array& scaled, int iemin, int iemax);
// scaled := f / (peak of f in the window), without the test over the grid
// (0 for an empty window or a zero peak). scaled may be f itself.
void divide_by_window_peak(const grid_array& f, grid_array& scaled, int iemin, int iemax);

// The radiative-rate report: an empty line, the line of order 0 and, with
// herz, the lines of orders 1, 2 and their total (rates in a.u., 1/s and
// the lifetime in ns).
void write_rate_report(std::ostream& log, const double rate[3], bool herz);

// Settings of the spectrum files.
struct spectrum_file_settings {
  std::string fofile, fosfile;
  bool herz = false;
  bool spectra0 = false;  // energies from the 0-0 energy: i * dw - de00
  double de00 = 0.0;
  double ead = 0.0;
  double emin = 0.0, emax = 0.0;
};

// Writes both spectrum files: "#spectrum", the label line, then a row for
// every grid point strictly inside (emin, emax), thinned to the output step
// dw_out.
void write_spectrum_files(const optical_spectra& sp, const spectrum_grid& grid, const spectrum_file_settings& s);

// The energy columns of a row: E in hartree, eV, cm-1 and the wavelength
// in nm (zero_energy_wavelength when |E| < 1e-20).
struct energy_columns {
  double e, eev, nu, lambda;
};
energy_columns energy_columns_of(double e);

}  // namespace quask::tvcf
