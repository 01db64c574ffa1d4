// Kept quanta per mode and kind: thresholds, energy windows, counts and
// strides.
#include <gtest/gtest.h>

#include <cmath>

#include "quask/fcprog/model.hpp"
#include "quask/fcprog/quanta.hpp"
#include "quask/errors.hpp"
#include "quask/fcprog/settings.hpp"
#include "quask/units.hpp"

using namespace quask::fcprog;

namespace {

constexpr double cm = 1.0 / quask::units::au2cm;

struct ModeSet {
  InputFile in;
  VibData vib;
  CalVibData cal;
  FcData fc;

  ModeSet() {
    init(in);
  }
  // A selected mode with ground and excited frequencies (cm-1) and the
  // displacement that gives Huang-Rhys factor s in both states.
  void add_mode(double fg_cm, double fe_cm, double s) {
    const double fg = fg_cm * cm, fe = fe_cm * cm;
    cal.cal_nmode += 1;
    cal.cal_freq[0].push_back(fg);
    cal.cal_freq[1].push_back(fe);
    cal.cal_freq[2].push_back(fg);
    cal.cal_d[0].push_back(std::sqrt(2.0 * s / fg));
    cal.cal_d[1].push_back(std::sqrt(2.0 * s / fe));
  }
  void run() { get_fc(in, cal, vib, fc); }
  std::vector<int> kept(int j, int i) const {
    std::vector<int> v;
    for (int k = 0; k < fc.nj[j][i]; ++k) v.push_back(fc.vj[j][fc.at(k, i)]);
    return v;
  }
};

}  // namespace

TEST(Selection, ThresholdAndWindowsPerKind) {
  ModeSet t;
  t.in.maxvib = 8;
  t.in.fc_eps_emi = 0.1;
  t.in.fc_eps_abs = 0.0;
  t.in.fc_eps_ic = 0.0;
  t.vib.e00 = 3500 * cm;  // emission window: n * 1000 cm-1 < 3500 cm-1
  t.cal.freqp = 2000 * cm;
  t.add_mode(1000, 1000, 1.0);  // Poisson weights, largest at n = 0 and 1
  t.add_mode(500, 500, 0.0);   // undisplaced: only n = 0
  t.run();

  // Poisson(1): ratios 1, 1, .5, .167, .042 ... ; window keeps n <= 3.
  EXPECT_EQ(t.kept(kEmi, 0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(t.kept(kEmi, 1), (std::vector<int>{0}));
  // Absorption has no window and threshold 0: every nonzero overlap.
  EXPECT_EQ(t.kept(kAbs, 0).size(), 9u);
  // IC: gap e00 - freqp = 1500 cm-1 closes the window above n = 1.
  EXPECT_EQ(t.kept(kIc, 0), (std::vector<int>{0, 1}));
  EXPECT_DOUBLE_EQ(t.vib.e00_ic, 1500 * cm);

  EXPECT_EQ(t.fc.npoints[kEmi], 4);
  EXPECT_EQ(t.fc.npoints[kAbs], 9);
  EXPECT_EQ(t.fc.npoints[kIc], 2);
  EXPECT_EQ(t.fc.jpoints[kEmi], (std::vector<std::int64_t>{1, 4, 4}));
  EXPECT_DOUBLE_EQ(t.fc.fcs0[kEmi], std::exp(-1.0) * 1.0);
  EXPECT_DOUBLE_EQ(t.fc.fcsmax[kEmi], std::exp(-1.0));
  EXPECT_DOUBLE_EQ(t.fc.cal_ene[kEmi][t.fc.at(3, 0)], 3000 * cm);
}

TEST(Selection, BoundaryCases) {
  {  // a quantum whose energy equals e00 is outside the emission window
    ModeSet t;
    t.in.maxvib = 3;
    t.vib.e00 = 2000 * cm;
    t.add_mode(1000, 1000, 1.0);
    t.run();
    EXPECT_EQ(t.kept(kEmi, 0), (std::vector<int>{0, 1}));
  }
  {  // e00 <= 0 closes the emission window entirely
    ModeSet t;
    t.in.maxvib = 3;
    t.vib.e00 = 0.0;
    t.add_mode(1000, 1000, 1.0);
    t.run();
    EXPECT_EQ(t.fc.npoints[kEmi], 0);
  }
  {  // threshold 1 keeps nothing; IC skipped leaves its count at 1
    ModeSet t;
    t.in.maxvib = 3;
    t.in.fc_eps_abs = 1.0;
    t.in.if_cal_ic = false;
    t.vib.e00 = 1.0;
    t.add_mode(1000, 1000, 1.0);
    t.run();
    EXPECT_EQ(t.fc.npoints[kAbs], 0);
    EXPECT_EQ(t.fc.npoints[kIc], 1);
    EXPECT_EQ(t.fc.nj[kIc][0], 0);
  }
  {  // undisplaced distorted mode keeps the even quanta only
    ModeSet t;
    t.in.maxvib = 6;
    t.vib.e00 = 1.0;
    t.add_mode(800, 1400, 0.0);  // no displacement, frequency change
    t.run();
    EXPECT_EQ(t.kept(kEmi, 0), (std::vector<int>{0, 2, 4, 6}));
    EXPECT_EQ(t.kept(kAbs, 0), (std::vector<int>{0, 2, 4, 6}));
  }
}

TEST(Selection, StateCountOverflowIsRefused) {
  ModeSet t;
  t.in.maxvib = 7;
  t.vib.e00 = 1.0;
  for (int i = 0; i < 40; ++i) t.add_mode(100, 100, 3.0);  // 8 quanta each: 8^40 states
  try {
    t.run();
    FAIL() << "no error";
  } catch (const quask::Fatal& e) {
    EXPECT_NE(std::string(e.what()).find("64-bit"), std::string::npos) << e.what();
    EXPECT_EQ(e.status, 1);
  }
}
