#include "unit_cell.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace cs = quask::ct_setup;

TEST(HomoIndex, HalfTheElectronsWithExactSymbols) {
  struct Case {
    std::vector<std::string> symbols;
    int homo;
    std::string warning;  // part of the warning, empty: none
  };
  const Case cases[] = {
      {{"C ", "H ", "H ", "H ", "H "}, 5, ""},
      {{"C ", "H ", "H ", "H "}, 4, ""},                // odd sum 9: the integer part
      {{"Cl", "Br", "I ", "Se", "Si", "P ", "S ", "O ", "N ", "F "}, 104, ""},
      {{"CL", "C "}, 3, "\"CL\""},                     // symbols are compared exactly
      {{"c ", "Cl", "c "}, 8, "\"c \""},
  };
  for (const Case& c : cases) {
    quask::transport::Molecule m;
    m.symbols = c.symbols;
    m.atoms.resize(c.symbols.size());
    std::ostringstream err;
    EXPECT_EQ(cs::homo_index(m, err), c.homo) << c.symbols[0];
    if (c.warning.empty()) {
      EXPECT_EQ(err.str(), "");
    } else {
      EXPECT_NE(err.str().find(c.warning), std::string::npos) << err.str();
      // One warning per symbol, however often it occurs.
      EXPECT_EQ(err.str().find(c.warning), err.str().rfind(c.warning));
    }
  }
  EXPECT_EQ(cs::two_digits(7), "07");
  EXPECT_EQ(cs::two_digits(99), "99");
}
