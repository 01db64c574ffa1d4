// Element symbols and covalent radii.
#include "elements.hpp"

#include "quask/strings.hpp"

namespace quask::cryst {

namespace {

// The index is the atomic number minus one; symbol_to_nat compares keys of these entries, so the
// three-letter entries match only all three letters, case aside.
constexpr const char* symbols[118] = {
    "H",  "He", "Li", "Be", "B",   "C",  "N",   "O",  "F",   "Ne", "Na", "Mg", "Al", "Si", "P",
    "S",  "Cl", "Ar", "K",  "Ca",  "Sc", "Ti",  "V",  "Cr",  "Mn", "Fe", "Co", "Ni", "Cu", "Zn",
    "Ga", "Ge", "As", "Se", "Br",  "Kr", "Rb",  "Sr", "Y",   "Zr", "Nb", "Mo", "Tc", "Ru", "Rh",
    "Pd", "Ag", "Cd", "In", "Sn",  "Sb", "Te",  "I",  "Xe",  "Cs", "Ba", "La", "Ce", "Pr", "Nd",
    "Pm", "Sm", "Eu", "Gd", "Tb",  "Dy", "Ho",  "Er", "Tm",  "Yb", "Lu", "Hf", "Ta", "W",  "Re",
    "Os", "Ir", "Pt", "Au", "Hg",  "Tl", "Pb",  "Bi", "Po",  "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", "U",  "Np", "Pu", "Am",  "Cm", "Bk",  "Cf", "Es",  "Fm", "Md", "No", "Lr", "Rf", "Db",
    "Sg", "Bh", "Hs", "Mt", "Ds",  "Rg", "Cn",  "Uut", "Fl", "Uup", "Lv", "Uus", "Uuo"};

// Covalent radii in Angstrom, indexed by atomic number minus one; the 0.0 entries (atomic numbers
// 11, 12, 19, 20) are handed out as they stand.
constexpr double nw_radius[nw_nradius] = {
    0.35, 1.22, 1.23, 0.89, 0.88, 0.77,  0.72, 0.66, 0.58, 1.60,  // 1-10
    0.0,  0.0,  1.25, 1.17, 1.10, 1.04,  0.99, 1.91, 0.0,  0.0,   // 11-20
    1.44, 1.32, 1.22, 1.19, 1.17, 1.165, 1.16, 1.15, 1.17, 1.25,  // 21-30
    1.25, 1.22, 1.21, 1.17, 1.14, 1.98,  2.22, 1.92, 1.62, 1.45,  // 31-40
    1.34, 1.29, 1.27, 1.24, 1.25, 1.28,  1.34, 1.41, 1.50, 1.40,  // 41-50
    1.41, 1.37, 1.33, 2.09, 2.35, 1.98,  1.69, 1.65, 1.65, 1.64,  // 51-60
    1.65, 1.66, 1.65, 1.61, 1.59, 1.59,  1.58, 1.57, 1.56, 1.56,  // 61-70
    1.56, 1.44, 1.34, 1.30, 1.28, 1.26,  1.26, 1.29, 1.34, 1.44,  // 71-80
    1.55, 1.54, 1.52, 1.53, 1.50, 2.20,  3.24, 2.68, 2.25, 2.16,  // 81-90
    1.93, 1.66, 1.57, 1.81, 2.21, 1.43,  1.42, 1.40, 1.39, 1.38,  // 91-100
    1.37, 1.36, 1.34, 1.30, 1.30};                                // 101-105

// Left-adjusted, cut to 3 characters, lower case, trailing blanks dropped.
std::string key(const std::string& s) {
  // Left-adjusting before the cut keeps leading blanks from using up the three characters: "  Cl "
  // becomes "Cl " and then "cl"; "C1" becomes "c1", which matches no symbol.
  return trim(string::strlowcase(adjustl(s).substr(0, 3)));
}

}  // namespace

int symbol_to_nat(const std::string& symbol) {
  const std::string k = key(symbol);
  // A linear scan in table order, with each table key rebuilt on every call; the first equal key
  // gives the number.
  for (int j = 0; j < 118; ++j) {
    if (k == key(symbols[j])) return j + 1;
  }
  return 0;
}

bool nat_to_radius(int nat, double& radius) {
  if (nat < 1 || nat > nw_nradius) return false;
  radius = nw_radius[nat - 1];
  return true;
}

// Outside 1 to 118 an empty string comes back rather than a null pointer, so the result can be
// printed without a check.
const char* element_symbol(int nat) { return (nat >= 1 && nat <= 118) ? symbols[nat - 1] : ""; }

}  // namespace quask::cryst
