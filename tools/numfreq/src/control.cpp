// Reading the control group.
#include "control.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"

namespace quask::numfreq {

// Both control readers register the same nine keys, only in a different order, so one control file
// can be read by either program without an unknown-key error.
fortran::KeyTable displace_keys(DisplaceSettings& s) {
  fortran::KeyTable t;
  t.add("symm", s.symm)
      .add("qctype", s.qctype, 200)
      .add("task", s.task, 200)
      .add("fxyz", s.fxyz, 200)
      .add("dx", s.dx)
      .add("std_orient", s.std_orient)
      .add("disp_sign", s.disp_sign)
      .add("disp_mode", s.disp_mode)
      .add("disp_a", s.disp_a);
  return t;
}

fortran::KeyTable collect_keys(CollectSettings& s) {
  fortran::KeyTable t;
  t.add("symm", s.symm)
      .add("qctype", s.qctype, 200)
      .add("fxyz", s.fxyz, 200)
      .add("dx", s.dx)
      .add("task", s.task, 200)
      .add("std_orient", s.std_orient)
      .add("disp_mode", s.disp_mode)
      .add("disp_a", s.disp_a)
      .add("disp_sign", s.disp_sign);
  return t;
}

void read_control(const std::string& fname, const fortran::KeyTable& table) {
  refuse_irregular_input(fname, "control file");
  std::error_code ec;
  // The error_code overload keeps is_regular_file from throwing; an empty name, a missing path or
  // a directory all end here with Fatal.
  if (fname.empty() || !std::filesystem::is_regular_file(fname, ec))
    throw Fatal("Error: the control file " + fname + " does not exist, stop!");
  std::ifstream in(fname, std::ios::binary);
  std::ostringstream text;
  // The whole file is read in binary into memory, and the stream state is checked afterwards so
  // that a failed read throws instead of parsing a partial text.
  text << in.rdbuf();
  if (!in) throw Fatal("Error: the control file " + fname + " cannot be read, stop!");
  try {
    fortran::read_namelist(text.str(), "control", table);
  } catch (const fortran::NamelistError& e) {
    // A parser error is turned into Fatal with the file name added, so the caller sees only one
    // error type.
    throw Fatal("Error in the group &control of " + fname + ": " + e.what() + ", stop!");
  }
}

}  // namespace quask::numfreq
