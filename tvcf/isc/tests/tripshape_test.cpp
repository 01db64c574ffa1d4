// ISC settings, the rate at a gap, and tripshape end to end.
#include <gtest/gtest.h>

#include <cmath>

#include "quask/coupling_fixture.hpp"
#include "quask/tvcf/isc/rate.hpp"
#include "quask/tvcf/isc/settings.hpp"
#include "quask/shape_files.hpp"
#include "quask/units.hpp"

using namespace quask::tvcf;
using cplx = std::complex<double>;
using shape_test::numbers_of;
using shape_test::read_lines;

namespace {
// Rates in atomic units divided by au2s give rates in s-1, and lifetimes in atomic units
// multiplied by it give seconds; the checks below rely on this.
constexpr double au2s = quask::units::au2s;
}

TEST(IscSettings, DefaultsAndKeyTable) {
  inputfile in;
  isc::init(in);
  EXPECT_EQ(in.edma, 1.0);
  EXPECT_EQ(in.edme, 1.0);
  EXPECT_EQ(in.hso, -1.0);
  EXPECT_EQ(in.ntype, 4);
  EXPECT_TRUE(in.isisc);
  EXPECT_EQ(in.scalemode, 3);
  EXPECT_EQ(in.ilog, 45);
  EXPECT_EQ(in.logfile, "spec.log");
  EXPECT_EQ(in.broadenfunc, "time");
  EXPECT_EQ(in.ead3, -1.0);
  EXPECT_EQ(in.nscale, 1);

  // The table holds 55 keys, and sd_type is not among them.
  const auto table = isc::isc_tvcf_keys(in);
  EXPECT_EQ(table.keys().size(), 55u);
  EXPECT_EQ(table.find("sd_type"), nullptr);
  for (const char* key : {"ntype", "scalemode", "hso", "isisc", "dmin", "prefix", "fosfile"})
    EXPECT_NE(table.find(key), nullptr) << key;
  // The key is spelled in upper case yet still sets in.hso, so lookup ignores case and the table
  // writes into the inputfile it was built from.
  quask::fortran::assign_key(table, "HSO", "0.002");
  EXPECT_EQ(in.hso, 0.002);
}

// prepare_data fills in missing settings only when isisc is set. A negative ead or ead3 is taken
// from the other one. Negative dipoles edma and edme take hso when hso is given. A value of
// exactly 0 counts as given.
TEST(IscSettings, GapAndDipoleCrossDefaults) {
  struct cross_case {
    double ead, ead3, edma, edme, hso;
    bool isisc;
    double want_ead, want_ead3, want_edma, want_edme;
  };
  const cross_case cases[] = {
      {-1.0, 0.1, 1.0, 1.0, -1.0, true, 0.1, 0.1, 1.0, 1.0},      // ead from ead3
      {0.2, -1.0, 1.0, 1.0, -1.0, true, 0.2, 0.2, 1.0, 1.0},      // ead3 from ead
      {-1.0, -1.0, 1.0, 1.0, -1.0, true, -1.0, -1.0, 1.0, 1.0},   // neither given
      {0.2, 0.3, -1.0, -2.0, 0.002, true, 0.2, 0.3, 0.002, 0.002},  // dipoles from hso
      {0.0, 0.3, 0.0, 0.0, 0.002, true, 0.0, 0.3, 0.0, 0.0},      // exactly 0 is kept
      {-1.0, 0.1, -1.0, 1.0, 0.002, false, -1.0, 0.1, -1.0, 1.0},  // isisc false: untouched
  };
  for (const auto& c : cases) {
    inputfile in;
    isc::init(in);
    in.tmax = 100.0;
    in.dt = 1.0;
    in.ead = c.ead;
    in.ead3 = c.ead3;
    in.edma = c.edma;
    in.edme = c.edme;
    in.hso = c.hso;
    in.isisc = c.isisc;
    in.emax = 0.5;
    // Besides the cross defaults, prepare_data also derives nt = tmax / dt (100 / 1 = 100) and
    // copies emax into semax.
    isc::prepare_data(in);
    EXPECT_EQ(in.ead, c.want_ead);
    EXPECT_EQ(in.ead3, c.want_ead3);
    EXPECT_EQ(in.edma, c.want_edma);
    EXPECT_EQ(in.edme, c.want_edme);
    EXPECT_EQ(in.nt, 100);
    EXPECT_EQ(in.semax, 0.5);
  }
}

TEST(IscRate, NearestGridPointLowerOnTiesEdgeBeyondTheGrid) {
  const int nw = 5;
  const double dw = 0.5;
  grid_array f(nw);
  // grid_array runs from -nw to nw. The values 10 + i are distinct and positive, so the returned
  // rate names its index and 1 / rate stays finite.
  for (int i = -nw; i <= nw; ++i) f(i) = 10.0 + i;
  struct pick_case {
    double target;
    int index;
  };
  // 1.1 / 0.5 = 2.2 rounds to 2. The ties 1.25 and -1.25 give 2 and -3. A target of 100 or -100
  // clamps to 5 or -5.
  for (const auto& c : {pick_case{1.1, 2}, pick_case{1.25, 2}, pick_case{-1.25, -3}, pick_case{100.0, 5},
                        pick_case{-100.0, -5}, pick_case{0.0, 0}}) {
    double w = 0.0, rate = 0.0, lifetime = 0.0;
    isc::get_isc_rate(nw, f, dw, c.target, w, rate, lifetime);
    EXPECT_EQ(w, c.index * dw) << c.target;
    EXPECT_EQ(rate, f(c.index)) << c.target;
    EXPECT_EQ(lifetime, 1.0 / f(c.index)) << c.target;
  }
  // The 7.0 presets show that a NaN target overwrites rate and lifetime with 0; w is not checked.
  double w = 7.0, rate = 7.0, lifetime = 7.0;
  isc::get_isc_rate(nw, f, dw, std::nan(""), w, rate, lifetime);
  EXPECT_EQ(rate, 0.0);
  EXPECT_EQ(lifetime, 0.0);
}

TEST(IscRate, RateLinesAndTheSingleRowOfAZeroWindow) {
  // The arguments are ead, the forward rate and lifetime in atomic units, then the reverse ones.
  // For example, 2e-5 / au2s gives 8.268e11 s-1 and 5e4 * au2s gives 1.209e-12 s. The reverse line
  // prints -ead.
  const std::string lines = isc::isc_rate_lines(0.05, 2e-5, 5e4, 1e-6, 1e6);
  EXPECT_EQ(lines,
            "#         Intersystem crossing Ead is      0.0500000 au, rate is    8.26827467E+11 s-1, lifetime is"
            "    1.20944216E-12 s\n"
            "# Reverse Intersystem crossing Ead is     -0.0500000 au, rate is    4.13413733E+10 s-1, lifetime is"
            "    2.41888433E-11 s\n");
  // With the last two arguments both 0.0, the energy window holds only E = 0. So the output has
  // the two rate lines, a header and one data row.
  const int nw = 3;
  grid_array one(nw, 1.0), zero(nw, 0.0);
  std::ostringstream out;
  // The fourth spectrum is zero, so its log10 column can come out infinite.
  isc::write_rate_file(out, lines, isc::rate_spectra{&one, &one, &one, &zero}, 0.1, 0.0, 0.0);
  std::istringstream in(out.str());
  std::vector<std::string> rows;
  for (std::string l; std::getline(in, l);) rows.push_back(l);
  ASSERT_EQ(rows.size(), 4u);
  // Both header and data rows are 280 characters wide and carry fourteen fields. The first header
  // label takes exactly 20 characters.
  EXPECT_EQ(rows[2].size(), 280u);
  EXPECT_EQ(rows[2].substr(0, 20), "   #1Energy(Hartree)");
  EXPECT_EQ(rows[3].size(), 280u);
  const auto v = numbers_of(rows[3]);
  ASSERT_EQ(v.size(), 14u);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_NEAR(v[3], 4556335266.680096, 10.0);
  // Column 10 is the log10 of the spectrum value 1 converted to s-1.
  EXPECT_NEAR(v[10], std::log10(1.0 / au2s), 1e-7);
  EXPECT_TRUE(std::isinf(v[13]));  // log10 of a zero rate, written as it comes
}

namespace {

// Marcus-type ISC functions F(t) = exp(-i lambda t - lambda kT t^2) in both
// columns of the ISC F(t) file.
struct tripshape_run {
  shape_test::TempDir dir;
  std::vector<std::string> keys;
  static constexpr double lambda = 0.01, kt = 0.004, dt = 1.0;
  static constexpr int nt = 1000;

  // Each construction writes a coupling model, a control file and the F(t) file into a fresh
  // temporary directory.
  explicit tripshape_run(const std::vector<std::string>& extra) {
    quask::testing::write_coupling_file(dir.file("mol.dat"), quask::testing::make_model(3, 800, 1600, 1.0, 0.0));
    keys = {"dsfile = mol.dat", "ftfile = ft.dat", "tmax = 1000", "dt = 1",
                                     "temp = 300", "ead3 = 0.0125", "hso = 0.001", "emin = -0.05",
                                     "emax = 0.05", "fofile = rate.dat", "logfile = isc.log"};
    // Extra keys go after the defaults, so a test can add settings such as isisc or ead.
    keys.insert(keys.end(), extra.begin(), extra.end());
    quask::testing::write_text(dir.file("ctl"), quask::test_support::key_section("isc_tvcf", keys));
    shape_test::write_ft_file(
        dir.file("ft.dat"), nt, dt, false,
        [](int itau) {
          const double t = itau * dt;
          // The complex exponent gives exp(-lambda kT t^2) times exp(-i lambda t). The same value
          // goes into both the RISC and the ISC columns.
          const cplx f = std::exp(cplx(-lambda * kt * t * t, -lambda * t));
          return std::vector<cplx>{f, f};
        },
        {"#time(fs)", "RISC_Re", "RISC_Im", "ISC_Re", "ISC_Im"});
  }
  // Runs the tripshape executable inside the temporary directory, with the control file as its
  // only argument.
  shape_test::RunResult run() { return shape_test::run_in(dir.path(), {QUASK_TRIPSHAPE_EXE, "ctl"}); }
};

// Integrating exp(i e t) F(t) over all t gives this Gaussian, which peaks at e = lambda. It is the
// analytic spectrum the program's output is checked against.
double marcus(double e) {
  const double l = tripshape_run::lambda, kt = tripshape_run::kt;
  return std::sqrt(M_PI / (l * kt)) * std::exp(-(e - l) * (e - l) / (4 * l * kt));
}

}  // namespace

TEST(TripshapeProgram, MarcusRatesAtTheGapAndDetailedBalance) {
  tripshape_run r({});
  const auto res = r.run();
  ASSERT_EQ(res.status, 0) << res.out << res.err;
  const auto log = read_lines(r.dir.file("isc.log"));
  ASSERT_GE(log.size(), 2u);
  // the conversion report heads the log, byte for byte
  const std::string start = quask::test_support::conversion_report_start(r.keys);
  EXPECT_EQ(quask::testing::read_text(r.dir.file("isc.log")).substr(0, start.size()), start);
  // The ISC line and then the RISC line close the log.
  const std::string isc = log[log.size() - 2];
  const std::string risc = log.back();
  ASSERT_EQ(isc.rfind("#         Intersystem crossing Ead is", 0), 0u) << isc;
  ASSERT_EQ(risc.rfind("# Reverse Intersystem crossing Ead is", 0), 0u) << risc;
  // Both labels are 37 characters long, so the numbers left are Ead followed by rate and lifetime.
  const auto vi = numbers_of(isc.substr(37));
  const auto vr = numbers_of(risc.substr(37));
  ASSERT_GE(vi.size(), 2u);
  ASSERT_GE(vr.size(), 2u);
  EXPECT_EQ(vi[0], 0.0125);
  EXPECT_EQ(vr[0], -0.0125);

  // dw = pi / 1000 ≈ 0.0031416, and 0.0125 / dw ≈ 3.98 rounds to 4. The rate is therefore read at
  // 4 dw, not at ead3 itself.
  const double dw = M_PI / (tripshape_run::nt * tripshape_run::dt);
  const double gap = 4 * dw;  // the grid point nearest 0.0125
  const double hso2 = 1e-6;
  // hso = 0.001 gives hso^2 = 1e-6. Multiplying by au2s turns the printed s-1 rate back into
  // atomic units.
  EXPECT_NEAR(vi[1] * au2s, hso2 * marcus(gap), 1e-7 * hso2 * marcus(gap));
  // The reverse rate is the forward rate times exp(-gap / kT) = exp(-3.14) ≈ 0.043.
  EXPECT_NEAR(vr[1] / vi[1], std::exp(-gap / tripshape_run::kt), 1e-6);

  // The same two lines open the rate-spectrum file; its rows cover
  // emin <= E <= emax.
  const auto file = read_lines(r.dir.file("rate.dat"));
  ASSERT_GT(file.size(), 3u);
  EXPECT_EQ(file[0], isc);
  EXPECT_EQ(file[1], risc);
  // The file starts with two rate lines and a header. The data rows run over i dw within ±0.05,
  // giving 2 * floor(15.9) + 1 = 31 rows.
  const int rows = static_cast<int>(file.size()) - 3;
  EXPECT_EQ(rows, 2 * static_cast<int>(std::floor(0.05 / dw)) + 1);
  for (std::size_t k = 3; k < file.size(); ++k) {
    const auto v = numbers_of(file[k]);
    ASSERT_EQ(v.size(), 14u);
    // Column 8 holds the rate spectrum in atomic units and column 9 the same spectrum in s-1. The
    // tolerance adds an absolute part scaled by the value at E = 0 to a relative part.
    EXPECT_NEAR(v[8], hso2 * marcus(v[0]), 1e-7 * hso2 * marcus(0.0) + 1e-9 * hso2 * marcus(v[0]));
    EXPECT_NEAR(v[9], v[8] / au2s, 1e-8 * std::abs(v[9]));
  }
}

// With isisc false, the log ends with the overlap integral and its inverse, and no rate file is
// written.
TEST(TripshapeProgram, WithoutIscOnlyTheOverlapIsReported) {
  tripshape_run r({"isisc = .false."});
  const auto res = r.run();
  ASSERT_EQ(res.status, 0) << res.out << res.err;
  const auto log = read_lines(r.dir.file("isc.log"));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "  Spectra overlap integral = I ( Energy^-1 )");
  EXPECT_EQ(log.back().rfind("  I^-1 =  ", 0), 0u);
  EXPECT_FALSE(shape_test::exists(r.dir.file("rate.dat")));
}

TEST(TripshapeProgram, OverlapSumsPositiveShiftedEnergiesUpToEmax) {
  // F(t) = 1 in both columns: each line shape is (2 nt dt / 2 pi) at i = 0
  // only, that is at the shifted energy ead. It enters the overlap when
  // 0 < ead <= emax; otherwise the integral is 0 and 1/I infinite.
  const int nt = 4;
  const double dt = 10.0, dw = M_PI / (nt * dt);
  // line = 2 * 4 * 10 / (2 pi) ≈ 12.73 and dw = pi / 40. The overlap is then line^2 * dw, so I^-1
  // = 1 / (line^2 dw).
  const double line = 2 * nt * dt / (2 * M_PI);
  struct overlap_case {
    const char *ead, *emax;
    bool counted;
  };
  // ead equal to emax still counts, so the bound is inclusive. An emax just below ead excludes it,
  // and ead = 0 is excluded because the energy must be strictly positive.
  for (const auto& c : {overlap_case{"0.1", "0.1", true}, overlap_case{"0.1", "0.0999", false},
                        overlap_case{"0.0", "0.1", false}}) {
    shape_test::TempDir dir;
    quask::testing::write_coupling_file(dir.file("mol.dat"), quask::testing::make_model(3, 800, 1600, 0.0, 0.0));
    quask::testing::write_text(
        dir.file("ctl"), quask::test_support::key_section(
                             "isc_tvcf", {"dsfile = mol.dat", "ftfile = ft.dat", "tmax = 40", "dt = 10",
                                          "temp = 300", std::string("ead = ") + c.ead,
                                          std::string("emax = ") + c.emax, "fofile = rate.dat"}));
    shape_test::write_ft_file(dir.file("ft.dat"), nt, dt, false, [](int) { return std::vector<cplx>{1.0, 1.0}; },
                              {"#time(fs)", "RISC_Re", "RISC_Im", "ISC_Re", "ISC_Im"});
    const auto res = shape_test::run_in(dir.path(), {QUASK_TRIPSHAPE_EXE, "ctl"});
    ASSERT_EQ(res.status, 0) << res.out << res.err;
    std::string inverse;
    // No logfile key is given here, so the output goes to the default log, spec.log.
    for (const auto& l : read_lines(dir.file("spec.log")))
      if (l.rfind("  I^-1 =  ", 0) == 0) inverse = l;
    ASSERT_NE(inverse, "") << c.ead << " " << c.emax;
    if (c.counted) {
      EXPECT_NEAR(numbers_of(inverse.substr(10))[0], 1.0 / (line * line * dw), 1e-8) << inverse;
    } else {
      EXPECT_EQ(inverse, "  I^-1 =           Infinity Hartree =          Infinity cm-1 =         Infinity eV")
          << c.ead << " " << c.emax;
    }
  }
}

// Each bad setting must stop the run with a nonzero status and a message containing the given
// words. The run must leave ft.dat byte for byte unchanged and write no rate.dat.
TEST(TripshapeProgram, RefusesAnOutputOverAnInputAndANonsenseGrid) {
  struct bad_case {
    std::vector<std::string> keys;
    const char* words;
  };
  for (const auto& c : {bad_case{{"fofile = ft.dat"}, "ftfile"}, bad_case{{"nscale = 0"}, "nscale"},
                        bad_case{{"isgauss = .true.", "broadenfunc = frequency"}, "no positive width"}}) {
    tripshape_run r(c.keys);
    const std::string before = shape_test::read_text(r.dir.file("ft.dat"));
    const auto res = r.run();
    EXPECT_NE(res.status, 0) << c.words;
    EXPECT_NE((res.out + res.err).find(c.words), std::string::npos) << res.out << res.err;
    EXPECT_EQ(shape_test::read_text(r.dir.file("ft.dat")), before);
    EXPECT_FALSE(shape_test::exists(r.dir.file("rate.dat")));
  }
}

TEST(TripshapeProgram, FrequencyBroadeningInsideTheShiftedWindowAndRatesAfterIt) {
  // The window iemin..iemax lies on the axis i dw + ead, the rows on the
  // gap i dw: with ead = 0.03 the window ends at i = 6, and rows beyond it
  // show 0 in every broadened column. The rate line takes the broadened
  // value at the gap.
  tripshape_run r({"ead = 0.03", "isgauss = .true.", "broadenfunc = frequency", "fwhm = 0.002"});
  const auto res = r.run();
  ASSERT_EQ(res.status, 0) << res.out << res.err;
  EXPECT_TRUE(shape_test::exists(r.dir.file("broaden.dat")));
  const double dw = M_PI / (tripshape_run::nt * tripshape_run::dt);
  const auto file = read_lines(r.dir.file("rate.dat"));
  ASSERT_GT(file.size(), 3u);
  const double isc_rate = numbers_of(file[0].substr(37))[1];
  bool seen_gap = false;
  for (std::size_t k = 3; k < file.size(); ++k) {
    const auto v = numbers_of(file[k]);
    // Each row is mapped back to its grid index from its energy.
    const int i = static_cast<int>(std::lround(v[0] / dw));
    // The window ends where i dw + 0.03 <= 0.05, that is at i <= 0.02 / dw ≈ 6.37, so at 6.
    // Columns 10 and 13 are not checked here.
    if (i > 6) {
      for (int c : {4, 5, 6, 7, 8, 9, 11, 12}) EXPECT_EQ(v[static_cast<std::size_t>(c)], 0.0) << "i " << i;
    } else {
      EXPECT_GT(v[8], 0.0) << "i " << i;
    }
    // i = 4 is the gap taken from ead3 = 0.0125, the same point as in the unbroadened test.
    if (i == 4) {
      seen_gap = true;
      EXPECT_NEAR(v[9], isc_rate, 1e-7 * isc_rate);
      // ... which is not the unbroadened value.
      EXPECT_GT(std::abs(v[8] / (1e-6 * marcus(4 * dw)) - 1.0), 0.01);
    }
  }
  EXPECT_TRUE(seen_gap);
}
