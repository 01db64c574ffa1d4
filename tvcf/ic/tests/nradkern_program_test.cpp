// nradkern and nradkern-mpi run on synthetic input: both layouts of the
// coupling file and of the IC coupling file, the text and the unformatted
// F(t) file, the stops on bad input and the MPI runs against the serial one.
#include <filesystem>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "quask/coupling_fixture.hpp"
#include "ic_test_support.hpp"
#include "quask/units.hpp"

namespace {

using ictest::closed_form;
using ictest::read_text;
using ictest::run;
using ictest::write_text;
using cplx = std::complex<double>;
// Frequencies in cm-1 are divided by this to get hartree, for example w = freq / kCm below.
constexpr double kCm = quask::units::au2cm;

// One data line of a text F(t) file: the time in fs and the complex value.
struct Row {
  double t;
  cplx f;
};

// Rows of a text F(t) file (after its title line).
std::vector<Row> read_rows(const std::string& file) {
  std::istringstream in(read_text(file));
  std::string line;
  // This skips the title line. Reading then stops at the first line that does not parse as three
  // numbers.
  std::getline(in, line);
  std::vector<Row> rows;
  double t, re, im;
  while (in >> t >> re >> im) rows.push_back({t, {re, im}});
  return rows;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// One displaced mode (both frequencies `freq`, state-2 displacement D) in
// either coupling-file layout, coupling rc in either coupling layout.
void write_one_mode_inputs(bool fixed_columns, bool old_coupling, double freq, double D,
                           double rc, double evert) {
  if (fixed_columns) {
    // The fixed layout gives the dimensionless displacement D sqrt(w).
    ictest::write_fixed_column_file("ds.dat", {freq}, {freq}, {D * std::sqrt(freq / kCm)});
  } else {
    quask::testing::CouplingModel m;
    m.freq1 = {freq};
    m.freq2 = {freq};
    m.d1 = {0.5 * D};  // d12 = 2 (the default) takes the state-2 set
    m.d2 = {D};
    quask::testing::write_coupling_file("ds.dat", m);
  }
  if (old_coupling) {
    // The old layout stores rc scaled by this factor and by evert. The run is still checked
    // against rc itself, so the program has to undo both.
    ictest::write_nac_old("nac.dat", {rc * 42.69529868732622 * evert});
  } else {
    // The new layout lists one mode and has no rigid-body lines.
    ictest::write_nac_new("nac.dat", 1, {rc}, false);
  }
}


TEST(Nradkern, OneModeThroughEveryInputLayout) {
  struct Case {
    bool fixed, old_coupling;
  };
  // These are the four combinations of the two coupling-file layouts and the two IC coupling
  // layouts.
  const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  const double freq = 1200, D0 = 12.0, rc = 0.7, evert = 0.25, dt = 5.0, temp = 500;
  const int nt = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fixed " << c.fixed << " old " << c.old_coupling);
    ictest::ScratchDir dir;
    write_one_mode_inputs(c.fixed, c.old_coupling, freq, D0, rc, evert);
    // dushtype must name the layout just written: 2 for fixed columns, 1 otherwise.
    write_text("ctl", ictest::ic_section({"dsfile = ds.dat", "coulfile = nac.dat", "ftfile = ft.dat",
                                          "dushtype = " + std::string(c.fixed ? "2" : "1"),
                                          "dushin = .false.", "temp = " + std::to_string(temp),
                                          "tmax = " + std::to_string(nt * dt), "dt = " + std::to_string(dt),
                                          "evert = " + std::to_string(evert)}));
    ASSERT_EQ(run({NRADKERN_EXE, "ctl"}, "out.txt"), 0) << read_text("out.txt");
    // A successful run writes nothing to standard output or error.
    EXPECT_EQ(read_text("out.txt"), "");
    const std::string ft = read_text("ft.dat");
    EXPECT_EQ(ft.substr(0, ft.find('\n')), "     #time(fs)          IC_ft_Re(au)      IC_ft_Im(au)");
    const std::vector<Row> rows = read_rows("ft.dat");
    // The grid runs from -nt to nt steps, so 2*40+1 = 81 rows.
    ASSERT_EQ(rows.size(), 2u * nt + 1);
    const double w = freq / kCm;
    // The fixed layout carries the dimensionless displacement to 6 decimals.
    const double D = c.fixed ? std::round(D0 * std::sqrt(w) * 1e6) / 1e6 / std::sqrt(w) : D0;
    // Every tolerance below is taken relative to |F(0)|.
    const double scale = std::abs(closed_form(w, D, rc, temp, 0));
    for (int i = -nt; i <= nt; ++i) {
      const Row& row = rows[static_cast<std::size_t>(i + nt)];
      // Times are printed in fs as i*dt a.u. times 0.024188843265 fs per a.u.; for example, i = 1
      // gives about 0.120944 fs.
      EXPECT_NEAR(row.t, i * dt * 0.024188843265, 1e-5);
      // At t = 0 only the time is checked, not the value.
      if (i == 0) continue;
      // Negative times are compared with the conjugate of the value at |t|.
      const cplx want = i > 0 ? closed_form(w, D, rc, temp, i * dt)
                              : std::conj(closed_form(w, D, rc, temp, -i * dt));
      EXPECT_LT(std::abs(row.f - want), 2e-8 * scale) << "point " << i;
    }
    // The log must end with the element type, the step count and the F(t) file name.
    const std::vector<std::string> log = lines_of(read_text("log"));
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "ELETYP is     GAUSSIAN");
    EXPECT_EQ(log[log.size() - 2], "  nt :                   40");
    EXPECT_EQ(log.back(), " ft.dat");
  }
}

TEST(Nradkern, FixedColumnMatrixReachesTheRunOnlyWithDush12One) {
  ictest::ScratchDir dir;
  // The two modes carry a 2 x 2 rotation matrix whose diagonal is 0.6.
  ictest::write_fixed_column_file("ds.dat", {1000, 1500}, {1000, 1500}, {0.5, 1.0},
                                  {0.6, 0.8, -0.8, 0.6});
  ictest::write_nac_new("nac.dat", 2, {0.3, 0.2}, false);
  for (const char* dush12 : {"1", "2"}) {
    write_text("ctl", ictest::ic_section({"dsfile = ds.dat", "coulfile = nac.dat", "ftfile = ft.dat",
                                          "dushtype = 0", "tmax = 20", "dt = 10",
                                          std::string("dush12 = ") + dush12}));
    ASSERT_EQ(run({NRADKERN_EXE, "ctl"}, "out.txt"), 0) << read_text("out.txt");
    // The per-mode lines show the diagonal of the working matrix.
    const std::string log = read_text("log");
    // This is the diagonal printed per mode: 0.6 when the file's matrix is used (dush12 = 1), and
    // 1.0 when it is not (dush12 = 2).
    const char* want = dush12[0] == '1' ? "      0.6000000\n" : "      1.0000000\n";
    EXPECT_NE(log.find(want), std::string::npos) << log;
  }
}

TEST(Nradkern, UnformattedFileReadsBackWithFortran) {
  const char* fc = std::getenv("QUASK_GFORTRAN");
  // The test is skipped unless QUASK_GFORTRAN names a compiler that can build the Fortran reader.
  if (fc == nullptr || *fc == '\0') GTEST_SKIP() << "gfortran not available";
  ictest::ScratchDir dir;
  // The reader takes nt as an 8-byte integer, dt as real(8), then 2nt+1 complex(8) values, and
  // prints them back as text.
  write_text("rd.f90",
             "program rd\n"
             "  implicit none\n"
             "  integer(8) :: nt, k\n"
             "  real(8) :: dt\n"
             "  complex(8) :: v\n"
             "  open(10, file='ftb.dat', form='unformatted', access='sequential', status='old')\n"
             "  read(10) nt\n"
             "  read(10) dt\n"
             "  write(*,'(I0,1X,ES25.17)') nt, dt\n"
             "  do k = 0, 2*nt\n"
             "    read(10) v\n"
             "    write(*,'(2ES25.17)') v\n"
             "  end do\n"
             "end program rd\n");
  ASSERT_EQ(run({fc, "-o", "rd", "rd.f90"}, "cc.txt"), 0) << read_text("cc.txt");

  const quask::testing::CouplingModel m = quask::testing::make_model(3, 600, 1600, 10.0, 0.3);
  quask::testing::write_coupling_file("ds.dat", m);
  ictest::write_nac_new("nac.dat", 3, {0.4, -0.2, 0.1}, false);
  const std::vector<std::string> keys = {"dsfile = ds.dat", "coulfile = nac.dat", "tmax = 100 fs",
                                         "dt = 2.5 fs"};
  // The same settings run twice, once to a text file and once to an unformatted file, so the two
  // outputs can be compared point by point.
  for (const bool bin : {false, true}) {
    std::vector<std::string> k = keys;
    k.push_back(bin ? "ftfile = ftb.dat" : "ftfile = ftt.dat");
    k.push_back(bin ? "ftbin = .true." : "ftbin = .false.");
    write_text("ctl", ictest::ic_section(k));
    ASSERT_EQ(run({NRADKERN_EXE, "ctl"}, "out.txt"), 0) << read_text("out.txt");
  }
  // tmax 100 fs with dt 2.5 fs gives nt = 40.
  const int nt = 40;
  // Each sequential record wraps its data in two 4-byte length markers. That makes 16 bytes each
  // for nt and dt, and 24 bytes per complex value: 32 + 24*81 = 1976.
  EXPECT_EQ(read_text("ftb.dat").size(), 32u + 24u * (2 * nt + 1));
  ASSERT_EQ(run({"./rd"}, "back.txt"), 0) << read_text("back.txt");
  std::istringstream back(read_text("back.txt"));
  long long nt_back;
  double dt_back;
  back >> nt_back >> dt_back;
  EXPECT_EQ(nt_back, nt);
  // dt is stored in a.u.: 2.5 fs divided by 0.024188843265 fs per a.u.
  EXPECT_DOUBLE_EQ(dt_back, 2.5 / 0.024188843265);
  const std::vector<Row> rows = read_rows("ftt.dat");
  ASSERT_EQ(rows.size(), 2u * nt + 1);
  for (const Row& row : rows) {
    double re, im;
    ASSERT_TRUE(static_cast<bool>(back >> re >> im));
    // The added 1e-300 keeps the bound above zero where a value is exactly zero.
    EXPECT_NEAR(re, row.f.real(), 1e-8 * std::abs(row.f) + 1e-300);
    EXPECT_NEAR(im, row.f.imag(), 1e-8 * std::abs(row.f) + 1e-300);
  }
}

// With tmax = 0 the grid has the single point t = 0, so nt = 0.
TEST(Nradkern, SinglePointGrid) {
  ictest::ScratchDir dir;
  write_one_mode_inputs(false, false, 1000, 5, 1, 0);
  for (const bool bin : {false, true}) {
    write_text("ctl", ictest::ic_section({"dsfile = ds.dat", "coulfile = nac.dat", "ftfile = ft.dat",
                                          "dushin = .false.", "tmax = 0", "dt = 1",
                                          bin ? "ftbin = .true." : "ftbin = .false."}));
    ASSERT_EQ(run({NRADKERN_EXE, "ctl"}, "out.txt"), 0) << read_text("out.txt");
    const std::string ft = read_text("ft.dat");
    if (bin) {
      // One point in unformatted form takes 16 + 16 + 24 = 56 bytes.
      EXPECT_EQ(ft.size(), 56u);
    } else {
      const std::vector<std::string> l = lines_of(ft);
      // The file holds the title line and the t = 0 row only.
      ASSERT_EQ(l.size(), 2u);
      EXPECT_EQ(l[1].substr(0, 14), "       0.00000");
    }
  }
}

TEST(Nradkern, StopsOnBadInputLeaveTheFtFileAlone) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    const char* output;  // expected start of standard output
    bool all3n = false;  // a model of all 3N modes (nonzero frequencies)
  };
  const std::vector<std::string> base = {"dsfile = ds.dat", "coulfile = nac.dat", "ftfile = ft.dat",
                                         "tmax = 20", "dt = 10"};
  // The extra keys go after the base ones. Cases such as dt = 0 rely on the later value of a
  // repeated key being the one the run uses.
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> k = base;
    k.insert(k.end(), extra.begin(), extra.end());
    return k;
  };
  // Every case must end with a non-zero status and leave the existing ft.dat untouched.
  const Case cases[] = {
      {"mode outside", with({"mode = 3"}), " mode should be 0,1,...,3n-6 ! Stop!\n"},
      {"n3all mismatch", with({"n3all = .true."}),
       " For n3all = .true. case, number of modes in nacme.out should be equal to n3\n Exit!\n",
       true},
      {"missing coupling file", with({"coulfile = none.dat"}), " Error"},
      {"key of another section", with({"herz = .true."}), ""},
      {"zero time step", with({"dt = 0"}), " The time step dt must be positive and finite, stop!\n"},
      {"negative temperature", with({"temp = -5"}),
       " The temperature temp must be a finite value not below 0, stop!\n"},
      {"output over an input", with({"ftfile = nac.dat"}),
       " The F(t) file nac.dat would replace the non-adiabatic coupling file, stop!\n"},
      {"log over the conversion report", with({"logfile = .input.convert"}), " The log file"},
      {"no coupling file name", {"dsfile = ds.dat", "ftfile = ft.dat", "tmax = 20", "dt = 10"},
       " The non-adiabatic coupling file (key coulfile) is not given, stop!\n"},
      // finite as read, beyond the range of numbers in the cm-1 of the log
      {"gap beyond cm-1", with({"ead = 1e308"}),
       " The energy gap ead = 1e+308 hartree is beyond the range of numbers once converted to "
       "cm-1, stop!\n"},
      {"gap in eV beyond cm-1", with({"ead = 1e305 ev"}),
       " The energy gap ead = 3.67493087731558e+303 hartree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ictest::ScratchDir dir;
    // The all3n case needs a model of 6 modes; the others use 2.
    quask::testing::CouplingModel m = quask::testing::make_model(c.all3n ? 6 : 2, 800, 1200, 5.0, 0.0);
    m.all3n = c.all3n;
    quask::testing::write_coupling_file("ds.dat", m);
    // With all3n the file lists 2 modes but gives all 6 couplings, so only
    // the mode-count mismatch stops the run.
    if (c.all3n) {
      ictest::write_nac_new("nac.dat", 2, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, false);
    } else {
      ictest::write_nac_new("nac.dat", 2, {0.1, 0.2}, false);
    }
    // This sentinel shows whether a failing run truncated or rewrote an existing F(t) file.
    write_text("ft.dat", "keep\n");
    write_text("ctl", ictest::ic_section(c.keys));
    EXPECT_NE(run({NRADKERN_EXE, "ctl"}, "out.txt"), 0);
    EXPECT_EQ(read_text("ft.dat"), "keep\n");
    // A refusal of the settings leaves no conversion report behind; only a
    // key the section reader itself refuses keeps it, as the report so far.
    if (std::string(c.what) != "key of another section") {
      EXPECT_FALSE(std::filesystem::exists(".input.convert"));
    }
    // The all3n case must match the whole output, while the others only need to start with the
    // expected text. An empty expectation therefore checks only the failing status.
    if (c.all3n) {
      EXPECT_EQ(read_text("out.txt"), c.output);
    } else {
      EXPECT_EQ(read_text("out.txt").rfind(c.output, 0), 0u) << read_text("out.txt");
    }
  }
}

// --- MPI ------------------------------------------------------------------

void write_mpi_case() {
  // The model is shared by the MPI tests. The six leading zero couplings sit on the lines that are
  // skipped.
  const quask::testing::CouplingModel m = quask::testing::make_model(4, 500, 1700, 8.0, 0.25);
  quask::testing::write_coupling_file("ds.dat", m);
  ictest::write_nac_new("nac.dat", 10, {0, 0, 0, 0, 0, 0, 0.3, -0.1, 0.2, 0.05}, false);
}

TEST(NradkernMpi, SameFilesAsTheSerialProgramForAnyProcessCount) {
  ictest::ScratchDir dir;
  write_mpi_case();
  // The file lists 10 = 3N modes: the six rigid-body lines are skipped.
  const int nt = 4;
  const std::vector<std::string> keys = {"dsfile = ds.dat", "coulfile = nac.dat", "ftfile = ft.dat",
                                         "tmax = 40",       "dt = 10",            "temp = 200"};
  write_text("ctl", ictest::ic_section(keys));
  ASSERT_EQ(run({NRADKERN_EXE, "ctl"}, "out.txt"), 0) << read_text("out.txt");
  const std::string ft = read_text("ft.dat"), log = read_text("log");
  // the conversion report heads the log, byte for byte (the same for every count)
  const std::string start = quask::test_support::conversion_report_start(keys);
  EXPECT_EQ(log.substr(0, start.size()), start);
  // Each process count must reproduce the serial ft.dat and log byte for byte.
  for (const int np : {1, 2, 3, nt + 3}) {
    SCOPED_TRACE(np);
    // ft.dat is emptied first, so a run that fails to write it cannot pass on the serial file's
    // contents.
    ictest::write_text("ft.dat", "");
    // run returns -1 if the 120 s limit ends the job.
    ASSERT_EQ(run({QUASK_MPIEXEC, "-np", std::to_string(np), NRADKERN_MPI_EXE, "ctl"}, "mpi.txt", 120),
              0)
        << read_text("mpi.txt");
    EXPECT_EQ(read_text("ft.dat"), ft);
    EXPECT_EQ(read_text("log"), log);
  }
}

TEST(NradkernMpi, DebugStampsComeOnceFromRankZero) {
  ictest::ScratchDir dir;
  write_mpi_case();
  write_text("ctl", ictest::ic_section({"dsfile = ds.dat", "coulfile = nac.dat", "ftfile = ft.dat",
                                        "tmax = 40", "dt = 10", "debug = .true."}));
  ASSERT_EQ(run({QUASK_MPIEXEC, "-np", "3", NRADKERN_MPI_EXE, "ctl"}, "mpi.txt", 120), 0)
      << read_text("mpi.txt");
  const std::vector<std::string> log = lines_of(read_text("log"));
  // This counts the lines that start with the Begin and End stamps. Three ranks must still yield
  // one of each.
  int begin = 0, end = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].rfind("Begin:  ", 0) == 0) ++begin;
    if (log[i].rfind("End:    ", 0) == 0) {
      ++end;
      EXPECT_EQ(i + 2, log.size());  // the last lines: the stamp and an empty line
    }
  }
  EXPECT_EQ(begin, 1);
  EXPECT_EQ(end, 1);
}

TEST(NradkernMpi, BadCouplingFileEndsTheJob) {
  ictest::ScratchDir dir;
  write_mpi_case();
  // The file lists four modes but gives only one coupling value.
  ictest::write_nac_new("nac.dat", 4, {0.3}, false);  // too few coupling lines
  write_text("ctl", ictest::ic_section({"dsfile = ds.dat", "coulfile = nac.dat", "ftfile = ft.dat",
                                        "tmax = 40", "dt = 10"}));
  const auto start = std::chrono::steady_clock::now();
  // A status of -1 would mean the 60 s limit ended the job, that is, the ranks did not all stop by
  // themselves.
  const int rc = run({QUASK_MPIEXEC, "-np", "3", NRADKERN_MPI_EXE, "ctl"}, "mpi.txt", 60);
  EXPECT_NE(rc, 0);
  EXPECT_NE(rc, -1) << "the job hung";
  // The job has to end well inside the time limit, not merely before the timeout stops it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(50));
  EXPECT_NE(read_text("mpi.txt").find("Error in reading coupling file, stop!"), std::string::npos)
      << read_text("mpi.txt");
  // The failed read must stop the job before any F(t) file is created.
  EXPECT_FALSE(ictest::exists("ft.dat"));
}

}  // namespace
