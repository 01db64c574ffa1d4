// Unit-cell geometry: cell constants and lattice vectors both ways,
// fractional and Cartesian positions, wrapping into the cell. The lattice
// matrix holds a, b, c as its columns (Angstrom); lists of positions hold
// 3 reals per atom.
#pragma once

#include <array>
#include <vector>

#include "quask/linalg/matrix3.hpp"

namespace quask::cryst {

using linalg::Mat3;

// a, b, c (Angstrom), alpha, beta, gamma (degrees).
using CellConstants = std::array<double, 6>;

// a along x, b in the xy plane, c with a non-negative z component.
Mat3 lattice_constants_to_a(const CellConstants& k);
CellConstants a_to_lattice_constants(const Mat3& aa);

void coord_crys_to_cart(const Mat3& a, std::vector<double>& x);
void coord_cart_to_crys(const Mat3& a, std::vector<double>& x);

// Brings every fractional value into [0, 1); a value within 1e-10 below 1
// becomes 0. Values that are not finite are left as they are.
void incell(std::vector<double>& x);

}  // namespace quask::cryst
