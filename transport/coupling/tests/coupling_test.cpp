// Gaussian log reading and ct-coupling on synthetic logs of our own.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gaussian_log.hpp"
#include "quask/errors.hpp"
#include "quask/fatal_message.hpp"
#include "quask/test_support.hpp"

namespace ts = quask::test_support;
namespace qc = quask::coupling;

namespace {

using Matrix = std::vector<std::vector<double>>;  // [row][column]

std::string fixed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10.5f", v);
  return buf;
}

// A log with the basis size, optionally the overlap lower triangle (D
// exponents) and the orbitals (column j of c is orbital j) in blocks of five.
std::string gaussian_log(int n, const Matrix* s, const std::vector<double>& e, const Matrix& c) {
  std::string t = " Entering Gaussian System\n #p b3lyp/6-31g* nosymm iop(3/33=1,5/33=2)\n";
  t += "    NBasis =" + std::string(n < 10 ? "     " : "    ") + std::to_string(n) +
       " RedAO= T  EigKep=  1.00D-06  NBsUse=    " + std::to_string(n) + "\n";
  if (s) {
    t += " *** Overlap ***\n";
    for (int jb = 1; jb <= n; jb += 5) {
      for (int k = jb; k <= std::min(n, jb + 4); ++k) t += "             " + std::to_string(k);
      t += "\n";
      for (int jj = jb; jj <= n; ++jj) {
        t += "      " + std::to_string(jj);
        for (int k = jb; k <= std::min(jj, jb + 4); ++k) {
          char buf[32];
          std::snprintf(buf, sizeof buf, "  %.6E", (*s)[jj - 1][k - 1]);
          std::string v = buf;
          v[v.find('E')] = 'D';
          t += v;
        }
        t += "\n";
      }
    }
    t += " *** Kinetic Energy ***\n";
  }
  t += " Alpha MOs:\n";
  for (int jb = 1; jb <= n; jb += 5) {
    const int je = std::min(n, jb + 4);
    t += "                      ";
    for (int k = jb; k <= je; ++k) t += "      " + std::to_string(k) + "   ";
    t += "\n Eigenvalues --      ";
    for (int k = jb; k <= je; ++k) t += fixed(e[k - 1]);
    t += "\n";
    for (int r = 1; r <= n; ++r) {
      char label[32];
      std::snprintf(label, sizeof label, "%4d 1   C  %-8s ", r, r % 2 ? "1S" : "2PX");
      t += label;
      for (int k = jb; k <= je; ++k) t += fixed(c[r - 1][k - 1]);
      t += "\n";
    }
  }
  return t + " Leave Link  401\n";
}

// The log text with its basis size n replaced by `count`.
std::string corrupted(std::string log, int n, const std::string& count) {
  const std::string printed = "NBasis =" + std::string(n < 10 ? "     " : "    ") + std::to_string(n);
  log.replace(log.find(printed), printed.size(), "NBasis = " + count);
  return log;
}

Matrix identity(int n) {
  Matrix m(n, std::vector<double>(n, 0.0));
  for (int i = 0; i < n; ++i) m[i][i] = 1.0;
  return m;
}

// Two molecules of two basis functions each; the dimer orbitals are the
// unit matrix, so the Fock matrix is F(i,j) = S(i,j) e(j).
struct PairFolder {
  ts::TempDir dir{"quask-coupling"};
  Matrix s = {{1, 0.2, 0.1, 0.05}, {0.2, 1, 0.03, 0.02}, {0.1, 0.03, 1, 0.25},
              {0.05, 0.02, 0.25, 1}};
  PairFolder() {
    dir.write("2mol.log", gaussian_log(4, &s, {-0.30, -0.25, -0.28, -0.20}, identity(4)));
    dir.write("mol1.log", gaussian_log(2, nullptr, {-0.3, 0.1}, {{0.8, 0.1}, {0.6, 0.9}}));
    dir.write("mol2.log", gaussian_log(2, nullptr, {-0.2, 0.2}, {{-0.3, 0.6}, {0.5, -0.8}}));
    dir.write("H.inp", "    1\n    2\n");
  }
  ts::RunResult run(const std::string& input = "H.inp") const {
    return ts::run_with({.dir = dir.path(), .input = input}, {CT_COUPLING_EXE}, true);
  }
};

}  // namespace

TEST(Coupling, TransferIntegralOfTwoFragmentOrbitals) {
  // c1 = (0.8, 0.6, 0, 0), c2 = (0, 0, 0.6, -0.8): e1 = -0.3348,
  // e2 = -0.1712, j12 = -0.008144, s12 = 0.0172, so
  // (j12 - (e1 + e2) s12 / 2) / (1 - s12^2) * 27211.6 = -103.2278 meV.
  PairFolder p;
  const ts::RunResult r = p.run();
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "  -103.228 meV\n");
  EXPECT_EQ(r.err, "");
}

TEST(Coupling, MissingLogsSingularOrbitalsAndBadInput) {
  struct Case {
    const char* file;  // replaced (nullptr: none)
    std::string text;  // new content; empty: removed
    std::string input;
    std::string expect;
  };
  Matrix singular = identity(4);
  singular[3] = singular[2];
  PairFolder ref;
  const std::vector<Case> cases = {
      {"2mol.log", "", "    1\n    2\n", "***** FILE2mol.log NOT FOUND! *****"},
      {"mol2.log", "", "    1\n    2\n", "***** FILEmol2.log NOT FOUND! *****"},
      {"2mol.log", gaussian_log(4, &ref.s, {-0.3, -0.25, -0.28, -0.2}, singular), "    1\n    2\n",
       "singular"},
      {nullptr, "", "    1    2\n", "orbital number of molecule 2"},
      {nullptr, "", "    3\n    2\n", "orbital 3 of molecule 1 is not among the 2"},
      {"mol1.log", " no basis here\n", "    1\n    2\n", "NBasis"},
      {"2mol.log", gaussian_log(4, nullptr, {-0.3, -0.25, -0.28, -0.2}, identity(4)),
       "    1\n    2\n", "Overlap"},
      // A corrupted basis size sizes no table.
      {"2mol.log", corrupted(ref.dir.read("2mol.log"), 4, "15000"), "    1\n    2\n",
       "2mol.log line 3: NBasis = 15000 is more basis functions than the log's"},
      {"mol2.log", corrupted(ref.dir.read("mol2.log"), 2, "2000000000"), "    1\n    2\n",
       "mol2.log line 3: NBasis = 2000000000 is more basis functions than the log's"},
  };
  for (const Case& c : cases) {
    PairFolder p;
    if (c.file) {
      if (c.text.empty())
        std::remove(p.dir.file(c.file).c_str());
      else
        p.dir.write(c.file, c.text);
    }
    p.dir.write("in.inp", c.input);
    const ts::RunResult r = p.run("in.inp");
    EXPECT_NE(r.status, 0) << c.expect;
    EXPECT_NE((r.out + r.err).find(c.expect), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.out.find(" meV"), std::string::npos) << c.expect;
  }
}

TEST(GaussianLogReading, BlocksOfFiveAndTheFieldRules) {
  ts::TempDir dir("quask-glog");
  // Six functions: a second block of one column.
  Matrix s(6, std::vector<double>(6));
  Matrix c(6, std::vector<double>(6));
  std::vector<double> e(6);
  for (int i = 0; i < 6; ++i) {
    e[i] = -10.25 + i;
    for (int j = 0; j < 6; ++j) {
      s[i][j] = (i == j) ? 1.0 : 0.01 * (i + j + 2);
      c[i][j] = 0.1 * (i + 1) - 0.01 * (j + 1);
    }
  }
  std::string text = gaussian_log(6, &s, e, c);
  // A later printout is never read.
  text += " Alpha MOs:\n garbage\n";
  dir.write("6.log", text);
  qc::GaussianLog log(dir.file("6.log"));
  ASSERT_TRUE(log.is_open());
  ASSERT_EQ(log.read_nbasis(), 6);
  log.find_marker(qc::overlap_marker);
  const std::vector<double> a = log.read_lowtri(6);
  std::vector<double> ee, cc;
  log.find_marker(qc::orbitals_marker);
  log.read_mo1(6, ee, cc);
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(ee[i], e[i]);
    for (int j = 0; j < 6; ++j) {
      EXPECT_NEAR(a[i + 6 * j], s[i][j], 1e-12) << i << "," << j;
      EXPECT_NEAR(cc[i + 6 * j], c[i][j], 1e-12) << i << "," << j;
    }
  }

  // The basis size is the integer after "=", wherever it stands. Its
  // orbital printout, 200 blocks of 1002 records, must fit the log: one
  // line end less than 200400 records need (the last without its line end)
  // is a corrupted count.
  const std::string nbasis = "    NBasis =      1000 RedAO= T\n";
  for (const std::size_t ends : {std::size_t{200400 - 1 - 32}, std::size_t{200400 - 2 - 32}}) {
    dir.write("nb.log", nbasis + std::string(ends, '\n'));
    qc::GaussianLog nb(dir.file("nb.log"));
    if (ends == 200400 - 1 - 32) {
      EXPECT_EQ(nb.read_nbasis(), 1000);
    } else {
      EXPECT_EQ(quask::test_support::fatal_message([&] { nb.read_nbasis(); }),
                " Error: " + dir.file("nb.log") + " line 1: NBasis = 1000 is more basis functions than the "
                "log's 200398 bytes can hold (their orbital printout alone takes 200400 lines)");
    }
  }

  // A block whose header is not its orbital numbers is refused.
  std::string shifted = gaussian_log(2, nullptr, {-0.3, 0.1}, identity(2));
  shifted.replace(shifted.find("      1         2   "), 20, "      2         3   ");
  dir.write("bad.log", shifted);
  qc::GaussianLog bad(dir.file("bad.log"));
  bad.read_nbasis();
  bad.find_marker(qc::orbitals_marker);
  EXPECT_THROW(bad.read_mo1(2, ee, cc), quask::Fatal);

  struct Field {
    const char* text;
    double value;
  };
  for (const Field& f : {Field{"  -10.25  ", -10.25}, Field{"          ", 0.0},
                         Field{"   1234567", 12.34567}, Field{" 1.5E+01  ", 15.0},
                         Field{" -2 5.0   ", -25.0}}) {
    double v = -1.0;
    ASSERT_TRUE(qc::read_f_field(f.text, 5, v)) << f.text;
    EXPECT_DOUBLE_EQ(v, f.value) << f.text;
  }
  double v = 0.0;
  EXPECT_FALSE(qc::read_f_field("  abc     ", 5, v));
}

// The logs must be regular files (a FIFO would block the run, a link to
// /dev/zero would be read without end), and the result line is never
// written into one of them.
TEST(Coupling, LogsMustBeRegularFilesAndNeverTheOutput) {
  {
    PairFolder p;
    std::remove(p.dir.file("2mol.log").c_str());
    ASSERT_EQ(::mkfifo(p.dir.file("2mol.log").c_str(), 0600), 0);
    const ts::RunResult r = p.run();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find(" Error: the Gaussian log 2mol.log is not a regular file"), std::string::npos) << r.out;
  }
  {
    PairFolder p;
    std::remove(p.dir.file("mol1.log").c_str());
    ASSERT_EQ(::symlink("/dev/zero", p.dir.file("mol1.log").c_str()), 0);
    const ts::RunResult r = p.run();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find(" Error: the Gaussian log mol1.log is not a regular file"), std::string::npos) << r.out;
  }
  for (const char* log : {"2mol.log", "mol2.log"}) {
    PairFolder p;
    const std::string before = p.dir.read(log);
    const std::string command = std::string("exec ") + CT_COUPLING_EXE + " < H.inp >> " + log;
    const ts::RunResult r = ts::run_in(p.dir.path(), {"/bin/sh", "-c", command}, true);
    EXPECT_NE(r.status, 0) << log;
    EXPECT_NE(r.err.find(std::string(" Error: standard output is the input ") + log), std::string::npos) << r.err;
    EXPECT_EQ(p.dir.read(log), before) << log;
  }
}

// Orbital blocks with two header records (orbital numbers, then a second
// line such as the symmetries) ahead of the energies.
TEST(GaussianLogReading, OrbitalBlocksWithTwoHeaderRecords) {
  ts::TempDir dir("quask-glog2");
  Matrix c(6, std::vector<double>(6));
  std::vector<double> e(6);
  for (int i = 0; i < 6; ++i) {
    e[i] = -10.25 + i;
    for (int j = 0; j < 6; ++j) c[i][j] = 0.1 * (i + 1) - 0.01 * (j + 1);
  }
  // Inserts `second` before every energy record of the one-header layout.
  auto two_headers = [](std::string t, const std::string& second) {
    for (std::size_t at = t.find("\n Eigenvalues --"); at != std::string::npos;
         at = t.find("\n Eigenvalues --", at + second.size() + 2)) {
      t.insert(at + 1, second + "\n");
    }
    return t;
  };
  const std::string plain = gaussian_log(6, nullptr, e, c);
  const std::string symmetries = "                        (A)--O     (A)--O     (A)--V";
  struct Case {
    const char* what;
    std::string text;
    bool two;  // read_mo (true) or read_mo1
    bool ok;
  };
  const Case cases[] = {
      {"two headers, read_mo", two_headers(plain, symmetries), true, true},
      {"blank record between the headers", two_headers(plain, "\n" + symmetries), true, true},
      {"two headers, read_mo1", two_headers(plain, symmetries), false, false},
      {"one header, read_mo", plain, true, false},
      {"numbers shifted", two_headers(std::string(plain).replace(plain.find("      1         2   "),
                                                                   20, "      2         3   "),
                                      symmetries),
       true, false},
      {"ends inside the second block", two_headers(plain, symmetries).substr(0, plain.size() - 120),
       true, false},
  };
  for (const Case& cs : cases) {
    dir.write("mo.log", cs.text);
    qc::GaussianLog log(dir.file("mo.log"));
    ASSERT_EQ(log.read_nbasis(), 6) << cs.what;
    log.find_marker(qc::orbitals_marker);
    std::vector<double> ee, cc;
    if (!cs.ok) {
      EXPECT_THROW(cs.two ? log.read_mo(6, ee, cc) : log.read_mo1(6, ee, cc), quask::Fatal)
          << cs.what;
      continue;
    }
    log.read_mo(6, ee, cc);
    for (int i = 0; i < 6; ++i) {
      EXPECT_DOUBLE_EQ(ee[i], e[i]) << cs.what;
      for (int j = 0; j < 6; ++j) EXPECT_NEAR(cc[i + 6 * j], c[i][j], 1e-12) << cs.what;
    }
  }
}
