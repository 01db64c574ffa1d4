// Synthetic coupling files for tests: a small two-state model (frequencies,
// displacements, Duschinsky blocks of a chosen rotation) written in the
// vibcouple layout that the coupling-file readers expect, plus dipole files
// and control-file sections. Every file is made here; nothing is copied.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "quask/test_support.hpp"

namespace quask::testing {

struct CouplingModel {
  // Vibrational modes (the six rigid-body records are added by the writer
  // unless all3n is set).
  std::vector<double> freq1, freq2;  // cm-1 of state 1 and state 2
  std::vector<double> d1, d2;        // displacements (a.u.)
  std::vector<int> sym1, sym2;       // symmetry indices; empty: mode number (+6)
  // Duschinsky blocks over the vibrational modes, row-major nmode x nmode
  // (element [r*n + c] = (r+1, c+1)); empty: identity.
  std::vector<double> s1, s2;
  bool write_dushin = true;          // write the BEGIN_DUSH_DATA blocks
  bool all3n = false;                // the model already holds all 3N modes
  int values_per_line = 5;           // matrix rows are wrapped after this many
};

// Orthogonal n x n rotation (row-major): a product of plane rotations with
// the given angle (radians) between neighbouring modes; angle 0 gives I.
std::vector<double> rotation_matrix(int n, double angle);
// Transpose of a row-major n x n matrix.
std::vector<double> transpose(const std::vector<double>& m, int n);

// A model with n modes of frequencies from f_lo to f_hi (cm-1), equal in
// both states, displacements of decreasing size and S1 = rotation(angle),
// S2 = S1^T, d2 = -S1^T d1 (a self-consistent file).
CouplingModel make_model(int n, double f_lo, double f_hi, double dmax, double angle);

// The model in the vibcouple layout: the atom and mode counts, the mode
// records (six rigid-body records first unless all3n; per state frequency,
// D, g = D sqrt(w), S = g^2 / 2 and lambda = S freq, w the frequency in
// hartree) and, with write_dushin, the two Duschinsky blocks.
std::string coupling_file_text(const CouplingModel& m);
// Writes that text to path.
void write_coupling_file(const std::string& path, const CouplingModel& m);

// Writes a dipole file: dipole mu, then one derivative per mode (in the
// order of the symmetry index).
void write_dipole_file(const std::string& path, const double mu[3],
                       const std::vector<std::array<double, 3>>& dmu);

// A "&spec_tvcf" section with the given extra key lines (each "key = value").
inline std::string spec_section(const std::vector<std::string>& lines) {
  return quask::test_support::key_section("spec_tvcf", lines);
}

// Whole files, program runs and the scratch working directory of a test,
// from the test support.
using quask::test_support::read_text;
using quask::test_support::run_to_file;
using quask::test_support::ScratchDir;
using quask::test_support::write_text;

}  // namespace quask::testing
