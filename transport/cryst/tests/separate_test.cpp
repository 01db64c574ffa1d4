// Bond test across images, molecule growth and the cell comparison.
#include <gtest/gtest.h>

#include "cell.hpp"
#include "separate.hpp"

namespace quask::cryst {
namespace {

const Mat3 cube10 = {10, 0, 0, 0, 10, 0, 0, 0, 10};

TEST(Bond, ThresholdIsTenPercentOverTheRadiusSum) {
  // Two hydrogens: 1.1 (0.35 + 0.35) = 0.77 Angstrom.
  const double x1[3] = {1, 1, 1};
  double near[3] = {1.76, 1, 1};
  double far[3] = {1.78, 1, 1};
  EXPECT_TRUE(bond(x1, near, cube10, 0.35, 0.35));
  EXPECT_FALSE(bond(x1, far, cube10, 0.35, 0.35));
  EXPECT_EQ(far[0], 1.78);
}

TEST(Bond, MovesTheCandidateToItsNearestImageWithinThreeCells) {
  const double x1[3] = {0.5, 5, 5};
  double x2[3] = {9.8, 5, 5};  // bonded through -a
  EXPECT_TRUE(bond(x1, x2, cube10, 0.77, 0.77));
  EXPECT_NEAR(x2[0], -0.2, 1e-12);
  double x3[3] = {-39.3, 5, 5};  // 4 cells away: out of reach
  EXPECT_FALSE(bond(x1, x3, cube10, 0.77, 0.77));
  double x4[3] = {-29.3, 5, 5};  // 3 cells away
  EXPECT_TRUE(bond(x1, x4, cube10, 0.77, 0.77));
  EXPECT_NEAR(x4[0], 0.7, 1e-12);
}

TEST(Separate, JoiningOrderSeedsAndZeroRadiusAtoms) {
  // Atoms: C(1) at 0.5; Na(2) 1.0 from C; H(3) 1.0 from C across +a; C(4)
  // far away; H(5) 1.0 from H(3)'s moved image (not bonded to H: 0.77).
  std::vector<double> x = {0.5, 5, 5, 0.5, 6, 5, 9.5, 5, 5, 5, 5, 5, 8.5, 5, 5};
  const std::vector<double> radius = {0.77, 0.0, 0.35, 0.77, 0.35};
  const std::vector<molecule> m = separate_cell(x, cube10, radius);
  ASSERT_EQ(m.size(), 4u);
  // Na bonds only to partners closer than 1.1 times the partner's radius:
  // 0.847 for C, so 1.0 Angstrom away it is a molecule of its own.
  EXPECT_EQ(m[0].atom, (std::vector<int>{1, 3}));
  EXPECT_EQ(m[1].atom, (std::vector<int>{2}));
  EXPECT_EQ(m[2].atom, (std::vector<int>{4}));
  EXPECT_EQ(m[3].atom, (std::vector<int>{5}));
  EXPECT_NEAR(x[6], -0.5, 1e-12);
  EXPECT_EQ(x[0], 0.5);
}

TEST(Separate, EmptyCell) {
  std::vector<double> x;
  EXPECT_TRUE(separate_cell(x, cube10, {}).empty());
  EXPECT_EQ(compare_cell(0, cube10, {}, {}, {}, {}), 0);
}

TEST(CompareCell, PartnersUpToLatticeTranslationsOnly) {
  const std::vector<std::string> s = {"C ", "H "};
  // Moved by whole cells: matches.
  EXPECT_EQ(compare_cell(2, cube10, s, {0.1, 0.2, 0.3, 0.5, 0.5, 0.5}, {"H ", "C "},
                         {-0.5, 1.5, 0.5, 1.1, -0.8, 0.3}),
            0);
  // 1e-5 below 1 against 1e-5 above 0: no periodic wrap in the distance.
  EXPECT_EQ(compare_cell(1, cube10, {"C "}, {1 - 1e-5, 0.5, 0.5}, {"C "}, {1e-5, 0.5, 0.5}), -1);
  // Symbols compare with case.
  EXPECT_EQ(compare_cell(1, cube10, {"CL"}, {0.5, 0.5, 0.5}, {"Cl"}, {0.5, 0.5, 0.5}), -1);
  // Each partner is used once.
  EXPECT_EQ(compare_cell(2, cube10, {"C ", "C "}, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, {"C ", "C "},
                         {0.5, 0.5, 0.5, 0.2, 0.5, 0.5}),
            -1);
}

}  // namespace
}  // namespace quask::cryst
