#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quask/transport/golden_rule.hpp"

namespace qt = quask::transport;

TEST(Simpson, ZeroIntegrandReturnsAfterLevelSevenWith65Calls) {
  int calls = 0;
  auto f = [&](double) { ++calls; return 0.0; };
  const qt::SimpsonResult r = qt::integral_simpson(f, 0.0, 100.0);
  EXPECT_EQ(r.s, 0.0);
  EXPECT_EQ(r.levels, 7);
  EXPECT_EQ(calls, 65);
  EXPECT_TRUE(r.settled());
}

TEST(Simpson, PolynomialsUpToCubicAreExactAtLevelThree) {
  struct Case {
    double a, b;
    double (*f)(double);
    double exact;
  };
  const std::vector<Case> cases = {
      {0.0, 4.0, [](double) { return 2.5; }, 10.0},
      {-1.0, 3.0, [](double) { return -0.75; }, -3.0},
      {0.0, 2.0, [](double x) { return x * x * x - x + 1.0; }, 4.0},
      {1.0, 3.0, [](double x) { return 3.0 * x * x; }, 26.0},
  };
  for (const Case& c : cases) {
    int calls = 0;
    auto f = [&](double x) { ++calls; return c.f(x); };
    const qt::SimpsonResult r = qt::integral_simpson(f, c.a, c.b);
    EXPECT_NEAR(r.s, c.exact, 1e-13 * std::fabs(c.exact)) << c.exact;
    EXPECT_EQ(r.levels, 3);
    EXPECT_EQ(calls, 5);
  }
}

TEST(Simpson, AbscissaeComeInRefinementOrder) {
  std::vector<double> xs;
  auto f = [&](double x) { xs.push_back(x); return 1.0; };
  qt::integral_simpson(f, 2.0, 6.0);
  EXPECT_EQ(xs, (std::vector<double>{2.0, 6.0, 4.0, 3.0, 5.0}));
}

TEST(Simpson, AGaussianIsIntegratedToTheRelativeTolerance) {
  auto f = [](double x) { return std::exp(-x * x); };
  const qt::SimpsonResult r = qt::integral_simpson(f, 0.0, 8.0);
  EXPECT_TRUE(r.settled());
  EXPECT_NEAR(r.s, 0.5 * std::sqrt(M_PI), 1e-5);
}

// A non-integrable 1/x^2: every level doubles the estimate, so no level
// settles. The programs' limit of 30 levels is run through once (2^29 + 1
// cheap calls); a lower limit ends after its own last level the same way.
TEST(Simpson, AnUnsettledIntegralRunsEveryLevelAndKeepsItsLastEstimate) {
  long calls = 0;
  auto f = [&](double x) { ++calls; return x > 0.0 ? 1.0 / (x * x) : 0.0; };
  const qt::SimpsonResult r = qt::integral_simpson(f, 0.0, 1.0);
  EXPECT_EQ(r.end, qt::SimpsonResult::End::Unsettled);
  EXPECT_EQ(r.levels, 30);
  EXPECT_EQ(calls, (1L << 29) + 1);
  for (const auto arithmetic : {qt::SimpsonArithmetic::Quad, qt::SimpsonArithmetic::Double}) {
    calls = 0;
    const qt::SimpsonResult low = qt::integral_simpson(f, 0.0, 1.0, arithmetic, 12);
    EXPECT_FALSE(low.settled());
    EXPECT_EQ(low.end, qt::SimpsonResult::End::Unsettled);
    EXPECT_EQ(low.levels, 12);
    EXPECT_EQ(calls, (1L << 11) + 1);
    // Its last two estimates: the second about twice the first.
    EXPECT_NEAR(low.s / low.previous, 2.0, 0.01);
  }
}

TEST(Simpson, DoubleArithmeticCombinesTheLevelsInPlainDoubles) {
  // The same trapezoid values; the Simpson combination and its test in
  // double arithmetic (as the master-equation solver integrates) can end on
  // a value one rounding away from the 128-bit one.
  auto f = [](double x) { return std::exp(-x * x / 2.0) * std::cos(2.0 * x); };
  const qt::SimpsonResult quad = qt::integral_simpson(f, 0.0, 7.0);
  const qt::SimpsonResult dbl = qt::integral_simpson(f, 0.0, 7.0, qt::SimpsonArithmetic::Double);
  double st = 0.0, ost = -1.0e30, os = -1.0e30, s = 0.0;
  int level = 0;
  for (level = 1; level <= qt::simpson_max_levels; ++level) {
    qt::integral_trapezia(f, 0.0, 7.0, level, st);
    s = (4.0 * st - ost) / 3.0;
    if (std::fabs(s - os) < 1.0e-5 * std::fabs(os)) break;
    os = s;
    ost = st;
  }
  EXPECT_EQ(dbl.s, s);
  EXPECT_EQ(dbl.levels, level);
  EXPECT_EQ(quad.levels, level);
  EXPECT_NE(quad.s, dbl.s);
  EXPECT_NEAR(quad.s, dbl.s, 1e-15);
}

// A trapezoid value that is not finite never becomes finite again: the
// refinement stops at once and hands the value on for its caller to refuse.
TEST(Simpson, ANonFiniteValueStopsTheRefinementAtOnce) {
  struct Case {
    double at_zero, elsewhere;
    int levels;
  };
  for (const Case& c : {Case{std::nan(""), std::nan(""), 1}, Case{INFINITY, 0.0, 1},
                        Case{1.0, -INFINITY, 1}}) {
    int calls = 0;
    auto f = [&](double x) { ++calls; return x == 0.0 ? c.at_zero : c.elsewhere; };
    const qt::SimpsonResult r = qt::integral_simpson(f, 0.0, 1.0);
    EXPECT_EQ(r.end, qt::SimpsonResult::End::NotFinite) << c.at_zero;
    EXPECT_FALSE(std::isfinite(r.s));
    EXPECT_EQ(r.levels, c.levels);
    EXPECT_EQ(calls, 2);
  }
}

// exp(-t^2) cos(10.5 t) on [0, 10]: the integral, sqrt(pi)/2 e^-27.6
// (9.5e-13), is cancelled to 1.7e-12 of the integral of |f|, within a
// factor 2e4 of the rounding floor (2^-53) of the sums; the relative test
// is still met, at level 10, on the integral to the tolerance.
TEST(Simpson, ADeeplyCancellingIntegralStillSettles) {
  const auto f = [](double t) { return std::exp(-t * t) * std::cos(10.5 * t); };
  const double exact = 0.5 * std::sqrt(M_PI) * std::exp(-10.5 * 10.5 / 4.0);
  for (const auto arithmetic : {qt::SimpsonArithmetic::Quad, qt::SimpsonArithmetic::Double}) {
    const qt::SimpsonResult r = qt::integral_simpson(f, 0.0, 10.0, arithmetic);
    EXPECT_TRUE(r.settled());
    EXPECT_EQ(r.levels, 10);
    EXPECT_NEAR(r.s, exact, 1e-5 * exact);
  }
}
