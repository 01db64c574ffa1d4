// Least-squares polynomial fit by the normal equations.
#pragma once

#include <optional>
#include <vector>

namespace quask::numfreq {

// Coefficients c[k] of x^k, k = 0..d, of the least-squares polynomial of
// degree d through the points (vx, vy). A singular normal matrix prints
// " problem" on standard output and gives no coefficients; so do abscissae
// and ordinates of different counts.
std::optional<std::vector<double>> polyfit(const std::vector<double>& vx,
                                           const std::vector<double>& vy, int d);

}  // namespace quask::numfreq
