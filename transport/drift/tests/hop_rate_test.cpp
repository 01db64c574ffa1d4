// The field-dependent golden-rule hop integral.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "drift_fixture.hpp"
#include "hop_rate.hpp"
#include "quask/test_support.hpp"

namespace qd = quask::drift;
namespace dt = quask::drift::testing;
namespace ts = quask::test_support;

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

TEST(HopRate, AnUnsettledIntegralSaysSoOnceAndKeepsItsLastEstimate) {
  // A spike at the lower limit only: every level halves the estimate, so
  // 30 levels never agree.
  testing::internal::CaptureStdout();
  const auto spike = [](double x) { return x == 0.0 ? 1.0 : 0.0; };
  const double value = qd::time_integral(spike, 1.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " TOO MANY STEPS IN INTEGRAL_SIMPSON\n");
  EXPECT_GT(value, 0.0);
  EXPECT_LT(value, 1e-8);
}

// One mode of Huang-Rhys factor 60 at 1180 cm-1: the phase S w t winds
// against the Gaussian envelope until the integral is about e^-30 of the
// integral of |f|, below what double sums can resolve to 1e-5; the run
// stops at once, naming the pair and the mode. At factor 50 (e^-25) the
// integral settles and the run completes.
TEST(HopRate, AnIntegralThatCannotSettleStopsTheRunNamingPairAndMode) {
  for (const double factor : {60.0, 50.0}) {
    ts::ScratchDir dir;
    dt::DriftCase c = dt::cubic_case();
    c.modes = {dt::Mode{1180.0, factor}};
    dt::write_case(c);
    const auto t0 = std::chrono::steady_clock::now();
    const ts::RunResult r = ts::run_in(dir.path(), {dt::solve_exe()});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(seconds, 20.0) << factor;
    if (factor == 60.0) {
      EXPECT_NE(r.status, 0);
      const std::string all = r.out + r.err;
      EXPECT_NE(all.find(" Error: the golden-rule integral of the forward hop of molecule 1 to "
                         "its neighbour 1 cannot settle"),
                std::string::npos)
          << all;
      EXPECT_NE(all.find("mode 1 (1180.0 cm-1, Huang-Rhys factor 60.0000)"), std::string::npos)
          << all;
      EXPECT_FALSE(ts::exists("exp_data.dat"));
    } else {
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_GT(dt::mobility_of(dir.path()), 0.0);
    }
  }
}
