// Atoms at the same place, lattice images included.
#include <gtest/gtest.h>

#include <cmath>

#include "cell.hpp"
#include "model_cells.hpp"
#include "separate_reference.hpp"
#include "sites.hpp"

namespace quask::cryst {
namespace {

// The cases of a site listed twice, and pairs just beyond the distance, in
// a cubic cell of 10 Angstrom and a strongly skewed triclinic one.
TEST(Sites, PairsCloserThanATenthOfAnAngstromThroughAnyImage) {
  const Mat3 cube10 = {10, 0, 0, 0, 10, 0, 0, 0, 10};
  const Mat3 skew = lattice_constants_to_a({6, 7, 8, 65, 115, 70});
  struct Case {
    const char* what;
    Mat3 a;
    std::vector<double> frac;
    double distance;  // -1: no pair; -2: a pair, its distance not given
  };
  const std::vector<Case> cases = {
      {"x = 0 and x = 1", cube10, {0.3, 0.3, 0.3, 0, 0.5, 0.5, 1, 0.5, 0.5}, 0.0},
      {"a repeated row", cube10, {0.1, 0.2, 0.3, 0.5, 0.5, 0.5, 0.1, 0.2, 0.3}, 0.0},
      {"0.05 apart across the a face", cube10, {0.9975, 0.5, 0.5, 0.0025, 0.5, 0.5}, 0.05},
      {"0.05 apart across a corner, images two cells off", cube10,
       {-0.999, 2.0015, 0.5, 0.9975, 0.0025, 3.5}, std::hypot(0.035, 0.01)},
      {"0.15 apart across the a face", cube10, {0.9925, 0.5, 0.5, 0.0075, 0.5, 0.5}, -1},
      {"0.1001 apart, then 0.0999 apart", cube10,
       {0.2, 0.2, 0.2, 0.2, 0.2, 0.21001, 0.5, 0.5, 0.5, 0.50999, 0.5, 0.5}, 0.0999},
      {"skewed cell: through a + b + c", skew, {0.999, 0.998, 0.999, 0.001, 0.0, 0.0}, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = first_close_pair(c.a, c.frac, same_site_distance);
    const auto want = testing::first_close_pair_by_scan(c.a, c.frac, same_site_distance);
    ASSERT_EQ(p.has_value(), want.has_value());
    if (c.distance == -1) {
      EXPECT_FALSE(p.has_value());
    } else {
      ASSERT_TRUE(p.has_value());
      EXPECT_EQ(p->i, want->i);
      EXPECT_EQ(p->j, want->j);
      EXPECT_NEAR(p->distance, want->distance, 1e-12);
      if (c.distance >= 0) {
        EXPECT_NEAR(p->distance, c.distance, 1e-9);
      }
    }
  }
  // The repeated row pairs atoms 1 and 3; the x = 0 / x = 1 pair 2 and 3;
  // the pairs at 0.1001 and 0.0999 atoms 3 and 4.
  EXPECT_EQ(first_close_pair(cube10, cases[1].frac, 0.1)->j, 2);
  EXPECT_EQ(first_close_pair(cube10, cases[0].frac, 0.1)->i, 1);
  EXPECT_EQ(first_close_pair(cube10, cases[5].frac, 0.1)->i, 2);
}

// The binned search against every pair, on random atoms in random cells
// (angles 60-120 degrees, edges down to 1.2 Angstrom so that an axis holds
// fewer than three bins) and for distances from 0.1 to 1 Angstrom, so that
// both found and absent pairs occur.
TEST(Sites, SamePairAsTheFullScan) {
  int found = 0, none = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const testing::ModelCell c = seed % 4 == 0 ? testing::random_cell(30, 1.2, 3.0, seed)
                                               : testing::random_cell(250, 4.0, 9.0, seed);
    for (double within : {0.1, 0.3, 1.0}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " within " + std::to_string(within));
      const auto want = testing::first_close_pair_by_scan(c.latt, c.frac, within);
      const auto got = first_close_pair(c.latt, c.frac, within);
      ASSERT_EQ(got.has_value(), want.has_value());
      if (!want) {
        ++none;
        continue;
      }
      ++found;
      EXPECT_EQ(got->i, want->i);
      EXPECT_EQ(got->j, want->j);
      EXPECT_NEAR(got->distance, want->distance, 1e-9);
    }
  }
  EXPECT_GT(found, 10);
  EXPECT_GT(none, 10);
}

}  // namespace
}  // namespace quask::cryst
