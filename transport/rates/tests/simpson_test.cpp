#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "quask/transport/golden_rule.hpp"

namespace qt = quask::transport;

TEST(Simpson, ZeroIntegrandReturnsAfterLevelSevenWith65Calls) {
  int calls = 0;
  auto f = [&](double) { ++calls; return 0.0; };
  std::ostringstream warn;
  const qt::SimpsonResult r = qt::integral_simpson(f, 0.0, 100.0, &warn);
  EXPECT_EQ(r.s, 0.0);
  EXPECT_EQ(r.levels, 7);
  EXPECT_EQ(calls, 65);
  EXPECT_TRUE(r.converged);
  EXPECT_TRUE(warn.str().empty());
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
    const qt::SimpsonResult r = qt::integral_simpson(f, c.a, c.b, nullptr);
    EXPECT_NEAR(r.s, c.exact, 1e-13 * std::fabs(c.exact)) << c.exact;
    EXPECT_EQ(r.levels, 3);
    EXPECT_EQ(calls, 5);
  }
}

TEST(Simpson, AbscissaeComeInRefinementOrder) {
  std::vector<double> xs;
  auto f = [&](double x) { xs.push_back(x); return 1.0; };
  qt::integral_simpson(f, 2.0, 6.0, nullptr);
  EXPECT_EQ(xs, (std::vector<double>{2.0, 6.0, 4.0, 3.0, 5.0}));
}

TEST(Simpson, AGaussianIsIntegratedToTheRelativeTolerance) {
  auto f = [](double x) { return std::exp(-x * x); };
  const qt::SimpsonResult r = qt::integral_simpson(f, 0.0, 8.0, nullptr);
  EXPECT_TRUE(r.converged);
  EXPECT_NEAR(r.s, 0.5 * std::sqrt(M_PI), 1e-5);
}

TEST(Simpson, AnUnsettledIntegralKeepsItsLastEstimateAndWarns) {
  // A non-integrable 1/x^2: every level doubles the estimate.
  long calls = 0;
  auto f = [&](double x) { ++calls; return x > 0.0 ? 1.0 / (x * x) : 0.0; };
  std::ostringstream warn;
  const qt::SimpsonResult r = qt::integral_simpson(f, 0.0, 1.0, &warn);
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.levels, qt::simpson_max_levels);
  EXPECT_EQ(calls, (1L << 29) + 1);
  EXPECT_NE(warn.str().find("did not converge"), std::string::npos) << warn.str();
}

TEST(Simpson, DoubleArithmeticCombinesTheLevelsInPlainDoubles) {
  // The same trapezoid values; the Simpson combination and its test in
  // double arithmetic (as the master-equation solver integrates) can end on
  // a value one rounding away from the 128-bit one.
  auto f = [](double x) { return std::exp(-x * x / 2.0) * std::cos(2.0 * x); };
  const qt::SimpsonResult quad = qt::integral_simpson(f, 0.0, 7.0, nullptr);
  const qt::SimpsonResult dbl =
      qt::integral_simpson(f, 0.0, 7.0, nullptr, qt::SimpsonArithmetic::Double);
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

TEST(Simpson, ANotANumberStopsTheRefinementAtOnce) {
  int calls = 0;
  auto f = [&](double) { ++calls; return std::nan(""); };
  std::ostringstream warn;
  const qt::SimpsonResult r = qt::integral_simpson(f, 0.0, 1.0, &warn);
  EXPECT_FALSE(r.converged);
  EXPECT_TRUE(std::isnan(r.s));
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(warn.str().empty());
}

// exp(-t^2) cos(12 t) on [0, 10]: the integral, sqrt(pi)/2 e^-36 (2e-16),
// is far below 2^-53 of the integral of |f| (about 0.56): the refinement
// stops after two such levels instead of running to level 30. A smaller
// cancellation (cos(6 t): e^-9) still settles.
TEST(Simpson, AnIntegralBelowTheRoundingFloorStopsEarly) {
  long calls = 0;
  const auto deep = [&](double t) {
    ++calls;
    return std::exp(-t * t) * std::cos(12.0 * t);
  };
  for (const auto arithmetic : {qt::SimpsonArithmetic::Quad, qt::SimpsonArithmetic::Double}) {
    calls = 0;
    std::ostringstream warn;
    const qt::SimpsonResult r = qt::integral_simpson(deep, 0.0, 10.0, &warn, arithmetic);
    EXPECT_TRUE(r.below_rounding);
    EXPECT_FALSE(r.converged);
    EXPECT_LT(r.levels, 20);
    EXPECT_LT(calls, 1L << 20);
    EXPECT_NEAR(r.magnitude, 0.564, 0.03);
    EXPECT_EQ(warn.str(), "");
  }
  const auto shallow = [](double t) { return std::exp(-t * t) * std::cos(6.0 * t); };
  const qt::SimpsonResult r = qt::integral_simpson(shallow, 0.0, 10.0, nullptr);
  EXPECT_TRUE(r.converged);
  EXPECT_FALSE(r.below_rounding);
  EXPECT_NEAR(r.s, 0.5 * std::sqrt(M_PI) * std::exp(-9.0), 1e-5 * r.s);
}
