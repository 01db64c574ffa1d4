// The field-dependent golden-rule hop integral.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hop_rate.hpp"
#include "quask/errors.hpp"

namespace qd = quask::drift;

namespace {

qd::HopSettings field_along_x(double amp, int tag = 0, double maxt = 1000.0, int sta = 0) {
  qd::HopSettings h;
  h.f = {amp, 1.0, 0.0, 0.0};
  h.tag = tag;
  h.maxt = maxt;
  h.sta = sta;
  return h;
}

qd::ModeTable one_mode(double freq, double s, double nba) {
  qd::ModeTable m;
  m.freq = {freq};
  m.s = {s};
  m.nba = {nba};
  return m;
}

}  // namespace

TEST(HopRate, EnergyOffsetFollowsFieldAndCarrier) {
  // 1e8 V/m over 5 Angstrom along the field: 0.05 eV for a unit charge.
  const double electron = qd::hop_offset(5.0, 3.0, -2.0, field_along_x(1e8, 0));
  const double hole = qd::hop_offset(5.0, 3.0, -2.0, field_along_x(1e8, 1));
  EXPECT_NEAR(electron, 0.05 / 27.2114, 1e-10);
  EXPECT_EQ(hole, -electron);
  EXPECT_EQ(qd::hop_offset(0.0, 4.0, 0.0, field_along_x(1e8)), 0.0);  // across the field
}

TEST(HopRate, IntegralLimits) {
  testing::internal::CaptureStdout();
  const qd::ModeTable none;
  // No modes: the integrand is cos(delta t), integral sin(delta maxt) / delta.
  const qd::HopSettings h = field_along_x(1e8, 0, 300.0);
  const double delta = qd::hop_offset(5.0, 0.0, 0.0, h);
  EXPECT_NEAR(qd::fgr_integral(5.0, 0.0, 0.0, none, h), std::sin(delta * 300.0) / delta, 1e-3);
  // No field: the integral is maxt, and forward equals reverse.
  EXPECT_NEAR(qd::fgr_integral(5.0, 0.0, 0.0, none, field_along_x(0.0, 0, 300.0)), 300.0, 1e-9);
  const qd::ModeTable m = one_mode(0.005, 2.0, 0.1);
  const qd::HopSettings still = field_along_x(0.0, 0, 5000.0, 1);
  EXPECT_EQ(qd::fgr_integral(5.0, 1.0, 0.0, m, still), qd::fgr_integral(-5.0, -1.0, 0.0, m, still));
  // maxt 0: every level gives 0 and the zero rule ends the integration.
  EXPECT_EQ(qd::fgr_integral(5.0, 0.0, 0.0, m, field_along_x(1e8, 0, 0.0)), 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(HopRate, ShortTimeFormTakesTheFirstOfTheStrongestModes) {
  qd::ModeTable m;
  m.freq = {0.004, 0.006, 0.008};
  m.s = {0.5, 1.5, 1.5};
  m.nba = {0.2, 0.1, 0.05};
  EXPECT_EQ(qd::short_time_mode(m, 1), 2);
  EXPECT_EQ(qd::short_time_mode(m, 0), 0);
  m.s = {0.0, -1.0, 0.0};
  EXPECT_EQ(qd::short_time_mode(m, 1), 0);

  // The short-time mode decays as a Gaussian: s (n + 1/2) w^2 t^2.
  const qd::ModeTable g = one_mode(0.01, 2.0, 0.0);
  const qd::HopIntegrand f{0.0, &g, 1};
  const double t = 30.0;
  EXPECT_NEAR(f(t), std::exp(-t * t * (0.01 * 0.01 * (2.0 * 0.5))) * std::cos(0.01 * 2.0 * t), 1e-15);
  // Beyond a decay exponent of 500 the integrand is exactly 0.
  EXPECT_EQ(f(1e4), 0.0);
  EXPECT_EQ(f(0.0), 1.0);
}

TEST(HopRate, AnUnsettledIntegralIsReportedWithItsLastEstimates) {
  // A spike at the lower limit only: every level halves the estimate, so no
  // level settles; ten levels stand for the program's thirty here.
  testing::internal::CaptureStdout();
  const auto spike = [](double x) { return x == 0.0 ? 1.0 : 0.0; };
  try {
    qd::time_integral(spike, 1.0, 10);
    ADD_FAILURE() << "an unsettled integral was taken";
  } catch (const qd::UnsettledIntegral& e) {
    EXPECT_EQ(e.r.levels, 10);
    EXPECT_NEAR(e.r.s / e.r.previous, 0.5, 1e-9);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// One mode of Huang-Rhys factor 60 at 1180 cm-1: the hop's phase winds
// against the Gaussian envelope and the Simpson estimates keep scattering.
// With the level limit lowered (the program keeps 30) the pair rates stop
// at once with the programs' one message: the molecule, the neighbour, the
// direction of the hop and the mode of the largest Huang-Rhys factor.
TEST(HopRate, AnIntegralThatDoesNotSettleStopsTheRunNamingPairAndMode) {
  qd::UnitCell cell;
  cell.numol = 2;
  cell.maxnei = 2;
  cell.nnei = {1, 2};
  cell.dxnei = {{5.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {-5.0, 0.0, 0.0}, {0.0, 4.5, -1.0}};
  cell.v = {0.0, 0.0, 0.0, 10.0 * 3.675e-5};  // only molecule 2's second pair couples
  cell.hopout.assign(4, 0.0);
  cell.hopin.assign(4, 0.0);
  qd::ModeTable m;
  m.freq = {400.0 * 4.556e-06, 1180.0 * 4.556e-06};
  m.s = {0.5, 60.0};
  m.nba = {0.15, 0.0035};
  qd::HopSettings h = field_along_x(1e6, 1, 40000.0, 1);
  h.levels = 12;
  try {
    qd::pair_rates(cell, m, h);
    ADD_FAILURE() << "an unsettled integral gave a rate";
  } catch (const quask::Fatal& e) {
    const std::string text = e.what();
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    EXPECT_EQ(text.rfind(" Error: the golden-rule integral of the forward hop of molecule 2 to its neighbour 2 "
                         "(displacement 0.0000 4.5000 -1.0000 Angstrom) did not settle in 12 Simpson levels "
                         "(TOO MANY STEPS IN INTEGRAL_SIMPSON)",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("the largest Huang-Rhys factor is that of mode 2 (1180.0 cm-1, factor 60)"),
              std::string::npos)
        << text;
  }
}
