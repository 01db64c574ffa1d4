// fcprog-trim on listings written by the listing writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "quask/fcprog/listings.hpp"
#include "quask/test_support.hpp"

using namespace quask::fcprog;
using namespace quask::test_support;

namespace {

// Five transitions with Franck-Condon factors 0.5, 0.25, 0.5/3, 0.125, 0.1
// (ratios to the largest 1, 0.5, 0.33, 0.25, 0.2), or all 0.
void write_listing(const TempDir& dir, std::vector<int> ord, bool zero = false) {
  // write_trans writes into the working directory, so the listing must be written from inside dir;
  // the tests then read it there as spec.sums.emi.dat.
  WorkingDir cd(dir.path());
  Transitions tr;
  tr.cal_nmode = 2;
  tr.count = 5;
  // Each transition has two quanta (cal_nmode = 2): the first counts 0 to 4 and the second
  // alternates 0 and 1. The energies fall from 0.1 in steps of 0.004.
  for (int t = 0; t < 5; ++t) {
    tr.vj.push_back(t);
    tr.vj.push_back(t % 2);
    tr.ene.push_back(0.1 - 0.004 * t);
    tr.fc2.push_back(zero ? 0.0 : 0.5 / (t + 1));
    tr.spec.push_back(1e-9 * (t + 1));
  }
  write_trans(tr, ord, kEmi);
}

// Runs the fcprog-trim program in dir with the given arguments (listing name, then threshold) and
// returns its exit status and captured output.
RunResult trim(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{FCPROG_TRIM_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_in(dir.path(), argv);
}

}  // namespace

TEST(Trim, KeepsLinesAtOrAboveTheRelativeThreshold) {
  const struct {
    const char* eps;
    std::vector<int> kept;  // data lines kept, 0-based
  } cases[] = {{"0", {0, 1, 2, 3, 4}}, {"0.5", {0, 1}}, {"0.26", {0, 1, 2}}, {"1", {0}}, {"1.5", {}}};
  for (const auto& c : cases) {
    TempDir dir;
    write_listing(dir, {3, 7});
    const RunResult r = trim(dir, {"spec.sums.emi.dat", c.eps});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    const auto in = split_lines(dir.read("spec.sums.emi.dat"));
    const auto lng = split_lines(dir.read("spec.sums.emi.long.dat"));
    const auto sht = split_lines(dir.read("spec.sums.emi.short.dat"));
    // Both copies begin with the two title lines and an empty line, then hold the kept data lines
    // in listing order.
    ASSERT_EQ(lng.size(), 3 + c.kept.size()) << "threshold " << c.eps;
    ASSERT_EQ(sht.size(), 3 + c.kept.size()) << "threshold " << c.eps;
    EXPECT_EQ(lng[0], in[0]);
    EXPECT_EQ(lng[1], in[1]);
    EXPECT_EQ(lng[2], "");
    // The short copy is each line cut to its first 98 characters. The cut falls just after the
    // "spec" heading of the second title line.
    EXPECT_EQ(sht[1], in[1].substr(0, 98));
    EXPECT_EQ(sht[1].substr(sht[1].size() - 4), "spec");
    EXPECT_EQ(sht[0], in[0].substr(0, 98));
    for (std::size_t k = 0; k < c.kept.size(); ++k) {
      EXPECT_EQ(lng[3 + k], in[3 + c.kept[k]]);
      EXPECT_EQ(sht[3 + k], in[3 + c.kept[k]].substr(0, 98));
    }
  }
}

// Mode numbers 3 and 4 against 12 and 40 must give short lines of equal lengths, 98 for a data
// line.
TEST(Trim, ShortWidthDoesNotDependOnTheFirstModePosition) {
  TempDir a, b;
  write_listing(a, {3, 4});
  write_listing(b, {12, 40});
  ASSERT_EQ(trim(a, {"spec.sums.emi.dat", "0"}).status, 0);
  ASSERT_EQ(trim(b, {"spec.sums.emi.dat", "0"}).status, 0);
  const auto sa = split_lines(a.read("spec.sums.emi.short.dat"));
  const auto sb = split_lines(b.read("spec.sums.emi.short.dat"));
  ASSERT_EQ(sa.size(), sb.size());
  for (std::size_t i = 0; i < sa.size(); ++i) EXPECT_EQ(sa[i].size(), sb[i].size());
  EXPECT_EQ(sa[3].size(), 98u);
}

// A quantum of 12345 overflows its column. The long copy must still reproduce the line byte for
// byte, ending " 12345   7".
TEST(Trim, LongCopyKeepsQuantaWiderThanTheirField) {
  TempDir dir;
  {
    WorkingDir cd(dir.path());
    Transitions tr;
    tr.cal_nmode = 2;
    tr.count = 2;
    tr.vj = {0, 0, 12345, 7};
    tr.ene = {0.1, 0.09};
    tr.fc2 = {0.5, 0.25};
    tr.spec = {1e-9, 2e-9};
    write_trans(tr, {1, 2}, kEmi);
  }
  ASSERT_EQ(trim(dir, {"spec.sums.emi.dat", "0"}).status, 0);
  const auto in = split_lines(dir.read("spec.sums.emi.dat"));
  const auto lng = split_lines(dir.read("spec.sums.emi.long.dat"));
  // Three heading lines and two data lines; lng[4] is the second transition.
  ASSERT_EQ(lng.size(), 5u);
  EXPECT_EQ(lng[4], in[4]);
  EXPECT_EQ(lng[4].substr(lng[4].size() - 10), " 12345   7");
}

// With every factor 0 no line is kept, even at threshold 0, so only the three heading lines
// remain.
TEST(Trim, AllFactorsZeroKeepsNoLine) {
  TempDir dir;
  write_listing(dir, {1, 2}, true);
  ASSERT_EQ(trim(dir, {"spec.sums.emi.dat", "0"}).status, 0);
  EXPECT_EQ(split_lines(dir.read("spec.sums.emi.long.dat")).size(), 3u);
}

TEST(Trim, Errors) {
  TempDir dir;
  RunResult r = trim(dir, {"spec.sums.abs.dat", "0.01"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " Error! Can not open file spec.sums.abs.dat\n Stop!\n");
  EXPECT_FALSE(dir.exists("spec.sums.abs.long.dat"));

  // An empty file and a file whose first line is blank both fail on reading, with exit status 1.
  dir.write("empty.dat", "");
  r = trim(dir, {"empty.dat", "0.01"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " Error! Error in reading file empty.dat\n Stop!\n");

  dir.write("blank.dat", "   \nx 1\n\n");
  r = trim(dir, {"blank.dat", "0.01"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Error in reading file blank.dat"), std::string::npos);

  // The listing's first two lines plus an empty line: headings with no transition after them,
  // which is refused.
  write_listing(dir, {1, 2});
  {  // the title lines and the empty line, but no transition
    const auto l = split_lines(dir.read("spec.sums.emi.dat"));
    dir.write("titles.dat", l[0] + "\n" + l[1] + "\n\n");
    r = trim(dir, {"titles.dat", "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, " Error! Error in reading file titles.dat\n Stop!\n");
  }
  // A missing threshold or a threshold that is not a number fails. None of the failed runs above
  // has created a long copy.
  EXPECT_NE(trim(dir, {"spec.sums.emi.dat"}).status, 0);
  EXPECT_NE(trim(dir, {"spec.sums.emi.dat", "much"}).status, 0);
  EXPECT_FALSE(dir.exists("spec.sums.emi.long.dat"));
}

// An output named like a link to the listing (symbolic or hard) would empty
// the listing while it is read: refused, the listing unchanged.
TEST(Trim, OutputsNeverReplaceTheListing) {
  const struct {
    const char* out;
    bool hard;
  } cases[] = {{"spec.sums.emi.long.dat", false},
               {"spec.sums.emi.long.dat", true},
               {"spec.sums.emi.short.dat", false},
               {"spec.sums.emi.short.dat", true}};
  for (const auto& c : cases) {
    TempDir dir;
    write_listing(dir, {1, 2});
    const std::string listing = dir.read("spec.sums.emi.dat");
    // A hard link shares the listing's file. The relative symbolic link resolves inside dir.
    if (c.hard)
      std::filesystem::create_hard_link(dir.file("spec.sums.emi.dat"), dir.file(c.out));
    else
      std::filesystem::create_symlink("spec.sums.emi.dat", dir.file(c.out));
    const RunResult r = trim(dir, {"spec.sums.emi.dat", "0.01"});
    EXPECT_EQ(r.status, 1) << c.out;
    EXPECT_NE(r.out.find("would replace the listing spec.sums.emi.dat"), std::string::npos) << r.out;
    EXPECT_EQ(dir.read("spec.sums.emi.dat"), listing) << c.out << (c.hard ? " hard" : " symbolic");
  }
  {  // the two copies through one file
    // Long and short copies are the same file through a symbolic link. The run is refused before
    // either is written, so the old "old\n" survives.
    TempDir dir;
    write_listing(dir, {1, 2});
    dir.write("spec.sums.emi.long.dat", "old\n");
    std::filesystem::create_symlink("spec.sums.emi.long.dat", dir.file("spec.sums.emi.short.dat"));
    EXPECT_EQ(trim(dir, {"spec.sums.emi.dat", "0.01"}).status, 1);
    EXPECT_EQ(dir.read("spec.sums.emi.long.dat"), "old\n");
  }
}

TEST(Trim, UsageIrregularInputsAndBadNumbers) {
  TempDir dir;
  RunResult r = trim(dir, {});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" Usage: fcprog-trim.exe listing-file threshold"), std::string::npos) << r.out;

  // A FIFO with no writer would block a read, so irregular inputs must be refused before any read;
  // /dev/zero is a device and is refused too.
  ASSERT_EQ(::mkfifo(dir.file("fifo.dat").c_str(), 0600), 0);
  for (const char* name : {"fifo.dat", "/dev/zero"}) {
    r = trim(dir, {name, "0.01"});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_NE(r.out.find("is not a regular file"), std::string::npos) << r.out;
  }
  write_listing(dir, {1, 2});
  // A threshold of "nan" is refused as not finite.
  EXPECT_NE(trim(dir, {"spec.sums.emi.dat", "nan"}).out.find("not a finite number"),
            std::string::npos);
  {  // a factor that is not finite
    auto lines = split_lines(dir.read("spec.sums.emi.dat"));
    const std::string text = lines[4];
    auto w = words(text);
    std::string nan(w[5].size() - 3, ' ');
    nan.append("NaN");
    lines[4].replace(lines[4].find(w[5]), w[5].size(), nan);
    std::string all;
    for (const auto& l : lines) {
      all.append(l);
      all.push_back('\n');
    }
    dir.write("bad.dat", all);
    r = trim(dir, {"bad.dat", "0.01"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("line 5 of bad.dat is not a finite number"), std::string::npos) << r.out;
  }
}
