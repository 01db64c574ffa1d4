// The control group "&control ... /" shared by hess-displace and
// hess-collect; each program reads its own keys from it.
#pragma once

#include <string>

#include "quask/namelist.hpp"

namespace quask::numfreq {

// The default step: 0.001 held as a 4-byte real.
inline constexpr double default_dx = static_cast<double>(0.001f);
// Largest displacement component of the mode animations, Angstrom.
inline constexpr double default_disp_a = 0.1;

struct DisplaceSettings {
  bool symm = true;
  std::string qctype, task, fxyz;
  double dx = default_dx;
  bool std_orient = true;
  int disp_sign = -1;
  int disp_mode = 0;              // accepted, not used
  double disp_a = default_disp_a; // accepted, not used
};

struct CollectSettings {
  bool symm = true;
  std::string qctype, fxyz, task;
  double dx = 0.0;  // replaced by the step of files.out
  bool std_orient = true;
  int disp_mode = 0;
  double disp_a = default_disp_a;  // Angstrom
  int disp_sign = 1;
};

fortran::KeyTable displace_keys(DisplaceSettings& s);
fortran::KeyTable collect_keys(CollectSettings& s);

// Reads the group "control" of the file into the table. A file that cannot
// be read, a missing group, an unknown key or a bad value throws Fatal.
void read_control(const std::string& fname, const fortran::KeyTable& table);

}  // namespace quask::numfreq
