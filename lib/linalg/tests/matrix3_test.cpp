// Products of a 3 x 3 matrix with lists of vectors, and determinants.
#include <gtest/gtest.h>

#include "quask/linalg/matrix3.hpp"

namespace quask::linalg {
namespace {

TEST(Rotn, ZeroCountAndIdentityLeaveVectorsAlone) {
  std::vector<double> v = {1, 2, 3, 4, 5, 6};
  const std::vector<double> before = v;
  rotn(0, from_rows({9, 9, 9}, {9, 9, 9}, {9, 9, 9}), v.data());
  EXPECT_EQ(v, before);
  rotn(identity3(), v);
  EXPECT_EQ(v, before);
}

TEST(Rotn, EachColumnIsReadWholeBeforeItIsOverwritten) {
  std::vector<double> v = {1, 2, 3, 1, 2, 3};
  rotn(from_rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}), v);
  EXPECT_EQ(v, (std::vector<double>{2, -1, 3, 2, -1, 3}));
}

TEST(Determinant3, Cases) {
  EXPECT_EQ(determinant3(identity3()), 1.0);
  EXPECT_EQ(determinant3(from_rows({2, 0, 0}, {0, 4, 0}, {0, 0, 8})), 64.0);
  EXPECT_EQ(determinant3(from_rows({1, 1, 5}, {2, 2, 7}, {3, 3, 9})), 0.0);
  // Storage by columns: the matrix with rows (1,2,3),(0,1,4),(5,6,0) has -> 1.
  EXPECT_EQ(determinant3(from_rows({1, 2, 3}, {0, 1, 4}, {5, 6, 0})), 1.0);
}

}  // namespace
}  // namespace quask::linalg
