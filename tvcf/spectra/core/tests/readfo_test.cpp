// The spectrum-file reader: frequency and rate columns of rows 0..n.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quask/fatal_message.hpp"
#include "quask/test_support.hpp"
#include "quask/tvcf/core/record_scan.hpp"

namespace qt = quask::tvcf;
namespace ts = quask::test_support;

namespace {

// Two title records and rows j = 0..n of `cols` values v = 100 j + column.
std::string spectrum_text(int n, int cols, const std::string& row_break = "") {
  // Two title records come before row 0; the error cases expect the reader to skip exactly these
  // two.
  std::string t = "# title one\n# title two\n";
  for (int j = 0; j <= n; ++j) {
    for (int c = 1; c <= cols; ++c) {
      t += ' ';
      // Field values are 100 j + c, written with ".5", so row 1, column 8 reads " 108.5".
      t += std::to_string(100 * j + c);
      t += ".5";
      // A "\n" break after column 4 splits each row over two records, so the reader must keep
      // reading until the row has enough fields.
      if (c == 4) t += row_break;
    }
    t += "\n";
  }
  return t;
}

}  // namespace

TEST(Readfo, ColumnsOfEachRow) {
  ts::TempDir dir("quask-readfo");
  struct Case {
    const char* what;
    bool herz;
    std::string text;
  };
  const Case cases[] = {
      {"eight columns", false, spectrum_text(2, 8)},
      {"fourteen columns", true, spectrum_text(2, 14)},
      {"a row continued on the next record", false, spectrum_text(2, 8, "\n")},
      {"extra columns ignored", false, spectrum_text(2, 10)},
  };
  for (const Case& c : cases) {
    dir.write("fo.dat", c.text);
    std::vector<double> omega, kr;
    // With herz, kr holds nh1 + 1 = 4 blocks of n + 1 = 3 values; without it, only one block.
    const int nh1 = c.herz ? 3 : 0;
    qt::readfo(c.herz, nh1, dir.file("fo.dat"), 2, omega, kr);
    ASSERT_EQ(omega.size(), 3u) << c.what;
    ASSERT_EQ(kr.size(), 3u * (nh1 + 1)) << c.what;
    for (int j = 0; j <= 2; ++j) {
      // omega is column 1 and kr block 0 is column 8, so row 2 gives 201.5 and 208.5.
      EXPECT_EQ(omega[j], 100 * j + 1.5) << c.what;
      EXPECT_EQ(kr[j], 100 * j + 8.5) << c.what;
      if (c.herz) {
        // Block h of kr comes from column 8 + 2h, which is columns 10, 12 and 14. That is why the
        // herz case needs fourteen columns. For example, row 1 with h = 3 gives 114.5.
        for (int h = 1; h <= 3; ++h) EXPECT_EQ(kr[j + 3 * h], 100 * j + 8 + 2 * h + 0.5) << c.what;
      }
    }
  }
}

// The file is only read: a missing one is not created, a short or bad one
// is an error naming the file.
TEST(Readfo, MissingShortOrBadFilesAreErrors) {
  ts::TempDir dir("quask-readfo");
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    const char* message;
  };
  // This text has rows 0 and 1 only, so row 2 of 0..2 is missing.
  const std::string short_rows = spectrum_text(1, 8);
  const std::string bad_field = "#\n#\n 1 2 3 4 5 6 7 x\n";
  const std::string non_finite = "#\n#\n 1 2 3 4 5 6 7 nan\n";
  const Case cases[] = {
      {"missing", nullptr, "does not exist"},
      {"titles only", "# one\n# two\n", "ends before row 0 of 0..2"},
      {"one title", "# one\n", "ends before its first row"},
      {"two rows of three", short_rows.c_str(), "ends before row 2 of 0..2"},
      {"a field that is no number", bad_field.c_str(), "row 0"},
      {"a field that is not finite", non_finite.c_str(), "not finite"},
  };
  for (const Case& c : cases) {
    const std::string name = dir.file("fo.dat");
    // The file is removed first so that each case starts without one; the "missing" case depends
    // on this.
    std::remove(name.c_str());
    if (c.text) dir.write("fo.dat", c.text);
    std::vector<double> omega, kr;
    const std::string message =
        ts::fatal_message([&] { qt::readfo(false, 0, name, 2, omega, kr); });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(name), std::string::npos) << c.what << ": " << message;
    // After a failure, the file exists only if the case wrote it, so readfo never created one.
    EXPECT_EQ(dir.exists("fo.dat"), c.text != nullptr) << c.what;
  }
  const std::string dev = ts::fatal_message([] {
    std::vector<double> omega, kr;
    // /dev/null is refused even with n = 0, where no rows at all are needed.
    qt::readfo(false, 0, "/dev/null", 0, omega, kr);
  });
  EXPECT_NE(dev.find("not a regular file"), std::string::npos) << dev;
}
