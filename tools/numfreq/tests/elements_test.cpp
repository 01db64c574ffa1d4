// Element symbols to atomic numbers and masses.
#include <gtest/gtest.h>

#include "elements.hpp"

namespace quask::numfreq {
namespace {

// Runs one symbol through the "sym->nat" direction and returns what is left in the slot. The -7
// default is a sentinel: it survives when the symbol is not recognised, as the cases "C1", "Md"
// and "" show.
int nat_of(const std::string& s, int before = -7) {
  std::vector<int> nat = {before};
  std::vector<std::string> sym = {s};
  get_element_name(nat, sym, "sym->nat");
  return nat[0];
}

TEST(ElementNames, SymbolsToNumbers) {
  struct Case { const char* s; int nat; };
  // Blanks and letter case are ignored, and a digit after a two-letter symbol is accepted ("Cl1"
  // gives 17) but not after a one-letter one ("C1" is refused). X maps to 0.
  for (const Case& c : {Case{"Be", 4}, Case{"Bi", 83}, Case{"Ru", 44}, Case{"Pu", 94},
                        Case{" c", 6}, Case{"C", 6}, Case{"c", 6}, Case{"CL", 17}, Case{"cl", 17},
                        Case{"Cl1", 17}, Case{"X", 0}, Case{"x", 0}, Case{"Fm", 100},
                        Case{"C1", -7}, Case{"Md", -7}, Case{"", -7}}) {
    EXPECT_EQ(nat_of(c.s), c.nat) << '"' << c.s << '"';
  }
}

TEST(ElementNames, EverySymbolConvertsBackToItsNumber) {
  std::vector<int> nat(100);
  for (int z = 1; z <= 100; ++z) nat[z - 1] = z;
  std::vector<std::string> sym(100);
  get_element_name(nat, sym, "nat->sym");
  std::vector<int> back(100, -1);
  get_element_name(back, sym, "sym->nat");
  EXPECT_EQ(back, nat);
  // Index 5 holds Z = 6, so the one-letter symbol is padded with a blank to two characters.
  EXPECT_EQ(sym[5], "C ");
  EXPECT_EQ(sym[16], "Cl");
}

TEST(Masses, TableValuesAndUntouchedEntries) {
  // Z = 61, 101 and 118 get 0.0, while 0 and 119 keep the -1.0 they were given.
  std::vector<int> nat = {1, 6, 8, 17, 34, 61, 100, 101, 118, 0, 119};
  std::vector<double> m(nat.size(), -1.0);
  nat_to_mass(nat, m);
  EXPECT_EQ(m, (std::vector<double>{1.007825037, 12.0, 15.99491464, 34.968852729, 78.96, 0.0,
                                    252.0827, 0.0, 0.0, -1.0, -1.0}));
}

}  // namespace
}  // namespace quask::numfreq
