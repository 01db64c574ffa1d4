// Element data of the crystal tool: atomic numbers of element symbols and
// covalent radii (Angstrom) of atomic numbers 1 to 105.
#pragma once

#include <string>
#include <vector>

namespace quask::cryst {

inline constexpr int nw_nradius = 105;

// Atomic number of a symbol: leading blanks dropped, the first 3
// characters compared without regard to case with the symbols of atomic
// numbers 1 to 118; 0 when the symbol is no element ("C1", "Xx").
int symbol_to_nat(const std::string& symbol);

// Covalent radius of atomic number nat; false (radius untouched) when nat
// lies outside 1 to 105.
bool nat_to_radius(int nat, double& radius);

// Element symbol of atomic number 1 to 118 as tabulated ("C", "Cl", "Uuo").
const char* element_symbol(int nat);

}  // namespace quask::cryst
