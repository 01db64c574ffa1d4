// Line widths of the spectrum programs: damping of the correlation
// functions in time before the transform ("time"), or convolution of the
// spectra with a normalised Gaussian or Lorentzian after it ("frequency").
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "quask/tvcf/spectrum/spectrum_grid.hpp"

namespace quask::tvcf {

// The settings that choose and size the broadening (texts compared without
// trailing blanks, case included).
struct broaden_settings {
  bool isgauss = false;
  std::string broadentype = "gaussian";  // "gaussian" or "lorentzian"
  std::string broadenfunc = "time";      // "time", "frequency", other: none
  std::string gfile;                     // damped functions (time damping)
  double degauss = -1.0;                 // sigma (Gaussian) or gamma (Lorentzian), hartree
  double fwhm = -1.0;                    // full width at half maximum, hartree

  bool time_damping() const;
  bool frequency_broadening() const;
  bool gaussian() const;    // broadentype is "gaussian"
  bool lorentzian() const;  // broadentype is "lorentzian"
};

// Refuses a broadening that cannot give a meaningful width, with
// quask::Fatal: time damping with a broadentype other than "gaussian" or
// "lorentzian" (the two-line "Please set BroadenType" message), or without
// a damping file name; time damping or frequency broadening without a
// positive degauss (and, for frequency broadening, a positive fwhm).
void check_broaden_settings(const broaden_settings& s);

// Damps every order of both functions in place by exp(-degauss^2 t^2 / 2)
// (Gaussian) or exp(-degauss |t|) (Lorentzian), zero from |t| = 10/degauss
// on, t = itau * dt; then writes the damped functions to s.gfile.
void gauft(correlation_array& ft_abs, correlation_array& ft_emi, const broaden_settings& s, double dt,
           bool herz);

// Fills broadening(0..km) with the line shape at the distances k * dw,
// sets broadconst, writes both line shapes (in fs) to gaussfile and the
// grid figures to the log.
void print_gauss(int km, std::vector<double>& broadening, double dw, int nw, const std::string& broadentype,
                 double& broadconst, double fwhm_max, double degauss, std::ostream& log,
                 const std::string& gaussfile);

// Convolution inside the window iemin..iemax: f(i) := dw * sum over j in the
// window with |i - j| <= km of broadening(|i - j|) * f(j); every element
// outside the window becomes 0.
void get_broad(int km, const std::vector<double>& broadening, int nw, grid_array& f, double dw, int iemin,
               int iemax);

}  // namespace quask::tvcf
