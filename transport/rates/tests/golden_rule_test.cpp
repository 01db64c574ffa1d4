#include "quask/transport/golden_rule.hpp"

#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>
#include <stdexcept>

namespace qt = quask::transport;

namespace {

// Two modes (the first with the larger Huang-Rhys factor), 300 K.
qt::Para two_mode_pair(const std::string& ratetype) {
  qt::Para p;
  p.ratetype = ratetype;
  p.temp = 300.0;
  p.flagv = 0.001;
  p.omega = -0.001;
  p.nnmh = 2;
  p.freqh = {0.005, 0.0075};
  p.sh = {0.5, 0.2};
  p.lamh = {0.0, 0.0};
  p.nnml = 2;
  p.freql = p.freqh;
  p.sl = p.sh;
  p.laml = p.lamh;
  return p;
}

}  // namespace

TEST(GoldenRuleIntegrand, WorkedValuesOfBothForms) {
  qt::Para q = two_mode_pair("quantu");
  EXPECT_NEAR(qt::funh(q, 100.0), 1.706985e-6, 5e-13);
  EXPECT_EQ(qt::funl(q, 100.0), qt::funh(q, 100.0));

  qt::Para e = two_mode_pair("egelst");
  EXPECT_NEAR(qt::funl(e, 100.0), 9.263897e-7, 5e-13);
  EXPECT_NEAR(e.t2, 286821.04, 0.005);
  // The shifted squared time is t^2 + (hbar / 2kT)^2.
  const double h = 1.0 / (2.0 * e.kb * e.temp);
  qt::funh(e, 30.0);
  EXPECT_NEAR(e.t2, 900.0 + h * h, 1e-9 * e.t2);
}

TEST(GoldenRuleIntegrand, QuantumFormAtTimeZeroIsTwiceTheSquaredCoupling) {
  qt::Para p = two_mode_pair("quantu");
  for (double omega : {-0.3, 0.0, 0.7}) {
    p.omega = omega;
    EXPECT_EQ(qt::funh(p, 0.0), 2.0 * 0.001 * 0.001);
  }
}

TEST(GoldenRuleIntegrand, WithoutModesBothFormsOscillateWithoutDecay) {
  for (const char* type : {"quantu", "egelst"}) {
    qt::Para p = two_mode_pair(type);
    p.nnmh = 0;
    for (double t : {0.0, 50.0, 1.0e6}) {
      EXPECT_NEAR(qt::funh(p, t), 2e-6 * std::cos(-0.001 * t), 1e-20) << type << " t=" << t;
    }
    // Factors all zero or negative: no mode takes the quadratic form.
    p.nnmh = 2;
    p.sh = {0.0, -0.1};
    qt::GoldenRuleIntegrand f(p, qt::Carrier::Hole);
    EXPECT_EQ(f.largest_mode(), -1);
    EXPECT_GT(f.sample(1.0e6).envelope, 1e-7) << type;
  }
}

TEST(GoldenRuleIntegrand, EqualLargestFactorsTheFirstTakesTheQuadraticForm) {
  qt::Para p = two_mode_pair("quantu");
  p.sh = {0.1, 0.4, 0.4};
  p.freqh = {0.004, 0.005, 0.006};
  p.nnmh = 3;
  qt::GoldenRuleIntegrand f(p, qt::Carrier::Hole);
  EXPECT_EQ(f.largest_mode(), 1);
}

TEST(GoldenRuleIntegrand, DiesOutExactlyUnderTheGaussianEnvelope) {
  for (const char* type : {"quantu", "egelst"}) {
    qt::Para p = two_mode_pair(type);
    qt::GoldenRuleIntegrand f(p, qt::Carrier::Electron);
    // The quadratic term of the largest-factor mode alone exceeds 500.
    const qt::IntegrandSample late = f.sample(3.0e4);
    EXPECT_EQ(late.value, 0.0) << type;
    EXPECT_EQ(late.envelope, 0.0) << type;
    const qt::IntegrandSample early = f.sample(100.0);
    EXPECT_GE(early.envelope, std::fabs(early.value)) << type;
  }
}

TEST(GoldenRuleIntegrand, MarcusHasNoIntegrand) {
  qt::Para p = two_mode_pair("marcus");
  EXPECT_EQ(qt::funh(p, 10.0), 0.0);
  EXPECT_EQ(qt::funl(p, 0.0), 0.0);
}

TEST(GoldenRuleIntegrand, AtZeroTemperatureTheQuantumFormIsItsGroundStateLimit) {
  qt::Para p = two_mode_pair("quantu");
  p.temp = 0.0;
  p.nnmh = 1;
  p.sh = {0.5};
  p.freqh = {0.005};
  const double t = 40.0;
  // One mode, occupation 0: exponent S w^2 t^2 / 2, phase S w t + delta t.
  const double expect = 2e-6 * std::exp(-0.5 * 0.5 * 0.005 * 0.005 * t * t) *
                        std::cos(0.5 * 0.005 * t - 0.001 * t);
  EXPECT_NEAR(qt::funh(p, t), expect, 1e-18);
}

// The quantum form takes sine and cosine of the same argument together;
// they must be the very values of the separate 128-bit functions.
TEST(GoldenRuleIntegrand, JointSineAndCosineEqualTheSeparateFunctions) {
  for (int k = 0; k < 20000; ++k) {
    const __float128 x = static_cast<__float128>(k * 0.37 - 3000.0) * 1.000001Q;
    __float128 s, c;
    sincosq(x, &s, &c);
    ASSERT_TRUE(s == sinq(x) && c == cosq(x)) << k;
  }
}

TEST(GoldenRuleIntegrand, AModeCountBeyondTheTablesIsRefused) {
  qt::Para p = two_mode_pair("quantu");
  p.nnmh = 3;
  EXPECT_THROW(qt::GoldenRuleIntegrand(p, qt::Carrier::Hole), std::invalid_argument);
}
