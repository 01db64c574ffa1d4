// ct-modes on small synthetic vibcouple coupling files.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quask/test_support.hpp"

namespace ts = quask::test_support;

namespace {

// Frequency, Huang-Rhys factor and reorganization energy of state 1 (f1, s1, l1) and of state 2
// (f2, s2, l2).
struct Mode {
  double f1, s1, l1, f2, s2, l2;
};

// A coupling file with the basic-information and output blocks; each mode
// record carries its 14 values (and a trailing extra one).
std::string vibcouple_file(const std::vector<Mode>& modes) {
  // The layout matches the reader: one record after BEGIN_BASIC_INFO is skipped, the next begins
  // with the mode count, and three heading lines follow BEGIN_OUTPUT_1.
  std::string t = " header of the run\n BEGIN_BASIC_INFO\n  natom  nmode\n  " +
                  std::to_string(modes.size()) + "  2  other\n END_BASIC_INFO\n"
                  " BEGIN_OUTPUT_1\n heading 1\n heading 2\n heading 3\n";
  int i = 0;
  for (const Mode& m : modes) {
    char line[400];
    // The numbers sit at fields 4, 7, 8, 10, 13 and 14, and 9.9 is the fifteenth field.
    // Frequencies print as, say, "300.0000" and factors as "0.400000"; the bad-input cases search
    // for these exact strings.
    std::snprintf(line, sizeof line,
                  "  %d  a  b  %.4f  x  y  %.6f  %.4f  z  %.4f  u  v  %.6f  %.4f  9.9\n", ++i,
                  m.f1, m.s1, m.l1, m.f2, m.s2, m.l2);
    t += line;
  }
  return t + " END_OUTPUT_1\n";
}

ts::RunResult run(const ts::TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {CT_MODES_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return ts::run_in(dir.path(), argv, true);
}

}  // namespace

// Kept: state 1 has 300 (0.2), 500 (0.5) and 700 (0.2); state 2 has 310 (0.6) and 505 (0.1). Mode
// 1 fails the frequency test in both states, mode 2 fails it in state 1 and has S2 = 0, and mode
// 5's state 2 has zero reorganization energy. That gives 5 rows.
TEST(Modes, KeepsReorganizingModesSortedByHuangRhysFactor) {
  ts::TempDir dir("quask-modes");
  dir.write("vib.dat", vibcouple_file({
                           {0.5, 0.3, 10.0, 0.4, 0.3, 10.0},        // rigid body: dropped
                           {1.0, 0.3, 10.0, 100.0, 0.0, 5.0},       // 1 cm-1, S2 = 0: dropped
                           {300.0, 0.2, 60.0, 310.0, 0.6, 186.0},
                           {500.0, 0.5, 250.0, 505.0, 0.1, 50.5},
                           {700.0, 0.2, 140.0, 710.0, 0.1, 0.0},    // lambda2 = 0
                       }));
  const ts::RunResult r = run(dir, {"vib.dat", "NM.dat"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  // The count 5 is right-justified in ten columns and each label in thirty. The rows begin with
  // ten blanks from the 10x edit descriptor.
  const std::vector<std::string> expect = {
      "         5               Frequency(cm-1)   Reorganization_Energy(cm-1)             "
      "Huang-Rhys_factor",
      // State 2 has the larger largest factor (0.6 > 0.5): it comes first.
      "                                  310.00                        186.00                  "
      "     0.60000",
      "                                  505.00                         50.50                  "
      "     0.10000",
      // State 1: 0.5, then the equal factors 0.2 in reverse input order.
      "                                  500.00                        250.00                  "
      "     0.50000",
      "                                  700.00                        140.00                  "
      "     0.20000",
      "                                  300.00                         60.00                  "
      "     0.20000",
  };
  // Expects the whole file, each line ending in a newline.
  EXPECT_EQ(dir.read("NM.dat"), [&] {
    std::string s;
    for (const std::string& l : expect) s += l + "\n";
    return s;
  }());
}

// With equal factors of 0.4, state 1 (300 cm-1) comes first, so rows[1], the first data row after
// the header, holds 300.00.
TEST(Modes, EqualLargestFactorsPutStateOneFirstAndEmptyStatesAreLeftOut) {
  ts::TempDir dir("quask-modes");
  dir.write("a.dat", vibcouple_file({{300.0, 0.4, 10.0, 200.0, 0.4, 20.0}}));
  ASSERT_EQ(run(dir, {"a.dat", "NM.dat"}).status, 0);
  std::vector<std::string> rows = ts::read_lines(dir.file("NM.dat"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NE(rows[1].find("300.00"), std::string::npos);

  // State 2 has factor 0, so only state 1's row remains, and the header count is 1.
  dir.write("b.dat", vibcouple_file({{300.0, 0.4, 10.0, 200.0, 0.0, 0.0}}));
  ASSERT_EQ(run(dir, {"b.dat", "NM.dat"}).status, 0);
  rows = ts::read_lines(dir.file("NM.dat"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, 10), "         1");

  // Both frequencies are below 1 cm-1, so only the header is written, with count 0.
  dir.write("c.dat", vibcouple_file({{0.2, 0.4, 10.0, 0.2, 0.4, 10.0}}));
  ASSERT_EQ(run(dir, {"c.dat", "NM.dat"}).status, 0);
  rows = ts::read_lines(dir.file("NM.dat"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(0, 10), "         0");
}

TEST(Modes, BadInputsStopBeforeTheTableIsWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string input;  // written as in.dat unless empty
    std::string expect;
  };
  const std::string good = vibcouple_file({{300.0, 0.4, 10.0, 200.0, 0.4, 20.0}});
  // Cuts the file just before END_OUTPUT_1 and then before the only mode record, leaving the
  // headings but no record, so the read hits end of file.
  std::string short_file = good.substr(0, good.find(" END_OUTPUT_1"));
  short_file = short_file.substr(0, short_file.rfind("  1  a"));
  std::string bad_value = good;
  // Replaces state 1's frequency with a word, so reading the number fails.
  bad_value.replace(bad_value.find("300.0000"), 8, "abc");
  std::string nan_value = good;
  nan_value.replace(nan_value.find("0.400000"), 8, "NaN");
  std::string huge_count = good;
  // A count of 100000000 is refused by the record-count check before any table is sized.
  huge_count.replace(huge_count.find("  1  2  other"), 13, "  100000000  2  other");
  // Fewer than two arguments gives the usage message. The same name for input and output is
  // refused, as are a missing file, a missing marker and a file cut short.
  const std::vector<Case> cases = {
      {{}, "", "Usage"},
      {{"in.dat"}, good, "Usage"},
      {{"missing.dat", "NM.dat"}, "", "cannot open missing.dat"},
      {{"in.dat", "NM.dat"}, " no markers here\n", "BEGIN_BASIC_INFO"},
      {{"in.dat", "NM.dat"}, good.substr(0, good.find(" BEGIN_OUTPUT_1")), "BEGIN_OUTPUT_1"},
      {{"in.dat", "NM.dat"}, short_file, "ends before"},
      {{"in.dat", "NM.dat"}, bad_value, "cannot read a mode record"},
      {{"in.dat", "in.dat"}, good, "the output in.dat is the input in.dat"},
      {{"in.dat", "NM.dat"}, nan_value, " Error: line 10 of the vibcouple file in.dat holds a number that is not finite"},
      {{"in.dat", "NM.dat"}, huge_count, " Error: in.dat announces 100000000 records, more than its"},
  };
  // Each case gets a fresh directory. It must fail with its message, leave no NM.dat, and leave
  // any input byte for byte unchanged.
  for (const Case& c : cases) {
    ts::TempDir dir("quask-modes");
    if (!c.input.empty()) dir.write("in.dat", c.input);
    const ts::RunResult r = run(dir, c.args);
    EXPECT_NE(r.status, 0) << c.expect;
    EXPECT_NE((r.out + r.err).find(c.expect), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(dir.exists("NM.dat")) << c.expect;
    if (!c.input.empty()) {
      EXPECT_EQ(dir.read("in.dat"), c.input);
    }
  }
}

// An input that is not a regular file is refused without being read, an
// output linked to the input is refused before anything is written through
// it, and an earlier table does not survive a run that stops.
TEST(Modes, InputsMustBeRegularFilesAndOutputsNeverAnInput) {
  const std::string good = vibcouple_file({{300.0, 0.4, 10.0, 200.0, 0.4, 20.0}});
  struct Case {
    const char* what;
    void (*prepare)(ts::TempDir&, const std::string&);
    std::string expect;
    // True only for the link cases: the refused link itself is still named NM.dat.
    bool table_left;  // the name NM.dat still exists (the refused link)
  };
  const Case cases[] = {
      {"FIFO input",
       [](ts::TempDir& d, const std::string&) { ASSERT_EQ(::mkfifo(d.file("in.dat").c_str(), 0600), 0); },
       " Error: in.dat is not a regular file", false},
      {"input a link to /dev/zero",
       [](ts::TempDir& d, const std::string&) { ASSERT_EQ(::symlink("/dev/zero", d.file("in.dat").c_str()), 0); },
       " Error: in.dat is not a regular file", false},
      {"table a symbolic link to the input",
       [](ts::TempDir& d, const std::string& text) {
         d.write("in.dat", text);
         // NM.dat is a symbolic link to the input, so writing the table through it would overwrite
         // the input.
         ASSERT_EQ(::symlink("in.dat", d.file("NM.dat").c_str()), 0);
       },
       " Error: the output NM.dat is the input in.dat", true},
      {"table a hard link to the input",
       [](ts::TempDir& d, const std::string& text) {
         d.write("in.dat", text);
         // A hard link gives NM.dat the same file as in.dat, with no symbolic link to detect.
         ASSERT_EQ(::link(d.file("in.dat").c_str(), d.file("NM.dat").c_str()), 0);
       },
       " Error: the output NM.dat is the input in.dat", true},
      {"earlier table, input missing",
       [](ts::TempDir& d, const std::string&) { d.write("NM.dat", "an earlier study's table\n"); },
       " Error: cannot open in.dat", false},
  };
  for (const Case& c : cases) {
    ts::TempDir dir("quask-modes");
    c.prepare(dir, good);
    const ts::RunResult r = ts::run_in(dir.path(), {CT_MODES_EXE, "in.dat", "NM.dat"}, true, 60);
    EXPECT_NE(r.status, 0) << c.what;
    EXPECT_NE((r.out + r.err).find(c.expect), std::string::npos) << c.what << r.out << r.err;
    // For the link cases the link is refused rather than removed; in every other case no NM.dat
    // may remain.
    EXPECT_EQ(ts::exists(dir.file("NM.dat")), c.table_left) << c.what;
    if (c.table_left) {
      // The input behind a refused link keeps its bytes.
      EXPECT_EQ(dir.read("in.dat"), good) << c.what;
    }
  }
}
