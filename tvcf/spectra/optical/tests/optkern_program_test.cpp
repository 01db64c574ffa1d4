// optkern as a program: log, F(t) file, refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <complex>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "quask/coupling_fixture.hpp"
#include "quask/shape_files.hpp"
#include "quask/units.hpp"

namespace fx = quask::testing;
using cplx = std::complex<double>;

namespace {

// Factors from atomic units to cm-1 and to fs; the expected values below are computed in atomic
// units.
constexpr double kCm = quask::units::au2cm;
constexpr double kFs = quask::units::au2fs;

// Splits on newlines; a final newline adds no empty last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream is(text);
  for (std::string l; std::getline(is, l);) out.push_back(l);
  return out;
}

// One F(t) row: the time and the value columns after it.
struct Row {
  double t;
  std::vector<double> v;
};
// The rows of an F(t) file, read by the test support.
std::vector<Row> rows_of(const std::string& path) {
  const shape_test::FtFile f = shape_test::read_ftfile(path);
  std::vector<Row> rows;
  for (std::size_t k = 0; k < f.time.size(); ++k) rows.push_back({f.time[k], f.values[k]});
  return rows;
}

// Runs optkern on control with its output captured in out; the result is the exit status.
int run_optkern(const std::string& control, const std::string& out = "stdout.txt") {
  return fx::run_to_file({QUASK_OPTKERN_EXE, control}, out, {.timeout_seconds = 120});
}

// Three modes with equal frequencies in both states and only displacements, for which the test
// below has a closed form.
fx::CouplingModel displaced() {
  fx::CouplingModel m;
  m.freq1 = {500, 1200, 3000};
  m.freq2 = m.freq1;
  m.d1 = {20, -12, 8};
  m.d2 = {15, 10, -6};
  return m;
}

// tmax 20 fs over dt 0.5 fs gives 40 steps on each side, 81 rows; edma 1.2 and edme 0.8 square to
// the 1.44 and 0.64 prefactors used below.
const std::vector<std::string> kBasic = {"dsfile = model.dat", "ftfile = ft.dat", "temp = 300",
                                         "tmax = 20 fs", "dt = 0.5 fs", "edma = 1.2",
                                         "edme = 0.8"};

}  // namespace

TEST(Optkern, ThreeModeRunWritesTheFunctionsAndTheLog) {
  fx::ScratchDir dir;
  fx::write_coupling_file("model.dat", displaced());
  // The text before the section and the second section after it must be ignored.
  fx::write_text("run.inp", "text before\n" + fx::spec_section(kBasic) + "&other\n/\n");
  // A stale F(t) file must be replaced, not appended to.
  fx::write_text("ft.dat", "old content that must go\n");
  ASSERT_EQ(run_optkern("run.inp"), 0) << fx::read_text("stdout.txt");
  EXPECT_EQ(fx::read_text("stdout.txt"), "");

  // With no logfile key the log goes to spec.log.
  const auto log = fx::read_text("spec.log");
  // the conversion report comes first, its head byte for byte
  const std::string start = quask::test_support::conversion_report_start(kBasic);
  EXPECT_EQ(log.substr(0, start.size()), start);
  const auto tables = log.find(" Calculate D1:\n");
  ASSERT_NE(tables, std::string::npos);
  EXPECT_GT(tables, start.size());
  EXPECT_NE(log.find("dsfile"), std::string::npos);
  // Begin: stamps appear only with debug, as the debug test checks.
  EXPECT_EQ(log.find("Begin:"), std::string::npos);
  // rfind from size - 2 skips the final newline, so last is the newline before the last line; that
  // line plus its newline is 34 + 17 + 6 = 57 characters.
  const auto last = log.rfind('\n', log.size() - 2);
  EXPECT_EQ(log.substr(last + 1, 34), " Vertical Energy      2       is: ");
  EXPECT_EQ(log.size() - last - 1, 34u + 17u + 6u);
  // The conversion scratch file must not be left behind.
  EXPECT_FALSE(std::ifstream(".input.convert").good());

  const auto ft = lines_of(fx::read_text("ft.dat"));
  const int nt = 40;
  // Two header lines plus 2 * 40 + 1 rows, from -20 fs to 20 fs.
  ASSERT_EQ(ft.size(), static_cast<std::size_t>(2 * nt + 3));
  EXPECT_EQ(ft[0], "#F(t) file");
  EXPECT_EQ(ft[1],
            "     #time(fs)        abs_FC_Re        abs_FC_Im        emi_FC_Re        emi_FC_Im");
  // Each row is a 14-wide time column and four 18-wide values: 14 + 4 * 18 = 86.
  for (std::size_t k = 2; k < ft.size(); ++k) EXPECT_EQ(ft[k].size(), 86u) << ft[k];
  // Row 2 + nt is time 0, the middle of the table.
  EXPECT_EQ(ft[2 + nt].substr(0, 14), "       0.00000");
  EXPECT_EQ(ft[2].substr(0, 14), "     -20.00000");

  // Values: displaced oscillators, S = I, equal frequencies.
  const auto rows = rows_of("ft.dat");
  const fx::CouplingModel m = displaced();
  // beta is 1 / kT in hartree at 300 K.
  const double beta = quask::units::kelvin_per_hartree / 300.0;
  for (int itau = -nt; itau <= nt; ++itau) {
    const Row& r = rows[itau + nt];
    // itau steps of 0.5 fs, converted to atomic units.
    const double t = itau * (0.5 / kFs);
    cplx ea = 0, ee = 0;
    for (int k = 0; k < 3; ++k) {
      const double w = m.freq1[k] / kCm;
      // Per mode the exponent adds w d^2 / 2 times (coth(beta w / 2)(cos wt - 1) - i sin wt), the
      // same form for both passes, each with its own displacements.
      const double coth = 1.0 / std::tanh(beta * w / 2);
      const cplx shape(coth * (std::cos(w * t) - 1), -std::sin(w * t));
      ea += w * m.d1[k] * m.d1[k] / 2 * shape;
      ee += w * m.d2[k] * m.d2[k] / 2 * shape;
    }
    const cplx fa = 1.44 * std::exp(ea), fe = 0.64 * std::exp(ee);
    EXPECT_NEAR(r.v[0], fa.real(), 2e-9) << itau;
    EXPECT_NEAR(r.v[1], fa.imag(), 2e-9) << itau;
    EXPECT_NEAR(r.v[2], fe.real(), 2e-9) << itau;
    EXPECT_NEAR(r.v[3], fe.imag(), 2e-9) << itau;
  }
  // Rows at -t are the conjugates of the rows at +t, digit for digit.
  for (int k = 1; k <= nt; ++k) {
    const std::string& neg = ft[2 + nt - k];
    const std::string& pos = ft[2 + nt + k];
    // Real parts sit at columns 14 and 50, 18 characters each, and must match exactly.
    for (int re : {14, 50}) EXPECT_EQ(neg.substr(re, 18), pos.substr(re, 18));
    // Imaginary parts at 32 and 68 must match from offset 3 on, while offset 2 holds the sign:
    // blank on one side and '-' on the other.
    for (int im : {32, 68}) {
      EXPECT_EQ(neg.substr(im + 3, 15), pos.substr(im + 3, 15));
      EXPECT_EQ(std::string() + neg[im + 2] + pos[im + 2] == " -" ||
                    std::string() + neg[im + 2] + pos[im + 2] == "- ",
                true)
          << neg << "\n" << pos;
    }
  }
}

TEST(Optkern, HerzbergTellerLayoutAndOnePointGrid) {
  fx::ScratchDir dir;
  fx::CouplingModel m = displaced();
  // A 0.2 rotation mixes the modes; S2 is its transpose, the inverse rotation.
  m.s1 = fx::rotation_matrix(3, 0.2);
  m.s2 = fx::transpose(m.s1, 3);
  fx::write_coupling_file("model.dat", m);
  const double mu[3] = {0.5, 0.1, 0.0};
  fx::write_dipole_file("dip.dat", mu, {{0.01, 0, 0}, {0, 0.02, 0}, {0, 0, 0.03}});
  auto keys = kBasic;
  keys.push_back("herz = .true.");
  keys.push_back("ddplfile = dip.dat");
  fx::write_text("run.inp", fx::spec_section(keys));
  ASSERT_EQ(run_optkern("run.inp"), 0) << fx::read_text("stdout.txt");
  const auto ft = lines_of(fx::read_text("ft.dat"));
  // Two header lines plus 81 rows.
  ASSERT_EQ(ft.size(), 83u);
  // The title line grows to 12 value titles, 14 + 12 * 17 = 218 characters, and each row to 14 +
  // 12 * 18 = 230.
  EXPECT_EQ(ft[1].size(), 218u);
  EXPECT_EQ(ft[1].substr(82), "      abs_FCHT_Re      abs_FCHT_Im      emi_FCHT_Re      emi_FCHT_Im"
                              "        abs_HT_Re        abs_HT_Im        emi_HT_Re        emi_HT_Im");
  for (std::size_t k = 2; k < ft.size(); ++k) ASSERT_EQ(ft[k].size(), 230u);
  const auto rows = rows_of("ft.dat");
  // Row 40 is t = 0; 0.5^2 + 0.1^2 = 0.26, and a rotation has determinant 1.
  EXPECT_NEAR(rows[40].v[0], 0.26, 1e-9);  // FC at t = 0: mu.mu / |det S|
  EXPECT_EQ(rows[40].v[5], 0.0);           // imaginary parts at t = 0

  // tmax = tmin: one row, at time 0.
  fx::write_text("zero.inp", fx::spec_section({"dsfile = model.dat", "ftfile = ft0.dat",
                                               "temp = 300", "tmax = 0", "dt = 1"}));
  ASSERT_EQ(run_optkern("zero.inp"), 0) << fx::read_text("stdout.txt");
  const auto ft0 = lines_of(fx::read_text("ft0.dat"));
  ASSERT_EQ(ft0.size(), 3u);
  EXPECT_EQ(ft0[2].substr(0, 14), "       0.00000");
}

TEST(Optkern, SixtyModesAtZeroTemperatureStayBounded) {
  fx::ScratchDir dir;
  fx::write_coupling_file("model.dat", fx::make_model(60, 100.0, 3200.0, 5.0, 0.15));
  fx::write_text("run.inp", fx::spec_section({"dsfile = model.dat", "ftfile = ft.dat",
                                              "tmax = 50 fs", "dt = 1 fs", "edma = 1.0",
                                              "edme = 1.0", "sd_type = 1"}));
  ASSERT_EQ(run_optkern("run.inp"), 0) << fx::read_text("stdout.txt");
  const auto rows = rows_of("ft.dat");
  // tmax 50 fs at 1 fs gives 50 steps on each side, 101 rows, with row 50 at t = 0.
  ASSERT_EQ(rows.size(), 101u);
  const double f0 = rows[50].v[0];
  // With both dipoles at 1.0, the absorption F(0) is 1.
  EXPECT_NEAR(f0, 1.0, 1e-8);
  for (const auto& r : rows) {
    // Columns 0-1 are absorption and 2-3 emission; neither modulus may exceed F(0) beyond a 1e-9
    // relative margin.
    for (int c = 0; c < 4; c += 2) {
      ASSERT_TRUE(std::isfinite(r.v[c]) && std::isfinite(r.v[c + 1]));
      EXPECT_LE(std::hypot(r.v[c], r.v[c + 1]), f0 * (1 + 1e-9)) << r.t;
    }
  }
}

TEST(Optkern, DebugStampsAndTimingLines) {
  fx::ScratchDir dir;
  fx::write_coupling_file("model.dat", displaced());
  auto keys = kBasic;
  keys.push_back("debug = .true.");
  keys.push_back("logfile = run.log");
  fx::write_text("run.inp", fx::spec_section(keys));
  ASSERT_EQ(run_optkern("run.inp"), 0);
  const auto log = lines_of(fx::read_text("run.log"));
  // The log ends with eight lines: blank, Begin stamp, blank, two timing lines, blank, End stamp,
  // blank.
  ASSERT_GE(log.size(), 8u);
  const std::size_t n = log.size();
  EXPECT_EQ(log[n - 8], "");
  EXPECT_TRUE(std::regex_match(log[n - 7], std::regex(R"(Begin:  \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})")))
      << log[n - 7];
  EXPECT_EQ(log[n - 6], "");
  // 41 points are the time points 0..40 of the one process, id 0.
  const std::regex timing(R"( Node: .{4} id:    0 (emi|abs) time: [ 0-9]{7}\.\d{4} Points :         41)");
  EXPECT_TRUE(std::regex_match(log[n - 5], timing)) << log[n - 5];
  // The emi timing line comes before the abs one.
  EXPECT_EQ(log[n - 5].substr(20, 10), " emi time:");
  EXPECT_TRUE(std::regex_match(log[n - 4], timing)) << log[n - 4];
  EXPECT_EQ(log[n - 3], "");
  EXPECT_TRUE(std::regex_match(log[n - 2], std::regex(R"(End:    \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})")))
      << log[n - 2];
  EXPECT_EQ(log[n - 1], "");
}

TEST(Optkern, BadInputIsRefusedWithAMessageAndNonZeroStatus) {
  fx::ScratchDir dir;
  fx::write_coupling_file("model.dat", displaced());
  // Replaces every entry that starts with the key and a blank by line, or appends line if none
  // matches.
  auto with = [](std::vector<std::string> keys, const std::string& key, const std::string& line) {
    bool replaced = false;
    for (auto& k : keys) {
      if (k.rfind(key + " ", 0) == 0) {
        k = line;
        replaced = true;
      }
    }
    if (!replaced) keys.push_back(line);
    return keys;
  };
  struct Case {
    std::vector<std::string> keys;
    std::string message;
  };
  // Each case changes one key; an ftfile naming model.dat or run.inp would overwrite an input, and
  // a logfile of .input.convert is refused with a conversion report message.
  const Case cases[] = {
      {with(kBasic, "dsfile", "dsfile = missing.dat"), "missing.dat"},
      {with(kBasic, "ftfile", "ftfile = model.dat"), "model.dat"},
      {with(kBasic, "ftfile", "ftfile = run.inp"), "run.inp"},
      {with(kBasic, "temp", "temp = -5"), "temp"},
      {with(kBasic, "dt", "dt = 0"), "dt"},
      {with(kBasic, "tmax", "tmax = -3 fs"), "tmax"},
      {with(kBasic, "mode", "mode = 4"), " mode should be 0,1,...,3n-6 ! Stop!"},
      {with(kBasic, "logfile", "logfile = .input.convert"), "conversion report"},
  };
  for (const auto& c : cases) {
    fx::write_text("run.inp", fx::spec_section(c.keys));
    const int status = run_optkern("run.inp");
    const std::string out = fx::read_text("stdout.txt");
    EXPECT_NE(status, 0) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    // The coupling file's first bytes, written by the fixture, must survive every refusal.
    EXPECT_EQ(fx::read_text("model.dat").substr(0, 10), " Synthetic");
    EXPECT_FALSE(std::ifstream(".input.convert").good()) << c.message;
  }
  // A missing control file and no argument at all are refused too.
  EXPECT_NE(run_optkern("no-such-control.inp"), 0);
  EXPECT_NE(fx::run_to_file({QUASK_OPTKERN_EXE}, "stdout.txt", {.timeout_seconds = 60}), 0);
}

// A Duschinsky matrix a little off orthogonal: the run goes on as before
// and says so once, on its log and on standard error.
// The log gives the energies in cm-1: a gap finite as read but not once
// converted, or one that carries a derived energy past the range of
// numbers, is refused naming ead, before any energy line is written.
TEST(Optkern, EnergyGapBeyondTheRangeOfNumbersInCm1IsRefused) {
  struct Case {
    const char* line;
    double d2;            // displacement of mode 1 in state 2 (huge: a vertical energy overflows)
    const char* message;  // "": the run passes
  };
  // 1e308 hartree is finite but passes the largest double once multiplied by about 2.195e5 cm-1
  // per hartree; 8.19e302 gives about 1.797e308, just below that limit, and a d2 of 1e153, squared
  // to 1e306, pushes a vertical energy past it instead.
  const Case cases[] = {
      {"ead = 1e308", 15, " The energy gap ead = 1e+308 hartree is beyond the range of numbers "
                          "once converted to cm-1, stop!"},
      {"ead = -1e308", 15, " The energy gap ead = -1e+308 hartree"},
      {"ead = 1e305 ev", 15, " The energy gap ead = 3.67493087731558e+303 hartree"},
      {"ead = 8.19e302", 1e153, " The Vertical Energy 1 of the log, from the energy gap ead = "
                                "8.19e+302 hartree and the coupling file model.dat, is beyond"},
      {"ead = 8.19e302", 15, ""},    // the largest gaps still pass
      {"ead = 1e305 cm-1", 15, ""},  // a wavenumber stays finite in cm-1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fx::ScratchDir dir;
    fx::CouplingModel m = displaced();
    // Only mode 1's displacement in state 2 changes from case to case.
    m.d2[0] = c.d2;
    fx::write_coupling_file("model.dat", m);
    std::vector<std::string> keys = kBasic;
    keys.push_back(c.line);
    fx::write_text("run.inp", fx::spec_section(keys));
    const int status = run_optkern("run.inp");
    const std::string out = fx::read_text("stdout.txt");
    const std::string log = fx::read_text("spec.log");
    // An empty message marks a case that must run through.
    if (*c.message == '\0') {
      EXPECT_EQ(status, 0) << out;
      EXPECT_EQ(log.find("Infinity"), std::string::npos);
      continue;
    }
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    // A refused case stops before any energy line and before the F(t) file: no Infinity, no
    // Adiabatic Energy, no ft.dat.
    EXPECT_EQ(log.find("Infinity"), std::string::npos);
    EXPECT_EQ(log.find(" Adiabatic Energy"), std::string::npos);
    EXPECT_FALSE(std::ifstream("ft.dat").good());
  }
}

TEST(Optkern, DuschinskyMatrixOffOrthogonalIsReportedAndTheRunGoesOn) {
  fx::ScratchDir dir;
  fx::CouplingModel m = fx::make_model(3, 500, 1500, 10.0, 0.2);
  for (double& x : m.s1) x *= 1.001;
  fx::write_coupling_file("model.dat", m);
  fx::write_text("run.inp", fx::spec_section(kBasic));
  ASSERT_EQ(fx::run_to_file({QUASK_OPTKERN_EXE, "run.inp"}, "stdout.txt", {.timeout_seconds = 120}), 0);
  const std::string out = fx::read_text("stdout.txt");
  const std::string warning = " Warning: the Duschinsky matrix S1 is not orthogonal (max |S^T S - I| = 2.001E-03";
  // Standard output holds the warning and nothing else: the warning starts the output, which is
  // one line.
  EXPECT_EQ(out.rfind(warning, 0), 0u) << out;
  EXPECT_EQ(lines_of(out).size(), 1u) << out;
  const std::string log = fx::read_text("spec.log");
  const auto at = log.find(warning);
  ASSERT_NE(at, std::string::npos);
  // The warning reaches the log before the D1 tables.
  EXPECT_LT(at, log.find(" Calculate D1:\n"));
  EXPECT_EQ(lines_of(fx::read_text("ft.dat")).size(), 2u + 81u);  // tmax / dt = 40 steps each side
}

// Inputs that used to end with exit 0 and a wrong or destroyed result: each
// is refused with a message, a non-zero status, and every input unchanged.
TEST(Optkern, SilentWrongResultsAreRefused) {
  fx::ScratchDir dir;
  fx::write_coupling_file("model.dat", displaced());
  const double mu[3] = {1.0, 0.5, 0.0};
  fx::write_dipole_file("dip.dat", mu, {{0.1, 0.0, 0.0}, {0.0, 0.1, 0.0}, {0.0, 0.0, 0.1}});
  // A dipole file whose first line holds nan.
  fx::write_text("nan.dat", "mu 1.0 nan 0.0\n");
  // A FIFO as dsfile and a symlink to model.dat as ftfile must both be refused; the link would let
  // the F(t) file replace model.dat.
  ASSERT_EQ(::mkfifo("fifo.dat", 0600), 0);
  std::filesystem::create_symlink("model.dat", "link.dat");
  struct Case {
    std::vector<std::string> extra;
    std::string message;
  };
  // /dev/full accepts the open but fails every write, so the failed log write must be caught.
  const Case cases[] = {
      {{"fwhm = 400 cm^-1"}, "unknown unit word \"cm^-1\""},
      {{"dscale = -Inf"}, "is not a finite number"},
      {{"freqscale = -2"}, "freqscale must be positive"},
      {{"logfile = '/dev/full'"}, "writing the file /dev/full failed"},
      {{"herz = .true.", "ddplfile = nan.dat"}, "line 1 of the dipole file nan.dat holds a number that is not finite"},
      {{"dsfile = fifo.dat"}, "fifo.dat is not a regular file"},
      {{"ftfile = link.dat"}, "would replace"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> keys = kBasic;
    for (const auto& e : c.extra) {
      const std::string key = e.substr(0, e.find(' '));
      // Existing entries of the same key are dropped before the new line is added.
      std::erase_if(keys, [&](const std::string& k) { return k.rfind(key + " ", 0) == 0; });
      keys.push_back(e);
    }
    // ft.dat is removed so the check below shows whether the refused run wrote one.
    std::filesystem::remove("ft.dat");
    fx::write_text("run.inp", fx::spec_section(keys));
    const std::string control = fx::read_text("run.inp");
    const std::string model = fx::read_text("model.dat");
    const int status = run_optkern("run.inp", "out.txt");
    const std::string out = fx::read_text("out.txt");
    EXPECT_NE(status, 0) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    // The control and coupling files must be unchanged byte for byte.
    EXPECT_EQ(fx::read_text("run.inp"), control);
    EXPECT_EQ(fx::read_text("model.dat"), model);
    EXPECT_FALSE(std::ifstream("ft.dat").good()) << c.message;
  }
}

// Two runs in one folder at once, on control files of the same base name:
// each reads its own section and writes its own log.
TEST(Optkern, RunsInOneFolderAtOnceKeepApart) {
  fx::ScratchDir dir;
  fx::write_coupling_file("model.dat", displaced());
  std::filesystem::create_directories("a");
  std::filesystem::create_directories("b");
  // Both control files are named run.inp, in folders a and b, and differ only in their ftfile and
  // logfile.
  for (const char* run : {"a", "b"}) {
    std::vector<std::string> keys = kBasic;
    // keys[1] is the ftfile entry of kBasic.
    keys[1] = std::string("ftfile = ") + run + ".ft";
    keys.push_back(std::string("logfile = ") + run + ".log");
    fx::write_text(std::string(run) + "/run.inp", fx::spec_section(keys));
  }
  // Five rounds of two runs forked at once.
  for (int round = 0; round < 5; ++round) {
    pid_t pids[2];
    for (int k = 0; k < 2; ++k) {
      const std::string run = k == 0 ? "a" : "b";
      // The child runs optkern and leaves with _exit, skipping the gtest teardown and the stdio
      // buffers it shares with the parent through fork.
      pids[k] = ::fork();
      if (pids[k] == 0) {
        const int st = run_optkern(run + "/run.inp", run + ".out");
        ::_exit(st == 0 ? 0 : 1);
      }
    }
    for (pid_t p : pids) {
      int st = -1;
      ::waitpid(p, &st, 0);
      EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    for (const char* run : {"a", "b"}) {
      const std::string log = fx::read_text(std::string(run) + ".log");
      // Each log must carry its own logfile line, showing that each run read its own section.
      EXPECT_NE(log.find(std::string("logfile = ") + run + ".log"), std::string::npos) << log.substr(0, 400);
      EXPECT_EQ(fx::read_text(std::string(run) + ".ft").substr(0, 10), "#F(t) file");
    }
  }
  // No dot-named file, such as .input.convert, may remain in the folder.
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  }
}
