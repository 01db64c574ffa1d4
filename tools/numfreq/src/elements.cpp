// Element symbol and mass tables.
#include "elements.hpp"

#include "quask/strings.hpp"

namespace quask::numfreq {

namespace {

// The table is indexed by atomic number, with 0 as "X ". One-letter symbols are padded to two
// characters so they compare equal to the blank-padded s.
constexpr const char* atom[101] = {
    "X ", "H ", "He", "Li", "Be", "B ", "C ", "N ", "O ", "F ", "Ne", "Na", "Mg", "Al", "Si",
    "P ", "S ", "Cl", "Ar", "K ", "Ca", "Sc", "Ti", "V ", "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y ", "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I ", "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W ",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U ", "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm"};

// The table is indexed by atomic number minus one and covers numbers 1 to 100.
constexpr double mass[100] = {
    1.007825037, 4.00260325,  7.0160045,  9.0121825,   11.0093053,  12.0,       14.003074008,
    15.99491464, 18.99840325, 19.9924391, 22.9897697,  23.985045,   26.9815413, 27.9769284,
    30.9737634,  31.9720718,  34.968852729, 39.9623831, 38.9637079,  39.9625907, 44.9559136,
    47.9479467,  50.9439625,  51.9405097, 54.9380463,  55.9349393,  58.9331978, 57.9353471,
    62.9295992,  63.9291454,  68.9255809, 73.9211788,  74.9215955,  78.96,      78.9183361,
    83.9115064,  84.9117,     87.9056,    88.9054,     89.9043,     92.906,     97.9055,
    98.9063,     101.9037,    102.9048,   105.9032,    106.90509,   113.9036,   114.9041,
    117.9018,    120.9038,    129.9067,   126.9004,    131.9042,    133.9051,   137.905,
    138.9061,    139.9053,    140.9074,   141.9075,    0.0,         151.9195,   152.9209,
    157.9241,    158.925,     163.9288,   164.9303,    165.9304,    168.9344,   173.939,
    174.9409,    179.9468,    180.948,    183.951,     186.956,     189.9586,   192.9633,
    194.9648,    196.9666,    201.9706,   204.9745,    207.9766,    208.9804,   208.9825,
    210.9875,    222.0175,    223.0198,   226.0254,    227.0278,    232.0382,   231.0359,
    238.0508,    237.048,     242.0587,   243.0614,    246.0674,    247.0702,   249.0748,
    252.0829,    252.0827};

}  // namespace

void get_element_name(std::vector<int>& nat, std::vector<std::string>& symbol,
                      const std::string& sym_nat) {
  if (sym_nat == "sym->nat") {
    for (std::size_t i = 0; i < symbol.size(); ++i) {
      // The code takes two characters after the leading blanks and pads with blanks, then forces
      // the case of each. For example, "cl" and "CL" both become "Cl", and "c" becomes "C ". Only
      // ASCII letters are changed.
      std::string s = adjustl(symbol[i]).substr(0, 2);
      s.resize(2, ' ');
      if (s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 32);
      if (s[1] >= 'A' && s[1] <= 'Z') s[1] = static_cast<char>(s[1] + 32);
      // The first match sets nat. With no match, nat stays as it was, and hess_displace relies on
      // this to find unknown symbols.
      for (int z = 0; z <= 100; ++z) {
        if (s == atom[z]) {
          nat[i] = z;
          break;
        }
      }
    }
    return;
  }
  for (std::size_t i = 0; i < nat.size(); ++i) {
    // An atomic number outside 0 to 100 leaves its symbol unchanged.
    if (nat[i] >= 0 && nat[i] <= 100) symbol[i] = atom[nat[i]];
  }
}

void nat_to_mass(const std::vector<int>& nat, std::vector<double>& atmas) {
  for (std::size_t i = 0; i < nat.size(); ++i) {
    // Atomic numbers 101 to 118 get mass 0.0, while numbers outside 1 to 118 are not touched.
    if (nat[i] >= 1 && nat[i] <= 118) atmas[i] = nat[i] <= 100 ? mass[nat[i] - 1] : 0.0;
  }
}

}  // namespace quask::numfreq
