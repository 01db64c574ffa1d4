// hess-displace end to end: inputs, names and the point list.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "quask/test_support.hpp"

namespace quask::numfreq {
namespace {

using test_support::exists;
using test_support::read_lines;
using test_support::run_in;
using test_support::TempDir;

// Includes trailing blanks, comma separators, a lower-case symbol, an extra token after the
// coordinates and a trailer line. The expected .com files show how each is normalised.
const std::string water_template =
    "%chk=water.chk\n"
    "#p b3lyp/6-31g(d) force   \n"
    "\n"
    "water   \n"
    "\n"
    "0 1\n"
    "O   0.0   0.0      0.1173\n"
    "h,  0.0,  0.7572, -0.4692\n"
    "H   0.0  -0.7572  -0.4692  extra\n"
    "\n"
    "  trailer line   \n";

// Puts the keys in a &control group preceded by free text the reader must skip.
std::string control(const std::string& keys) { return "Some text\n&control\n" + keys + "\n/\n"; }

TEST(HessDisplace, WaterPointListAndInputs) {
  TempDir d;
  d.write("tmpl.gjf", water_template);
  // Exercises a "!" comment and both single and double quotes around values.
  d.write("numf.inp", control("fxyz = 'tmpl.gjf' ! the template\n qctype='g09', task=\"freq\""));
  const auto r = run_in(d.path(), {HESS_DISPLACE_EXE, "numf.inp"}, true);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  // Three atoms with six displacements each, plus the reference, give 19 points, of which 10 are
  // computed. The others are images: point 14 (3+dx) comes from point 7 (2-dx) by C2z, which sends
  // atom 2 to 3 and negates x. Point 13 (3-dx) comes from point 7 by Szx, which keeps x.
  const std::vector<std::string> want = {
      "Number of atoms:      3",
      "Number of files:     10",
      "dx=  0.001000",
      "                    coord-0-00",
      "                    coord-1-dx",
      "                    coord-1-dy",
      "                    coord-1-dz",
      "                    coord-1+dz",
      "                    coord-2-dx",
      "                    coord-2-dy",
      "                    coord-2+dy",
      "                    coord-2-dz",
      "                    coord-2+dz",
      "Begin_numf_info",
      "Point          group:       C2V",
      "Number of operations:         4",
      "Operation     matrix:",
      "Operation         1         E",
      "    1.000000000    0.000000000    0.000000000",
      "    0.000000000    1.000000000    0.000000000",
      "    0.000000000    0.000000000    1.000000000",
      "Operation         2       C2z",
      "   -1.000000000    0.000000000    0.000000000",
      "    0.000000000   -1.000000000    0.000000000",
      "    0.000000000    0.000000000    1.000000000",
      "Operation         3       Szx",
      "    1.000000000    0.000000000    0.000000000",
      "    0.000000000   -1.000000000    0.000000000",
      "    0.000000000    0.000000000    1.000000000",
      "Operation         4       Syz",
      "   -1.000000000    0.000000000    0.000000000",
      "    0.000000000    1.000000000    0.000000000",
      "    0.000000000    0.000000000    1.000000000",
      "Atom correspondance:",
      "       n  symbol     nat       E     C2z     Szx     Syz",
      "       1      O        8       1       1       1       1",
      "       2      h        1       2       3       3       2",
      "       3      H        1       3       2       2       3",
      "Total         points:        19",
      "Calculated    points:        10",
      "       n      file is_calc       m num(op)      op",
      "       0  0-00           T       0       1       E",
      "       1  1-dx           T       1       1       E",
      "       2  1+dx           F       1       2     C2z",
      "       3  1-dy           T       3       1       E",
      "       4  1+dy           F       3       2     C2z",
      "       5  1-dz           T       5       1       E",
      "       6  1+dz           T       6       1       E",
      "       7  2-dx           T       7       1       E",
      "       8  2+dx           F       7       4     Syz",
      "       9  2-dy           T       9       1       E",
      "      10  2+dy           T      10       1       E",
      "      11  2-dz           T      11       1       E",
      "      12  2+dz           T      12       1       E",
      "      13  3-dx           F       7       3     Szx",
      "      14  3+dx           F       7       2     C2z",
      "      15  3-dy           F      10       2     C2z",
      "      16  3+dy           F       9       2     C2z",
      "      17  3-dz           F      11       2     C2z",
      "      18  3+dz           F      12       2     C2z",
      "End_numf_info"};
  EXPECT_EQ(read_lines(d.file("PES-0/files.out")), want);
  // Trailing blanks and the extra token go, coordinates get 8 decimals, the symbol keeps its case,
  // and the trailer follows the blank line after the atoms.
  EXPECT_EQ(read_lines(d.file("PES-0/coord-0-00.com")),
            (std::vector<std::string>{"%chk=water.chk", "#p b3lyp/6-31g(d) force", "", "water", "",
                                      "0 1",
                                      "   O                0.00000000    0.00000000    0.11730000",
                                      "   h                0.00000000    0.75720000   -0.46920000",
                                      "   H                0.00000000   -0.75720000   -0.46920000",
                                      "", "  trailer line", ""}));
  const std::vector<std::string> minus_x = read_lines(d.file("PES-0/coord-1-dx.com"));
  // O x is shifted by -dx: 0.0 - 0.001 = -0.001.
  EXPECT_EQ(minus_x[6], "   O               -0.00100000    0.00000000    0.11730000");
  const std::vector<std::string> plus_y = read_lines(d.file("PES-0/coord-2+dy.com"));
  EXPECT_EQ(plus_y[7], "   h                0.00000000    0.75820000   -0.46920000");
  // Points obtained by symmetry get no input file.
  EXPECT_FALSE(exists(d.file("PES-0/coord-1+dx.com")));
  EXPECT_FALSE(exists(d.file("PES-0/coord-3-dx.com")));
}

TEST(HessDisplace, WithoutSymmetryEveryPointIsComputed) {
  TempDir d;
  d.write("t.com", "#p force\n\nt\n\n-1 2\nH 0.3 0.1 0.2\nF -0.5 0.2 0.1");
  // Both atoms are displaced in all six directions, which gives the 13 files of 1 + 2 * 6.
  d.write("c.inp", control("fxyz='t.com' symm=.false. disp_sign=1 dx=0.002 disp_a=0.2 disp_mode=1"));
  const auto r = run_in(d.path(), {HESS_DISPLACE_EXE, "c.inp"}, true);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> l = read_lines(d.file("PES-0/files.out"));
  ASSERT_EQ(l.size(), 45u);
  EXPECT_EQ(l[1], "Number of files:     13");
  EXPECT_EQ(l[2], "dx=  0.002000");
  EXPECT_EQ(l[4], "                    coord-1+dx");
  EXPECT_EQ(l[17], "Point          group:        C1");
  EXPECT_EQ(l[18], "Number of operations:         1");
  // Without symmetry the operation name is printed left-aligned in its field, unlike the C2V list.
  EXPECT_EQ(l[20], "Operation         1       E  ");
  EXPECT_EQ(l[25], "       n  symbol     nat     E  ");
  EXPECT_EQ(l[26], "       1      H        1       1");
  EXPECT_EQ(l[29], "Calculated    points:        13");
  EXPECT_EQ(l[31], "       0  0-00           T       0       1       E");
  EXPECT_EQ(l[32], "       1  1+dx           T       1       1     E  ");
  EXPECT_EQ(l[43], "      12  2-dz           T      12       1     E  ");
  // With disp_sign 1 the name of the -dx geometry carries "+".
  EXPECT_EQ(read_lines(d.file("PES-0/coord-1+dx.com"))[5],
            "   H                0.29800000    0.10000000    0.20000000");
  // No trailer: the atoms, then the one empty line.
  EXPECT_EQ(read_lines(d.file("PES-0/coord-2-dz.com")).back(), "");
  // The 8 lines are route, blank, title, blank, charge line, two atoms and the closing empty line.
  EXPECT_EQ(read_lines(d.file("PES-0/coord-2-dz.com")).size(), 8u);
}

// With ten atoms every atom number takes two digits, so the reference is "00" and the last atom is
// "10".
TEST(HessDisplace, TenAtomsGiveTwoDigitNames) {
  TempDir d;
  std::string t = "# force\n\nchain\n\n0 1\n";
  for (int i = 0; i < 10; ++i) t += "C " + std::to_string(0.3 + 1.4 * i) + " 0.11 0.05\n";
  d.write("t.com", t);
  d.write("c.inp", control("fxyz='t.com'"));
  ASSERT_EQ(run_in(d.path(), {HESS_DISPLACE_EXE, "c.inp"}).status, 0);
  EXPECT_TRUE(exists(d.file("PES-0/coord-00-00.com")));
  EXPECT_TRUE(exists(d.file("PES-0/coord-10+dz.com")));
}

TEST(HessDisplace, RefusalsWithAMessage) {
  struct Case {
    const char* name;
    std::string control;
    std::string templ;
    const char* message;
  };
  const std::string good = "# force\n\nt\n\n0 1\nH 0 0 0.37\nH 0 0 -0.37\n";
  // Every case also has a PES-0/coord-0-00.com from setup, and none of them may produce files.out.
  const std::vector<Case> cases = {
      {"unknown key", control("fxyz='t.com' foo=1"), good, "Error in the group &control of c.inp"},
      {"no group", "&other fxyz='t.com' /\n", good, "group &control not found"},
      {"no fxyz", control("dx=0.001"), good, "the key fxyz"},
      {"missing template", control("fxyz='none.com'"), good, "none.com cannot be opened"},
      {"no charge line", control("fxyz='t.com'"), "# force\n\ntitle\n", "no charge and multiplicity"},
      {"bad atom line", control("fxyz='t.com'"), "# force\n\nt\n\n0 1\nH 0 zero 0\n",
       "line 6 of the template input t.com is no atom line"},
      {"unknown element", control("fxyz='t.com'"), "# force\n\nt\n\n0 1\nH 0 0 0\nQ1 1 0 0\n",
       "atom 2 of the template input t.com has the unknown element symbol Q1"},
      {"step too small", control("fxyz='t.com' dx=1e-7"), good, "the step dx"},
      {"step not held by 6 decimals", control("fxyz='t.com' dx=0.0012345"), good, "the step dx"},
      {"negative step", control("fxyz='t.com' dx=-0.001"), good, "the step dx"},
      {"zero sign", control("fxyz='t.com' disp_sign=0"), good, "disp_sign = 0"},
      {"template in PES-0", control("fxyz='PES-0/coord-0-00.com'"), good,
       " Error: the output PES-0/coord-0-00.com is the input PES-0/coord-0-00.com; give the output"
       " another name"},
  };
  for (const Case& c : cases) {
    TempDir d;
    d.write("c.inp", c.control);
    d.write("t.com", c.templ);
    // Prepares PES-0 with a reference input, so the last case has a file to collide with.
    std::filesystem::create_directory(d.file("PES-0"));
    d.write("PES-0/coord-0-00.com", good);
    const auto r = run_in(d.path(), {HESS_DISPLACE_EXE, "c.inp"});
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.name << ": " << r.out;
    EXPECT_FALSE(exists(d.file("PES-0/files.out"))) << c.name;
  }
  TempDir d;
  // A missing control argument and a control file that does not exist both fail.
  EXPECT_NE(run_in(d.path(), {HESS_DISPLACE_EXE}).status, 0);
  EXPECT_NE(run_in(d.path(), {HESS_DISPLACE_EXE, "none.inp"}).status, 0);
}

// Set-ups that put a FIFO, or a symbolic link to target, in place of name.
std::function<void(TempDir&)> as_fifo(std::string name) {
  // The name is unlinked first because mkfifo fails on an existing path. The ASSERT only returns
  // from the lambda.
  return [name](TempDir& d) {
    ::unlink(d.file(name).c_str());
    ASSERT_EQ(::mkfifo(d.file(name).c_str(), 0600), 0);
  };
}
std::function<void(TempDir&)> as_link(std::string name, std::string target) {
  return [name, target](TempDir& d) {
    ::unlink(d.file(name).c_str());
    // The link target is resolved from the link's directory, so files.out in PES-0 uses "../t.com"
    // to reach the template.
    ASSERT_EQ(::symlink(target.c_str(), d.file(name).c_str()), 0);
  };
}

// Inputs that are no regular files or hold numbers that are not finite:
// refused with the message, the template unchanged, and the point list and
// inputs of an earlier run gone once the template was to be read.
TEST(HessDisplace, UnsafeInputsRefusedLeavingNoEarlierInputs) {
  const std::string good = "# force\n\nt\n\n0 1\nH 0 0 0.37\nH 0 0 -0.37\n";
  struct Case {
    const char* name;
    std::function<void(TempDir&)> setup;
    std::string message;
    bool earlier_gone;
  };
  const std::vector<Case> cases = {
      {"coordinate 1.0d400", [](TempDir& d) { d.write("t.com", "# f\n\nt\n\n0 1\nH 0 0 1.0d400\nH 0 0 0\n"); },
       "Error: line 6 of the template input t.com holds a coordinate that is not finite: H 0 0 1.0d400, stop!",
       true},
      {"coordinate NaN", [](TempDir& d) { d.write("t.com", "# f\n\nt\n\n0 1\nH 0 0 0\nH NaN 0 0\n"); },
       "Error: line 7 of the template input t.com holds a coordinate that is not finite: H NaN 0 0, stop!",
       true},
      {"template a FIFO", as_fifo("t.com"), " Error: the template input t.com is not a regular file", true},
      {"template a link to /dev/zero", as_link("t.com", "/dev/zero"),
       " Error: the template input t.com is not a regular file", true},
      {"control file a FIFO", as_fifo("c.inp"), " Error: the control file c.inp is not a regular file", false},
      {"files.out a link to the template", as_link("PES-0/files.out", "../t.com"),
       " Error: the output PES-0/files.out is the input t.com; give the output another name", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    d.write("c.inp", control("fxyz='t.com'"));
    d.write("t.com", good);
    // The first run leaves the earlier inputs whose removal or survival is checked below.
    ASSERT_EQ(run_in(d.path(), {HESS_DISPLACE_EXE, "c.inp"}).status, 0);
    ASSERT_TRUE(exists(d.file("PES-0/coord-1+dz.com")));
    c.setup(d);
    // A link to /dev/zero is not a regular file either, so the before-check is skipped for it and
    // for the FIFO.
    const bool regular = std::filesystem::is_regular_file(d.file("t.com"));
    const std::string before = regular ? d.read("t.com") : "";
    const auto r = run_in(d.path(), {HESS_DISPLACE_EXE, "c.inp"}, false, 20);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.message + "\n");
    if (regular) {
      EXPECT_EQ(d.read("t.com"), before);
    }
    // For the control-file FIFO and the files.out link, the refusal comes before the template is
    // read, so the earlier inputs must remain.
    EXPECT_EQ(exists(d.file("PES-0/coord-1+dz.com")), !c.earlier_gone);
    EXPECT_EQ(exists(d.file("PES-0/coord-0-00.com")), !c.earlier_gone);
  }
}

}  // namespace
}  // namespace quask::numfreq
