// Helpers of the IC tests: a fresh working directory per test, synthetic
// input files of the IC family (fixed-column coupling file, both layouts
// of the IC coupling file, control sections) and running a program with
// its standard output captured.
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "quask/test_support.hpp"

namespace ictest {

// A fresh working directory per test and whole files, from the test
// support.
using quask::test_support::exists;
using quask::test_support::read_text;
using quask::test_support::ScratchDir;
using quask::test_support::write_text;

// Fixed-column coupling file with the six rigid-body records and n modes:
// frequencies (cm-1) of both states and the dimensionless displacements;
// with a non-empty s (row-major n x n over the vibrations) a
// "Dushin Matrix S" section holding the 3N x 3N matrix (identity on the
// rigid-body block).
void write_fixed_column_file(const std::string& path, const std::vector<double>& freq1,
                             const std::vector<double>& freq2, const std::vector<double>& delta,
                             const std::vector<double>& s = {});

// IC coupling file, new layout: n_local modes listed; `values` are the
// couplings written after the heading (preceded by six rigid-body lines
// when with_rigid).
void write_nac_new(const std::string& path, int n_local, const std::vector<double>& values,
                   bool with_rigid);
// IC coupling file, old layout: one "label value" line per value.
void write_nac_old(const std::string& path, const std::vector<double>& values);

// An "&ic_tvcf" section with the given key lines.
inline std::string ic_section(const std::vector<std::string>& lines) {
  return quask::test_support::key_section("ic_tvcf", lines);
}

// The IC correlation function of one displaced mode (frequency w, hartree;
// dimensionless displacement D; identity Duschinsky matrix; coupling rc) at
// temperature temp (kelvin, 0 allowed) and time t (a.u.):
// F(t) = (w/2) rc^2 [B + S A^2] exp(-S A), S = w D^2 / 2,
// A = (2m+1) - (m+1) e^{-iwt} - m e^{iwt}, B = (m+1) e^{-iwt} + m e^{iwt},
// m the thermal occupation of the mode.
std::complex<double> closed_form(double w, double D, double rc, double temp, double t);

// Runs argv with standard output and error appended to `out_file`, ended
// after `timeout_seconds` (0: no limit); returns the exit status (128 +
// signal when killed, -1 when the time limit ended it).
inline int run(const std::vector<std::string>& argv, const std::string& out_file,
               int timeout_seconds = 0) {
  quask::test_support::RunOptions options;
  options.append = true;
  options.timeout_seconds = timeout_seconds;
  return quask::test_support::run_to_file(argv, out_file, options);
}

}  // namespace ictest
