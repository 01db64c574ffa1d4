// The solver's settings readers and the sizing of its site arrays.
#include <gtest/gtest.h>

#include "me_pointer.hpp"
#include "quask/errors.hpp"
#include "quask/test_support.hpp"
#include "solver_settings.hpp"

namespace qd = quask::drift;
namespace ts = quask::test_support;

// The solver's config reader, unlike a plain prefix match, takes a key only when it is the whole
// first word after leading blanks are dropped and the line is lower-cased. So "   Temp 300" sets
// t, while "temperature 400" and "temp=500" are ignored. A key that comes again wins with its
// later line, so VECTOR_A overrides vector_a, and its values may be separated by commas.
TEST(DriftSettings, ConfigKeysAreWholeFirstWordsOfTheLeftAdjustedLowerCasedLine) {
  ts::ScratchDir dir;
  ts::write_text("config.txt",
                 "vector_a 1 2 3\n"
                 "\n"
                 "   Temp 300\n"
                 "temperature 400\n"
                 "temp=500\n"
                 "lat_cutoff 9.0\n"
                 "VECTOR_A 4.0, 5.0, 6.0\n"
                 "super-cell 3 2 1\n"
                 "maxt 1.5E3\n"
                 "sta 1\n"
                 "efstr 1e6\n"
                 "density 1e-3\n"
                 "frequency 7\n");
  qd::SolverSettings s;
  qd::read_config(s);
  EXPECT_EQ(s.t, 300.0);
  EXPECT_EQ(s.latt[0][0], 4.0);
  EXPECT_EQ(s.latt[0][2], 6.0);
  EXPECT_EQ(s.sc, (std::array<int, 3>{3, 2, 1}));
  EXPECT_EQ(s.maxt, 1500.0);
  EXPECT_EQ(s.sta, 1);
  EXPECT_EQ(s.datarate, 7);
  // The one frequency key sets both rates; here datarate and modrate are both 7.
  EXPECT_EQ(s.modrate, 7);
  EXPECT_EQ(s.timeforiter, 0);  // absent keys stay 0
}

// read_charge takes the full word, hole or electron, and stores tag 1 with chargetype "h", or tag
// 0. read_field takes comma-separated components as written.
TEST(DriftSettings, CarrierAndFieldDirection) {
  ts::ScratchDir dir;
  ts::write_text("charge.inp", "hole\n");
  ts::write_text("direction.inp", "0, 0, 2\n");
  qd::SolverSettings s;
  qd::read_charge(s);
  qd::read_field(s);
  EXPECT_EQ(s.tag, 1);
  EXPECT_EQ(s.chargetype, "h");
  EXPECT_EQ(s.efdirz, 2.0);  // not normalised here
  // Reading the file again overwrites the tag left by the earlier read.
  ts::write_text("charge.inp", "electron\n");
  qd::read_charge(s);
  EXPECT_EQ(s.tag, 0);
}

// The first line of SSYS_large.dat gives total 10, maxnuc 2 and maxnei 8. The site array has
// total+1 entries, so index 10 is valid. There are 10*8 neighbour slots and 1*2*3 cells, and each
// cell has maxnuc series entries.
TEST(DriftSettings, ArraysTakeTheirSizesFromSsysAndStartFromTheResetValues) {
  ts::ScratchDir dir;
  ts::write_text("SSYS_large.dat", "    10     2     8\n");
  qd::SolverSettings s;
  qd::read_ssys(s);
  // The super-cell must be set before allocation, since it sizes ma.
  s.sc = {1, 2, 3};
  qd::MePointer mp;
  qd::allocate_pointer(s, mp);
  qd::init_pointer(mp);
  ASSERT_EQ(mp.p.size(), 11u);
  EXPECT_EQ(mp.slots.snei.size(), 80u);
  EXPECT_EQ(mp.ma.size(), 6u);
  EXPECT_EQ(mp.cell(1, 2, 3).ser, (std::vector<int>{-1, -1}));
  EXPECT_EQ(mp.p[10].kin, -1);
  EXPECT_EQ(mp.p[10].ene, -1.0);
  EXPECT_EQ(mp.slots.snei[mp.slots.at(10, 8)], -1);
  EXPECT_EQ(mp.slots.hopout[mp.slots.at(10, 8)], 0.0);
  mp.p[3].kin = 2;
  qd::allocate_pointer(s, mp);  // already sized: nothing changes
  EXPECT_EQ(mp.p[3].kin, 2);

  // A negative molecule count makes read_ssys throw Fatal.
  ts::write_text("SSYS_large.dat", "    10    -2     8\n");
  EXPECT_THROW(qd::read_ssys(s), quask::Fatal);
}
