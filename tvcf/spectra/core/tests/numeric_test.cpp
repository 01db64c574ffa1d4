// Scaled products, argument, continuous square root and the index sort.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "quask/errors.hpp"
#include "quask/tvcf/core/indexx.hpp"
#include "quask/tvcf/core/numeric.hpp"

namespace qt = quask::tvcf;
using qt::cplx;

// rdetm splits a product into det[0] and a power-of-ten exponent in det[1]. In the cases, det[0]
// times 10^det[1] equals the product, and |det[0]| lies in [1, 10) unless the product is zero. For
// example, {2, 50} gives 100 = 1 × 10^2, and {0.02} gives 2 × 10^-2.
TEST(ScaledProduct, RealCases) {
  struct Case {
    std::vector<double> a;
    double m, x;
  };
  // An empty array gives the empty product 1 with exponent 0. {-4, 0.5} gives -2, which is already
  // in range, so its exponent is 0.
  const Case cases[] = {{{2, 50}, 1.0, 2.0},     {{-4, 0.5}, -2.0, 0.0}, {{1e5, 1e-3}, 1.0, 2.0},
                        {{}, 1.0, 0.0},          {{0.02}, 2.0, -2.0}};
  for (const auto& c : cases) {
    // The expected values are copied because rdetm takes a non-const pointer and can write into
    // the array, as the next test shows.
    std::vector<double> a = c.a;
    double det[2];
    qt::rdetm(a.data(), static_cast<int>(a.size()), det);
    EXPECT_NEAR(det[0], c.m, 1e-12);
    EXPECT_EQ(det[1], c.x);
  }
}

// An entry as tiny as 1e-201 is overwritten with 0 in the caller's array, and the result becomes 0
// × 10^0. The later entry 7 is left as it was.
TEST(ScaledProduct, TinyEntryIsZeroedAndEndsTheProduct) {
  std::vector<double> a = {3, 1e-201, 7};
  double det[2];
  qt::rdetm(a.data(), 3, det);
  EXPECT_EQ(a[1], 0.0);
  EXPECT_EQ(det[0], 0.0);
  EXPECT_EQ(det[1], 0.0);
  EXPECT_EQ(a[2], 7.0);
}

// 300 factors of 1e10 make 1e3000, which is far past the largest double, so only the separate
// exponent can hold it. For the complex case, (i·1e10)^300 has modulus 1e3000, and zdetm keeps the
// exponent in the real part of zd[1].
TEST(ScaledProduct, ExponentBeyondDoubleRangeIsExact) {
  std::vector<double> a(300, 1e10);
  double det[2];
  qt::rdetm(a.data(), 300, det);
  EXPECT_NEAR(det[0], 1.0, 1e-9);
  EXPECT_EQ(det[1], 3000.0);
  std::vector<cplx> z(300, cplx(0, 1e10));
  cplx zd[2];
  qt::zdetm(z.data(), 300, zd);
  EXPECT_EQ(zd[1].real(), 3000.0);
  EXPECT_NEAR(std::abs(zd[0]), 1.0, 1e-9);
}

// The expected exponent 1 is what the factor 20 = 2 × 10^1 gives alone. So the non-finite factor
// adds nothing to the exponent, and the call must still return.
TEST(ScaledProduct, NonFiniteFactorsTerminate) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double bad : {inf, -inf, nan}) {
    std::vector<double> a = {20.0, bad, 3.0};
    double det[2];
    qt::rdetm(a.data(), 3, det);  // must return
    EXPECT_FALSE(std::isfinite(det[0]));
    EXPECT_EQ(det[1], 1.0);
    std::vector<cplx> z = {cplx(20, 0), cplx(bad, 0)};
    cplx zd[2];
    qt::zdetm(z.data(), 2, zd);
    EXPECT_FALSE(std::isfinite(std::abs(zd[0])));
  }
}

// i·i = -1 needs exponent 0. (20i)(20i) = -400 = -4 × 10^2. A length of 0 gives (1, 0) and (0, 0)
// without reading b.
TEST(ScaledProduct, ComplexCases) {
  cplx det[2];
  const cplx a[] = {cplx(0, 1), cplx(0, 1)};
  qt::zdetm(a, 2, det);
  EXPECT_NEAR(det[0].real(), -1.0, 1e-15);
  EXPECT_NEAR(det[0].imag(), 0.0, 1e-15);
  EXPECT_EQ(det[1], cplx(0, 0));
  const cplx b[] = {cplx(0, 20), cplx(0, 20)};
  qt::zdetm(b, 2, det);
  EXPECT_NEAR(det[0].real(), -4.0, 1e-14);
  EXPECT_EQ(det[1], cplx(2, 0));
  qt::zdetm(b, 0, det);
  EXPECT_EQ(det[0], cplx(1, 0));
  EXPECT_EQ(det[1], cplx(0, 0));
}

// theta gives pi on the negative real axis even when the imaginary part is -0.0, where std::arg
// would give -pi. Values below the axis stay negative, as (0, -1) → -pi/2 shows.
TEST(Argument, BranchOfTheNegativeAxis) {
  const double pi = std::acos(-1.0);
  EXPECT_DOUBLE_EQ(qt::theta(cplx(-1, 0)), pi);
  EXPECT_DOUBLE_EQ(qt::theta(cplx(-1, -0.0)), pi);
  EXPECT_DOUBLE_EQ(qt::theta(cplx(0, -1)), -pi / 2);
}

TEST(ContinuousRoot, FollowsCrossingsOfTheNegativeAxis) {
  struct Case {
    cplx in[2];
    cplx out1;
  };
  // Crossing from the second into the third quadrant keeps the root on
  // the upper side, the reverse crossing on the lower side; crossing the
  // positive axis changes nothing.
  const Case cases[] = {{{cplx(-1, 0.1), cplx(-1, -0.1)}, cplx(-0.0499, 1.0012)},
                        {{cplx(-1, -0.1), cplx(-1, 0.1)}, cplx(-0.0499, -1.0012)},
                        {{cplx(1, 0.1), cplx(1, -0.1)}, cplx(1.0012, -0.0499)}};
  for (const auto& c : cases) {
    cplx out[2];
    qt::dosqrt(2, c.in, out);
    // The square of the first root must give back the real part of the first input. This holds in
    // all three cases because each input has imaginary part ±0.1 and a root near (±0.05, ±1) or
    // (1, ±0.05).
    EXPECT_NEAR(out[0].real() * out[0].real() - out[0].imag() * out[0].imag(), c.in[0].real(), 1e-12);
    EXPECT_NEAR(out[1].real(), c.out1.real(), 1e-4);
    EXPECT_NEAR(out[1].imag(), c.out1.imag(), 1e-4);
  }
  // With a single point there is no earlier root to follow, so -4 takes the root 2i on the
  // positive imaginary axis.
  const cplx one[] = {cplx(-4, 0)};
  cplx r[1];
  qt::dosqrt(1, one, r);
  EXPECT_NEAR(r[0].real(), 0.0, 1e-15);
  EXPECT_NEAR(r[0].imag(), 2.0, 1e-15);
}

TEST(TripleProduct, MatchesPlainProduct) {
  const int n = 3;
  std::vector<cplx> a(9), b(9), c(9), p(9);
  for (int k = 0; k < 9; ++k) {
    a[k] = cplx(k + 1, 0.5 * k);
    b[k] = cplx(1.0 - k, 0.25);
    c[k] = cplx(0.1 * k, -1.0);
  }
  // zsymm3 must equal the plain column-major product a·b·c, with element (i, j) stored at i + j·n.
  // The quadruple loop rebuilds that product term by term.
  qt::zsymm3(n, a.data(), b.data(), c.data(), p.data());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      cplx sum = 0;
      for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l) sum += a[i + k * n] * b[k + l * n] * c[l + j * n];
      EXPECT_NEAR(std::abs(p[i + j * n] - sum), 0.0, 1e-12);
    }
}

TEST(IndexSort, TieOrderAndReversal) {
  struct Case {
    std::vector<double> values;
    std::vector<int> expected;
  };
  // indexx returns 1-based indices in ascending order of value. Equal values are not kept in input
  // order beyond three entries: eight equal values come back as 1 6 7 4 5 2 3 8, and these cases
  // pin that order.
  const Case cases[] = {
      {{5.0}, {1}},
      {{1.0, 1.0, 1.0}, {1, 2, 3}},
      {std::vector<double>(8, 1.0), {1, 6, 7, 4, 5, 2, 3, 8}},
      {{2.0, 1.0, 2.0, 1.0}, {2, 4, 1, 3}},
      {{0.5, 0.1, 0.5, 0.3, 0.5, 0.1, 0.2, 0.5, 0.4}, {2, 6, 7, 4, 9, 8, 5, 3, 1}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<int> idx(c.values.size());
    qt::indexx(static_cast<int>(c.values.size()), c.values.data(), idx.data());
    EXPECT_EQ(idx, c.expected);
  }
  std::vector<int> idx(8);
  std::vector<double> eq(8, 1.0);
  qt::indexx(8, eq.data(), idx.data());
  // reverse_order reverses the index array in place. The even case reverses the tie order above,
  // and the odd case leaves the middle element where it is.
  qt::reverse_order(8, idx.data());
  EXPECT_EQ(idx, (std::vector<int>{8, 3, 2, 5, 4, 7, 6, 1}));
  std::vector<int> odd = {1, 2, 3, 4, 5};
  qt::reverse_order(5, odd.data());
  EXPECT_EQ(odd, (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST(IndexSort, LargeArraySortsAscending) {
  std::vector<double> v(1000);
  // fmod(7919·i, 101) maps 1000 points onto at most 101 values, so many ties occur. The check only
  // requires non-decreasing values, with the 1-based indices shifted down by one.
  for (int i = 0; i < 1000; ++i) v[i] = std::fmod(i * 7919.0, 101.0);
  std::vector<int> idx(1000);
  qt::indexx(1000, v.data(), idx.data());
  for (int i = 1; i < 1000; ++i) EXPECT_LE(v[idx[i - 1] - 1], v[idx[i] - 1]);
}
