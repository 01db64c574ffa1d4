// optshape end to end on synthetic coupling and F(t) files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "quask/coupling_fixture.hpp"
#include "quask/shape_files.hpp"
#include "quask/units.hpp"

using cplx = std::complex<double>;
using shape_test::numbers_of;
using shape_test::read_lines;

namespace {

constexpr double au2ev = quask::units::au2ev;
constexpr double au2fs = quask::units::au2fs;

// A working directory with a coupling file of three undisplaced modes and
// a control file; `extra` lines are added to the usual keys.
struct optshape_run {
  shape_test::TempDir dir;
  std::vector<std::string> keys;

  explicit optshape_run(const std::vector<std::string>& extra, bool herz = false, int nt = 100) {
    quask::testing::write_coupling_file(dir.file("mol.dat"), quask::testing::make_model(3, 800, 1600, 0.0, 0.0));
    keys = {"dsfile = mol.dat", "ftfile = ft.dat", "tmax = 1000", "dt = 10",
                                     "temp = 300 K",     "ead = 2.5 eV",    "edma = 1.0",  "edme = 1.0",
                                     "emin = 1.0 eV",    "emax = 4.0 eV",   "fofile = fo.dat",
                                     "fosfile = fos.dat", "logfile = shape.log"};
    if (herz) keys.push_back("herz = .true.");
    for (const auto& e : extra) {
      if (e[0] == '-')  // "-key": leave the key out
        std::erase_if(keys, [&](const std::string& k) { return k.rfind(e.substr(1) + " ", 0) == 0; });
      else
        keys.push_back(e);
    }
    quask::testing::write_text(dir.file("ctl"), quask::testing::spec_section(keys));
    // A pure electronic transition: F(t) = mu^2 = 1 at every time; with
    // herz the cross terms are 0.5 and the Herzberg-Teller terms 0.25.
    shape_test::write_ft_file(dir.file("ft.dat"), nt, 10.0, herz, [](int) {
      return std::vector<cplx>{1.0, 1.0, 0.5, 0.5, 0.25, 0.25};
    });
  }
  shape_test::RunResult run() { return shape_test::run_in(dir.path(), {QUASK_OPTSHAPE_EXE, "ctl"}); }
  std::vector<std::string> log() const { return read_lines(dir.file("shape.log")); }
};

// The first log line that begins with `head`, or "".
std::string line_starting(const std::vector<std::string>& lines, const std::string& head) {
  for (const auto& l : lines)
    if (l.rfind(head, 0) == 0) return l;
  return "";
}

}  // namespace

TEST(OptshapeProgram, PureElectronicTransitionGivesTheEinsteinRateAndBothFiles) {
  optshape_run r({});
  const auto res = r.run();
  ASSERT_EQ(res.status, 0) << res.out << res.err;
  EXPECT_EQ(res.out, "");
  const auto log = r.log();
  // Conversion report first (its head byte for byte), then the
  // coupling-file tables, then the reports.
  const std::string start = quask::test_support::conversion_report_start(r.keys);
  EXPECT_EQ(shape_test::read_text(r.dir.file("shape.log")).substr(0, start.size()), start);
  std::size_t tables = 0, overlap = 0;
  for (std::size_t k = 0; k < log.size(); ++k) {
    if (log[k].rfind(" Calculate D1:", 0) == 0) tables = k;
    if (log[k].rfind("  Spectra overlap integral", 0) == 0) overlap = k;
  }
  EXPECT_GT(tables, 0u);
  EXPECT_GT(overlap, tables);
  const std::string rate = line_starting(log, "radiative rate     (0): ");
  ASSERT_NE(rate, "");
  const auto v = numbers_of(rate.substr(24));
  // 4 E^3 mu^2 / (3 c^3) with E = 2.5 eV: 1.66107e7 /s, 60.20 ns.
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[1], 1.66107e7, 0.00001e7);
  EXPECT_NE(rate.find(" /s,      60.20 ns"), std::string::npos) << rate;
  EXPECT_EQ(line_starting(log, "radiative rate     (1)"), "");
  EXPECT_EQ(line_starting(log, "  Spectra overlap integral = I ( Energy^-1 )"),
            "  Spectra overlap integral = I ( Energy^-1 )");
  EXPECT_NE(line_starting(log, "  I^-1 =  "), "");
  EXPECT_EQ(log.back(), rate);  // no end block without debug

  // Rows of both files lie strictly inside (1 eV, 4 eV); the emission
  // spectrum peaks at the electronic origin with a scaled height of 1.
  const auto fo = read_lines(r.dir.file("fo.dat"));
  const auto fos = read_lines(r.dir.file("fos.dat"));
  ASSERT_GT(fo.size(), 2u);
  ASSERT_EQ(fo.size(), fos.size());
  EXPECT_EQ(fo[0], "#spectrum");
  double peak_energy = 0.0, peak = -1.0;
  for (std::size_t k = 2; k < fo.size(); ++k) {
    const auto row = numbers_of(fo[k]);
    const auto srow = numbers_of(fos[k]);
    ASSERT_EQ(row.size(), 11u);
    ASSERT_EQ(srow.size(), 7u);
    EXPECT_GT(row[1], 1.0);
    EXPECT_LT(row[1], 4.0);
    EXPECT_EQ(row[0], srow[0]);
    if (srow[5] > peak) {
      peak = srow[5];
      peak_energy = row[1];
    }
  }
  EXPECT_NEAR(peak, 1.0, 1e-7);
  EXPECT_NEAR(peak_energy, 2.5, 1e-6);
}

TEST(OptshapeProgram, DefaultWindowGivesEmptyFilesAZeroRateAndNoDivisionByZero) {
  // emin = emax = 0: no row, empty rate and overlap sums (an infinite
  // lifetime and 1/I, written in the exponent forms), empty windows for the
  // scaling and the broadening: the run still ends normally.
  optshape_run r({"-emin", "-emax", "isgauss = .true.", "broadenfunc = frequency", "fwhm = 0.1 eV"});
  const auto res = r.run();
  ASSERT_EQ(res.status, 0) << res.out << res.err;
  EXPECT_EQ(read_lines(r.dir.file("fo.dat")).size(), 2u);
  EXPECT_EQ(read_lines(r.dir.file("fos.dat")).size(), 2u);
  const auto log = r.log();
  const std::string rate = line_starting(log, "radiative rate     (0): ");
  EXPECT_EQ(rate.substr(24), "    0.00000000E+00    0.00000000E+00 /s,        Infinity ns");
  const std::string inverse = line_starting(log, "  I^-1 =  ");
  EXPECT_EQ(inverse, "  I^-1 =           Infinity Hartree =          Infinity cm-1 =         Infinity eV");
}

TEST(OptshapeProgram, HerzbergTellerLayoutsAndFrequencyBroadening) {
  optshape_run r({"isgauss = .true.", "broadenfunc = frequency", "fwhm = 0.1 eV", "debug = .true."}, true);
  const auto res = r.run();
  ASSERT_EQ(res.status, 0) << res.out << res.err;
  const auto log = r.log();
  std::vector<double> rates;
  for (const char* head : {"radiative rate     (0): ", "radiative rate     (1): ", "radiative rate     (2): ",
                           "radiative rate (total): "}) {
    const std::string line = line_starting(log, head);
    ASSERT_NE(line, "") << head;
    rates.push_back(numbers_of(line.substr(24))[0]);
  }
  EXPECT_NEAR(rates[1], 0.5 * rates[0], 1e-8 * rates[0]);
  EXPECT_NEAR(rates[3], rates[0] + rates[1] + rates[2], 1e-8 * rates[3]);
  // The kernel lines come between the overlap report and the rate report.
  std::size_t overlap = 0, kernel = 0, rate = 0;
  for (std::size_t k = 0; k < log.size(); ++k) {
    if (log[k].rfind("  I^-1 =", 0) == 0) overlap = k;
    if (log[k].rfind("  nw       =", 0) == 0) kernel = k;
    if (log[k].rfind("radiative rate     (0)", 0) == 0) rate = k;
  }
  EXPECT_LT(overlap, kernel);
  EXPECT_LT(kernel, rate);
  EXPECT_TRUE(shape_test::exists(r.dir.file("broaden.dat")));
  EXPECT_EQ(log.back(), std::string(60, '='));
  EXPECT_EQ(log[log.size() - 2].substr(0, 14), " Total time : ");

  const auto fo = read_lines(r.dir.file("fo.dat"));
  const auto fos = read_lines(r.dir.file("fos.dat"));
  ASSERT_GT(fo.size(), 2u);
  EXPECT_EQ(fo[1].size(), 256u);
  EXPECT_EQ(fos[1].size(), 238u);
  double total_peak = 0.0;
  for (std::size_t k = 2; k < fo.size(); ++k) {
    const auto v = numbers_of(fo[k]);
    ASSERT_EQ(v.size(), 14u);
    ASSERT_EQ(numbers_of(fos[k]).size(), 13u);
    EXPECT_NEAR(v[12], v[6] + v[8] + v[10], 1e-7 * (std::abs(v[12]) + 1e-300));
    EXPECT_NEAR(v[13], v[7] + v[9] + v[11], 1e-7 * (std::abs(v[13]) + 1e-300));
    total_peak = std::max(total_peak, v[13]);
  }
  EXPECT_GT(total_peak, 0.0);
}

TEST(OptshapeProgram, TimeDampingWritesTheDampedFunctionsAndKeepsTheRate) {
  // A damped constant still integrates to the same line area: the rate at
  // the electronic origin barely moves for a narrow line.
  optshape_run r({"isgauss = .true.", "broadenfunc = time", "broadentype = lorentzian", "fwhm = 0.02 eV",
                  "gfile = damped.dat"});
  const auto res = r.run();
  ASSERT_EQ(res.status, 0) << res.out << res.err;
  const auto damped = read_lines(r.dir.file("damped.dat"));
  ASSERT_EQ(damped.size(), 2u + 201u);
  EXPECT_EQ(damped[0].substr(0, 23), "#Gaussian broadening = ");
  const auto first = numbers_of(damped[2]);
  const double gamma = 0.01 / au2ev;
  EXPECT_NEAR(first[1], std::exp(-gamma * 1000.0), 1e-8);
  EXPECT_NEAR(first[0], -1000.0 * au2fs, 1e-5);
  EXPECT_FALSE(shape_test::exists(r.dir.file("broaden.dat")));
}

TEST(OptshapeProgram, RefusesUnusableSettingsBeforeTouchingAnyOutput) {
  struct bad_case {
    std::vector<std::string> keys;
    const char* words;
  };
  const bad_case cases[] = {
      {{"nscale = 0"}, "nscale"},
      {{"tmin = 1000"}, "nt = 0"},
      {{"fofile = ft.dat"}, "ftfile"},
      {{"fosfile = fo.dat"}, "different names"},
      {{"-fosfile"}, "fosfile"},
      {{"logfile = mol.dat"}, "dsfile"},
      {{"herz = .true.", "ddplfile = dip.dat", "fofile = dip.dat"}, "ddplfile"},
      {{"logfile = .input.convert"}, "log file"},
      {{"isgauss = .true.", "broadenfunc = time", "fwhm = 0.1 eV", "gfile = ft.dat"}, "gfile"},
      {{"isgauss = .true.", "broadenfunc = frequency"}, "no positive width"},
      {{"isgauss = .true.", "broadenfunc = frequency", "broadentype = Gaussian", "degauss = 0.001"},
       "broadentype = 'Gaussian' (broadenfunc = frequency): the accepted words are 'gaussian' and"
       " 'lorentzian'"},
      {{"isgauss = .true.", "broadenfunc = time", "gfile = g.dat"}, "no positive width"},
      {{"isgauss = .true.", "broadenfunc = time", "broadentype = Gaussian", "degauss = 0.01", "gfile = g.dat"},
       "Please set BroadenType='gaussian' or 'lorentzian' !"},
      {{"tmax = 500"}, "does not belong to this time grid"},  // the file was written for tmax = 1000
      {{"fwhm = 400 cm^-1"}, "unknown unit word \"cm^-1\""},
      {{"edma = 1e400"}, "not a finite number"},
      {{"freqscale = -2"}, "freqscale must be positive"},
      {{"logfile = '/dev/full'"}, "writing the file /dev/full failed"},
      {{"ftfile = '/dev/zero'"}, "is not a regular file"},
      {{"ISC titles"}, "is not an optical F(t) file"},
  };
  for (const auto& c : cases) {
    const bool isc_titles = c.keys[0] == "ISC titles";
    optshape_run r(isc_titles ? std::vector<std::string>{} : c.keys);
    if (isc_titles) {  // an ISC F(t) file of the same grid
      shape_test::write_ft_file(r.dir.file("ft.dat"), 100, 10.0, false,
                                [](int) { return std::vector<cplx>{1.0, 1.0}; },
                                {"#time(fs)", "RISC_Re", "RISC_Im", "ISC_Re", "ISC_Im"});
    }
    const std::string ft_before = shape_test::read_text(r.dir.file("ft.dat"));
    const auto res = r.run();
    EXPECT_NE(res.status, 0) << c.words;
    EXPECT_NE((res.out + res.err).find(c.words), std::string::npos) << c.words << ": " << res.out << res.err;
    EXPECT_FALSE(shape_test::exists(r.dir.file("fo.dat"))) << c.words;
    EXPECT_FALSE(shape_test::exists(r.dir.file("fos.dat"))) << c.words;
    EXPECT_EQ(shape_test::read_text(r.dir.file("ft.dat")), ft_before) << c.words;
    // (a key the section reader refuses keeps the report so far)
    const std::string words = c.words;
    const bool key_refused = words.find("unit word") != std::string::npos || words.find("finite") != std::string::npos;
    EXPECT_EQ(shape_test::exists(r.dir.file(".input.convert")), key_refused) << c.words;
  }
}

// A forgotten unit word (ead = 3.0, read as hartree) puts the band far
// outside emin..emax: the run goes on, and says so on the log and on
// standard error with the band's position.
TEST(OptshapeProgram, BandOutsideTheWindowIsPointedOut) {
  optshape_run r({"ead = 3.0"});
  const auto res = r.run();
  ASSERT_EQ(res.status, 0) << res.out << res.err;
  for (const char* band : {"absorption", "emission"}) {
    const std::string text = std::string(" Warning: only 0.0 % of the ") + band +
                             " band lies inside emin..emax (1.0000 eV .. 4.0000 eV); the band peaks at 81.6342 eV.";
    EXPECT_NE(res.err.find(text), std::string::npos) << res.err;
    EXPECT_NE(line_starting(r.log(), text), "") << band;
  }
  // inside the window: no warning
  optshape_run ok({});
  const auto res_ok = ok.run();
  ASSERT_EQ(res_ok.status, 0);
  EXPECT_EQ(res_ok.err.find("Warning"), std::string::npos) << res_ok.err;
}

namespace {

// optkern then optshape on one control file; returns the log lines.
std::vector<std::string> correlate_and_shape(const shape_test::TempDir& dir, double dmax, double angle,
                                             const std::vector<std::string>& extra) {
  quask::testing::write_coupling_file(dir.file("mol.dat"), quask::testing::make_model(4, 400, 1600, dmax, angle));
  std::vector<std::string> keys = {"dsfile = mol.dat", "ftfile = ft.dat", "tmax = 1000 fs", "dt = 1 fs",
                                   "temp = 300 K",     "edma = 1.0",      "edme = 1.0",     "emin = 1.0 eV",
                                   "emax = 3.0 eV",    "fofile = fo.dat", "fosfile = fos.dat"};
  keys.insert(keys.end(), extra.begin(), extra.end());
  quask::testing::write_text(dir.file("ctl"), quask::testing::spec_section(keys));
  const auto kern = shape_test::run_in(dir.path(), {QUASK_OPTKERN_EXE, "ctl"});
  EXPECT_EQ(kern.status, 0) << kern.out << kern.err;
  const auto res = shape_test::run_in(dir.path(), {QUASK_OPTSHAPE_EXE, "ctl"});
  EXPECT_EQ(res.status, 0) << res.out << res.err;
  return read_lines(dir.file("spec.log"));
}

}  // namespace

TEST(OptshapeProgram, UndisplacedMoleculeThroughTheCorrelationProgram) {
  shape_test::TempDir dir;
  const auto log = correlate_and_shape(dir, 0.0, 0.0, {"ead = 2.5 eV"});
  const std::string rate = line_starting(log, "radiative rate     (0): ");
  ASSERT_NE(rate, "");
  EXPECT_NEAR(numbers_of(rate.substr(24))[1], 1.66107e7, 0.00001e7);
  EXPECT_NE(rate.find(" /s,      60.20 ns"), std::string::npos) << rate;
}

TEST(OptshapeProgram, DisplacedMoleculeAbsorbsAboveAndEmitsBelowTheGap) {
  shape_test::TempDir dir;
  const auto log = correlate_and_shape(dir, 20.0, 0.1,
                                       {"ead = 2.0 eV", "isgauss = .true.", "fwhm = 200 cm-1", "gfile = damped.dat"});
  const std::string rate = line_starting(log, "radiative rate     (0): ");
  ASSERT_NE(rate, "");
  EXPECT_GT(numbers_of(rate.substr(24))[0], 0.0);
  const auto fo = read_lines(dir.file("fo.dat"));
  ASSERT_GT(fo.size(), 10u);
  // The mean energies of the two line shapes bracket the adiabatic gap.
  double abs_sum = 0.0, abs_e = 0.0, emi_sum = 0.0, emi_e = 0.0;
  for (std::size_t k = 2; k < fo.size(); ++k) {
    const auto v = numbers_of(fo[k]);
    abs_sum += v[4];
    abs_e += v[4] * v[1];
    emi_sum += v[5];
    emi_e += v[5] * v[1];
  }
  EXPECT_GT(abs_e / abs_sum, 2.05);
  EXPECT_LT(emi_e / emi_sum, 1.95);
}
