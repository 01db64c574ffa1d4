// Atoms of a cell that stand at the same place: a site listed twice in a
// CIF (once at fractional x = 0 and again at x = 1, or a repeated row), or
// two atoms of one disordered site.
#pragma once

#include <optional>
#include <vector>

#include "cell.hpp"

namespace quask::cryst {

// Two atoms closer together than one atom can be to another.
constexpr double same_site_distance = 0.1;  // Angstrom

// Two atoms (0-based, i < j) and the distance between them (Angstrom).
struct ClosePair {
  int i = 0;
  int j = 0;
  double distance = 0.0;
};

// The first pair of atoms (lowest i, then lowest j) closer than `within`
// Angstrom, where j may be moved by any lattice translation: for each pair
// the shortest of the distances to the images of j within one cell of the
// nearest; frac holds 3 fractional coordinates per atom, as read (any
// value). No pair: nothing. Time grows as the atom count.
std::optional<ClosePair> first_close_pair(const Mat3& a, const std::vector<double>& frac,
                                          double within);

// The distance of the nearest image of fractional position q to p.
double image_distance(const Mat3& a, const double* p, const double* q);

}  // namespace quask::cryst
