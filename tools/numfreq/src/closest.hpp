// The nearest finished calculation among files whose names encode the
// coordinates of their point as one or three signed numbers.
#pragma once

#include <array>
#include <string>

namespace quask::numfreq {

// Coordinates encoded in a name (its base name): without a final digit the
// extension is cut first; one sign character gives (x1, 0, 0), three give
// three fields of the first field's width, any other count (0, 0, 0).
// False when a field is not a number.
bool extract_filename_xyz(const std::string& fname, std::array<double, 3>& x);

// Distance between the coordinates of two names; false as above.
bool compare_filename_xyz(const std::string& fname1, const std::string& fname2, double& r);

int run_hess_closest(int argc, char** argv);

}  // namespace quask::numfreq
