// Cell constants, lattice vectors, coordinate conversions, element data.
#include <gtest/gtest.h>

#include <cmath>

#include "cell.hpp"
#include "elements.hpp"

namespace quask::cryst {
namespace {

// In double precision, cos of 90 degrees is not 0 but about 6e-17, so b and c get tiny x
// components (and c a tiny y component); the test pins that these are kept and not rounded to
// zero.
TEST(Lattice, CubicCellKeepsTheRoundingOfTheRightAngle) {
  const Mat3 aa = lattice_constants_to_a({10, 10, 10, 90, 90, 90});
  const double eps = 10 * std::cos(90 * 3.141592653589793 / 180);
  EXPECT_NE(eps, 0.0);
  EXPECT_EQ(aa[0], 10.0);
  EXPECT_EQ(aa[3], eps);
  EXPECT_EQ(aa[4], 10.0);
  EXPECT_EQ(aa[6], eps);
  EXPECT_NEAR(aa[7], eps, 1e-30);
  EXPECT_EQ(aa[8], 10.0);
}

TEST(Lattice, MonoclinicBetaHundredWorkedByHand) {
  // a = 5, b = 6, c = 7, beta = 100: c = (7 cos 100, 0, 7 sin 100).
  const Mat3 aa = lattice_constants_to_a({5, 6, 7, 90, 100, 90});
  EXPECT_EQ(aa[0], 5.0);
  EXPECT_NEAR(aa[3], 0.0, 1e-15);
  EXPECT_NEAR(aa[4], 6.0, 1e-15);
  // These are 7 cos 100 degrees and 7 sin 100 degrees; c has no y part because alpha and gamma are
  // 90.
  EXPECT_NEAR(aa[6], -1.21553724366851, 1e-13);
  EXPECT_NEAR(aa[7], 0.0, 1e-15);
  EXPECT_NEAR(aa[8], 6.89365427108547, 1e-13);
  const CellConstants back = a_to_lattice_constants(aa);
  const CellConstants want{5, 6, 7, 90, 100, 90};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i], want[i], 1e-12) << i;
}

TEST(Lattice, TriclinicRoundTrip) {
  const CellConstants k{7.1, 8.3, 9.7, 72.5, 81.25, 66.0};
  const CellConstants back = a_to_lattice_constants(lattice_constants_to_a(k));
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i], k[i], 1e-11) << i;
}

TEST(Coordinates, FractionalToCartesianAndBack) {
  const Mat3 aa = lattice_constants_to_a({5, 6, 7, 90, 100, 90});
  std::vector<double> x = {0.5, 0.25, 1.0};
  coord_crys_to_cart(aa, x);
  // The point is 0.5 a + 0.25 b + 1.0 c: x is 2.5 from a plus 7 cos 100 from c, y is 0.25 times 6,
  // and z is c's 7 sin 100.
  EXPECT_NEAR(x[0], 2.5 - 1.21553724366851, 1e-13);
  EXPECT_NEAR(x[1], 1.5, 1e-13);
  EXPECT_NEAR(x[2], 6.89365427108547, 1e-13);
  coord_cart_to_crys(aa, x);
  EXPECT_NEAR(x[0], 0.5, 1e-14);
  EXPECT_NEAR(x[1], 0.25, 1e-14);
  EXPECT_NEAR(x[2], 1.0, 1e-14);
}

TEST(Incell, WrapsIntoTheCellAndNeverLoopsOnNonFiniteOrHugeValues) {
  std::vector<double> x = {-0.25, 1.0, 2.5, -1e-12, 0.5, 1e300,
                           NAN,   INFINITY, -INFINITY, 3e7 + 0.25};
  incell(x);
  // -0.25 moves up one cell to 0.75, 1.0 wraps to 0.0, and a tiny negative such as -1e-12 lands on
  // 0.0; non-finite values are left as they are.
  EXPECT_EQ(x[0], 0.75);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_EQ(x[2], 0.5);
  EXPECT_EQ(x[3], 0.0);
  EXPECT_EQ(x[4], 0.5);
  EXPECT_GE(x[5], 0.0);
  EXPECT_LT(x[5], 1.0);
  EXPECT_TRUE(std::isnan(x[6]));
  EXPECT_TRUE(std::isinf(x[7]));
  EXPECT_TRUE(std::isinf(x[8]));
  EXPECT_EQ(x[9], 0.25);
}

TEST(Elements, SymbolsToAtomicNumbers) {
  struct Case { const char* s; int nat; };
  // Leading and trailing blanks and case are ignored; Sg still maps to 106 although the radius
  // table stops at 105.
  for (const Case& c : {Case{" c", 6}, Case{"C ", 6}, Case{"Na", 11}, Case{"CL", 17},
                        Case{"cl", 17}, Case{"uuo", 118}, Case{"Xx", 0}, Case{"C1", 0},
                        Case{"", 0}, Case{"Sg", 106}}) {
    EXPECT_EQ(symbol_to_nat(c.s), c.nat) << '"' << c.s << '"';
  }
}

TEST(Elements, CovalentRadii) {
  double r = -1;
  EXPECT_TRUE(nat_to_radius(6, r));
  EXPECT_EQ(r, 0.77);
  EXPECT_TRUE(nat_to_radius(11, r));
  // Sodium's table entry of 0.0 still counts as found.
  EXPECT_EQ(r, 0.0);
  EXPECT_TRUE(nat_to_radius(26, r));
  EXPECT_EQ(r, 1.165);
  EXPECT_TRUE(nat_to_radius(105, r));
  EXPECT_EQ(r, 1.30);
  r = -1;
  EXPECT_FALSE(nat_to_radius(200, r));
  EXPECT_FALSE(nat_to_radius(106, r));
  EXPECT_FALSE(nat_to_radius(0, r));
  // After the failed lookups, r keeps the -1 set before them.
  EXPECT_EQ(r, -1.0);
}

}  // namespace
}  // namespace quask::cryst
