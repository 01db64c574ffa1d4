/*
 * Checks that quask::sort_array returns a 1-based index permutation ordering values ascending for
 * direction 1 and descending for -1, and fixes its order among equal values.
 */
#include "quask/sort_array.hpp"

#include <gtest/gtest.h>

#include <random>

TEST(SortArray, OrdersAscendingAndDescending) {
  std::mt19937 rng(3);
  for (int n : {0, 1, 2, 7, 8, 9, 31, 1000}) {
    std::vector<double> a(n);
    // Values fall in 0..49, so larger n repeats values.
    for (double& x : a) x = static_cast<double>(rng() % 50);
    const std::vector<int> up = quask::sort_array(a, 1);
    const std::vector<int> down = quask::sort_array(a, -1);
    ASSERT_EQ(up.size(), a.size());
    for (int k = 1; k < n; ++k) {
      // Indices are 1-based, hence the minus one.
      EXPECT_LE(a[up[k - 1] - 1], a[up[k] - 1]);
      EXPECT_GE(a[down[k - 1] - 1], a[down[k] - 1]);
    }
    // The sorted indices must be exactly 1..n: none missing or repeated.
    std::vector<int> seen(up);
    std::sort(seen.begin(), seen.end());
    for (int k = 0; k < n; ++k) EXPECT_EQ(seen[k], k + 1);
  }
}

TEST(SortArray, TieOrderOfTheProcedure) {
  struct Case {
    std::vector<double> a;
    std::vector<int> descending;
  };
  // Ties: for {0.2, 0.5, 0.2}, the equal values at 1 and 3 come out as 3 then 1.
  const std::vector<Case> cases = {
      {{0.2, 0.5, 0.2}, {2, 3, 1}},
      {std::vector<double>(8, 1.0), {8, 3, 2, 5, 4, 7, 6, 1}},
      {std::vector<double>(10, 1.0), {10, 3, 4, 2, 6, 5, 8, 9, 7, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(quask::sort_array(c.a, -1), c.descending);
}
