// Row-to-column matching of a Duschinsky matrix and the permutation of the
// frequencies and columns by it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quask/errors.hpp"
#include "quask/fatal_message.hpp"
#include "quask/tvcf/core/dushindata.hpp"

namespace qt = quask::tvcf;

namespace {

// Column-major from rows.
std::vector<double> from_rows(const std::vector<std::vector<double>>& rows) {
  const int n = static_cast<int>(rows.size());
  std::vector<double> m(static_cast<std::size_t>(n) * n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) qt::at(m, n, i, j) = rows[i - 1][j - 1];
  return m;
}

}  // namespace

TEST(OrderMode, MatchesRowsInSweepsOfGrowingDistance) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> s;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"permuted identity (distances 2, 1, 1, 2)",
       {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}},
       {3, 1, 4, 2}},
      {"near-diagonal", {{0.9, 0.1, -0.2}, {0.1, -0.95, 0.1}, {0.3, 0.1, 0.9}}, {1, 2, 3}},
      {"a nearer row takes the column first",
       {{0.6, 0.8}, {0.1, 0.9}},
       {1, 2}},
      {"magnitudes count, sign does not", {{0.3, -0.7}, {0.8, 0.1}}, {2, 1}},
      // Row 1 ties between columns 1 and 2: the first is at distance 0 and
      // is matched at once (the last would wait a sweep and leave column 1
      // to row 2, giving 2 1).
      {"first column on ties", {{0.5, 0.5}, {0.9, 0.5}}, {1, 2}},
      // Sweep 1 gives column 2 to row 1; row 3, whose best is also column
      // 2 at distance 1, must then take column 1 in sweep 2 (were the
      // column marked taken only at the end of the sweep, row 3 would take
      // it as well: 2 3 2).
      {"a column taken earlier in the sweep is not offered again",
       {{0.0, 0.1, 0.0}, {0.0, 0.0, 0.1}, {0.1, 0.5, 0.0}},
       {2, 3, 1}},
      {"the row at distance 0 wins over the row that prefers the column",
       {{0.2, 0.9, 0.0}, {0.1, 0.8, 0.3}, {0.0, 0.0, 1.0}},
       {1, 2, 3}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.s.size());
    std::vector<double> s = from_rows(c.s);
    const std::vector<double> s_old = s;
    std::vector<double> w(n);
    for (int i = 0; i < n; ++i) w[i] = 100.0 * (i + 1);
    std::vector<int> order;
    qt::order_mode(n, s, w, order);
    EXPECT_EQ(order, c.order) << c.what;
    for (int i = 1; i <= n; ++i) {
      EXPECT_EQ(w[i - 1], 100.0 * c.order[i - 1]) << c.what;
      for (int r = 1; r <= n; ++r)
        EXPECT_EQ(qt::at(s, n, r, i), qt::at(s_old, n, r, c.order[i - 1])) << c.what;
    }
  }
  // a permuted identity becomes the identity
  std::vector<double> s = from_rows(cases[0].s);
  std::vector<double> w = {1, 2, 3, 4};
  std::vector<int> order;
  qt::order_mode(4, s, w, order);
  EXPECT_EQ(s, qt::identity_matrix(4));
  // no modes: nothing to match
  std::vector<double> none;
  qt::order_mode(0, none, none, order);
  EXPECT_TRUE(order.empty());
}

// A row left without a non-zero entry among the free columns can never be
// matched: the sweeps stop with a message naming the row.
TEST(OrderMode, RowWithoutAFreeNonZeroEntryStops) {
  const std::vector<std::vector<double>> cases[] = {
      {{1, 0}, {0, 0}},                  // a zero row
      {{1, 0}, {1, 0}},                  // its only entry taken by row 1
      {{1, 0, 0}, {0, 1, 0}, {0.5, 0.5, 0}},
  };
  for (const auto& rows : cases) {
    const int n = static_cast<int>(rows.size());
    std::vector<double> s = from_rows(rows);
    const std::vector<double> s_old = s;
    std::vector<double> w(n, 1.0);
    std::vector<int> order;
    const std::string message =
        quask::test_support::fatal_message([&] { qt::order_mode(n, s, w, order); });
    EXPECT_NE(message.find("row " + std::to_string(n)), std::string::npos) << message;
    EXPECT_EQ(s, s_old);  // nothing permuted
  }
}
