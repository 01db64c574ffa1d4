/*
 * Tests read_mode_records, which finds the marker, passes over skip_lines header lines and reads
 * count mode records that may span lines. The first test checks where each field lands and where
 * the stream stops. The second runs a table of options and inputs through the faults. A result
 * holds the fault, the 1-based record at fault (0 when there is none) and the records read.
 */
#include "quask/coupling_modes.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "quask/checked_io.hpp"

namespace quask {
namespace {

// Line 1 a title, 2 the marker, 3-5 headers; records from line 6.
const std::string head = "title\n  BEGIN_OUTPUT_1\nh1\nh2\nh3\n";
// A record as the assertions read it: a number and a label, then two groups of a word followed by
// freq, d, g, s and lam, then the two indices.
const std::string rec1 = " 7 A x 1000.0 0.5 0.02 0.1 100.0 y 1100.0 -0.4 0.03 0.2 200.0 7 9\n";
const std::string rec2 = " 8 A x 800 1.5 0.1 0.3 240 y 900 1.25 0.1 0.2 180 8 8\n";

TEST(CouplingModes, ValuesAndWhereTheStreamStops) {
  const std::size_t cut = rec2.find(" y ");
  // The second record is split before its second group, so it spans two lines, and the line "next"
  // after it shows where the stream stops.
  std::istringstream in(head + rec1 + rec2.substr(0, cut) + "\n" + rec2.substr(cut) + "next\n");
  const ModeRecords r = read_mode_records(in, {.count = 2, .skip_lines = 3, .read_g = true});
  ASSERT_EQ(r.fault, ModeRecordFault::None);
  ASSERT_EQ(r.records.size(), 2u);
  const CouplingModeRecord& a = r.records[0];
  EXPECT_EQ(a.freq, (std::array<double, 2>{1000.0, 1100.0}));
  EXPECT_EQ(a.d, (std::array<double, 2>{0.5, -0.4}));
  EXPECT_EQ(a.g, (std::array<double, 2>{0.02, 0.03}));
  EXPECT_EQ(a.s, (std::array<double, 2>{0.1, 0.2}));
  EXPECT_EQ(a.lam, (std::array<double, 2>{100.0, 200.0}));
  EXPECT_EQ(a.index, (std::array<int, 2>{7, 9}));
  // The second record runs over two lines; the stream stands after it.
  EXPECT_EQ(r.records[1].index, (std::array<int, 2>{8, 8}));
  EXPECT_EQ(r.records[1].lam[1], 180.0);
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, "next");
}

TEST(CouplingModes, OptionsAndFaults) {
  using F = ModeRecordFault;
  // The g columns hold non-numbers. The record is accepted when g is not read as a number, and it
  // is unreadable at record 1 when g is read.
  const std::string word_g = " 7 A x 1000 0.5 n/a 0.1 100 y 1100 0.4 - 0.2 200 7 7\n";
  const std::string nan_s = " 8 A x 800 1.5 0.1 NaN 240 y 900 1.25 0.1 0.2 180 8 8\n";
  const std::string inf_g = " 8 A x 800 1.5 Inf 0.3 240 y 900 1.25 0.1 0.2 180 8 8\n";
  struct Case {
    const char* name;
    std::string text;
    ModeRecordOptions opt;
    F fault;
    int record;       // at fault
    std::size_t read;  // records returned
  };
  // skip_lines 5 passes over the headers and both copies of rec2, so rec1 is read. A marker one
  // column earlier than in head gives NoMarker. A NaN s is refused even without read_g, and the
  // faulting record is still returned.
  const Case cases[] = {
      {"g as a word", head + word_g, {1, 3, false}, F::None, 0, 1},
      {"g as a number", head + word_g, {1, 3, true}, F::Unreadable, 1, 0},
      {"rigid-body lines passed over", head + rec2 + rec2 + rec1, {1, 5, true}, F::None, 0, 1},
      {"marker one column early", " BEGIN_OUTPUT_1\nh1\nh2\nh3\n" + rec1, {1, 3, true}, F::NoMarker, 0, 0},
      {"no marker", "title\nh1\n", {1, 3, true}, F::NoMarker, 0, 0},
      {"ends in the lines passed over", head, {1, 4, true}, F::End, 0, 0},
      {"ends in the second record", head + rec1, {2, 3, true}, F::End, 2, 1},
      {"integer index written as a real", head + rec1 + " 8 A x 800 1.5 0.1 0.3 240 y 900 1.25 0.1 0.2 180 8.0 8\n",
       {2, 3, true}, F::Unreadable, 2, 1},
      {"NaN Huang-Rhys factor", head + rec1 + nan_s, {2, 3, false}, F::NotFinite, 2, 2},
      {"infinite g read as a number", head + rec1 + inf_g, {2, 3, true}, F::NotFinite, 2, 2},
      {"infinite g passed over", head + rec1 + inf_g, {2, 3, false}, F::None, 0, 2},
      {"no records wanted", head, {0, 3, true}, F::None, 0, 0},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    const ModeRecords r = read_mode_records(in, c.opt);
    EXPECT_EQ(r.fault, c.fault) << c.name;
    EXPECT_EQ(r.record, c.record) << c.name;
    EXPECT_EQ(r.records.size(), c.read) << c.name;
    if (c.fault == F::Unreadable) {
      EXPECT_FALSE(r.message.empty()) << c.name;
    }
    // A record at fault for a non-finite value is the last line read.
    if (c.fault == F::NotFinite) {
      EXPECT_EQ(line_number_read(in), 7) << c.name;
    }
  }
}

}  // namespace
}  // namespace quask
