// The output classifier, the coordinates encoded in names, and hess-closest.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "closest.hpp"
#include "qm_file_type.hpp"
#include "quask/test_support.hpp"

namespace quask::numfreq {
namespace {

using test_support::run_in;
using test_support::TempDir;

// The third item of the third line, "EM64L-G09RevD.01", holds the version after its dash.
const std::string gaussian_head =
    " Entering Gaussian System, Link 0=g09\n ******************************************\n"
    " Gaussian 09:  EM64L-G09RevD.01 24-Apr-2013\n";

// Every case reuses one file name, so each write replaces the last. Each case checks the kind,
// version and code, and the success of the same file.
TEST(QmFileType, KindsVersionsAndCodes) {
  TempDir d;
  struct Case {
    const char* name;
    std::string text;
    const char* kind;
    const char* version;
    int info;
    int success;
  };
  // In "chemshell first", the third item of " ChemShell 3.7 x" is the version "x", and ChemShell
  // wins over the Gaussian lines after it. In "crlf", the carriage returns are removed before the
  // version and the marker are read.
  const std::vector<Case> cases = {
      {"gaussian", gaussian_head + " Normal termination of Gaussian 09\n", "GAUSSIAN LOG", "G09RevD.01", 2, 0},
      {"gaussian unfinished", gaussian_head + " Error termination\n", "GAUSSIAN LOG", "G09RevD.01", 2, -1},
      {"no minus", " Entering Gaussian System\n *****************\n a b Y1.0\n", "GAUSSIAN LOG", "Y1.0", 2, -1},
      {"two minus", " Entering Gaussian System\n *****************\n a b A-B-C\n", "GAUSSIAN LOG", "B-C", 2, -1},
      {"no asterisks", " Entering Gaussian System\n", "GAUSSIAN LOG", "", -1, -1},
      {"chemshell first", " ChemShell 3.7 x\n" + gaussian_head, "CHEMSHELL", "x", 4, -1},
      {"fchk", "Number of atoms                            I                3\n", "GAUSSIAN FCHK", "UNKNOWN", -1, -1},
      {"fchk then vasp", "Number of atoms   I   3\n vasp.5.4.4 x\n", "VASP", "5.4.4", 3, -1},
      {"vasp finished", " vasp.5.4.4 x\n General timing and accounting\n", "VASP", "5.4.4", 3, 0},
      {"molpro", std::string(61, ' ') + "MOLPRO\n", "MOLPRO", "", 3, -1},
      {"molpro one column early", std::string(60, ' ') + "MOLPRO\n", "", "", -1, -1},
      {"turbomole", "   TURBOMOLE V6.5 (1234)\n", "TURBOMOLE", "6.5", 1, -1},
      {"turbomole letters", " TURBOMOLE V6.5b2\n", "TURBOMOLE", "6.5 2", 1, -1},
      {"collector", " NUMERICAL FREQUENCY\n VERSION 1.0\n", "NUMFORCE", "1.0", 3, -1},
      {"pwscf", " Program PWSCF v.6.1 starts\n", "PWOUT", "6.1", 3, -1},
      {"nwchem", " Northwest Computational Chemistry Package (NWChem) 6.8.1\n GA Statistics for process\n",
       "NWCHEM", "6.8.1", 0, 0},
      {"cif", "_cell_length_a 5\n", "CIF", "0", 0, -1},
      {"wien2k", std::string(10, ' ') + "POTENTIAL PARAMETERS\n", "WIEN2K_1", "0", 0, -1},
      {"wien2k spectra", "  bandindex: 1\n", "WIEN2K_spe", "0", 0, -1},
      {"beyond column 200", std::string(201, 'x') + "ChemShell\n", "", "", -1, -1},
      {"crlf", " Entering Gaussian System\r\n *****************\r\n a b X-Y1.0\r\n Normal termination\r\n",
       "GAUSSIAN LOG", "Y1.0", 2, 0},
  };
  for (const Case& c : cases) {
    d.write("f.out", c.text);
    const QmFileType t = qm_file_type(d.file("f.out"));
    EXPECT_EQ(t.file_type, c.kind) << c.name;
    EXPECT_EQ(t.version, c.version) << c.name;
    EXPECT_EQ(t.info, c.info) << c.name;
    EXPECT_EQ(qm_file_success(d.file("f.out")), c.success) << c.name;
  }
  // A file that does not exist gives -1 both for its kind and for its success.
  EXPECT_EQ(qm_file_type(d.file("none")).info, -1);
  EXPECT_EQ(qm_file_success(d.file("none")), -1);
}

TEST(FilenameXyz, ParsesOneOrThreeSignedFields) {
  struct Case {
    const char* name;
    std::array<double, 3> x;
  };
  // Names with three signed fields of equal width or one signed field are parsed after the folder
  // and extension are dropped. Names without such fields still succeed and give zeros; x starts at
  // 9 to show that the zeros are written.
  for (const Case& c : {Case{"p+0.10-0.20+0.30", {0.1, -0.2, 0.3}},
                        Case{"p+0.10-0.20+0.30.com", {0.1, -0.2, 0.3}},
                        Case{"calc-1/p+0.10-0.20+0.30.com", {0.1, -0.2, 0.3}},
                        Case{"q-1.5.log", {-1.5, 0, 0}},
                        Case{"q+0.5a", {0, 0, 0}},
                        Case{"plain.log", {0, 0, 0}},
                        Case{"a+1-2.log", {0, 0, 0}},
                        Case{"noext", {0, 0, 0}}}) {
    std::array<double, 3> x{9, 9, 9};
    EXPECT_TRUE(extract_filename_xyz(c.name, x)) << c.name;
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(x[k], c.x[k]) << c.name << " " << k;
  }
  std::array<double, 3> x{};
  // Letters between the fields, or fields of unequal width, make the parse fail.
  EXPECT_FALSE(extract_filename_xyz("p+0.1x-0.2y+0.3z1", x));
  EXPECT_FALSE(extract_filename_xyz("p+0.10-0.20+0.3", x));  // fields of unequal width
  double r = 0;
  // (3, 0, 0) and (0, 4, 0) are 5 apart.
  EXPECT_TRUE(compare_filename_xyz("q+3.0", "p+0.0+4.0+0.0", r));
  EXPECT_DOUBLE_EQ(r, 5.0);
}

// The list mixes CRLF and LF line ends and holds a blank line. Going from the origin, p+0.10 is
// nearest but unfinished, and p+0.05 has no log, so both are skipped. calc/p+0.30 and p-0.30 tie
// at 0.3, and the one listed first is printed without its folder or extension. The query lies in a
// folder that does not exist, since only its name is parsed.
TEST(HessClosest, NearestFinishedCalculation) {
  TempDir d;
  std::filesystem::create_directory(d.file("calc"));
  const std::string done = gaussian_head + " Normal termination of Gaussian 09\n";
  d.write("p+0.10+0.00+0.00.log", gaussian_head + " Error termination\n");  // nearest, unfinished
  d.write("calc/p+0.30+0.00+0.00.log", done);
  d.write("p-0.30+0.00+0.00.log", done);  // as near as the one before, listed later
  d.write("p+0.90+0.00+0.00.log", done);
  d.write("list",
          "p+0.10+0.00+0.00.com\r\n"
          "calc/p+0.30+0.00+0.00.com\r\n"
          "\r\n"
          "p-0.30+0.00+0.00.com\n"
          "p+0.90+0.00+0.00.com\n"
          "p+0.05+0.00+0.00.com\n");  // no log at all
  auto r = run_in(d.path(), {HESS_CLOSEST_EXE, "new/p+0.00+0.00+0.00.com", "list"}, true);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "p+0.30+0.00+0.00\n");
  // From x = 0.8, p+0.90 is 0.1 away, ahead of 0.5 for p+0.30 and 1.1 for p-0.30.
  r = run_in(d.path(), {HESS_CLOSEST_EXE, "p+0.80+0.00+0.00", "list"}, true);
  EXPECT_EQ(r.out, "p+0.90+0.00+0.00\n");
  // An empty list gives "no" with status 0.
  d.write("empty", "");
  r = run_in(d.path(), {HESS_CLOSEST_EXE, "p+0.80+0.00+0.00", "empty"}, true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "no\n");
  r = run_in(d.path(), {HESS_CLOSEST_EXE, "p+0.80+0.00+0.00", "missing"}, true);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("missing cannot be opened"), std::string::npos);
  // A folder as the list file is refused, not answered with "no".
  r = run_in(d.path(), {HESS_CLOSEST_EXE, "p+0.80+0.00+0.00", "calc"}, true);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " Error: the list file calc is not a regular file\n");
  // So is a listed log that is a FIFO (it would block the reading).
  std::filesystem::remove(d.file("p+0.90+0.00+0.00.log"));
  ASSERT_EQ(::mkfifo(d.file("p+0.90+0.00+0.00.log").c_str(), 0600), 0);
  r = run_in(d.path(), {HESS_CLOSEST_EXE, "p+0.80+0.00+0.00", "list"}, true, 20);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " Error: the quantum-chemistry output p+0.90+0.00+0.00.log is not a regular file\n");
  // The call without a list file argument must fail.
  r = run_in(d.path(), {HESS_CLOSEST_EXE, "p+0.80"}, true);
  EXPECT_NE(r.status, 0);
}

}  // namespace
}  // namespace quask::numfreq
