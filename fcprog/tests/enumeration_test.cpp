// Combined states: numbering, evaluation of ranges and the split of a
// range over processes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quask/fcprog/enumeration.hpp"
#include "quask/fcprog/spectrum.hpp"

using namespace quask::fcprog;

namespace {

// Kept-quanta tables of kind k with the given quanta per mode; energies
// n * freq[i], squared overlaps 1 / (1 + n + i).
FcData table(int k, const std::vector<std::vector<int>>& quanta, const std::vector<double>& freq) {
  FcData fc;
  fc.cal_nmode = static_cast<int>(quanta.size());
  fc.maxvib = 9;
  // Ten slots per mode match maxvib 9; at(p, i) places kept quantum p of mode i.
  const std::size_t slots = 10 * quanta.size();
  fc.vj[k].assign(slots, 0);
  fc.cal_ene[k].assign(slots, 0.0);
  fc.cal_fc2[k].assign(slots, 0.0);
  fc.nj[k].assign(quanta.size(), 0);
  fc.jpoints[k] = {1};
  for (std::size_t i = 0; i < quanta.size(); ++i) {
    fc.nj[k][i] = static_cast<int>(quanta[i].size());
    for (std::size_t p = 0; p < quanta[i].size(); ++p) {
      const int n = quanta[i][p];
      fc.vj[k][fc.at(static_cast<int>(p), static_cast<int>(i))] = n;
      fc.cal_ene[k][fc.at(static_cast<int>(p), static_cast<int>(i))] = n * freq[i];
      // The squared overlaps depend on the mode index i, so pairing a quantum with the wrong mode
      // would change the products checked below.
      fc.cal_fc2[k][fc.at(static_cast<int>(p), static_cast<int>(i))] = 1.0 / (1.0 + n + i);
    }
    // jpoints holds running products of the kept counts, so quanta {{0,1,2},{0,3}} give {1, 3, 6}
    // and npoints 6.
    fc.jpoints[k].push_back(fc.jpoints[k].back() * fc.nj[k][i]);
  }
  fc.npoints[k] = fc.jpoints[k].back();
  return fc;
}

}  // namespace

TEST(Enumeration, MixedRadixNumbering) {
  const FcData fc = table(kEmi, {{0, 1, 2}, {0, 3}}, {0.01, 0.02});
  // The first mode counts fastest: state 5 is 4 = 1 + 1 * 3 past the first, giving positions {1,
  // 1}.
  const std::vector<std::vector<int>> expected = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  std::vector<int> uj;
  for (int a = 1; a <= 6; ++a) {
    get_vj(a, uj, kEmi, fc);
    EXPECT_EQ(uj, expected[a - 1]) << "state " << a;
  }
}

TEST(Enumeration, RangeMatchesStateByStateDecoding) {
  // Three modes, kept quanta not consecutive; a range starting mid-way.
  const FcData fc = table(kAbs, {{0, 2, 4}, {1, 2}, {0, 1, 3, 5}}, {0.004, 0.007, 0.002});
  const TransConstants c{0.1, 0.08, 2e-7, 0.03, 0.0005};
  const std::int64_t first = 5, last = 23, n = last - first + 1;
  // vj holds three quanta per state, one state after another.
  std::vector<std::int32_t> vj(static_cast<std::size_t>(n) * 3);
  std::vector<double> ene(n), fc2(n), spec(n);
  const double rate = get_trans(first, last, kAbs, fc, c, {vj.data(), ene.data(), fc2.data(), spec.data()});
  double sum = 0.0;
  std::vector<int> uj;
  for (std::int64_t a = first; a <= last; ++a) {
    const std::size_t t = static_cast<std::size_t>(a - first);
    get_vj(a, uj, kAbs, fc);
    double e = 0.0, f = 1.0;
    for (int m = 0; m < 3; ++m) {
      EXPECT_EQ(vj[t * 3 + m], fc.vj[kAbs][fc.at(uj[m], m)]);
      e += fc.cal_ene[kAbs][fc.at(uj[m], m)];
      f *= fc.cal_fc2[kAbs][fc.at(uj[m], m)];
    }
    EXPECT_EQ(ene[t], c.e00 + e);
    EXPECT_EQ(fc2[t], f);
    // Absorption intensity is the absolute transition energy times coeff_abs times the squared
    // overlap.
    EXPECT_EQ(spec[t], std::fabs(c.e00 + e) * c.coeff_abs * f);
    sum += spec[t];
  }
  // The returned rate is the plain sum of the intensities, compared exactly.
  EXPECT_EQ(rate, sum);
}

TEST(Enumeration, EmissionBeyondTheGapAndIcWeights) {
  {  // emission state above the gap: negative energy, positive intensity
    const FcData fc = table(kEmi, {{0, 4}}, {0.03});
    const TransConstants c{0.1, 0.1, 2e-7, 0.0, 0.0};
    std::vector<std::int32_t> vj(2);
    std::vector<double> ene(2), fc2(2), spec(2);
    const double rate = get_trans(1, 2, kEmi, fc, c, {vj.data(), ene.data(), fc2.data(), spec.data()});
    // Quantum 4 of 0.03 gives 0.12 of vibrational energy, so the emission energy is 0.1 - 0.12 =
    // -0.02, while the intensity uses its magnitude cubed.
    EXPECT_NEAR(ene[1], -0.02, 1e-15);
    EXPECT_NEAR(spec[1], 2e-7 * 0.02 * 0.02 * 0.02 * fc2[1], 1e-25);
    EXPECT_GT(spec[1], 0.0);
    EXPECT_EQ(rate, spec[0] + spec[1]);
  }
  {  // IC: energy is the vibrational energy; far from the gap the weight is 0
    const double fwhm = 0.001;
    const FcData fc = table(kIc, {{0, 1, 9}}, {0.01});
    const TransConstants c{0.2, 0.01, 0.0, 0.0, fwhm};
    std::vector<std::int32_t> vj(3);
    std::vector<double> ene(3), fc2(3), spec(3);
    const double rate = get_trans(1, 3, kIc, fc, c, {vj.data(), ene.data(), fc2.data(), spec.data()});
    EXPECT_EQ(ene[0], 0.0);
    // Quantum 1 of 0.01 meets the gap exactly and takes the Lorentzian peak; quantum 0 misses by
    // 0.01 = 10 fwhm and still counts toward the rate.
    EXPECT_EQ(spec[1], broad_ic(0.0, fwhm) * fc2[1]);
    EXPECT_EQ(spec[2], 0.0);  // mismatch 0.08 > 50 fwhm
    EXPECT_EQ(rate, spec[0] + spec[1]);
  }
}

TEST(Enumeration, SplitOfARange) {
  std::vector<std::int64_t> sn, en, cn;
  getmpinodepoints(4, sn, en, cn, 1, 10);
  // Ten points over four processes: 10 / 4 is 2 with remainder 2, and the two extra points go to
  // the last two processes.
  EXPECT_EQ(cn, (std::vector<std::int64_t>{2, 2, 3, 3}));
  EXPECT_EQ(sn, (std::vector<std::int64_t>{1, 3, 5, 8}));
  EXPECT_EQ(en, (std::vector<std::int64_t>{2, 4, 7, 10}));
  // A one-point range on one process yields that point alone.
  getmpinodepoints(1, sn, en, cn, 7, 7);
  EXPECT_EQ(sn[0], 7);
  EXPECT_EQ(en[0], 7);
  EXPECT_EQ(cn[0], 1);
}
