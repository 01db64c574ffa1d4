// The math module: vectors, rotations, inverse, eigen-decomposition,
// reordering and the integer routines.
#include <gtest/gtest.h>

#include <cmath>

#include "quask/linalg/math.hpp"
#include "quask/errors.hpp"

namespace quask::linalg {
namespace {

// An absolute tolerance of 1e-15 is needed because cos of 90 degrees in double is about 6e-17, not
// zero.
void expect_vec(const Vec3& got, const Vec3& want) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-15) << "component " << i;
}

TEST(Rotmat, QuarterTurnsAboutEachAxis) {
  Vec3 v{1, 0, 0};
  rotvec(v, 90, 3);
  expect_vec(v, {0, 1, 0});
  v = {0, 1, 0};
  rotvec(v, 90, 1);
  expect_vec(v, {0, 0, 1});
  v = {0, 0, 1};
  rotvec(v, 90, 2);
  expect_vec(v, {1, 0, 0});
}

// With seq {3, 2, 1} and only the first angle set, rotmat3 still turns 90 about x, while
// rotmat3_seq turns it about z.
TEST(Rotmat3, AngleBelongsToAxisInOneAndToPositionInTheOther) {
  const Mat3 rx = rotmat(90, 1);
  const Mat3 rz = rotmat(90, 3);
  const Mat3 a = rotmat3({90, 0, 0}, {3, 2, 1});
  const Mat3 b = rotmat3_seq({90, 0, 0}, {3, 2, 1});
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(a[i], rx[i], 1e-15);
    EXPECT_NEAR(b[i], rz[i], 1e-15);
  }
}

TEST(Vectors, TableOfSmallCases) {
  const double pi = math_pi;
  EXPECT_NEAR(angle2(0, 1), pi / 2, 1e-15);
  EXPECT_NEAR(angle2(-1, 0), pi, 1e-15);
  EXPECT_NEAR(angle2(0, -1), 3 * pi / 2, 1e-15);
  EXPECT_EQ(angle2(1, 0), 0.0);
  // Radius 1e-7 is below the 1e-6 cut, so the angle is 0.
  EXPECT_EQ(angle2(1.0e-7, 0), 0.0);
  EXPECT_EQ(area_v2({2, 0, 0}, {0, 3, 0}), 36.0);
  EXPECT_EQ(volume_v3({1, 0, 0, 0, 0, 1, 0, 1, 0}), 1.0);
  EXPECT_TRUE(same_direction({1, 0, 0}, {-2, 0, 0}));
  EXPECT_FALSE(same_direction({1, 0, 0}, {1, 1, 0}));
  // The zero vector normalizes to NaN, so neither comparison holds.
  EXPECT_FALSE(same_direction({0, 0, 0}, {1, 0, 0}));
  const double two[6] = {3, 0, 0, 0, 4, 0};
  EXPECT_EQ(v3n_norm_aver(2, two), 2.5);
  // Start 3 above end 2 gives an empty range; 3..4 gives sqrt(9 + 16) = 5.
  EXPECT_EQ(vn_norm_part({1, 2, 3}, 3, 2), 0.0);
  EXPECT_EQ(vn_norm_part({1, 2, 3, 4}, 3, 4), 5.0);
  EXPECT_EQ(v3_max(0, two, 1), -1.0e99);
  EXPECT_EQ(v3_min(0, two, 1), 1.0e99);
  // id 2 reads the second component of each vector, 0 and 4.
  EXPECT_EQ(v3_max(2, two, 2), 4.0);
  expect_vec(v3_cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
  EXPECT_EQ(dis_two_point({1, 1, 1}, {4, 5, 1}), 5.0);
  EXPECT_NEAR(v2_cos({1, 0, 0}, {1, 1, 0}), std::sqrt(0.5), 1e-15);
}

TEST(Vectors, ShiftsOfAList) {
  std::vector<double> v = {0, 0, 0, 1, 1, 1};
  v3_disp3(2, v.data(), {1, 2, 3});
  v3_disp1(2, v.data(), 3, -3);
  EXPECT_EQ(v, (std::vector<double>{1, 2, 0, 2, 3, 1}));
}

// a holds 1..6 and b holds 2 everywhere, so the sum is 2 × 21 = 42; c has the same six elements as
// a but in another shape, and is still refused.
TEST(DotProduct2, SumsOverEqualShapesAndStopsOnDifferentOnes) {
  Matrix a(2, 3), b(2, 3), c(3, 2);
  for (int i = 0; i < 6; ++i) {
    a.a[i] = i + 1;
    b.a[i] = 2;
  }
  EXPECT_EQ(dot_product2(a, b), 42.0);
  try {
    dot_product2(a, c);
    FAIL() << "no stop";
  } catch (const Fatal& e) {
    EXPECT_STREQ(e.what(), "Error! Dimensions are not the same for dot_product2!\nStop");
    EXPECT_EQ(e.status, 1);
  }
}

// The general matrix has determinant 1, so its inverse is its integer adjugate.
TEST(Inverse3, DiagonalAndGeneral) {
  const Mat3 inv = inverse3(from_rows({2, 0, 0}, {0, 4, 0}, {0, 0, 8}));
  const Mat3 want = from_rows({0.5, 0, 0}, {0, 0.25, 0}, {0, 0, 0.125});
  for (int i = 0; i < 9; ++i) EXPECT_EQ(inv[i], want[i]);
  const Mat3 a = from_rows({1, 2, 3}, {0, 1, 4}, {5, 6, 0});
  const Mat3 ai = inverse3(a);
  const Mat3 w = from_rows({-24, 18, 5}, {20, -15, -4}, {-5, 4, 1});
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(ai[i], w[i], 1e-13);
}

TEST(DiagDnosy, RotationGeneratorHasImaginaryPairAndVectorsSatisfyTheEquation) {
  // Rows (0,-1,0),(1,0,0),(0,0,2): eigenvalues +i, -i and 2.
  const Mat3 m = from_rows({0, -1, 0}, {1, 0, 0}, {0, 0, 2});
  // The eigenvector check below reads t and vr with entry (i, k) at i + 3k, one eigenvector per
  // block of three.
  const std::vector<double> t(m.begin(), m.end());
  std::vector<std::complex<double>> e, vr, vl;
  // Preset to -99 so that a call which never sets info fails the check.
  int info = -99;
  diag_dnosy(3, "R", t, e, vr, vl, info);
  EXPECT_EQ(info, 0);
  ASSERT_EQ(e.size(), 3u);
  int found_real = 0;
  for (int j = 0; j < 3; ++j) {
    if (std::abs(e[j] - 2.0) < 1e-12) ++found_real;
    for (int i = 0; i < 3; ++i) {
      std::complex<double> s = 0;
      for (int k = 0; k < 3; ++k) s += t[i + 3 * k] * vr[k + 3 * j];
      EXPECT_LT(std::abs(s - e[j] * vr[i + 3 * j]), 1e-12);
    }
  }
  EXPECT_EQ(found_real, 1);
}

// Entry i of the result is the old entry at index list[i], one-based, so a repeated index copies
// that entry. sort_array_d3 moves whole triples, and sort_matrix moves the storage in groups of
// two.
TEST(Reorder, IndexListRefersToTheInputBeforeTheCall) {
  std::vector<int> a = {10, 20, 30};
  sort_array_i(a, {3, 1, 2});
  EXPECT_EQ(a, (std::vector<int>{30, 10, 20}));
  a = {10, 20, 30};
  sort_array_i(a, {1, 1, 1});
  EXPECT_EQ(a, (std::vector<int>{10, 10, 10}));
  std::vector<double> v = {1, 2, 3, 4, 5, 6};
  sort_array_d3(v, {2, 1});
  EXPECT_EQ(v, (std::vector<double>{4, 5, 6, 1, 2, 3}));
  std::vector<std::string> s = {"a", "bb", "c"};
  sort_array_a(s, {2, 3, 1});
  EXPECT_EQ(s, (std::vector<std::string>{"bb", "c", "a"}));
  Matrix m(2, 2);
  m.a = {1, 2, 3, 4};
  sort_matrix(m, {2, 1});
  EXPECT_EQ(m.a, (std::vector<double>{3, 4, 1, 2}));
}

// factorial gives -1 for 11 and for negative input. reduction divides both numbers by their
// greatest common divisor, as in 36/48 to 3/4.
TEST(Integers, FactorialAndReduction) {
  EXPECT_EQ(factorial(10), 3628800);
  EXPECT_EQ(factorial(11), -1);
  EXPECT_EQ(factorial(-1), -1);
  EXPECT_EQ(factorial(0), 1);
  struct Case { int m, n, wm, wn; };
  for (const Case& c : {Case{4, 6, 2, 3}, Case{12, 18, 2, 3}, Case{5, 5, 1, 1}, Case{7, 1, 7, 1},
                        Case{36, 48, 3, 4}}) {
    int m = c.m, n = c.n;
    reduction(m, n);
    EXPECT_EQ(m, c.wm) << c.m << "/" << c.n;
    EXPECT_EQ(n, c.wn) << c.m << "/" << c.n;
  }
}

}  // namespace
}  // namespace quask::linalg
