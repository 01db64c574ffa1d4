// Coupling-file and dipole-file readers on synthetic files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "quask/coupling_fixture.hpp"
#include "quask/errors.hpp"
#include "quask/tvcf/core/getdpl.hpp"
#include "quask/tvcf/core/orthogonality.hpp"
#include "quask/tvcf/core/readdushin.hpp"
#include "quask/units.hpp"

namespace qt = quask::tvcf;
namespace fx = quask::testing;

namespace {

// Each test gets its own temporary directory. The helpers write coupling files into it, read them
// with readdushinout into a string log, and turn a quask::Fatal into its message.
class Reader : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.file(name); }

  qt::inputfile settings(const std::string& file) const {
    qt::inputfile in;
    qt::init(in);
    in.dsfile = path(file);
    // With nt = 4, the reader sizes sqrtdone_emi to nt + 1 = 5 entries.
    in.nt = 4;
    return in;
  }
  // Reads the file and returns the log text.
  std::string read(qt::inputfile& in, qt::dushindata& r,
                   const qt::ReadDushinOptions& opt = {}) const {
    // The log goes to a string stream so that tests can compare its text byte for byte.
    std::ostringstream log;
    qt::readdushinout(in, r, log, opt);
    return log.str();
  }
  // in is taken by value, so a case's settings never reach the caller. A read that does not throw
  // returns "(no error)", so an expected message then fails visibly.
  std::string fatal_message(qt::inputfile in) const {
    qt::dushindata r;
    try {
      read(in, r);
    } catch (const quask::Fatal& f) {
      return f.what();
    }
    return "(no error)";
  }

  quask::test_support::TempDir dir_{"optcore_reader"};
};

// Three modes whose frequencies and displacements differ between the states. The zero d1 of mode 3
// gives a row of zeros in the D1 table.
fx::CouplingModel three_modes() {
  fx::CouplingModel m;
  m.freq1 = {1000, 2000, 500};
  m.d1 = {1.0, -2.0, 0.0};
  m.freq2 = {1100, 1900, 600};
  m.d2 = {0.5, 0.25, -0.5};
  return m;
}

}  // namespace

// Huang-Rhys factor = ω·d²/2 with ω in atomic units. For mode 2 that is (2000/219474.63)·4/2 =
// 0.0182253, and its reorganization energy is 0.0182253·2000 = 36.45 cm-1. Rows are listed in
// descending order of that energy. ead = 0.05 au is 10973.73 cm-1. E0-0 adds DE0-0 = 1800 − 1750 =
// 50. Vertical energy 1 adds reorganization energy 2, and vertical energy 2 subtracts
// reorganization energy 1.
TEST_F(Reader, ModeTablesAndEnergiesByteExact) {
  fx::write_coupling_file(path("m.dat"), three_modes());
  qt::inputfile in = settings("m.dat");
  in.ead = 0.05;
  qt::dushindata r;
  const std::string log = read(in, r);
  const std::string expected =
      " Calculate D1:\n"
      "     imode          Freq(cm-1)             D(a.u.)          Huang_Rhys  Reog. Energy(cm-1)\n"
      "         2        2000.0000000          -2.0000000           0.0182253          36.4506821\n"
      "         1        1000.0000000           1.0000000           0.0022782           2.2781676\n"
      "         3         500.0000000           0.0000000           0.0000000           0.0000000\n"
      " Total number is :         3\n"
      " Calculate D2:\n"
      "         3         600.0000000          -0.5000000           0.0003417           0.2050351\n"
      "         1        1100.0000000           0.5000000           0.0006265           0.6891457\n"
      "         2        1900.0000000           0.2500000           0.0002705           0.5140116\n"
      " Total number is :         3\n"
      "   1      1.0000000      0.5000000      1.5000000      1.0000000\n"
      "   2     -2.0000000      0.2500000     -1.7500000      1.0000000\n"
      "   3      0.0000000     -0.5000000     -0.5000000      1.0000000\n"
      " Adiabatic Energy             is:       10973.73154 cm-1\n"
      "\n"
      " Zero point energy of state 1 is:        1750.00000 cm-1\n"
      "\n"
      " Zero point energy of state 2 is:        1800.00000 cm-1\n"
      "\n"
      " E0-0                         is:       11023.73154 cm-1\n"
      "\n"
      " DE0-0                        is:          50.00000 cm-1\n"
      "\n"
      " Reorganiztion Energy 1       is:          38.72885 cm-1\n"
      "\n"
      " Reorganiztion Energy 2       is:           1.40819 cm-1\n"
      "\n"
      " Vertical Energy      1       is:       10975.13973 cm-1\n"
      "\n"
      " Vertical Energy      2       is:       10935.00269 cm-1\n";
  EXPECT_EQ(log, expected);
  // n3 is 3 × 3 = 9 for three modes.
  EXPECT_EQ(in.n3, 9);
  EXPECT_EQ(r.nmode, 3);
  EXPECT_EQ(r.sym_order[0], 1);  // 7 in the file, less 6
  EXPECT_EQ(r.sqrtdone_emi.size(), 5u);
  EXPECT_NEAR(r.de00 * quask::units::au2cm, 50.0, 1e-9);
}

TEST_F(Reader, RigidBodyModesAndDuschinskyBlocks) {
  // 3N = 12: with n3all false the six rigid-body records and rows/columns
  // 1-6 are dropped; with n3all true everything is kept. Rows are written
  // over several lines.
  fx::CouplingModel m;
  // Both states share frequencies and displacements here, so only the block handling changes
  // between the two reads.
  m.freq1 = {300, 600, 900, 1200, 1500, 1800};
  m.freq2 = m.freq1;
  m.d1 = {1, 2, 3, 4, 5, 6};
  m.d2 = m.d1;
  m.s1 = fx::rotation_matrix(6, 0.3);
  m.s2 = fx::transpose(m.s1, 6);
  m.values_per_line = 4;
  fx::write_coupling_file(path("m.dat"), m);
  qt::inputfile in = settings("m.dat");
  qt::dushindata r;
  read(in, r);
  ASSERT_EQ(r.nmode, 6);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(r.sym_order[i - 1], i);
    for (int j = 1; j <= 6; ++j) {
      // The fixture matrices are indexed row by row, while qt::at is addressed by (row, column).
      // s2 was written as the transpose of s1, so it reads back as s1 with i and j exchanged.
      EXPECT_EQ(qt::at(r.s1, 6, i, j), m.s1[(i - 1) * 6 + (j - 1)]);
      EXPECT_EQ(qt::at(r.s2, 6, i, j), m.s1[(j - 1) * 6 + (i - 1)]);
    }
  }
  // A file that holds only real vibrations, read with n3all: 3 header
  // lines skipped, indices and blocks kept whole.
  m.all3n = true;
  fx::write_coupling_file(path("all.dat"), m);
  qt::inputfile all = settings("all.dat");
  all.n3all = true;
  qt::dushindata ra;
  read(all, ra);
  ASSERT_EQ(ra.nmode, 6);
  EXPECT_EQ(all.n3, 6);
  EXPECT_EQ(ra.sym_order[5], 6);
  EXPECT_EQ(ra.s1, r.s1);
  EXPECT_EQ(ra.d1, r.d1);
}

TEST_F(Reader, ThresholdsEqualisingAndScaling) {
  fx::write_coupling_file(path("m.dat"), three_modes());
  {  // |d1| equal to dmin(1) is kept, just below is zeroed (lam too, hr not).
    // dmin[0] = 1.0 equals |d1[0]|, so that entry is kept. dmin[1] = 0.3 removes d2[1] = 0.25 but
    // keeps ±0.5, so two entries are counted.
    qt::inputfile in = settings("m.dat");
    in.dmin[0] = 1.0;
    in.dmin[1] = 0.3;
    qt::dushindata r;
    const std::string log = read(in, r);
    EXPECT_EQ(r.d1[0], 1.0);
    EXPECT_EQ(r.d2[1], 0.0);
    EXPECT_EQ(r.lam2[1], 0.0);
    // The Huang-Rhys factors of state 2 start at offset nmode = 3 and are not zeroed with d2.
    EXPECT_GT(r.hr[3 + 1], 0.0);
    EXPECT_NE(log.find(" Total number is :         2\n"), std::string::npos);
  }
  {  // samefreq with the mean, dd = 1 with samed and samemode 2, scales.
    // Displacements come from state 1 and are scaled by dscale 2, so (1, −2, 0) becomes (2, −4, 0)
    // in d1, d2 and d. Frequencies come from state 2 and are scaled by freqscale: 1100 × 0.5 = 550
    // in both states.
    qt::inputfile in = settings("m.dat");
    in.samefreq = true;
    in.samed = true;
    in.samemode = 2;
    in.dd = 1;
    in.dscale = 2.0;
    in.freqscale = 0.5;
    qt::dushindata r;
    read(in, r);
    EXPECT_EQ(r.d1, r.d2);
    EXPECT_EQ(r.d1[1], -4.0);
    EXPECT_DOUBLE_EQ(r.omegag[0] * quask::units::au2cm, 550.0);  // state 2 frequency, halved
    EXPECT_EQ(r.omegag, r.omegae);
    EXPECT_EQ(r.d, (std::vector<double>{2.0, -4.0, 0.0}));
  }
  {  // mean frequencies; ISC scalemode 1 scales state 1 only.
    qt::inputfile in = settings("m.dat");
    in.samefreq = true;
    in.samemode = 3;
    qt::dushindata r;
    read(in, r);
    // samemode 3 takes the mean of the two states: (1000 + 1100) / 2 = 1050.
    EXPECT_DOUBLE_EQ(r.omegae[0] * quask::units::au2cm, 1050.0);
    qt::inputfile isc = settings("m.dat");
    isc.freqscale = 0.9;
    qt::dushindata ri;
    // With scalemode 1, freqscale 0.9 turns 1000 into 900 in state 1 and leaves 1100 in state 2.
    read(isc, ri, qt::ReadDushinOptions{.scalemode = 1});
    EXPECT_DOUBLE_EQ(ri.omegag[0] * quask::units::au2cm, 900.0);
    EXPECT_DOUBLE_EQ(ri.omegae[0] * quask::units::au2cm, 1100.0);
  }
  {  // A negative frequency is used positive; the mode mask.
    fx::CouplingModel m = three_modes();
    m.freq1[2] = -500;
    fx::write_coupling_file(path("neg.dat"), m);
    qt::inputfile in = settings("neg.dat");
    in.mode = 2;
    qt::dushindata r;
    read(in, r);
    EXPECT_GT(r.omegag[2], 0.0);
    // mode = 2 sets a mask of 3n = 9 entries, of which only the fifth is 1.
    EXPECT_EQ(r.iscal, (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0}));
  }
}

TEST_F(Reader, BrokenFilesAreRefusedWithTheirMessage) {
  fx::write_coupling_file(path("ok.dat"), three_modes());
  fx::CouplingModel nodush = three_modes();
  nodush.write_dushin = false;
  fx::write_coupling_file(path("nodush.dat"), nodush);
  // A count of 6 leaves no vibration once the six rigid-body records are dropped. The other two
  // files lack the count phrase and the output section.
  fx::write_text(path("nomodes.dat"), "      6 num of modes\n  BEGIN_OUTPUT_1\n");
  fx::write_text(path("nocount.dat"), "no mode count here\n");
  fx::write_text(path("nosection.dat"), "      9 num of modes\n");
  std::string text = fx::read_text(path("ok.dat"));
  // One digit becomes 'x' and the field keeps its 22 characters, so only the parse of that number
  // fails.
  text.replace(text.find("1.0000000000000000E+03"), 22, "1.0x00000000000000E+03");
  fx::write_text(path("badnum.dat"), text);
  const std::string full = fx::read_text(path("ok.dat"));
  // The file stops 40 characters after the first Duschinsky marker, so its block ends early.
  fx::write_text(path("short.dat"), full.substr(0, full.find("BEGIN_DUSH_DATA_1") + 40));

  struct Case {
    std::string file;
    int mode;
    bool dushin;
    std::string message;
  };
  // With 3 modes the accepted mode range is 0..3n−6 = 0..3, so both 4 and −1 are refused.
  const Case cases[] = {
      {"nocount.dat", 0, true, " Can not find 'num of modes' in dushin file!"},
      {"ok.dat", 4, true, " mode should be 0,1,...,3n-6 ! Stop!"},
      {"ok.dat", -1, true, " mode should be 0,1,...,3n-6 ! Stop!"},
      {"nosection.dat", 0, true, " Can not find 'BEGIN_OUTPUT_1' in dushin file!"},
      {"nodush.dat", 0, true, " Can not find 'BEGIN_DUSH_DATA_1' in dushin file!"},
      {"nomodes.dat", 0, true, " No vibrational modes in dushin file"},
      {"missing.dat", 0, true, " Can not open the dushin file"},
      {"badnum.dat", 0, true, " Error reading the dushin file"},
      {"short.dat", 0, true, " Error reading the dushin file"},
  };
  for (const auto& c : cases) {
    qt::inputfile in = settings(c.file);
    in.mode = c.mode;
    in.dushin = c.dushin;
    const std::string msg = fatal_message(in);
    // Only the start of each message is compared, because the reader may append more text.
    EXPECT_EQ(msg.substr(0, c.message.size()), c.message) << c.file << ": " << msg;
  }
  // Without dushin the blocks are not looked for.
  qt::inputfile in = settings("nodush.dat");
  in.dushin = false;
  qt::dushindata r;
  EXPECT_NO_THROW(read(in, r));
  EXPECT_EQ(r.s1, qt::identity_matrix(3));
}

TEST_F(Reader, DipoleTermsFollowTheSymmetryIndex) {
  fx::CouplingModel m = three_modes();
  // Indices 9, 8, 7 less 6 become 3, 2, 1.
  m.sym1 = {9, 8, 7};  // reverse order: the first derivative record is mode 3's
  m.s1 = fx::rotation_matrix(3, 0.4);
  m.s2 = fx::transpose(m.s1, 3);
  fx::write_coupling_file(path("m.dat"), m);
  const double mu[3] = {1.0, 2.0, 0.5};
  fx::write_dipole_file(path("dip.dat"), mu, {{0.1, 0.0, 0.0}, {0.0, 0.2, 0.0}, {0.0, 0.0, 0.3}});
  qt::inputfile in = settings("m.dat");
  in.herz = true;
  in.ddplfile = path("dip.dat");
  qt::dushindata r;
  read(in, r);
  qt::getdpl(in, r);
  // mu0 is the squared length of the transition dipole: 1² + 2² + 0.5² = 5.25.
  EXPECT_DOUBLE_EQ(r.mu0, 5.25);
  EXPECT_EQ(r.mub0, r.mu0);
  // a(:, 3) = record 1 = (0.1, 0, 0): mu1(3) = 0.1; a(:, 1) = (0, 0, 0.3).
  EXPECT_DOUBLE_EQ(r.mu1[2], 0.1);
  // mu1(1) is the dipole dotted with a(:, 1) = (0, 0, 0.3), giving 0.5 × 0.3 = 0.15. mu2(1,1) is
  // 0.3² = 0.09.
  EXPECT_DOUBLE_EQ(r.mu1[0], 0.15);
  EXPECT_DOUBLE_EQ(r.mu2[0], 0.09);
  EXPECT_EQ(r.mua1, r.mu1);
  // b = s2 a: mub2 is symmetric and differs from mua2 when s2 is not I.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_DOUBLE_EQ(qt::at(r.mub2, 3, i, j), qt::at(r.mub2, 3, j, i));
  EXPECT_NE(r.mub2, r.mua2);

  // An index outside 1..nmode names the dipole file.
  m.sym1 = {7, 8, 10};
  fx::write_coupling_file(path("bad.dat"), m);
  qt::inputfile bad = settings("bad.dat");
  bad.herz = true;
  bad.ddplfile = path("dip.dat");
  qt::dushindata rb;
  read(bad, rb);
  try {
    qt::getdpl(bad, rb);
    ADD_FAILURE() << "no error";
  } catch (const quask::Fatal& f) {
    EXPECT_NE(std::string(f.what()).find("dip.dat"), std::string::npos);
  }
}

namespace {

// The log without its warning lines.
std::string without_warnings(const std::string& log) {
  std::istringstream is(log);
  std::string out, line;
  while (std::getline(is, line)) {
    // rfind with position 0 tests only whether the line starts with " Warning:".
    if (line.rfind(" Warning:", 0) != 0) out += line + "\n";
  }
  return out;
}

}  // namespace

// A matrix from two sets of normal modes is often a little off orthogonal:
// the reader says so once per matrix, on the log and on standard error,
// with max |S^T S - I| and |det S|, and reads the file as before.
TEST_F(Reader, DuschinskyMatrixOffOrthogonalIsReported) {
  struct Case {
    // S1 = 1.001 R makes SᵀS = 1.002001 I, a deviation of 2.001E-03, and 1.001⁴ = 1.004006 for 4 ×
    // 4. For S2, 0.99² gives 1.990E-02 and 0.99⁴ = 0.960596.
    double scale1, scale2;  // S1 = scale1 * R, S2 = scale2 * R^T
    const char* s1_line;    // expected warning text for S1 (empty: none)
    const char* s2_line;
  };
  const Case cases[] = {
      {1.0, 1.0, "", ""},
      {1.001, 1.0, "S1 is not orthogonal (max |S^T S - I| = 2.001E-03, |det S| = 1.004006)", ""},
      {1.0, 0.99, "", "S2 is not orthogonal (max |S^T S - I| = 1.990E-02, |det S| = 0.960596)"},
      {1.0 + 4e-7, 1.0, "", ""},  // within the tolerance (8e-7)
  };
  // Four modes, so each block has the 16 entries checked below.
  const fx::CouplingModel rotated = fx::make_model(4, 400, 1600, 1.0, 0.3);
  fx::write_coupling_file(path("orthogonal.dat"), rotated);
  qt::inputfile in0 = settings("orthogonal.dat");
  qt::dushindata r0;
  // log0 is the log of the unscaled file, used as the reference for every case.
  const std::string log0 = read(in0, r0);
  for (const Case& c : cases) {
    fx::CouplingModel m = rotated;
    for (double& x : m.s1) x *= c.scale1;
    for (double& x : m.s2) x *= c.scale2;
    fx::write_coupling_file(path("m.dat"), m);
    qt::inputfile in = settings("m.dat");
    qt::dushindata r;
    // Standard error is captured so that each warned matrix can be counted as exactly one line
    // there.
    quask::test_support::CaptureStderr err;
    const std::string log = read(in, r);
    int expected_lines = 0;
    for (const char* want : {c.s1_line, c.s2_line}) {
      if (*want == 0) continue;
      ++expected_lines;
      const std::string line = std::string(" Warning: the Duschinsky matrix ") + want +
                               "; the correlation functions assume an orthogonal matrix, so"
                               " intensities are uncertain by about that much and depend on the"
                               " Duschinsky convention (sd_type)\n";
      EXPECT_NE(log.find(line), std::string::npos) << c.scale1 << ' ' << c.scale2 << '\n' << log;
      EXPECT_NE(err.text().find(line), std::string::npos) << err.text();
    }
    EXPECT_EQ(quask::test_support::split_lines(err.text()).size(),
              static_cast<std::size_t>(expected_lines))
        << err.text();
    // Everything else on the log, and the record, as without the check.
    EXPECT_EQ(without_warnings(log), log0);
    for (int k = 0; k < 16; ++k) {
      EXPECT_DOUBLE_EQ(r.s1[k], c.scale1 * r0.s1[k]);
      EXPECT_DOUBLE_EQ(r.s2[k], c.scale2 * r0.s2[k]);
    }
  }
}

TEST(Orthogonality, FiguresOfRotationsScaledAndSingularMatrices) {
  const std::vector<double> rot = fx::rotation_matrix(3, 0.7);
  const qt::orthogonality o = qt::measure_orthogonality(rot, 3);
  EXPECT_LT(o.max_deviation, 1e-12);
  EXPECT_NEAR(o.abs_det, 1.0, 1e-12);

  std::vector<double> reflected = rot;
  // Negating three entries that all share one column or one row flips the sign of the determinant
  // and keeps the matrix orthogonal, so abs_det stays 1.
  for (int r = 0; r < 3; ++r) reflected[static_cast<std::size_t>(r)] *= -1.0;  // det -1
  EXPECT_NEAR(qt::measure_orthogonality(reflected, 3).abs_det, 1.0, 1e-12);

  // diag(1, 0, 1) has SᵀS − I = −1 in the middle, so the deviation is 1 and the determinant is 0.
  const std::vector<double> singular = {1, 0, 0, 0, 0, 0, 0, 0, 1};
  const qt::orthogonality os = qt::measure_orthogonality(singular, 3);
  EXPECT_DOUBLE_EQ(os.max_deviation, 1.0);
  EXPECT_DOUBLE_EQ(os.abs_det, 0.0);

  // A matrix that cannot be measured is reported, not passed over.
  std::vector<double> broken = rot;
  // A NaN entry must still produce the warning, with the same text on both streams.
  broken[4] = std::nan("");
  std::ostringstream log, err;
  qt::warn_if_not_orthogonal("S1", broken, 3, "sd_type", log, err);
  EXPECT_NE(log.str().find("S1 is not orthogonal"), std::string::npos);
  EXPECT_EQ(log.str(), err.str());
}

// A NaN or infinity in a data file is refused where it is read, naming the
// file and its line; a device or FIFO is refused before it is read.
TEST_F(Reader, NonFiniteNumbersAndIrregularFilesAreRefused) {
  fx::CouplingModel m = three_modes();
  m.s1 = fx::rotation_matrix(3, 0.4);
  m.s2 = fx::transpose(m.s1, 3);
  fx::write_coupling_file(path("ok.dat"), m);
  const std::string ok = fx::read_text(path("ok.dat"));
  // The line number is 1 plus the count of newlines before the offset, which gives 1-based
  // numbering.
  auto line_of = [](const std::string& text, std::size_t at) {
    return 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
  };
  struct Case {
    std::string what;       // the number replaced
    std::string by;         // its replacement
    std::size_t after = 0;  // search from this marker on
    const char* marker = nullptr;
  };
  const Case cases[] = {
      {"1.0000000000000000E+03", "                   NaN"},
      {"1.0000000000000000E+03", "              Infinity"},
      {"1.1000000000000000E+03", "                 -Inf"},
  };
  for (const Case& c : cases) {
    std::string text = ok;
    // With no marker the search starts at the top, so the first occurrence is replaced. That is
    // the state 1 frequency 1000 in the first two cases.
    const std::size_t from = c.marker ? text.find(c.marker) : 0;
    const std::size_t at = text.find(c.what, from);
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.what.size(), c.by);
    fx::write_text(path("bad.dat"), text);
    const std::string msg = fatal_message(settings("bad.dat"));
    EXPECT_EQ(msg, " Error: line " + std::to_string(line_of(text, at)) + " of the dushin file " +
                       path("bad.dat") + " holds a number that is not finite")
        << c.by;
  }
  {  // a Duschinsky row runs over two lines
    std::string text = ok;
    const std::size_t at = text.find("E+00", text.find("BEGIN_DUSH_DATA_2"));
    // E+999 overflows a double. The message names the row, the block and the line on which the row
    // ends.
    text.replace(at, 4, "E+999");
    fx::write_text(path("bad.dat"), text);
    const std::string msg = fatal_message(settings("bad.dat"));
    EXPECT_EQ(msg.rfind(" Error: row 1 of BEGIN_DUSH_DATA_2 (ending on line ", 0), 0u) << msg;
    EXPECT_NE(msg.find("holds a number that is not finite"), std::string::npos) << msg;
  }
  // A zero or negative freqscale is refused before any mode is scaled.
  for (double scale : {-2.0, 0.0}) {  // every family scales its frequencies here
    qt::inputfile in = settings("ok.dat");
    in.freqscale = scale;
    EXPECT_EQ(fatal_message(in), " Error: the frequency scale freqscale must be positive, stop!");
  }
  qt::inputfile device = settings("x");
  // /dev/zero is refused by its file type, before any read.
  device.dsfile = "/dev/zero";
  EXPECT_EQ(fatal_message(device), " Error: the dushin file /dev/zero is not a regular file");

  // the dipole file: its transition dipole and a derivative record
  const double mu[3] = {1.0, 2.0, 0.5};
  for (int bad_line : {1, 3}) {
    fx::write_dipole_file(path("dip.dat"), mu,
                          {{0.1, 0.0, 0.0}, {0.0, 0.2, 0.0}, {0.0, 0.0, 0.3}});
    auto lines = quask::test_support::read_lines(path("dip.dat"));
    auto w = quask::test_support::words(lines[static_cast<std::size_t>(bad_line - 1)]);
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      text += (k == static_cast<std::size_t>(bad_line - 1) ? w[0] + " 0.0 nan 0.0" : lines[k]) + "\n";
    }
    fx::write_text(path("dip.dat"), text);
    qt::inputfile in = settings("ok.dat");
    in.herz = true;
    in.ddplfile = path("dip.dat");
    qt::dushindata r;
    // The coupling file is read without error, so the refusal must come from getdpl and name the
    // dipole file and its line.
    read(in, r);
    try {
      qt::getdpl(in, r);
      ADD_FAILURE() << "no error";
    } catch (const quask::Fatal& f) {
      EXPECT_EQ(std::string(f.what()), " Error: line " + std::to_string(bad_line) +
                                           " of the dipole file " + path("dip.dat") +
                                           " holds a number that is not finite");
    }
  }
}
