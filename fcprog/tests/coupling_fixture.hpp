// Synthetic coupling files for the tests: the records the sum-over-states
// program reads (atom count, mode table of both states), with made-up data.
#pragma once

#include <string>
#include <vector>

namespace fcprog_test {

struct FixtureMode {
  double freq_g = 1000.0;  // cm-1
  double d_g = 0.0;        // atomic units
  double freq_e = 1000.0;
  double d_e = 0.0;
  int idx_g = 0;
  int idx_e = 0;
};

// A mode whose dimensionless displacement, Huang-Rhys factor and
// reorganization energy follow from its frequencies and displacements.
FixtureMode mode(double freq_g, double d_g, double freq_e, double d_e);
// The displacement that gives Huang-Rhys factor s at frequency freq (cm-1).
double displacement_for(double s, double freq_cm);

// Text of a coupling file with natom atoms and the given vibrational
// modes (3 natom - 6 of them expected by the reader).
std::string coupling_file_text(int natom, const std::vector<FixtureMode>& modes);

}  // namespace fcprog_test
