// Listing and spectrum file layouts.
#include <gtest/gtest.h>

#include <sstream>

#include "quask/fcprog/listings.hpp"
#include "quask/test_support.hpp"

using namespace quask::fcprog;
using quask::test_support::split_lines;
using quask::test_support::TempDir;
using quask::test_support::WorkingDir;
using quask::test_support::words;

namespace {

// States must not be empty, since front() sets the width. vj is flattened row by row; row t has
// energy 0.1 - 0.001 t, FC2 0.5/(t+1) and spec 1e-9/(t+1). Row 1, for example, gets 0.099 and
// 0.25.
Transitions listing(const std::vector<std::vector<int>>& states) {
  Transitions tr;
  tr.cal_nmode = static_cast<int>(states.front().size());
  tr.count = static_cast<std::int64_t>(states.size());
  for (std::size_t t = 0; t < states.size(); ++t) {
    for (int v : states[t]) tr.vj.push_back(v);
    tr.ene.push_back(0.1 - 0.001 * t);
    tr.fc2.push_back(0.5 / (t + 1));
    tr.spec.push_back(1e-9 / (t + 1));
  }
  return tr;
}

}  // namespace

TEST(Listings, StateTextsAndQuantaColumns) {
  TempDir dir;
  WorkingDir cd(dir.path());
  const Transitions tr = listing({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 0, 3}, {100, 0, 0}});
  // {4, 9, 17} are the original mode numbers shown beside each quantum; kEmi selects the emi file
  // names.
  write_trans(tr, {4, 9, 17}, kEmi);

  const auto dirac = split_lines(dir.read("spec.sums.emi.dirac.dat"));
  ASSERT_EQ(dirac.size(), 7u);
  EXPECT_EQ(dirac[0],
            "       n     energy(au)   energy(cm-1)     energy(eV)     energy(nm)            FC2"
            "           spec  |  v(mode, original index) >");
  EXPECT_EQ(dirac[1], "");
  auto state_text = [&](std::size_t row) {
    const std::string& l = dirac[row];
    return l.substr(l.find("| ") + 2);
  };
  // After "| ", each nonzero quantum is written as "v(index)", joined by ", ", padded to a fixed
  // width and closed by " >". The zero state prints " 0", and state {0,0,3} shows only mode 17.
  EXPECT_EQ(state_text(2), " 0" + std::string(14, ' ') + " >");
  EXPECT_EQ(state_text(3), " 1(  4)" + std::string(9, ' ') + " >");
  EXPECT_EQ(state_text(4), " 1(  4), 2(  9)" + std::string(1, ' ') + " >");
  EXPECT_EQ(state_text(5), " 3( 17)" + std::string(9, ' ') + " >");
  // A quantum too wide for its field is written whole, not as asterisks.
  EXPECT_EQ(state_text(6), "100(  4)" + std::string(8, ' ') + " >");
  const auto fixed = words(dirac[3]);
  // n counts from 1, so the second transition is row 2; its energy 0.1 - 0.001 = 0.099 and FC2 0.5
  // / 2 = 0.25 are printed in E format.
  EXPECT_EQ(fixed[0], "2");
  EXPECT_EQ(fixed[1], "9.900000E-02");
  EXPECT_EQ(fixed[5], "2.500000E-01");  // FC2, sixth field

  const auto quanta = split_lines(dir.read("spec.sums.emi.dat"));
  ASSERT_EQ(quanta.size(), 8u);
  // There are three title lines: 98 characters and then the original indices in 4-character
  // columns, then the dirac heading's first 98 characters followed by the selected-mode numbers
  // 1..n, then an empty line.
  EXPECT_EQ(quanta[0], std::string(8, ' ') + "Original order:" + std::string(75, ' ') + "   4   9  17");
  EXPECT_EQ(quanta[1].substr(98), "   1   2   3");
  EXPECT_EQ(quanta[1].substr(0, 98), dirac[0].substr(0, 98));
  EXPECT_EQ(quanta[2], "");
  EXPECT_EQ(quanta[3].substr(98), "   0   0   0");
  EXPECT_EQ(quanta[5].substr(98), "   1   2   0");
  EXPECT_EQ(quanta[5].substr(0, 98), dirac[4].substr(0, 98));
  // A quantum of 100 fits the 4-character column, unlike in the dirac text, where it outgrows its
  // field.
  EXPECT_EQ(quanta[7].substr(98), " 100   0   0");
}

TEST(Listings, GroundStateOnlyListing) {
  TempDir dir;
  WorkingDir cd(dir.path());
  // A single ground state with two modes still writes both files; the dirac file holds the
  // heading, an empty line and one row.
  write_trans(listing({{0, 0}}), {2, 3}, kIc);
  const auto dirac = split_lines(dir.read("spec.sums.ic.dirac.dat"));
  ASSERT_EQ(dirac.size(), 3u);
  EXPECT_EQ(dirac[2].substr(dirac[2].find("| ") + 2), " 0" + std::string(6, ' ') + " >");
  EXPECT_TRUE(dir.exists("spec.sums.ic.dat"));
}

// write_spec pairs the two grids line by line by index. With 300 abs and 250 emi points there are
// a heading and 300 rows; rows past 250 keep n and the first block and write "--" in the six
// columns from the eighth on.
TEST(Listings, SpectrumFilePairsGridsByIndex) {
  TempDir dir;
  WorkingDir cd(dir.path());
  ClassSpec sa, se;
  auto fill = [](ClassSpec& s, int n, double wmin) {
    s.n = n;
    s.dw = 0.0001;
    s.wmin = wmin;
    for (int i = 0; i < n; ++i) {
      s.w.push_back(wmin + i * s.dw);
      s.fw.push_back(1.0 + i);
      s.fwn.push_back((1.0 + i) / n);
    }
  };
  fill(sa, 300, 0.09);
  fill(se, 250, 0.08);
  std::ostringstream log;
  write_spec(se, sa, 0.0001, 0.0001, log);
  const auto lines = split_lines(dir.read("spec.sums.spec.dat"));
  ASSERT_EQ(lines.size(), 301u);
  EXPECT_EQ(words(lines[0]).size(), 13u);
  EXPECT_EQ(lines[0].substr(0, 26), "       n       abs_ene(au)");
  EXPECT_EQ(words(lines[250]).size(), 13u);
  const auto tail = words(lines[251]);
  ASSERT_EQ(tail.size(), 13u);
  EXPECT_EQ(tail[0], "251");
  for (int k = 7; k < 13; ++k) EXPECT_EQ(tail[k], "--");
  // Fixed widths of 8 characters for n and 18 for each of the 12 value columns make even a "--"
  // row 224 characters long.
  EXPECT_EQ(lines[300].size(), 8u + 12u * 18u);
  EXPECT_NE(log.str().find("  Broadening degauss = "), std::string::npos);
  // write_spec also reports both broadening widths to the log stream it is given.
  EXPECT_NE(log.str().find("  dw                 = "), std::string::npos);
}
