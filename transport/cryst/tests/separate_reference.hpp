// The molecule separation, cell check and site check by full scans (every
// candidate against every member, every atom against every atom): the
// behaviour the binned versions must reproduce exactly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "separate.hpp"
#include "sites.hpp"

namespace quask::cryst::testing {

std::vector<molecule> separate_cell_by_scan(std::vector<double>& x, const Mat3& a,
                                            const std::vector<double>& radius);

int compare_cell_by_scan(int n, const Mat3& a, const std::vector<std::string>& s1,
                         const std::vector<double>& x1, const std::vector<std::string>& s2,
                         const std::vector<double>& x2);

// Every pair i < j in order, each at the nearest of the images of j within
// two cells of the one with the smallest fractions.
std::optional<ClosePair> first_close_pair_by_scan(const Mat3& a, const std::vector<double>& frac,
                                                  double within);

}  // namespace quask::cryst::testing
