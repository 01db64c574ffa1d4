// Bond test across images, molecule growth and the cell comparison.
#include <gtest/gtest.h>

#include <chrono>

#include "cell.hpp"
#include "model_cells.hpp"
#include "separate.hpp"
#include "separate_reference.hpp"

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

// The binned separation against the full scans: the same molecules, the
// same joining order, bit for bit the same moved positions. Random atoms
// make clusters and chains that run through many cells (so the three-cell
// reach of the image search matters); the small edges put fewer than three
// bins along an axis and let an atom bond to several images of one partner.
TEST(Separate, SameMoleculesOrderAndPositionsAsTheFullScan) {
  struct Case {
    const char* what;
    testing::ModelCell cell;
  };
  std::vector<Case> cases = {
      {"benzene crystal 3x2x2", testing::benzene_cell(3, 2, 2, 1)},
      {"benzene crystal 1x1x1", testing::benzene_cell(1, 1, 1, 2)},
  };
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    cases.push_back({"random atoms, edges 8-20", testing::random_cell(150, 8.0, 20.0, seed)});
    cases.push_back({"random atoms, edges 1.2-3", testing::random_cell(40, 1.2, 3.0, 100 + seed)});
    cases.push_back({"random atoms, edges 3-6", testing::random_cell(120, 3.0, 6.0, 200 + seed)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> xs = c.cell.x, xb = c.cell.x;
    const std::vector<molecule> ms = testing::separate_cell_by_scan(xs, c.cell.latt, c.cell.radius);
    const std::vector<molecule> mb = separate_cell(xb, c.cell.latt, c.cell.radius);
    ASSERT_EQ(mb.size(), ms.size());
    for (std::size_t i = 0; i < ms.size(); ++i) {
      EXPECT_EQ(mb[i].atom, ms[i].atom) << "molecule " << i + 1;
      EXPECT_EQ(mb[i].na, ms[i].na);
    }
    EXPECT_EQ(xb, xs);
  }
}

// The binned check against the full scan, on rebuilt cells that pass and
// on copies spoiled by a moved atom, a changed symbol or a duplicate.
TEST(CompareCell, SameVerdictAsTheFullScan) {
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    const testing::ModelCell c = seed % 2 ? testing::benzene_cell(2, 2, 1, seed)
                                          : testing::random_cell(200, 6.0, 12.0, seed);
    const int n = static_cast<int>(c.symbol.size());
    std::vector<double> x = c.x;
    auto [sout, xout] = rebuilt_cell(separate_cell(x, c.latt, c.radius), c.symbol, x);
    coord_cart_to_crys(c.latt, xout);
    std::vector<std::vector<double>> xs = {xout, xout, xout};
    std::vector<std::vector<std::string>> ss = {sout, sout, sout};
    xs[1][3 * (n / 2)] += 0.3;           // one atom moved
    ss[2][n / 3] = ss[2][n / 3] == "H " ? "C " : "H ";  // one symbol changed
    xs.push_back(xout);
    ss.push_back(sout);
    std::copy(xout.begin(), xout.begin() + 3, xs[3].begin() + 3 * (n - 1));  // a duplicate
    ss[3][n - 1] = ss[3][0];
    for (std::size_t k = 0; k < xs.size(); ++k) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " variant " + std::to_string(k));
      const int want = testing::compare_cell_by_scan(n, c.latt, c.symbol, c.frac, ss[k], xs[k]);
      EXPECT_EQ(compare_cell(n, c.latt, c.symbol, c.frac, ss[k], xs[k]), want);
      if (k == 0) {
        EXPECT_EQ(want, 0);
      }
    }
  }
}

// An optimised build splits the cell in under a second; instrumented or
// unoptimised builds get ten.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr double split_seconds = 10.0;
#else
constexpr double split_seconds = 1.0;
#endif

TEST(Separate, TenThousandAtomCellInUnderASecond) {
  const testing::ModelCell c = testing::benzene_cell(8, 12, 9, 3);
  ASSERT_EQ(c.symbol.size(), 10368u);
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<double> x = c.x;
  const std::vector<molecule> m = separate_cell(x, c.latt, c.radius);
  auto [sout, xout] = rebuilt_cell(m, c.symbol, x);
  coord_cart_to_crys(c.latt, xout);
  EXPECT_EQ(compare_cell(10368, c.latt, c.symbol, c.frac, sout, xout), 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(m.size(), 864u);
  for (const molecule& mol : m) EXPECT_EQ(mol.na, 12);
  EXPECT_LT(seconds, split_seconds);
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
