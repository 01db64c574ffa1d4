// Contiguous split of the time points over the ranks.
#include <gtest/gtest.h>

#include <vector>

#include "quask/tvcf/mpi/mpi_layer.hpp"

namespace qm = quask::tvcf::mpi;

TEST(MpiSplit, BlocksFollowOneAnotherAndTheLastRanksTakeTheRest) {
  struct Case {
    int np, n1, n2;
    std::vector<int> sn, en, cn;
  };
  // Points n1..n2 split into contiguous blocks, with the last ranks taking the remainder: 11
  // points over 4 ranks give counts 2, 3, 3, 3; a rank with none has end = start - 1, and n2 < n1
  // gives all zeros.
  const Case cases[] = {
      {4, 0, 10, {0, 2, 5, 8}, {1, 4, 7, 10}, {2, 3, 3, 3}},
      {5, 0, 2, {0, 0, 0, 1, 2}, {-1, -1, 0, 1, 2}, {0, 0, 1, 1, 1}},
      {4, 0, 11, {0, 3, 6, 9}, {2, 5, 8, 11}, {3, 3, 3, 3}},
      {1, 0, 0, {0}, {0}, {1}},
      {3, 5, 4, {5, 5, 5}, {4, 4, 4}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<int> sn, en, cn;
    qm::getmpinodepoints(c.np, sn, en, cn, c.n1, c.n2);
    EXPECT_EQ(sn, c.sn);
    EXPECT_EQ(en, c.en);
    EXPECT_EQ(cn, c.cn);
  }
}
