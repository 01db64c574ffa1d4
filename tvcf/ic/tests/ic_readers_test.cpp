// The IC readers: settings, the fixed-column coupling-file layout, the
// non-adiabatic coupling reader in both layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quask/coupling_fixture.hpp"
#include "quask/tvcf/ic/getrlk.hpp"
#include "quask/tvcf/ic/ic_inputfile.hpp"
#include "quask/tvcf/ic/ic_readdushin.hpp"
#include "ic_test_support.hpp"
#include "quask/errors.hpp"
#include "quask/section_reader.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"

namespace {

using namespace quask::tvcf::ic;
using quask::Fatal;

// prepare_data derives nt from (tmax - tmin) / dt, rounding halves away from zero, and copies it
// into nt64. A zero evert is replaced by ead, and a non-zero one is kept.
TEST(IcSettings, PrepareDataDerivesEvertAndTheGrid) {
  struct Case {
    double tmin, tmax, dt, ead, evert;
    int nt;
    double evert_after;
  };
  // Worked rows: (25 - 0) / 10 = 2.5 gives nt = 3, 34.9 / 10 = 3.49 gives 3, and tmin = tmax gives
  // an empty grid with nt = 0.
  const Case cases[] = {
      {0, 25, 10, 0.2, 0.0, 3, 0.2},      // 2.5 rounds away from zero; evert from ead
      {0, 34.9, 10, 0.2, -0.1, 3, -0.1},  // 3.49; a negative evert stays
      {100, 100, 1, 0.0, 0.5, 0, 0.5},    // nt = 0
  };
  for (const Case& c : cases) {
    ic_inputfile in;
    init(in);
    in.tmin = c.tmin;
    in.tmax = c.tmax;
    in.dt = c.dt;
    in.ead = c.ead;
    in.evert = c.evert;
    prepare_data(in);
    EXPECT_EQ(in.nt, c.nt);
    EXPECT_EQ(in.nt64, c.nt);
    EXPECT_EQ(in.evert, c.evert_after);
  }
  // dt <= 0, tmax < tmin and a grid beyond 32 bits are refused.
  for (const auto& [tmax, dt] : std::vector<std::pair<double, double>>{{10, 0}, {10, -1}, {-10, 1}, {1e12, 1e-3}}) {
    // Only tmax and dt change, and tmin keeps its init value. So tmax = -10 lies below it, and
    // 1e12 / 1e-3 = 1e15 steps cannot be counted in 32 bits.
    ic_inputfile in;
    init(in);
    in.tmax = tmax;
    in.dt = dt;
    EXPECT_THROW(prepare_data(in), Fatal) << tmax << " " << dt;
  }
}

// The IC grid is counted and refused as the optical one is: the same
// messages from both readers' prepare_data.
TEST(IcSettings, TimeGridRefusedAsTheOpticalGridIs) {
  // 2 * 1073741823 + 1 = 2^31 - 1 points, the largest count a signed 32-bit integer holds; limit +
  // 1 steps go past it.
  const double limit = 1073741823.0;  // (2^31 - 2) / 2: the grid -nt..nt countable in 32 bits
  struct Case {
    double tmin, tmax, dt;
    const char* message;  // empty: the count itself is accepted
  };
  // Every refusal is matched by its exact text, leading blank included. A NaN or infinite dt fails
  // the step check, and a NaN or infinite tmax fails the finite-count check.
  const Case cases[] = {
      {0, 10, 0, " The time step dt must be positive and finite, stop!"},
      {0, 10, -1, " The time step dt must be positive and finite, stop!"},
      {0, 10, NAN, " The time step dt must be positive and finite, stop!"},
      {0, 10, INFINITY, " The time step dt must be positive and finite, stop!"},
      {10, 0, 1, " tmax is below tmin: the number of time steps is negative, stop!"},
      {0, NAN, 1, " The number of time steps (tmax - tmin) / dt is not a finite number, stop!"},
      {0, INFINITY, 1, " The number of time steps (tmax - tmin) / dt is not a finite number, stop!"},
      {0, limit + 1, 1, " The number of time steps (tmax - tmin) / dt does not fit a 32-bit integer, stop!"},
      {0, 1e12, 1e-3, " The number of time steps (tmax - tmin) / dt does not fit a 32-bit integer, stop!"},
      {0, limit, 1, ""},
  };
  // Runs the given prepare_data and returns the Fatal text, or an empty string when it returns
  // normally; any other exception escapes the test.
  auto refusal = [](auto& in, auto prepare) -> std::string {
    try {
      prepare(in);
    } catch (const Fatal& f) {
      return f.what();
    }
    return "";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tmax) + " / " + std::to_string(c.dt));
    ic_inputfile ic;
    init(ic);
    quask::tvcf::inputfile optical;
    quask::tvcf::init(optical);
    // Both objects get the same grid through the base type that ic_inputfile converts to, so the
    // two readers see identical input in each case.
    for (quask::tvcf::inputfile* in : {static_cast<quask::tvcf::inputfile*>(&ic), &optical}) {
      in->tmin = c.tmin;
      in->tmax = c.tmax;
      in->dt = c.dt;
    }
    const std::string ic_says = refusal(ic, [](ic_inputfile& in) { prepare_data(in); });
    const std::string optical_says =
        refusal(optical, [](quask::tvcf::inputfile& in) { quask::tvcf::prepare_data(in); });
    // A non-empty message must come word for word from both readers, which keeps their refusals in
    // step.
    if (*c.message) {
      EXPECT_EQ(ic_says, c.message);
      EXPECT_EQ(optical_says, c.message);
    } else {
      // At the limit the count stands; only the memory of this machine may
      // still refuse the grid.
      for (const std::string& says : {ic_says, optical_says}) {
        // The accepted count may still be refused for lack of memory, recognised by its GB
        // wording; any other message fails.
        EXPECT_TRUE(says.empty() || says.find("GB of memory") != std::string::npos) << says;
      }
    }
  }
}

TEST(IcSettings, SectionAcceptsEveryKeyOfTheGroup) {
  ictest::ScratchDir dir;
  const std::vector<std::string> lines = {
      "dushtype = 2", "d12 = 1", "dush12 = 3", "dushin = .false.", "temp = 77 K", "tmin = 1",
      "tmax = 2 fs", "dt = 0.1 fs", "samemode = 2", "ead = 1 eV", "dsfile = a.dat",
      "ftfile = b.dat", "coulfile = c.dat", "debug = .true.", "mode = 4", "ftbin = .true.",
      "evert = -0.1", "logfile = l.log", "freqscale = 0.97", "samed = .true.", "samefreq = .true.",
      "dscale = 1.5", "electyp = MOLPRO", "gfile = g.dat", "isgauss = .true.", "degauss = 5",
      "fwhm = 6", "fwhmt = 7", "fwhm_w = 8", "fwhm_t = 9", "lifetime = 10", "fwhm_n = 11",
      "broadentype = lorentzian", "broadenfunc = freq", "emax = 12", "scalemaxomega = 13",
      "deltaomega = 14", "deltan = 15", "maxinttau = 16", "fofile = fo.dat", "fosfile = fos.dat",
      "nscale = 17", "isorder = .true.", "n3all = .true.", "dcouplfile = dc.dat",
      "if_dcoupl = .true.", "if_upcovert = .true."};
  // The lines, one assignment per key, are wrapped by ic_section into an &ic_tvcf section and
  // written as the control file ctl.
  ictest::write_text("ctl", ictest::ic_section(lines));
  ic_inputfile in;
  init(in);
  // The table is built over in, so reading the section fills its fields directly; its size pins
  // the key count at 47, one for each line above.
  const quask::fortran::KeyTable table = ic_tvcf_keys(in);
  EXPECT_EQ(table.keys().size(), 47u);
  // readinput finds the &ic_tvcf ... / section of ctl and passes two file names to the callback,
  // which parses them through the table.
  quask::readinput("ctl", ".input.convert", "&ic_tvcf", "/",
                   [&](const std::string& fnew, const std::string& fconvert) {
                     quask::read_input_table(fnew, fconvert, table);
                   });
  EXPECT_EQ(in.dushtype, 2);
  EXPECT_EQ(in.d12, 1);
  EXPECT_EQ(in.dush12, 3);
  EXPECT_FALSE(in.dushin);
  // Units are converted on reading: 77 K stays 77, 0.1 fs becomes 0.1 / 0.024188843265 a.u., and 1
  // eV becomes 1 / au2ev hartree.
  EXPECT_EQ(in.temp, 77.0);
  EXPECT_NEAR(in.dt, 0.1 / 0.024188843265, 1e-13);  // E25.15 round trip
  EXPECT_NEAR(in.ead, 1 / quask::units::au2ev, 1e-15);
  // String fields are compared through trim, which drops any blank padding.
  EXPECT_EQ(quask::trim(in.coulfile), "c.dat");
  EXPECT_TRUE(in.ftbin);
  EXPECT_EQ(in.evert, -0.1);
  EXPECT_EQ(quask::trim(in.electyp), "MOLPRO");
  EXPECT_EQ(in.fwhm_n, 11);
  EXPECT_EQ(in.maxinttau, 16);
  EXPECT_TRUE(in.n3all && in.if_dcoupl && in.if_upcovert && in.isorder);
  EXPECT_EQ(quask::trim(in.dcouplfile), "dc.dat");
  EXPECT_EQ(quask::trim(in.logfile), "l.log");
}

TEST(IcSettings, ChecksRefuseMissingNamesAndOutputsOverInputs) {
  ictest::ScratchDir dir;
  ictest::write_text("ctl", "x\n");
  ictest::write_text("ds.dat", "x\n");
  ictest::write_text("nac.dat", "x\n");
  // good() gives settings that pass: the control file and both input files exist, and ft.dat is an
  // output that need not exist.
  auto good = [] {
    ic_inputfile in;
    init(in);
    in.dsfile = "ds.dat";
    in.coulfile = "nac.dat";
    in.ftfile = "ft.dat";
    return in;
  };
  EXPECT_NO_THROW(check_ic_settings(good(), "ctl"));
  // The checks of every correlation family, with the IC's own input files.
  struct Case {
    void (*edit)(ic_inputfile&);
    const char* message;
  };
  // Each case spoils one field of good() and expects the exact refusal. The cases cover an empty
  // or blank name, a derivative-coupling file missing once if_dcoupl is on, an output that
  // collides with an input or with the other output, and a negative temperature.
  const Case cases[] = {
      {[](ic_inputfile& in) { in.dsfile.clear(); }, " The coupling file (key dsfile) is not given, stop!"},
      {[](ic_inputfile& in) { in.coulfile = "   "; },
       " The non-adiabatic coupling file (key coulfile) is not given, stop!"},
      {[](ic_inputfile& in) { in.if_dcoupl = true; },
       " The derivative-coupling file (key dcouplfile) is not given, stop!"},
      {[](ic_inputfile& in) { in.ftfile = "nac.dat"; },
       " The F(t) file nac.dat would replace the non-adiabatic coupling file, stop!"},
      {[](ic_inputfile& in) {
         in.if_dcoupl = true;
         in.dcouplfile = "dc.dat";
         in.logfile = "dc.dat";
       },
       " The log file dc.dat would replace the derivative-coupling file, stop!"},
      {[](ic_inputfile& in) { in.logfile = "ctl"; }, " The log file ctl would replace the control file, stop!"},
      {[](ic_inputfile& in) { in.logfile = "ft.dat"; },
       " The F(t) file and the log file have the same name ft.dat, stop!"},
      {[](ic_inputfile& in) { in.temp = -1; }, " The temperature temp must be a finite value not below 0, stop!"},
  };
  for (const Case& c : cases) {
    ic_inputfile in = good();
    c.edit(in);
    // A case that passes the checks is recorded as a failure without stopping the loop.
    try {
      check_ic_settings(in, "ctl");
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const Fatal& f) {
      EXPECT_EQ(std::string(f.what()), c.message);
    }
  }
}

// read_f_field reads a field as a Fortran F descriptor. Blanks inside are ignored, an all-blank or
// empty field is zero, and decimals places an implied point only when the digits carry none.
TEST(FixedColumns, FieldsReadAsFortranFDescriptors) {
  struct Case {
    const char* field;
    int decimals;
    double want;
  };
  // Worked rows: '   123' with 6 decimals is 123e-6, '  15E1' with 1 decimal is 1.5 times 10 = 15,
  // and '-0.25' keeps its own point despite 6 decimals.
  const Case cases[] = {{" 1000.5", 0, 1000.5}, {"   1000", 0, 1000.0}, {"       ", 0, 0.0},
                        {"   123", 6, 123e-6},  {" 1 2 3 ", 0, 123.0},  {"  1.5E2", 0, 150.0},
                        {"  15E1", 1, 15.0},   {"-0.25", 6, -0.25},    {"", 6, 0.0}};
  for (const Case& c : cases) {
    double v = -1;
    ASSERT_TRUE(read_f_field(c.field, c.decimals, v)) << c.field;
    EXPECT_DOUBLE_EQ(v, c.want) << c.field;
  }
  double v;
  // Letters make the read return false rather than throw.
  EXPECT_FALSE(read_f_field("  abc", 0, v));
}

TEST(FixedColumns, LayoutGivesModesDisplacementsAndMatrix) {
  ictest::ScratchDir dir;
  const std::vector<double> s = {0.6, 0.8, -0.8, 0.6};
  // Two modes: state-1 frequencies 1000 and 1500, state-2 frequencies 1100 and 1400, displacements
  // 0.5 and -1.25, and the row-major matrix s.
  ictest::write_fixed_column_file("fixed.dat", {1000, 1500}, {1100, 1400}, {0.5, -1.25}, s);
  ic_inputfile in;
  init(in);
  in.dsfile = "fixed.dat";
  in.dushtype = 2;
  std::ifstream f("fixed.dat");
  const quask::tvcf::coupling_modes m = read_fixed_column_file(in, f);
  // n3 counts the two modes plus six more, the modes are numbered 7 and 8, and the reader also
  // writes n3 back into the settings.
  ASSERT_EQ(m.n3, 8);
  ASSERT_EQ(m.nmode, 2);
  EXPECT_EQ(in.n3, 8);
  EXPECT_EQ(m.omegag, (std::vector<double>{1000, 1500}));
  EXPECT_EQ(m.omegae, (std::vector<double>{1100, 1400}));
  // Dimensionless displacement over the root of the state-2 frequency.
  EXPECT_DOUBLE_EQ(m.d1[0], 0.5 / std::sqrt(1100 / quask::units::au2cm));
  EXPECT_DOUBLE_EQ(m.d1[1], -1.25 / std::sqrt(1400 / quask::units::au2cm));
  // The one converted displacement record serves as both d1 and d2.
  EXPECT_EQ(m.d1, m.d2);
  EXPECT_EQ(m.sym1, (std::vector<int>{7, 8}));
  EXPECT_EQ(m.sym2, (std::vector<int>{7, 8}));
  // s1 from rows and columns 7.. of the file (column-major), s2 identity.
  EXPECT_EQ(m.s1, (std::vector<double>{0.6, -0.8, 0.8, 0.6}));
  EXPECT_EQ(m.s2, (std::vector<double>{1, 0, 0, 1}));
}

TEST(FixedColumns, RefusesBadInput) {
  ictest::ScratchDir dir;
  struct Case {
    const char* what;
    std::vector<double> f2;
    bool dushin, n3all;
    int mode;
  };
  // Each case breaks one rule: a zero state-2 frequency, n3all set, mode 3 of only two modes, or
  // dushin asked of a file with no matrix.
  const Case cases[] = {{"zero state-2 frequency", {1100, 0}, false, false, 0},
                        {"n3all", {1100, 1400}, false, true, 0},
                        {"mode above nmode", {1100, 1400}, false, false, 3},
                        {"no matrix record", {1100, 1400}, true, false, 0}};
  // Each case rewrites the file with its own state-2 frequencies and never writes a matrix record.
  ictest::write_fixed_column_file("fixed.dat", {1000, 1500}, {1100, 1400}, {0.5, 1.0});
  for (const Case& c : cases) {
    ictest::write_fixed_column_file("fixed.dat", {1000, 1500}, c.f2, {0.5, 1.0});
    ic_inputfile in;
    init(in);
    in.dsfile = "fixed.dat";
    in.dushin = c.dushin;
    in.n3all = c.n3all;
    in.mode = c.mode;
    std::ifstream f("fixed.dat");
    EXPECT_THROW(read_fixed_column_file(in, f), Fatal) << c.what;
  }
  ictest::write_text("nomodes.dat", "no count here\n");
  ic_inputfile in;
  init(in);
  std::ifstream f("nomodes.dat");
  // A file lacking the mode-count line is refused with this exact text.
  try {
    read_fixed_column_file(in, f);
    FAIL();
  } catch (const Fatal& e) {
    EXPECT_STREQ(e.what(), " Can not find 'num of modes' in dushin file!");
  }
}

// readdushinout takes the fixed layout (dushtype 2) through its frequency checks, and each case
// must throw Fatal.
TEST(IcReader, RefusesUnusableFrequencies) {
  ictest::ScratchDir dir;
  struct Case {
    const char* what;
    double f1, freqscale;
  };
  // A negative state-1 frequency of the fixed layout keeps its sign; a zero
  // scale factor or one that leaves subnormal frequencies is unusable too.
  const Case cases[] = {{"negative", -900, 1.0}, {"zero scale", 900, 0.0}, {"tiny", 900, 1e-310}};
  for (const Case& c : cases) {
    ictest::write_fixed_column_file("fixed.dat", {c.f1, 1500}, {1000, 1400}, {0.5, 1.0});
    ic_inputfile in;
    init(in);
    in.dsfile = "fixed.dat";
    in.dushtype = 2;
    in.dushin = false;
    in.freqscale = c.freqscale;
    in.dt = 10;
    ic_dushindata r;
    std::ostringstream log;
    EXPECT_THROW(readdushinout(in, r, log), Fatal) << c.what;
  }
}

// The fixed-column layout goes through the same check of its Duschinsky
// matrix as the other layouts: a matrix off orthogonal is reported once.
TEST(IcReader, DuschinskyMatrixOffOrthogonalIsReported) {
  ictest::ScratchDir dir;
  // Scaling the rotation by 1.01 gives S^T S = 1.0201 I. So max |S^T S - I| = 0.0201 and |det S| =
  // 1.01^2 = 1.0201, the numbers in the expected warning.
  for (const double scale : {1.0, 1.01}) {
    const std::vector<double> s = {0.6 * scale, 0.8 * scale, -0.8 * scale, 0.6 * scale};
    ictest::write_fixed_column_file("fixed.dat", {1000, 1500}, {1100, 1400}, {0.5, -1.25}, s);
    ic_inputfile in;
    init(in);
    in.dsfile = "fixed.dat";
    in.dushtype = 2;
    in.dushin = true;
    in.dt = 10;
    ic_dushindata r;
    std::ostringstream log;
    // stderr is captured so the warning can be counted; the exact rotation must print nothing.
    quask::test_support::CaptureStderr err;
    readdushinout(in, r, log);
    const std::string line =
        " Warning: the Duschinsky matrix S1 is not orthogonal (max |S^T S - I| = 2.010E-02, "
        "|det S| = 1.020100)";
    if (scale == 1.0) {
      EXPECT_EQ(err.text(), "");
      EXPECT_EQ(log.str().find("Warning"), std::string::npos) << log.str();
    } else {
      // The warning must open both the stderr text and the log, fill exactly one stderr line, and
      // name the d12 and dush12 keys.
      EXPECT_EQ(err.text().rfind(line, 0), 0u) << err.text();
      EXPECT_EQ(quask::test_support::split_lines(err.text()).size(), 1u);
      EXPECT_EQ(log.str().rfind(line, 0), 0u) << log.str();
      // the keys of this section that choose the matrix
      EXPECT_NE(err.text().find("Duschinsky convention (d12, dush12)\n"), std::string::npos)
          << err.text();
    }
  }
}

TEST(IcReader, EqualisingComesBeforeTheScales) {
  // samefreq and samed act on the values as the file gives them; freqscale
  // and dscale follow. (1.3 + 2.9) / 2 * 0.7 differs in its last bit from
  // (1.3 * 0.7 + 2.9 * 0.7) / 2.
  ictest::ScratchDir dir;
  // One mode whose frequency and displacement differ between the two states, written without a
  // Duschinsky matrix.
  quask::testing::CouplingModel m;
  m.freq1 = {1000.3};
  m.freq2 = {1100.9};
  m.d1 = {1.3};
  m.d2 = {2.9};
  m.write_dushin = false;
  quask::testing::write_coupling_file("ds.dat", m);
  const double au2cm = quask::units::au2cm;
  struct Case {
    int samemode;
    double d, w;  // the common values before the scales
  };
  // samemode picks the common value: 0 takes the mean of the two states, 1 takes state 1 and 2
  // takes state 2.
  const Case cases[] = {{0, (1.3 + 2.9) / 2, (1000.3 + 1100.9) / 2}, {1, 1.3, 1000.3}, {2, 2.9, 1100.9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samemode);
    ic_inputfile in;
    init(in);
    in.dsfile = "ds.dat";
    in.dushin = false;
    in.dt = 10;
    in.samed = true;
    in.samefreq = true;
    in.samemode = c.samemode;
    in.dscale = 0.7;
    in.freqscale = 0.9;
    ic_dushindata r;
    std::ostringstream log;
    readdushinout(in, r, log);
    ASSERT_EQ(r.nmode, 1);
    // Exact equality checks the order: the equalised d times dscale 0.7, and the equalised w times
    // freqscale 0.9, then divided by au2cm.
    EXPECT_EQ(r.d1[0], c.d * 0.7);
    EXPECT_EQ(r.d2[0], c.d * 0.7);
    EXPECT_EQ(r.d[0], c.d * 0.7);
    EXPECT_EQ(r.omegag[0], c.w * 0.9 / au2cm);
    EXPECT_EQ(r.omegae[0], c.w * 0.9 / au2cm);
  }
  // Guards the test itself: if the two orders agreed bit for bit, the checks above could not tell
  // them apart.
  EXPECT_NE((1.3 + 2.9) / 2 * 0.7, (1.3 * 0.7 + 2.9 * 0.7) / 2);
}

TEST(IcReader, DuschinskyRowLabelIsOneFreeFormatItem) {
  // A row label is read as one item: blank lines before it are passed over
  // and a numeric label is not taken as the row's first value.
  ictest::ScratchDir dir;
  // Three modes give a non-trivial S. Each '  row r' label of the written file becomes a blank
  // line followed by the bare number r.
  const quask::testing::CouplingModel m = quask::testing::make_model(3, 600, 1600, 10.0, 0.3);
  quask::testing::write_coupling_file("plain.dat", m);
  std::string text = ictest::read_text("plain.dat");
  for (int r = 1; r <= 9; ++r) {
    const std::string label = "  row " + std::to_string(r) + "\n";
    for (std::size_t p = text.find(label); p != std::string::npos; p = text.find(label, p)) {
      text.replace(p, label.size(), "\n   " + std::to_string(r) + "\n");
    }
  }
  ictest::write_text("blank.dat", text);
  auto read = [](const char* file) {
    ic_inputfile in;
    init(in);
    in.dsfile = file;
    in.dt = 10;
    ic_dushindata r;
    std::ostringstream log;
    readdushinout(in, r, log);
    return r;
  };
  const ic_dushindata plain = read("plain.dat");
  const ic_dushindata blank = read("blank.dat");
  // An identity S1 would also match a misread file, so the plain read must give something else.
  ASSERT_NE(plain.s1, std::vector<double>({1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(blank.s1, plain.s1);
  EXPECT_EQ(blank.s2, plain.s2);
}

// A record of n3 modes whose first index column is `order1`.
ic_dushindata record(int n3, const std::vector<int>& order1) {
  ic_dushindata r;
  r.n3 = n3;
  r.nmode = static_cast<int>(order1.size());
  r.order = order1;
  // The second index column repeats the first, and the four nmode x nmode matrices start at zero.
  r.order.insert(r.order.end(), order1.begin(), order1.end());
  const auto n = static_cast<std::size_t>(r.nmode);
  r.r.assign(n * n, 0);
  r.dr.assign(n * n, 0);
  r.r1.assign(n * n, 0);
  r.r2.assign(n * n, 0);
  return r;
}

std::vector<double> read_rif(ic_inputfile& in, ic_dushindata& r, const std::string& file,
                             std::string* log_text = nullptr) {
  std::ifstream f(file);
  std::ostringstream log;
  // getrlk fills r.rif and the matrices built from it and writes its remarks to the log, which the
  // caller may collect.
  getrlk(in, r, f, log, 0);
  if (log_text) *log_text = log.str();
  return r.rif;
}

TEST(Getrlk, NewLayoutSkipsTheRigidModesWhenListed) {
  ictest::ScratchDir dir;
  ic_inputfile in;
  init(in);
  in.coulfile = "nac.dat";
  // n_local = n3: six rigid lines are skipped; n_local = n3 - 6: none.
  ictest::write_nac_new("nac.dat", 8, {0.1, 0.2}, true);
  // The record holds modes 7 and 8 of n3 = 8. With the rigid lines present n_local is 8, and the
  // log echoes the ELETYP line.
  ic_dushindata r = record(8, {7, 8});
  std::string log;
  EXPECT_EQ(read_rif(in, r, "nac.dat", &log), (std::vector<double>{0.1, 0.2}));
  EXPECT_EQ(log, "ELETYP is     GAUSSIAN\n");
  ictest::write_nac_new("nac.dat", 2, {0.3, 0.4}, false);
  r = record(8, {7, 8});
  EXPECT_EQ(read_rif(in, r, "nac.dat"), (std::vector<double>{0.3, 0.4}));
  // A regular read leaves is_exit unset.
  EXPECT_FALSE(in.is_exit);
}

TEST(Getrlk, CouplingsFollowTheModeOrderAndBuildR) {
  ictest::ScratchDir dir;
  ic_inputfile in;
  init(in);
  in.coulfile = "nac.dat";
  const double a = 0.1, b = -0.3;
  ictest::write_nac_new("nac.dat", 2, {a, b}, false);
  // With order {8, 7} the first record mode takes the file's second value. So rif is {b, a}, and
  // r(l, k) = rif(l) rif(k) reads b*b, a*b, a*b, a*a column-major.
  ic_dushindata r = record(8, {8, 7});
  EXPECT_EQ(read_rif(in, r, "nac.dat"), (std::vector<double>{b, a}));
  EXPECT_EQ(r.r, (std::vector<double>{b * b, a * b, a * b, a * a}));
}

TEST(Getrlk, MarkerColumnChoosesTheLayout) {
  ictest::ScratchDir dir;
  ic_inputfile in;
  init(in);
  in.coulfile = "nac.dat";
  // evert divides the old-layout couplings, so a zero evert is refused there; 0.5 doubles them.
  in.evert = 0.5;
  // Old layout: value / sqrt(1822.88853) / evert.
  ictest::write_nac_old("nac.dat", {42.69529868732622, 0.0});
  ic_dushindata r = record(8, {7, 8});
  // 42.69529868732622 matches sqrt(1822.88853) to within the tolerance, so the first value becomes
  // 1 / 0.5 = 2.
  EXPECT_NEAR(read_rif(in, r, "nac.dat")[0], 2.0, 1e-15);
  // The marker starting in column 1 is not the marker: still the old layout.
  ictest::write_text("nac.dat", "x 1.0\ny 2.0\nDerivative Coupling\n");
  r = record(8, {7, 8});
  // The second value 2.0 gets the old-layout factor: 2.0 / 42.695... / 0.5.
  EXPECT_NEAR(read_rif(in, r, "nac.dat")[1], 2.0 / 42.69529868732622 / 0.5, 1e-15);
}

TEST(Getrlk, RefusesInconsistentFiles) {
  ictest::ScratchDir dir;
  struct Case {
    const char* what;
    int n_local;
    std::vector<double> values;
    bool rigid;
    std::vector<int> order;
    bool old_layout;
    double evert;
    const char* message;  // exact text, or null for any clear message
  };
  // A null message accepts any Fatal. n_local = 5 is neither 8 nor 2, mode 9 is not among the
  // listed modes, and the old layout needs a non-zero evert.
  const Case cases[] = {
      {"too few lines", 2, {0.1}, false, {7, 8}, false, 0, " Error in reading coupling file, stop!"},
      {"n_local neither n3 nor n3-6", 5, {0.1, 0.2}, false, {7, 8}, false, 0, nullptr},
      {"index outside the listed modes", 2, {0.1, 0.2}, false, {7, 9}, false, 0, nullptr},
      {"old layout without evert", 0, {0.1, 0.2}, false, {7, 8}, true, 0, nullptr},
      {"a NaN coupling", 2, {0.1, NAN}, false, {7, 8}, false, 0, nullptr},
      {"an infinite coupling, old layout", 0, {INFINITY, 0.2}, false, {7, 8}, true, 1.0, nullptr},
  };
  for (const Case& c : cases) {
    if (c.old_layout) {
      ictest::write_nac_old("nac.dat", c.values);
    } else {
      ictest::write_nac_new("nac.dat", c.n_local, c.values, c.rigid);
    }
    ic_inputfile in;
    init(in);
    in.coulfile = "nac.dat";
    in.evert = c.evert;
    ic_dushindata r = record(8, c.order);
    try {
      read_rif(in, r, "nac.dat");
      ADD_FAILURE() << c.what;
    } catch (const Fatal& e) {
      if (c.message) {
        EXPECT_STREQ(e.what(), c.message) << c.what;
      }
      // Cases whose description names a coupling hold a NaN or infinite value, and their message
      // must name the file that holds it.
      if (std::string(c.what).find("coupling") != std::string::npos) {
        EXPECT_NE(std::string(e.what()).find("of the coupling file nac.dat holds a number that is not finite"),
                  std::string::npos)
            << e.what();
      }
    }
  }
}

TEST(Getrlk, N3allMismatchSetsIsExit) {
  ictest::ScratchDir dir;
  ic_inputfile in;
  init(in);
  in.coulfile = "nac.dat";
  in.n3all = true;
  // n3 = 8 modes in the record with n3all; the file lists 2 (n3 - 6) but
  // gives 8 coupling lines, so reading completes.
  ictest::write_nac_new("nac.dat", 2, {1, 2, 3, 4, 5, 6, 7, 8}, false);
  // All eight modes are in the record, as n3all asks, so the file's count of 2 disagrees with n3.
  ic_dushindata r = record(8, {1, 2, 3, 4, 5, 6, 7, 8});
  // The mismatch is printed on stdout and flagged through is_exit rather than thrown.
  testing::internal::CaptureStdout();
  read_rif(in, r, "nac.dat");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " For n3all = .true. case, number of modes in nacme.out should be equal to n3\n");
  EXPECT_TRUE(in.is_exit);
}

TEST(Getrlk, DerivativeCouplingFileIsReadWithTheIndexOffsets) {
  ictest::ScratchDir dir;
  ic_inputfile in;
  init(in);
  in.coulfile = "nac.dat";
  in.if_dcoupl = true;
  in.dcouplfile = "dc.dat";
  ictest::write_nac_new("nac.dat", 2, {0.5, 2.0}, false);
  // 8 x 8 rows; element (i, j) = 10 i + j.
  std::string text;
  for (int i = 1; i <= 8; ++i) {
    for (int j = 1; j <= 8; ++j) {
      text.append(" ").append(std::to_string(10 * i + j));
      // Each row's eight values break after the fourth, so the file must be read freely across
      // lines.
      if (j == 4) text += '\n';
    }
    text += "\n";
  }
  ictest::write_text("dc.dat", text);
  ic_dushindata r = record(8, {7, 8});
  read_rif(in, r, "nac.dat");
  // Modes 7 and 8 select rows and columns 7 and 8 of the 8 x 8 file, stored column-major: dr(1,1)
  // = 77, dr(2,1) = 87, dr(1,2) = 78 and dr(2,2) = 88.
  EXPECT_EQ(r.dr, (std::vector<double>{77, 87, 78, 88}));
  // r1(l,k) = dr(k,k) rif(l), r2(l,k) = dr(k,k) dr(l,l).
  EXPECT_EQ(r.r1, (std::vector<double>{77 * 0.5, 77 * 2.0, 88 * 0.5, 88 * 2.0}));
  EXPECT_EQ(r.r2, (std::vector<double>{77 * 77, 77 * 88, 88 * 77, 88 * 88.0}));
  // A short derivative-coupling file is refused.
  ictest::write_text("dc.dat", "1 2 3\n");
  // Three values cannot fill the 8 x 8 matrix, so the read must throw.
  r = record(8, {7, 8});
  EXPECT_THROW(read_rif(in, r, "nac.dat"), Fatal);
}

}  // namespace
