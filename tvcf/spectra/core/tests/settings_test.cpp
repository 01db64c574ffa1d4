// Settings of the optical programs: defaults, the key group, derived values
// and the checks of a correlation run.
#include <gtest/gtest.h>

#include <cmath>

#include "quask/errors.hpp"
#include "quask/tvcf/core/inputfile.hpp"

namespace qt = quask::tvcf;

TEST(Settings, DefaultsAndKeyGroup) {
  qt::inputfile in;
  qt::init(in);
  EXPECT_TRUE(in.dushin);
  EXPECT_EQ(in.sd_type, 2);
  EXPECT_EQ(in.nscale, 1);
  EXPECT_EQ(in.ilog, 45);
  EXPECT_EQ(in.edma, -1.0);
  EXPECT_EQ(in.temp, 0.0);
  EXPECT_EQ(in.logfile, "spec.log");
  EXPECT_EQ(in.prefix, "prefix");
  EXPECT_EQ(in.iscfile, "isc.dat");

  const auto table = qt::spec_tvcf_keys(in);
  // The group has 52 keys, from dushin to prefix. Each entry points into the very `in` passed, so
  // reads and writes through the table reach its fields.
  ASSERT_EQ(table.keys().size(), 52u);
  EXPECT_EQ(table.keys().front().name, "dushin");
  EXPECT_EQ(table.keys().back().name, "prefix");
  EXPECT_EQ(table.keys().back().length, 500);
  const auto* dmin = table.find("DMIN");
  ASSERT_NE(dmin, nullptr);
  EXPECT_EQ(dmin->count, 2);
  EXPECT_EQ(dmin->p, static_cast<void*>(in.dmin));
  EXPECT_EQ(table.find("ntype"), nullptr);  // an ISC key, not of this group
}

TEST(Settings, GridSize) {
  struct Case {
    double tmin, tmax, dt;
    int nt;
  };
  // nt is the step count (tmax - tmin) / dt rounded half up. For example, 7.5 gives 8, 8.49 gives
  // 8, (0.5 + 2) / 1 = 2.5 gives 3, and an empty span gives 0.
  const Case cases[] = {{0.0, 7.5, 1.0, 8}, {0.0, 8.49, 1.0, 8}, {-2.0, 0.5, 1.0, 3}, {0, 0, 1, 0}};
  for (const auto& c : cases) {
    qt::inputfile in;
    qt::init(in);
    in.tmin = c.tmin;
    in.tmax = c.tmax;
    in.dt = c.dt;
    qt::prepare_data(in);
    EXPECT_EQ(in.nt, c.nt);
    EXPECT_EQ(in.nh, 0);
  }
  qt::inputfile h;
  qt::init(h);
  h.herz = true;
  h.tmax = 1.0;
  h.dt = 1.0;
  qt::prepare_data(h);
  // With herz set, nh becomes 2; without it, nh stays 0.
  EXPECT_EQ(h.nh, 2);
}

TEST(Settings, UnusableGridsAreRefused) {
  struct Case {
    double tmin, tmax, dt;
  };
  // Refused grids are a zero or negative step, tmin above tmax, a span of 1e12 steps beyond the
  // countable limit, and a NaN end or step.
  const Case cases[] = {{0, 10, 0.0}, {0, 10, -1.0}, {5, 1, 1.0}, {0, 1e12, 1.0},
                        {0, NAN, 1.0}, {0, 10, NAN}};
  for (const auto& c : cases) {
    qt::inputfile in;
    qt::init(in);
    in.tmin = c.tmin;
    in.tmax = c.tmax;
    in.dt = c.dt;
    EXPECT_THROW(qt::prepare_data(in), quask::Fatal) << c.tmin << " " << c.tmax << " " << c.dt;
  }
}

TEST(Settings, TimeStepCountUpToTheLimitOfTheGrid) {
  // The grid -nt..nt must be countable in 32 bits: nt up to (2^31 - 2) / 2.
  const double limit = 1073741823.0;
  EXPECT_EQ(qt::count_time_steps(0, limit, 1), 1073741823);
  EXPECT_EQ(qt::count_time_steps(0, limit + 0.49, 1), 1073741823);
  EXPECT_EQ(qt::count_time_steps(0, -0.4, 1), 0);  // rounds to zero, not below
  // limit + 0.5 rounds up to limit + 1, one step past the limit.
  EXPECT_THROW(qt::count_time_steps(0, limit + 0.5, 1), quask::Fatal);
  // A reversed span of limit + 1 steps is refused rather than rounded to zero.
  EXPECT_THROW(qt::count_time_steps(limit + 1, 0, 1), quask::Fatal);
}

TEST(Settings, BroadeningWidthsFromTheFirstGiven) {
  // For a Gaussian, fwhm = 2 sqrt(ln 4) sigma, and the time-domain width is 2 sqrt(ln 4) / sigma.
  const double ln4 = 1.3862943611198906, two_sqrt_ln4 = std::sqrt(ln4) + std::sqrt(ln4);
  auto base = [] {
    qt::inputfile in;
    qt::init(in);
    in.isgauss = true;
    in.tmax = 1;
    in.dt = 1;
    return in;
  };
  {  // Gaussian, fwhm and fwhm_t both given: fwhm wins.
    qt::inputfile in = base();
    in.fwhm = 0.01;
    in.fwhm_t = 123.0;
    qt::prepare_data(in);
    // sigma = 0.01 / (2 sqrt(ln 4)), about 0.004247; the fwhm_t given alongside fwhm is replaced.
    const double sigma = 0.01 / 2 / std::sqrt(ln4);
    EXPECT_DOUBLE_EQ(in.degauss, sigma);
    EXPECT_EQ(in.fwhm_w, 0.01);
    EXPECT_DOUBLE_EQ(in.fwhm_t, two_sqrt_ln4 / sigma);
    EXPECT_EQ(in.fwhmt, in.fwhm_t);
  }
  {  // Gaussian, only lifetime L.
    qt::inputfile in = base();
    in.lifetime = 400.0;
    qt::prepare_data(in);
    // A lifetime of 400 gives degauss = sqrt(2) / 400, about 0.003536, and fwhm follows from it.
    EXPECT_DOUBLE_EQ(in.degauss, std::sqrt(2.0) / 400.0);
    EXPECT_DOUBLE_EQ(in.fwhm, two_sqrt_ln4 * (1.4142135623730951 / 400.0));
    EXPECT_EQ(in.fwhm, in.fwhm_w);
    EXPECT_EQ(in.lifetime, 400.0);
  }
  {  // Lorentzian from degauss.
    qt::inputfile in = base();
    in.broadentype = "lorentzian";
    in.degauss = 0.002;
    qt::prepare_data(in);
    // For a Lorentzian, fwhm = 2 degauss = 0.004, fwhm_t = ln 4 / 0.002 (about 693.1) and lifetime
    // = 1 / 0.002 = 500.
    EXPECT_EQ(in.fwhm, 0.004);
    EXPECT_EQ(in.fwhm_w, 0.004);
    EXPECT_DOUBLE_EQ(in.fwhm_t, ln4 / 0.002);
    EXPECT_EQ(in.fwhmt, in.fwhm_t);
    EXPECT_DOUBLE_EQ(in.lifetime, 500.0);
  }
  // "Gaussian" differs only in case from a known shape and is still treated as unknown; degauss
  // and fwhm_w keep their default of -1.
  for (const char* shape : {"Gaussian", "voigt"}) {  // unknown shapes change nothing
    qt::inputfile in = base();
    in.broadentype = shape;
    in.fwhm = 0.01;
    qt::prepare_data(in);
    EXPECT_EQ(in.degauss, -1.0);
    EXPECT_EQ(in.fwhm_w, -1.0);
  }
  // With isgauss off, no width is derived even when fwhm is given.
  qt::inputfile off = base();
  off.isgauss = false;
  off.fwhm = 0.01;
  qt::prepare_data(off);
  EXPECT_EQ(off.degauss, -1.0);
}

TEST(Settings, CorrelationRunChecks) {
  auto ok = [] {
    qt::inputfile in;
    qt::init(in);
    in.dsfile = "model.dat";
    in.ftfile = "ft.dat";
    in.temp = 300;
    return in;
  };
  // This baseline passes, so each case below fails only because of its single edit.
  EXPECT_NO_THROW(qt::check_correlation_settings(ok(), "run.inp"));
  struct Case {
    const char* what;
    void (*edit)(qt::inputfile&);
  };
  const Case cases[] = {
      {"negative temperature", [](qt::inputfile& in) { in.temp = -1.0; }},
      {"infinite temperature", [](qt::inputfile& in) { in.temp = INFINITY; }},
      {"no coupling file", [](qt::inputfile& in) { in.dsfile = ""; }},
      {"no F(t) file", [](qt::inputfile& in) { in.ftfile = "  "; }},
      {"F(t) file is the coupling file", [](qt::inputfile& in) { in.ftfile = "model.dat"; }},
      {"F(t) file is the control file", [](qt::inputfile& in) { in.ftfile = "run.inp"; }},
      {"log is the coupling file", [](qt::inputfile& in) { in.logfile = "model.dat"; }},
      {"log is the F(t) file", [](qt::inputfile& in) { in.logfile = "ft.dat"; }},
      {"log is the dipole file",
       [](qt::inputfile& in) {
         // The clash with the dipole file is tested with herz on, the case in which a dipole file
         // is named.
         in.herz = true;
         in.ddplfile = "dip.dat";
         in.logfile = "dip.dat";
       }},
  };
  for (const auto& c : cases) {
    qt::inputfile in = ok();
    c.edit(in);
    EXPECT_THROW(qt::check_correlation_settings(in, "run.inp"), quask::Fatal) << c.what;
  }
  qt::inputfile zero = ok();
  zero.temp = 0.0;
  // A temperature of exactly zero is accepted: only negative and non-finite values are refused.
  EXPECT_NO_THROW(qt::check_correlation_settings(zero, "run.inp"));
}
