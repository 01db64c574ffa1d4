// Coupling-file reading, the freqsame/dsame/freqscale rules and the mode
// selection with the promoting mode.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "quask/fcprog/coupling_file.hpp"
#include "fixture_modes.hpp"
#include "quask/test_support.hpp"
#include "quask/units.hpp"

using namespace quask::fcprog;
using namespace fcprog_test;
using quask::test_support::TempDir;

namespace {

// One cm-1 in atomic units, so 1000 * cm is 1000 cm-1 in hartree.
constexpr double cm = 1.0 / quask::units::au2cm;

struct Read {
  InputFile in;
  VibData vib;
  CalVibData cal;
  std::ostringstream log;
  TempDir dir;

  Read() {
    init(in);
    in.dsfile = dir.file("vib.dat");
  }
  void run(const std::vector<FixtureMode>& modes) {
    dir.write("vib.dat", coupling_file_text(modes));
    read_atom(in.dsfile, vib.natom);
    // nmode follows from the atom count as 3 natom - 6 and is set before read_dush and
    // get_cal_dush use the mode table.
    vib.nmode = 3 * vib.natom - 6;
    read_dush(in, vib, cal, log);
    get_cal_dush(in, vib, cal);
  }
};

// Mode 1 changes both frequency and displacement, mode 2 only its frequency, mode 3 neither.
const std::vector<FixtureMode> three = {mode(1000, 3.0, 1200, 5.0), mode(800, 1.0, 900, 1.0),
                                        mode(1500, 0.0, 1500, 0.0)};

}  // namespace

TEST(Coupling, ReadsAndDerivesPerModeData) {
  Read r;
  r.in.ead = 0.1;
  r.run(three);
  ASSERT_EQ(r.vib.nmode, 3);
  EXPECT_NEAR(r.vib.freq[0][0], 1000 * cm, 1e-15);
  EXPECT_NEAR(r.vib.freq[1][0], 1200 * cm, 1e-15);
  EXPECT_NEAR(r.vib.s[0][0], 9.0 * 1000 * cm / 2, 1e-8);  // S as read
  // frho is the ground frequency over the excited one, 1000 / 1200.
  EXPECT_NEAR(r.vib.frho[0], 1000.0 / 1200.0, 1e-12);
  EXPECT_NEAR(r.vib.feps[2], 0.0, 1e-15);
  // Half the summed frequency changes: (200 + 100 + 0) / 2 = 150 cm-1, which e00 then adds to ead.
  EXPECT_NEAR(r.vib.zeroeg, (200 + 100 + 0) / 2.0 * cm, 1e-12);
  EXPECT_NEAR(r.vib.e00, 0.1 + 150 * cm, 1e-12);
  EXPECT_EQ(r.cal.cal_nmode, 3);  // defaults select every mode
  EXPECT_EQ(r.cal.sorder, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(r.cal.cal_freq[2], r.cal.cal_freq[0]);  // IC quanta are ground-state quanta
  EXPECT_EQ(r.vib.idx_g[1], 8);
}

TEST(Coupling, SameFrequencySameDisplacementAndScale) {
  {
    Read r;
    r.in.freqsame = true;
    r.run(three);
    // freqsame gives both states the mean frequency, (1000 + 1200) / 2 = 1100 cm-1.
    EXPECT_NEAR(r.vib.freq[0][0], 1100 * cm, 1e-15);
    EXPECT_EQ(r.vib.freq[0][0], r.vib.freq[1][0]);
    EXPECT_NEAR(r.vib.s[1][0], 25.0 * 1200 * cm / 2, 1e-8);  // still as read
  }
  {
    Read r;
    r.in.freqsame = true;
    r.in.dsame = true;
    r.run(three);
    // dsame gives both states the mean displacement, (3 + 5) / 2 = 4, and S is recomputed at 1100
    // cm-1 as 16 * 1100 cm / 2.
    EXPECT_EQ(r.vib.d[0][0], 4.0);
    EXPECT_EQ(r.vib.d[1][0], 4.0);
    EXPECT_NEAR(r.vib.s[0][0], 16.0 * 1100 * cm / 2, 1e-12);
    EXPECT_NEAR(r.vib.lam[1][0], 1100 * cm * r.vib.s[1][0], 1e-15);
  }
  {
    Read r;
    r.in.freqscale = 0.5;
    r.run(three);
    EXPECT_NEAR(r.vib.freq[0][2], 750 * cm, 1e-15);
    // freqscale 0.5 turns mode 3's 1500 cm-1 into 750, but lambda keeps the unscaled 1000 cm-1.
    EXPECT_NEAR(r.vib.lam[0][0], 9.0 * 1000 * cm / 2 * 1000 * cm, 1e-9);  // not scaled
  }
}

TEST(Coupling, PromotingModeAndSelectionThresholds) {
  {
    Read r;
    r.in.promode = 2;
    r.run(three);
    EXPECT_NEAR(r.cal.freqp, 900 * cm, 1e-15);
    // The promoting mode lends its excited frequency to freqp and leaves the selection while
    // internal conversion is computed.
    EXPECT_EQ(r.cal.sorder, (std::vector<int>{1, 3}));
  }
  {
    Read r;
    r.in.promode = 2;
    r.in.if_cal_ic = false;
    r.run(three);
    EXPECT_NEAR(r.cal.freqp, 900 * cm, 1e-15);
    EXPECT_EQ(r.cal.cal_nmode, 3);
  }
  {  // only modes with S >= seps (or a large frequency change) are candidates
    Read r;
    r.in.seps = 0.01;
    r.in.freqeps = 0.08;
    r.run(three);
    // Mode 1's S, 9 * 1000 cm / 2 or about 0.0205, passes seps; mode 2's S of about 0.0018 and
    // mode 3's zero do not.
    EXPECT_EQ(r.cal.sorder, (std::vector<int>{1}));
  }
  {  // both frequencies non-positive: one error line, the ground state's
    Read r;
    r.run({mode(0, 0, 0, 0), mode(800, 1, 900, 1), mode(1500, 0, -1500, 0)});
    EXPECT_EQ(r.in.nerr, 1);
    EXPECT_EQ(r.log.str(), "  ERROR : The frequency of mode      1 is     0.00 cm-1\n");
    // Mode 3, negative in the excited state alone, adds no error and stays selected, while mode 1
    // is dropped.
    EXPECT_EQ(r.cal.sorder, (std::vector<int>{2, 3}));
  }
  {  // two atoms: no vibrational mode
    Read r;
    r.run({});
    EXPECT_EQ(r.vib.nmode, 0);
    EXPECT_EQ(r.cal.cal_nmode, 0);
  }
}
