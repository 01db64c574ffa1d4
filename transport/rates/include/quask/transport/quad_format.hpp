// Fixed-point and exponent fields written from 128-bit values, byte for byte
// as the Fortran edit descriptors Fw.d and Ew.dEe write a REAL(16) (correct
// rounding of the exact binary value, ties to even; a value that does not
// fit gives w asterisks; Infinity and NaN right-justified).
#pragma once

#include <string>

namespace quask::transport {

std::string edit_f_q(__float128 v, int w, int d);
std::string edit_e_q(__float128 v, int w, int d, int e);

}  // namespace quask::transport
