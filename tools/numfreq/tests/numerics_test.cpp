// Last-occurrence searches, mass weighting and projection, and the
// symmetric eigen-decomposition.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "eigen_tql2.hpp"
#include "projection.hpp"
#include "search_last.hpp"

namespace quask::numfreq {
namespace {

const std::string coord = "Center     Atomic      Atomic             Coordinates (Angstroms)";

TEST(SearchWordLast, LastHeaderLeavesTheStreamAfterIt) {
  // Only copies starting in column 2 match the range 2 to 66. The last such copy is followed by
  // "C".
  std::istringstream in(" " + coord + "\nA\n " + coord + "\nB\n " + coord + "\nC\n  " + coord + "\n" +
                        coord + "\nend\n");
  std::string line;
  ASSERT_TRUE(search_word_last(in, 2, 66, coord, line));
  std::getline(in, line);
  EXPECT_EQ(line, "C");  // the copies starting in columns 1 and 3 do not count
  // A match on a last line without a newline leaves the stream at its end.
  std::istringstream last("x\n " + coord);
  EXPECT_TRUE(search_word_last(last, 2, 66, coord, line));
  EXPECT_FALSE(std::getline(last, line));
  std::istringstream none("a\nb\n");
  EXPECT_FALSE(search_word_last(none, 1, 5, "zz", line));
  // Without a match, line holds the last line read.
  EXPECT_EQ(line, "b");
  std::istringstream padded("   ab\n");
  // Matches although the word is longer than the two-column range 4 to 5.
  EXPECT_TRUE(search_word_last(padded, 4, 5, "ab      ", line));
  std::istringstream empty("");
  EXPECT_FALSE(search_word_last(empty, 1, 5, "zz", line));
}

TEST(SearchWordLastDelSpace, BlanksIgnoredCaseCounts) {
  const std::string word = "Ground to excited state transition electric dipole moments (Au)";
  // The first line matches once blanks are dropped, the second holds the words without blanks, and
  // the third differs only in case. The second is the last match.
  std::istringstream in("Ground to excited  state transition electric dipole moments (Au):\nA\n"
                        "xx Groundtoexcitedstatetransitionelectricdipolemoments(Au) yy\nB\n"
                        "ground to excited state transition electric dipole moments (Au)\nC\n");
  std::string line;
  ASSERT_TRUE(search_word_last_del_space(in, word, line));
  EXPECT_EQ(line, "xx Groundtoexcitedstatetransitionelectricdipolemoments(Au) yy");
  std::getline(in, line);
  EXPECT_EQ(line, "B");
  std::istringstream none("a b\nc d\n");
  EXPECT_FALSE(search_word_last_del_space(none, word, line));
  EXPECT_EQ(line, "cd");
  std::getline(none, line);
  EXPECT_EQ(line, "a b");  // the stream stands at its beginning
  std::istringstream blank("a\nlast one\n");
  // A word of blanks only becomes empty and matches the last line.
  EXPECT_TRUE(search_word_last_del_space(blank, "   ", line));
  EXPECT_EQ(line, "last one");
}

TEST(DelSpace, RemovesBlanksOnly) {
  std::string a = "  a b  c   ";
  del_space(a);
  EXPECT_EQ(a, "abc");
  std::string t = "a\tb c";
  del_space(t);
  // Only spaces go; the tab stays.
  EXPECT_EQ(t, "a\tbc");
}

TEST(FcToFcm, UpperTriangleRoundTripAndStatuses) {
  const std::vector<double> sq = {1.0, 2.0, 4.0};
  Matrix fc(3, 3), fcm(3, 3);
  fc.a = {1, 99, 99, 2, 3, 99, 4, 5, 6};  // below the diagonal ignored
  int info = -9;
  // Mode 1 divides each upper-triangle element by sq[i] * sq[j] and fills both halves. The 2 above
  // the diagonal gives 2 / (1 * 2) = 1, and the corner gives 6 / (4 * 4).
  fc_to_fcm(3, sq, fc, fcm, 1, info);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(fcm(0, 1), 1.0);
  EXPECT_EQ(fcm(1, 0), 1.0);
  EXPECT_EQ(fcm(2, 2), 6.0 / 16.0);
  Matrix back(3, 3);
  // Mode -1 multiplies back and rebuilds the full symmetric matrix, so the 99s are replaced by
  // their mirror values.
  fc_to_fcm(3, sq, back, fcm, -1, info);
  EXPECT_EQ(back.a, (std::vector<double>{1, 2, 4, 2, 3, 5, 4, 5, 6}));
  const Matrix keep = fcm;
  // An unknown mode returns -2 and leaves fcm untouched. A zero size returns -1.
  fc_to_fcm(3, sq, fc, fcm, 2, info);
  EXPECT_EQ(info, -2);
  EXPECT_EQ(fcm.a, keep.a);
  fc_to_fcm(0, sq, fc, fcm, 1, info);
  EXPECT_EQ(info, -1);
}

TEST(Com, CentresOnTheCentreOfMass) {
  std::vector<double> x = {0, 0, 0, 4, 0, 0};
  int info = -1;
  // Masses 1 and 3 at x = 0 and 4 put the centre at 3, so the atoms move to -3 and 1.
  com(2, {1, 3}, x, info);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(x[0], -3.0);
  EXPECT_EQ(x[3], 1.0);
  std::vector<double> none;
  com(0, {}, none, info);
  EXPECT_EQ(info, 0);
}

// The rank of P and whether it maps every rigid-body direction to zero.
void check_projector(int n, const std::vector<double>& x, const std::vector<double>& mass,
                     int rank) {
  // Projecting the identity yields P itself. Its trace is its rank, and projecting it again must
  // change nothing.
  const int n3 = 3 * n;
  Matrix id(n3, n3);
  for (int i = 0; i < n3; ++i) id(i, i) = 1.0;
  int info = -1;
  projtrm_rot(n, x, mass, id, info);  // P I P = P P
  EXPECT_EQ(info, 0);
  double trace = 0;
  for (int i = 0; i < n3; ++i) trace += id(i, i);
  EXPECT_NEAR(trace, rank, 1e-10);
  // A projector: P P = P, and P applied to a translation gives zero.
  Matrix p2 = id;
  projtrm_rot(n, x, mass, p2, info);
  for (int i = 0; i < n3 * n3; ++i) EXPECT_NEAR(p2.a[i], id.a[i], 1e-12);
  for (int i = 0; i < n3; ++i) {
    double s = 0;
    // A translation along x has sqrt(m_a) at each atom's x entry in mass-weighted coordinates. Row
    // i of P times that vector must be zero.
    for (int a = 0; a < n; ++a) s += id(i, 3 * a) * std::sqrt(mass[a]);
    EXPECT_NEAR(s, 0.0, 1e-12);
  }
}

TEST(ProjtrmRot, ExactProjectorsForGeneralLinearAndSingleAtoms) {
  // General orientation (the rotations overlap before orthogonalisation).
  check_projector(3, {0.1, 0.2, 0.3, 1.5, -0.4, 0.7, -0.9, 1.1, 0.2}, {16, 1, 1}, 3);
  // Linear along z and linear in a general direction: rank 3N - 5.
  check_projector(3, {0, 0, -1.2, 0, 0, 0, 0, 0, 1.3}, {12, 16, 16}, 4);
  check_projector(3, {-1, -2, -0.5, 0, 0, 0, 1, 2, 0.5}, {16, 12, 16}, 4);
  // One atom: only the translations, and P = 0.
  check_projector(1, {0.3, 0.1, 0.2}, {12}, 0);
}

TEST(ProjtrmRot, LeavesPositionsAlone) {
  const std::vector<double> x = {0.1, 0.2, 0.3, 1.5, -0.4, 0.7};
  std::vector<double> copy = x;
  Matrix h(6, 6);
  int info = 0;
  projtrm_rot(2, copy, {1, 2}, h, info);
  EXPECT_EQ(copy, x);
}

// tred2e fills d, e and z, and tql2e leaves the eigenvalues in d and the eigenvectors as columns
// of z. ierr stays -1 until tql2e sets it.
struct Eig {
  std::vector<double> d, e, z;
  int ierr = -1;
};

Eig eig(const std::vector<double>& a, int n) {
  Eig r;
  tred2e(n, n, a, r.d, r.e, r.z);
  tql2e(n, n, r.d, r.e, r.z, r.ierr);
  return r;
}

TEST(Tql2e, SmallCases) {
  Eig one = eig({5.0}, 1);
  EXPECT_EQ(one.d, std::vector<double>{5.0});
  EXPECT_EQ(one.z, std::vector<double>{1.0});
  EXPECT_EQ(one.ierr, 0);

  // [[2, 1], [1, 2]] has eigenvalues 1 and 3, with vectors (1, -1)/sqrt(2) and (1, 1)/sqrt(2) up
  // to sign.
  Eig two = eig({2, 1, 1, 2}, 2);
  EXPECT_NEAR(two.d[0], 1.0, 1e-15);
  EXPECT_NEAR(two.d[1], 3.0, 1e-15);
  EXPECT_NEAR(std::fabs(two.z[0]), std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(two.z[0], -two.z[1], 1e-15);
  EXPECT_NEAR(two.z[2], two.z[3], 1e-15);

  // Diagonal: sorted diagonal and a permutation of the unit matrix.
  Eig diag = eig({3, 0, 0, 0, 1, 0, 0, 0, 2}, 3);
  EXPECT_EQ(diag.d, (std::vector<double>{1, 2, 3}));
  // Column 0 is (0, 1, 0) for eigenvalue 1, which sits at diagonal position 1.
  EXPECT_EQ(diag.z, (std::vector<double>{0, 1, 0, 0, 0, 1, 1, 0, 0}));

  // Only the lower triangle is read.
  Eig upper = eig({1, 0, 0, 7, 2, 0, 7, 7, 3}, 3);
  EXPECT_EQ(upper.d, (std::vector<double>{1, 2, 3}));
}

TEST(Tql2e, EigenpairsOfADenseMatrix) {
  const int n = 6;
  std::vector<double> a(n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i + n * j] = 1.0 / (1 + i + j) + (i == j ? i : 0);
  Eig r = eig(a, n);
  EXPECT_EQ(r.ierr, 0);
  for (int j = 0; j < n; ++j) {
    if (j > 0) {
      EXPECT_LE(r.d[j - 1], r.d[j]);
    }
    for (int i = 0; i < n; ++i) {
      double av = 0, zz = 0;
      for (int k = 0; k < n; ++k) {
        // av is row i of A times eigenvector j, and zz is the dot product of eigenvectors i and j,
        // so the checks test A z = d z and orthonormality.
        av += a[i + n * k] * r.z[k + n * j];
        zz += r.z[k + n * i] * r.z[k + n * j];
      }
      EXPECT_NEAR(av, r.d[j] * r.z[i + n * j], 1e-13);
      EXPECT_NEAR(zz, i == j ? 1.0 : 0.0, 1e-14);
    }
  }
}

}  // namespace
}  // namespace quask::numfreq

#include "polyfit.hpp"

namespace quask::numfreq {
namespace {

TEST(Polyfit, MeanLineThroughPointsAndSingularCase) {
  // Degree 0 gives the mean: (1 + 2 + 6) / 3 = 3.
  auto c0 = polyfit({0, 1, 5}, {1, 2, 6}, 0);
  ASSERT_TRUE(c0);
  EXPECT_NEAR((*c0)[0], 3.0, 1e-14);
  // The points lie on y = 1 + 2 x, so the fit is exact.
  auto c1 = polyfit({0, 1, 2}, {1, 3, 5}, 1);
  ASSERT_TRUE(c1);
  EXPECT_NEAR((*c1)[0], 1.0, 1e-13);
  EXPECT_NEAR((*c1)[1], 2.0, 1e-13);
  // Three points and degree 2 give an interpolating parabola through all of them.
  auto c2 = polyfit({-1, 0.5, 2}, {4, -1, 3}, 2);
  ASSERT_TRUE(c2);
  for (double x : {-1.0, 0.5, 2.0}) {
    const double y = (*c2)[0] + (*c2)[1] * x + (*c2)[2] * x * x;
    EXPECT_NEAR(y, x == -1.0 ? 4.0 : x == 0.5 ? -1.0 : 3.0, 1e-12);
  }
  testing::internal::CaptureStdout();
  // Two points at x = 0 leave only two distinct abscissas for three coefficients. polyfit prints "
  // problem" and returns a value that tests false.
  auto bad = polyfit({0, 0, 1}, {1, 2, 3}, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " problem\n");
  EXPECT_FALSE(bad);
}

}  // namespace
}  // namespace quask::numfreq
