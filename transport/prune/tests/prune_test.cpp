// ct-prune on a small synthetic system of two molecule types and two sites.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "quask/test_support.hpp"

namespace ts = quask::test_support;

namespace {

// Type 1 has three pairs, the middle one at distance 5; type 2 has two. MAXNEI 3 is the unpruned
// maximum.
const char* const sys_dat =
    "MOLECULE  2\nMAXNEI  3\n \n"
    "NEIGHBOR   3    0.0000    0.0000    0.0000\n"
    " 2    1.0000    0.0000    0.0000    1.0000\n"
    " 1    5.0000    0.0000    0.0000    5.0000\n"
    " 2   -1.0000    0.0000    0.0000    1.0000\n"
    "\n"
    "NEIGHBOR   2    1.0000    0.0000    0.0000\n"
    " 1   -1.0000    0.0000    0.0000    1.0000\n"
    " 1    1.0000    0.0000    0.0000    1.0000\n"
    "\n";

// Two sites, one per type; each lists as many neighbours as its type, with rows 1 to 3 and 1 to 2
// in the second column.
const char* const ssys_dat =
    "     2     2     3\n\n"
    "     3     1      0.0000      0.0000      0.0000\n"
    "     2     1      1.0000      0.0000      0.0000\n"
    "     1     2      5.0000      0.0000      0.0000\n"
    "     2     3     -1.0000      0.0000      0.0000\n\n"
    "     2     2      1.0000      0.0000      0.0000\n"
    "     1     1     -1.0000      0.0000      0.0000\n"
    "     1     2      1.0000      0.0000      0.0000\n\n";

// Rate records of type 1 in the order of its pairs; the third holds the word Infinity as its time.
// Type 2 gets no rate file.
const char* const wl01 =
    "   12.0000 meV   0.1234567890E+013 1/s   0.8100000737E-003 ns\n"
    "   -0.5000 meV   0.2000000000E+010 1/s   0.5000000000E+000 ns\n"
    "    1.0000 meV   0.0000000000E+000 1/s            Infinity ns\n";

// Writes the full input set for one carrier; the file letter is H for a carrier beginning with h
// and L otherwise, as read_carrier gives for e and h.
struct PruneFolder {
  ts::TempDir dir{"quask-prune"};
  PruneFolder(const std::string& carrier = "e") {
    const std::string p = carrier[0] == 'h' ? "H" : "L";
    dir.write("charge.inp", carrier + "\n");
    dir.write("SYS.dat", sys_dat);
    dir.write("SSYS.dat", ssys_dat);
    dir.write("V" + p + "01.dat", "3\n   12.000 meV\n   -0.500 meV\n    1.000 meV\n");
    dir.write("V" + p + "02.dat", "2\n   -2.000 meV\n    0.200 meV\n");
    dir.write("W" + p + "01.dat", wl01);
  }
  ts::RunResult run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {CT_PRUNE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return ts::run_in(dir.path(), argv, true);
  }
};

}  // namespace

// Threshold 1.0 keeps 12.0 and 1.0 of type 1 (equal counts as kept) and -2.0 of type 2, so MAXNEI
// becomes 2.
TEST(Prune, KeepsThePairsAtOrAboveTheThreshold) {
  PruneFolder f;
  // Planted before the run; the check at the end shows it is removed.
  f.dir.write("WL02_large.dat", "stale rates of an earlier run\n");
  const ts::RunResult r = f.run({"1.0"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(f.dir.read("SYS_large.dat"),
            "MOLECULE  2\nMAXNEI  2\n\n"
            "NEIGHBOR   2    0.0000    0.0000    0.0000\n"
            " 2    1.0000    0.0000    0.0000    1.0000\n"
            " 2   -1.0000    0.0000    0.0000    1.0000\n\n"
            "NEIGHBOR   1    1.0000    0.0000    0.0000\n"
            " 1   -1.0000    0.0000    0.0000    1.0000\n\n");
  // Site rows are renumbered among the kept pairs: site 1 keeps pairs 1 and 3 of its type, written
  // as rows 1 and 2; site 2 keeps pair 1.
  EXPECT_EQ(f.dir.read("SSYS_large.dat"),
            "     2     2     2\n\n"
            "     2     1      0.0000      0.0000      0.0000\n"
            "     2     1      1.0000      0.0000      0.0000\n"
            "     2     2     -1.0000      0.0000      0.0000\n\n"
            "     1     2      1.0000      0.0000      0.0000\n"
            "     1     1     -1.0000      0.0000      0.0000\n\n");
  EXPECT_EQ(f.dir.read("VL01_large.dat"), "2\n    12.000 meV t\n     1.000 meV t\n");
  EXPECT_EQ(f.dir.read("VL02_large.dat"), "1\n    -2.000 meV t\n");
  // Row 2 is dropped; the Infinity time comes back as 1.0e300 in E format.
  EXPECT_EQ(f.dir.read("WL01_large.dat"),
            "   12.0000 meV   0.1234567890E+013 1/s   0.8100000737E-003 ns\n"
            "    1.0000 meV   0.0000000000E+000 1/s   0.1000000000E+301 ns\n");
  // Type 2 has no rate file: a pruned one of an earlier run is removed.
  EXPECT_FALSE(f.dir.exists("WL02_large.dat"));
}

TEST(Prune, ThresholdsAtBothEndsAndTheHoleFiles) {
  PruneFolder f("hole");
  // Threshold 0 keeps every pair: the count line plus three couplings, and all three rate records.
  ASSERT_EQ(f.run({"0"}).status, 0);
  EXPECT_EQ(ts::read_lines(f.dir.file("VH01_large.dat")).size(), 4u);
  EXPECT_EQ(ts::read_lines(f.dir.file("WH01_large.dat")).size(), 3u);
  // Carrier hole writes only H files.
  EXPECT_FALSE(f.dir.exists("VL01_large.dat"));

  // A second run in the same folder at 100 keeps nothing: a zero count, an empty rate file and
  // NEIGHBOR 0 followed at once by the blank record.
  ASSERT_EQ(f.run({"100"}).status, 0);
  EXPECT_EQ(f.dir.read("VH01_large.dat"), "0\n");
  EXPECT_EQ(f.dir.read("WH01_large.dat"), "");
  const std::vector<std::string> sys = ts::read_lines(f.dir.file("SYS_large.dat"));
  EXPECT_EQ(sys[1], "MAXNEI  0");
  EXPECT_EQ(sys[3], "NEIGHBOR   0    0.0000    0.0000    0.0000");
  EXPECT_EQ(sys[4], "");
}

TEST(Prune, BadInputsStopAndLeaveNoEarlierPrunedFile) {
  struct Case {
    std::vector<std::string> args;
    const char* file;  // replaced before the run (nullptr: none)
    const char* text;  // its new content (nullptr: removed)
    const char* expect;
    bool types_known;  // the stop comes after the carrier and the type count are read
  };
  // SSYS.dat and the coupling and rate files are read after the type outputs are cleared, so their
  // cases have types_known; a bad charge.inp or SYS.dat stops earlier.
  const std::vector<Case> cases = {
      {{}, nullptr, nullptr, "Usage", false},
      {{"one"}, nullptr, nullptr, "Usage", false},
      {{"1"}, "charge.inp", "E\n", "must begin with e", false},
      {{"1"}, "charge.inp", nullptr, "cannot open charge.inp", false},
      {{"1"}, "SSYS.dat", "     1     2     3\n\n     3     3      0.0 0.0 0.0\n",
       "molecule type 3 is not one of the 2 types", true},
      {{"1"}, "SSYS.dat",
       "     1     2     3\n\n     2     1      0.0 0.0 0.0\n 2 1 1.0 0.0 0.0\n 1 2 5.0 0.0 0.0\n",
       "fewer than the 3 of its type", true},
      {{"1"}, "VL02.dat", nullptr, "cannot open VL02.dat", true},
      {{"1"}, "VL01.dat", "3\n 1.0\n 2.0\n", "VL01.dat ends before", true},
      {{"1"}, "WL01.dat", "   12.0000 meV   0.1E+013 1/s   soon! ns\n", "is not a number", true},
      {{"1"}, "SYS.dat", "nothing\n", "no MOLECULE line", false},
  };
  for (const Case& c : cases) {
    PruneFolder f;
    // SYS_large.dat must always be gone, since the system outputs are cleared before the argument
    // is read, while VL01_large.dat goes only if the stop comes after SYS.dat gave the type count.
    f.dir.write("SYS_large.dat", "earlier\n");
    f.dir.write("VL01_large.dat", "earlier\n");
    if (c.file) {
      if (c.text)
        f.dir.write(c.file, c.text);
      else
        std::remove(f.dir.file(c.file).c_str());
    }
    const ts::RunResult r = f.run(c.args);
    EXPECT_NE(r.status, 0) << c.expect;
    EXPECT_NE((r.out + r.err).find(c.expect), std::string::npos) << r.out << r.err;
    // No earlier pruned system is left to be taken for this run's.
    EXPECT_FALSE(f.dir.exists("SYS_large.dat")) << c.expect;
    EXPECT_EQ(f.dir.exists("VL01_large.dat"), !c.types_known) << c.expect;
  }
}

// Numbers that are not finite, inputs that are not regular files and
// corrupted counts are refused with the file and line; no pruned file is
// written and the inputs stay as they were.
TEST(Prune, UnusableInputsAreRefusedNamingFileAndLine) {
  struct Case {
    const char* file;
    const char* text;  // nullptr: a FIFO; "->" prefix: a link to that target
    const char* expect;
  };
  // A NaN rate and a NaN time give different messages: the rate fails the finite check, while the
  // time is read as text and caught first; 1e400 is out of double range.
  const std::vector<Case> cases = {
      {"WL01.dat",
       "   12.0000 meV   NaN 1/s   0.8E-003 ns\n"
       "   -0.5000 meV   0.2E+010 1/s   0.5E+000 ns\n"
       "    1.0000 meV   0.0E+000 1/s   Infinity ns\n",
       " Error: line 1 of the file WL01.dat holds a number that is not finite"},
      {"WL01.dat",
       "   12.0000 meV   0.1E+013 1/s   NaN ns\n"
       "   -0.5000 meV   0.2E+010 1/s   0.5E+000 ns\n"
       "    1.0000 meV   0.0E+000 1/s   Infinity ns\n",
       " Error: WL01.dat line 1: the hopping time is NaN"},
      {"VL02.dat", "2\n   -2.000 meV\n    1e400 meV\n",
       " Error: line 3 of the file VL02.dat holds a number that is not finite"},
      {"SSYS.dat", "     2     2     3\n\n     3     1      0.0 nan 0.0\n",
       " Error: line 3 of the file SSYS.dat holds a number that is not finite"},
      {"SSYS.dat", "100000000     2     3\n\n     3     1      0.0 0.0 0.0\n",
       " Error: SSYS.dat announces 100000000 records"},
      {"SYS.dat", "MOLECULE 100000000\nMAXNEI  3\n \n", " Error: SYS.dat announces 100000000 records"},
      {"VL01.dat", nullptr, " Error: VL01.dat is not a regular file"},
      {"SSYS.dat", "->/dev/zero", " Error: SSYS.dat is not a regular file"},
  };
  for (const Case& c : cases) {
    PruneFolder f;
    const std::string path = f.dir.file(c.file);
    // The file is removed first because mkfifo and symlink fail on an existing name.
    std::remove(path.c_str());
    if (c.text == nullptr) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (std::string(c.text).rfind("->", 0) == 0) {
      // c.text + 2 drops the '->' prefix, leaving the link target.
      ASSERT_EQ(::symlink(c.text + 2, path.c_str()), 0);
    } else {
      f.dir.write(c.file, c.text);
    }
    // Regular files before the run; the same set afterwards shows no output was written and no
    // input removed. The FIFO and the link are not regular, so they are not in it.
    const auto inputs = ts::regular_files(f.dir.path());
    std::vector<std::string> argv = {CT_PRUNE_EXE, "1.0"};
    const ts::RunResult r = ts::run_in(f.dir.path(), argv, true, 60);
    EXPECT_NE(r.status, 0) << c.expect;
    EXPECT_NE((r.out + r.err).find(c.expect), std::string::npos) << r.out << r.err;
    EXPECT_EQ(ts::regular_files(f.dir.path()), inputs) << c.expect;
  }
}

// An output name that is a link to an input is refused before anything is
// written through it.
TEST(Prune, AnOutputLinkedToAnInputIsRefused) {
  struct Case {
    const char* output;
    const char* input;
  };
  // Each pair links an output to one of the run's inputs, including an input of another type
  // (VL01_large.dat to VL02.dat).
  for (const Case& c : {Case{"SYS_large.dat", "SYS.dat"}, Case{"SSYS_large.dat", "SYS.dat"},
                        Case{"VL01_large.dat", "VL02.dat"}, Case{"WL01_large.dat", "WL01.dat"}}) {
    for (bool hard : {false, true}) {
      PruneFolder f;
      const auto inputs = ts::regular_files(f.dir.path());
      const std::string out = f.dir.file(c.output);
      // A hard link shares the input's file and a symbolic link names it; both must be refused.
      ASSERT_EQ(hard ? ::link(f.dir.file(c.input).c_str(), out.c_str()) : ::symlink(c.input, out.c_str()), 0);
      const ts::RunResult r = f.run({"1.0"});
      EXPECT_NE(r.status, 0) << c.output;
      EXPECT_NE(r.out.find(std::string(" Error: the output ") + c.output + " is the input " + c.input),
                std::string::npos)
          << r.out << r.err;
      auto after = ts::regular_files(f.dir.path());
      // A hard link is itself a regular file, so it is left out before comparing.
      if (hard) after.erase(c.output);
      EXPECT_EQ(after, inputs) << c.output;
    }
  }
}
