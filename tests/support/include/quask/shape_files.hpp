// Helpers of the spectrum-program tests: synthetic F(t) files, programs run
// with their output captured.
#pragma once

#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "quask/test_support.hpp"

namespace shape_test {

// Folders and whole files, from the test support.
using quask::test_support::exists;
using quask::test_support::read_lines;
using quask::test_support::read_text;
using quask::test_support::TempDir;
using quask::test_support::write_text;

// Columns of an F(t) row at time index itau: 2 complex values (4 reals) or,
// with herz, 6 complex values in the file's order (abs0, emi0, abs1, emi1,
// abs2, emi2).
using ft_row = std::function<std::vector<std::complex<double>>(int itau)>;

// Writes an F(t) file on the grid -nt..nt with step dt (atomic units): the
// "#F(t) file" line, a title line, then "(F14.5,n(2X,ES16.9))" rows.
void write_ft_file(const std::string& path, int nt, double dt, bool herz, const ft_row& row,
                   const std::vector<std::string>& titles = {});

// Runs argv in directory dir (argument vector, no shell), standard output
// and standard error captured apart.
using quask::test_support::RunResult;
inline RunResult run_in(const std::string& dir, const std::vector<std::string>& argv) {
  return quask::test_support::run_in(dir, argv, true);
}

// A text F(t) file: the two header lines and the rows, time (fs) and values.
struct FtFile {
  std::string head1, head2;
  std::vector<std::string> lines;           // the rows as written
  std::vector<double> time;                 // fs
  std::vector<std::vector<double>> values;  // per row: the value columns
};
FtFile read_ftfile(const std::string& path);

// Row `row` (0 is the first row, time -nt) of column pair `pair` as complex.
std::complex<double> value(const FtFile& f, int row, int pair);

// The numbers of a text line (blank separated).
std::vector<double> numbers_of(const std::string& line);

}  // namespace shape_test
