// Helpers of the tripkern tests: "&isc_tvcf" sections and the reading of
// ISC F(t) files (folders and program runs come from the test support).
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "quask/test_support.hpp"

namespace tripkern_test {

using quask::test_support::run_in;
using quask::test_support::RunResult;
using quask::test_support::TempDir;

// An "&isc_tvcf" section with the key lines given (each "key = value").
inline std::string isc_section(const std::vector<std::string>& lines) {
  return quask::test_support::key_section("isc_tvcf", lines);
}

// The ISC F(t) file: the two header lines and the rows, time (fs) and values.
struct FtFile {
  std::string head1, head2;
  std::vector<std::string> lines;           // the rows as written
  std::vector<double> time;                 // fs
  std::vector<std::vector<double>> values;  // per row: the value columns
};
FtFile read_ftfile(const std::string& path);

// Row -nt..nt of column pair `pair` (0: reverse ISC, 1: ISC, ...) as complex.
std::complex<double> value(const FtFile& f, int row, int pair);

}  // namespace tripkern_test
