#include <gtest/gtest.h>
#include <quadmath.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "double_double.hpp"
#include "quask/transport/golden_rule_steps.hpp"

namespace qt = quask::transport;
namespace dd = quask::transport::dd;

namespace {

using Q = __float128;

double err_of(dd::DD v, Q exact) {
  return static_cast<double>(fabsq((static_cast<Q>(v.hi) + v.lo) - exact));
}

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Arguments of the kinds the integrand meets: tiny, ordinary, near
// multiples of pi/2, and large.
double argument(std::mt19937_64& g, int kind) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  switch (kind % 5) {
    case 0:
      return std::ldexp(u(g), -static_cast<int>(g() % 40));
    case 1:
      return 10.0 * u(g);
    case 2:
      return 2000.0 * u(g);
    case 3: {  // within a few ulps of k pi/2
      const double k = static_cast<double>(g() % 200000);
      return std::nextafter(static_cast<double>(k * M_PI_2q), 0.0) + u(g) * 1e-12 * k;
    }
    default:
      return std::ldexp(u(g), 24);
  }
}

}  // namespace

// The double-double functions hold the error bounds the fast steps rely on.
TEST(DoubleDouble, SineCosineAndExponentialMeetTheirBounds) {
  std::mt19937_64 g(7);
  double worst_sc = 0.0, worst_exp = 0.0;
  for (int k = 0; k < 400000; ++k) {
    const double x = argument(g, k);
    dd::DD s, c;
    ASSERT_TRUE(dd::sincos(x, s, c)) << x;
    Q qs, qc;
    sincosq(static_cast<Q>(x), &qs, &qc);
    worst_sc = std::max({worst_sc, err_of(s, qs), err_of(c, qc)});
    const double y = std::uniform_real_distribution<double>(dd::exp_low, dd::exp_high)(g);
    dd::DD e;
    ASSERT_TRUE(dd::exp(y, e));
    const Q qe = expq(static_cast<Q>(y));
    worst_exp = std::max(worst_exp, err_of(e, qe) / static_cast<double>(qe));
  }
  // Measured against libquadmath, whose own error (about 2^-112) is included.
  EXPECT_LT(worst_sc, 0x1p-100);
  EXPECT_LT(worst_exp, 0x1p-100);
  // Outside their ranges the functions decline.
  dd::DD s, c, e;
  EXPECT_FALSE(dd::sincos(0x1p25, s, c));
  EXPECT_FALSE(dd::sincos(NAN, s, c));
  EXPECT_FALSE(dd::exp(800.0, e));
  EXPECT_FALSE(dd::exp(NAN, e));
}

// Every double the fast steps give is the one the 128-bit steps give,
// signed zeros and arguments beyond the fast ranges included.
TEST(FastSteps, GiveTheDoublesOfThe128BitSteps) {
  std::mt19937_64 g(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int k = 0; k < 300000; ++k) {
    const double s = k % 97 == 0 ? 0.0 : (u(g) - 0.1) * 30.0;
    const double n = k % 3 == 0 ? 0.0 : std::ldexp(u(g), -static_cast<int>(g() % 60));
    const qt::ModeWeight w =
        qt::mode_weight(static_cast<Q>(s) * (static_cast<Q>(2.0) * n + static_cast<Q>(1.0)));
    const double wt = k % 1001 == 0 ? 0x1p30 * u(g) : argument(g, k);
    double f1, f2, r1, r2;
    qt::FastSteps::damping_and_phase(w, s, wt, f1, f2);
    qt::QuadSteps::damping_and_phase(w, s, wt, r1, r2);
    ASSERT_TRUE(same_bits(f1, r1) && same_bits(f2, r2)) << "wt=" << wt << " s=" << s;
    ASSERT_TRUE(same_bits(qt::FastSteps::damping(w, wt), qt::QuadSteps::damping(w, wt))) << wt;

    const double c = std::ldexp(u(g), -static_cast<int>(g() % 40));
    const double sum1 = k % 50 == 0 ? 750.0 * u(g) : 520.0 * u(g) - 20.0;
    const double sum2 = argument(g, k + 1);
    const qt::IntegrandSample a = qt::FastSteps::result(c, sum1, sum2);
    const qt::IntegrandSample b = qt::QuadSteps::result(c, sum1, sum2);
    ASSERT_TRUE(same_bits(a.value, b.value) && same_bits(a.envelope, b.envelope))
        << "c=" << c << " sum1=" << sum1 << " sum2=" << sum2;
  }
  // A zero coupling, a zero argument and a negative zero factor.
  for (double s : {0.0, -0.0, 2.5}) {
    const qt::ModeWeight w = qt::mode_weight(static_cast<Q>(s) * 3);
    double f1, f2, r1, r2;
    for (double wt : {0.0, -0.0, 1e-300}) {
      qt::FastSteps::damping_and_phase(w, s, wt, f1, f2);
      qt::QuadSteps::damping_and_phase(w, s, wt, r1, r2);
      EXPECT_TRUE(same_bits(f1, r1) && same_bits(f2, r2)) << s << ' ' << wt;
    }
  }
  const qt::IntegrandSample a = qt::FastSteps::result(0.0, 3.0, 2.0);
  const qt::IntegrandSample b = qt::QuadSteps::result(0.0, 3.0, 2.0);
  EXPECT_TRUE(same_bits(a.value, b.value) && same_bits(a.envelope, b.envelope));
}
