// Settings of the sum-over-states program: every key of its control-file
// section with its default, and the values derived from them.
#pragma once

#include <cstdint>
#include <string>

#include "quask/namelist.hpp"

namespace quask::fcprog {

struct InputFile {
  // Keys, in the order of the key group.
  int testpoints = 1000;
  std::int64_t blocksize = 10000;
  int maxvib = 0;
  std::string dsfile;
  double ead = 0.0;
  double dipole_emi = 0.0;  // init: 1 Debye
  double dipole_abs = 0.0;  // init: 1 Debye
  double fc_eps_ic = 0.0;
  double fc_eps_emi = 0.0;
  double fc_eps_abs = 0.0;
  double eps = 0.0;
  double freqscale = 1.0;
  double fwhm = 0.0;   // init: 50 cm-1
  double dw = 0.0;     // init: 10 cm-1
  double seps = 0.0;
  double freqeps = 0.0;
  double gamma = 0.0;  // init: 100 cm-1
  bool debug = true;
  bool isorder = false;
  bool freqsame = false;
  bool dsame = false;
  bool issvscale = false;
  std::string flog = "log";
  bool test = false;
  int nchar = 136;
  bool print_time = false;
  double wic_eps = 0.01;
  double degauss = 0.0;
  int pmode = -1;
  bool if_cal_ic = true;
  bool if_cal_isc = false;
  double reduce_eps = 0.0;
  int promode = 0;

  // Not keys.
  double coeff_emi = 0.0;
  double coeff_abs = 0.0;
  int ilog = 20;
  int nerr = 0;
};

// Length of the text keys.
inline constexpr int text_key_length = 200;

// Defaults, with the cm-1 and Debye ones converted to atomic units.
void init(InputFile& in);

// The key group "input" of the section, bound to the fields of in.
fortran::KeyTable key_table(InputFile& in);

// Derived settings computed right after the section is read: degauss from
// fwhm when it is 0, gamma, and the emission and absorption coefficients.
void derive_settings(InputFile& in);

// Refuses settings with which the run cannot be done (non-positive block
// size or grid step, negative maxvib, undefined line widths): throws Fatal.
void check_settings(const InputFile& in);

}  // namespace quask::fcprog
