// fcprog end to end on synthetic coupling files.
#include <gtest/gtest.h>

#include <cmath>

#include "fcprog_job.hpp"

using namespace fcprog_test;

namespace {

// Poisson weight e^-s s^n / n!, computed through logs and lgamma so the factorial never overflows
// at large n; for s = 2, n = 2 it gives e^-2 * 4 / 2 ≈ 0.2707.
double poisson(double s, int n) { return std::exp(-s + n * std::log(s) - std::lgamma(n + 1.0)); }

// Keys shared by several tests: up to 30 quanta per mode, ead of 5.0 ev (read back below as e00),
// and a log named "run.log" through flog.
constexpr const char* poisson_keys =
    "  maxvib = 30\n  ead = 5.0 ev\n  seps = 0.1\n  freqeps = 1.0\n  flog = run.log";

}  // namespace

// Of the poisson_modes, only the 1000 cm-1 mode is displaced, so each listing holds one row per
// quantum n = 0..30 of that mode, with FC2 equal to Poisson(2, n).
TEST(FcprogRun, DisplacedEqualFrequencyModeGivesPoissonProgressions) {
  FcprogJob job;
  job.prepare(poisson_keys);
  const RunResult r = job.run();
  ASSERT_EQ(r.status, 0) << r.out;
  // A clean run writes nothing to standard output or standard error.
  EXPECT_EQ(r.out, "");

  const double e00 = 5.0 / au2ev;
  const double w = 1000.0 / au2cm;
  const auto emi = job.rows("spec.sums.emi.dat");
  const auto abs = job.rows("spec.sums.abs.dat");
  // 31 rows is maxvib + 1: every quantum of the displaced mode survives the cut.
  ASSERT_EQ(emi.size(), 31u);
  ASSERT_EQ(abs.size(), 31u);
  double sum = 0.0, rate = 0.0;
  const double coeff = std::pow(1.0 / 2.541580252938, 2) * 5.181245921993817e-07;
  for (int n = 0; n <= 30; ++n) {
    const auto& e = emi[n];
    // Seven fixed columns (n, the energy in four units, FC2, spec) plus one quanta column for each
    // selected mode; the undisplaced modes add none, so e[7] is the quantum.
    ASSERT_EQ(e.size(), 8u);  // one selected mode
    EXPECT_EQ(std::stoi(e[7]), n);
    // Emission lines step down from e00 by one 1000 cm-1 quantum each and absorption lines step
    // up, so n = 3 sits at e00 - 3000 cm-1 in atomic units.
    EXPECT_NEAR(std::stod(e[1]), e00 - n * w, 1e-6 * e00) << "n = " << n;
    EXPECT_NEAR(std::stod(e[5]), poisson(2.0, n), 1e-6 * poisson(2.0, n)) << "n = " << n;
    EXPECT_NEAR(std::stod(abs[n][1]), e00 + n * w, 1e-6 * e00) << "n = " << n;
    EXPECT_NEAR(std::stod(abs[n][5]), poisson(2.0, n), 1e-6 * poisson(2.0, n)) << "n = " << n;
    sum += std::stod(e[5]);
    // The reference rate sums coeff * E^3 * FC2 over the 31 emission lines and is compared below
    // with the rate the log reports.
    rate += coeff * std::pow(e00 - n * w, 3) * poisson(2.0, n);
  }
  EXPECT_NEAR(sum, 1.0, 1e-5);  // the cut tail beyond 30 quanta is ~1e-25

  // The IC listing counts ground-state quanta within the gap (promode 0).
  const auto ic = job.rows("spec.sums.ic.dat");
  ASSERT_EQ(ic.size(), 31u);
  // IC energies count up from zero rather than from e00: row n sits at n * w, so row 3 lies at
  // 3000 cm-1 in atomic units.
  EXPECT_EQ(std::stod(ic[0][1]), 0.0);
  EXPECT_NEAR(std::stod(ic[3][1]), 3 * w, 1e-6 * w);

  // log_value takes the number just before the unit word, so this reads the rate in s-1; the
  // lifetime is checked as 1e9 divided by that rate.
  const double rate_s = job.log_value("run.log", "Emission rate is", "s-1");
  EXPECT_NEAR(rate_s, rate / au2s, 1e-6 * rate / au2s);
  EXPECT_NEAR(job.log_value("run.log", "Lifetime", "ns"), 1e9 / (rate / au2s), 1e-6 * 1e9 / (rate / au2s));
  EXPECT_NEAR(job.log_value("run.log", "Internal conversion gap is", "cm-1"), e00 * au2cm, 0.05);

  // The spectra: emission peak region inside its grid, both grids written.
  const auto spec = job.lines("spec.sums.spec.dat");
  ASSERT_GT(spec.size(), 2u);
  // The spectrum heading has 13 words, the same layout that the listing tests check.
  EXPECT_EQ(words(spec[0]).size(), 13u);
  const std::string log = job.dir.read("run.log");
  EXPECT_EQ(log.find("&spec_sums"), std::string::npos);  // the section copy holds key lines only
  // the conversion report heads the log, byte for byte
  const std::string start = quask::test_support::conversion_report_start(
      {"dsfile = vib.dat", "maxvib = 30", "ead = 5.0 ev", "seps = 0.1", "freqeps = 1.0",
       "flog = run.log"});
  EXPECT_EQ(log.substr(0, start.size()), start);
  EXPECT_NE(log.find("  Begin Time"), std::string::npos);
  EXPECT_NE(log.find("  Data for absorption"), std::string::npos);
  EXPECT_NE(log.find("  Broadening degauss = "), std::string::npos);
  EXPECT_EQ(log.find("ERROR"), std::string::npos);
  // The run removes its temporary files: neither ".ctl.inp" nor ".input.convert" is left in the
  // folder.
  EXPECT_FALSE(job.dir.exists(".ctl.inp"));
  EXPECT_FALSE(job.dir.exists(".input.convert"));

  // fcprog-trim on the emission listing: Poisson(2) weights of at least 1%
  // of the largest are those of n = 0..7.
  const RunResult t = run_in(job.dir.path(), {FCPROG_TRIM_EXE, "spec.sums.emi.dat", "0.01"});
  ASSERT_EQ(t.status, 0) << t.out;
  const auto kept = job.rows("spec.sums.emi.long.dat");
  ASSERT_EQ(kept.size(), 8u);
  EXPECT_EQ(kept.back()[7], "7");
  // The short listing's rows have seven words, one fewer than the long listing's eight.
  EXPECT_EQ(job.rows("spec.sums.emi.short.dat").back().size(), 7u);
}

// blocksize = 7 does not divide the 31 rows, yet every output file must stay byte-identical to the
// run without blocks.
TEST(FcprogRun, BlocksDoNotChangeTheResults) {
  FcprogJob whole, blocked;
  whole.prepare(poisson_keys);
  blocked.prepare(std::string(poisson_keys) + "\n  blocksize = 7");
  ASSERT_EQ(whole.run().status, 0);
  ASSERT_EQ(blocked.run().status, 0);
  for (const char* f : {"spec.sums.emi.dat", "spec.sums.emi.dirac.dat", "spec.sums.abs.dat",
                        "spec.sums.ic.dat", "spec.sums.spec.dat"}) {
    EXPECT_EQ(whole.dir.read(f), blocked.dir.read(f)) << f;
  }
}

TEST(FcprogRun, PureElectronicRate) {
  // Undisplaced modes of equal frequencies: one state, the 0-0 line, with
  // rate (4/3c^3) mu^2 e00^3.
  FcprogJob job;
  job.prepare("  ead = 2.5 ev\n  dipole_emi = 1.0 debye\n  if_cal_ic = .false.",
              {mode(1000, 0, 1000, 0), mode(500, 0, 500, 0), mode(1500, 0, 1500, 0)});
  const RunResult r = job.run();
  ASSERT_EQ(r.status, 0) << r.out;
  // No flog key is given here, so the log is read from "log". The two expectations agree, since
  // 1e9 / 2.571e6 ≈ 388.9 ns.
  EXPECT_NEAR(job.log_value("log", "Emission rate is", "s-1"), 2.571e6, 0.001e6);
  EXPECT_NEAR(job.log_value("log", "Lifetime", "ns"), 388.9, 0.1);
  const auto emi = job.rows("spec.sums.emi.dat");
  ASSERT_EQ(emi.size(), 1u);
  // With every mode undisplaced, the single 0-0 line carries the whole FC2 of 1.
  EXPECT_EQ(emi[0][5], "1.000000E+00");
  const auto dirac = job.lines("spec.sums.emi.dirac.dat");
  ASSERT_EQ(dirac.size(), 3u);
  EXPECT_EQ(dirac[2].substr(dirac[2].find("| ") + 2), " 0" + std::string(6, ' ') + " >");
  // No IC pass: no IC listings, the gap lines are still written.
  EXPECT_FALSE(job.dir.exists("spec.sums.ic.dat"));
  EXPECT_FALSE(job.dir.exists("spec.sums.ic.dirac.dat"));
  // Setting if_cal_ic to false skips only the IC listings; the gap is still e00 (2.5 eV) given in
  // cm-1.
  EXPECT_NEAR(job.log_value("log", "Internal conversion gap is", "cm-1"), 2.5 / au2ev * au2cm, 1e-2);
}

// With test = .true. the run stops after set-up: it writes no listings, no spectrum and no rate,
// and its log ends with the stop line.
TEST(FcprogRun, TestStopAfterSetUp) {
  FcprogJob job;
  job.prepare(std::string(poisson_keys) + "\n  test = .true.\n  print_time = .true.");
  const RunResult r = job.run();
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(job.dir.exists("spec.sums.emi.dat"));
  EXPECT_FALSE(job.dir.exists("spec.sums.spec.dat"));
  const auto log = job.lines("run.log");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "  End testing, stop!");
  const std::string text = job.dir.read("run.log");
  EXPECT_NE(text.find("  testpoints > npoints"), std::string::npos);
  // The log line is matched byte for byte; 31 points is maxvib + 1 for the one displaced mode.
  EXPECT_NE(text.find("  There are                           31 pionts"), std::string::npos);
  EXPECT_NE(text.find("   Begin:"), std::string::npos);
  EXPECT_EQ(text.find("Emission rate"), std::string::npos);
}

TEST(FcprogRun, NonPositiveFrequencyIsReportedAndCounted) {
  FcprogJob job;
  job.prepare("  ead = 2.0 ev\n  maxvib = 4",
              {mode(1000, 5.0, 1000, 5.0), mode(0.0, 0.0, 1500, 0.0), mode(-700, 0, 700, 0)});
  const RunResult r = job.run();
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string log = job.dir.read("log");
  // Only mode 2, with zero ground frequency, is reported. Mode 3's negative ground frequency
  // raises no error, so the count is 1 and the exit status stays 0.
  EXPECT_NE(log.find("  ERROR : The frequency of mode      2 is     0.00 cm-1"), std::string::npos)
      << log;
  EXPECT_NE(log.find("  There is        1 ERROR"), std::string::npos);
  EXPECT_NE(log.find("  Please find the key word ERROR in the log file!"), std::string::npos);
  // Mode 3's negative frequency is taken as positive: two modes selected.
  EXPECT_NE(log.find("  Selected nmode is:       2"), std::string::npos);
}
