// Helpers of the tripkern tests: "&isc_tvcf" sections and the reading of
// ISC F(t) files (folders and program runs come from the test support).
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "quask/shape_files.hpp"
#include "quask/test_support.hpp"

namespace tripkern_test {

using quask::test_support::run_in;
using quask::test_support::RunResult;
using quask::test_support::TempDir;

// An "&isc_tvcf" section with the key lines given (each "key = value").
inline std::string isc_section(const std::vector<std::string>& lines) {
  return quask::test_support::key_section("isc_tvcf", lines);
}

// The ISC F(t) file, read by the test support (pair 0: reverse ISC, 1:
// ISC, ...).
using shape_test::FtFile;
using shape_test::read_ftfile;
using shape_test::value;

}  // namespace tripkern_test
