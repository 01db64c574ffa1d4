// Spectrum grids: the windowed broadening against the plain loop over every
// grid point and transition, the cut-off, the grid size and the Lorentzian.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "quask/errors.hpp"
#include "quask/fcprog/spectrum.hpp"
#include "quask/units.hpp"

using namespace quask::fcprog;

namespace {

constexpr double cm = 1.0 / quask::units::au2cm;
constexpr double pi = 3.141592653589793;

// The broadening as the plain double loop: every grid point, every
// transition, the Gaussian at the distance truncated to whole steps.
void broaden_plain(double sigma, int nw, double wmin, double dw, std::vector<double>& ww,
                   std::vector<double>& fw, const std::vector<double>& spec,
                   const std::vector<double>& ene) {
  const double fwhm = 2.0 * 1.1774100225154747 * sigma;
  const long km = static_cast<long>(std::floor(10.0 * fwhm / dw));
  std::vector<double> b(km + 1);
  for (long k = 0; k <= km; ++k)
    b[k] = std::exp(-(k * dw) * (k * dw) / (sigma * sigma) / 2.0) / (sigma * std::sqrt(2.0 * pi));
  ww.assign(nw, 0.0);
  fw.assign(nw, 0.0);
  for (int i = 0; i < nw; ++i) {
    ww[i] = i * dw + wmin;
    for (std::size_t j = 0; j < ene.size(); ++j) {
      const long k = static_cast<long>(std::fabs(ww[i] - ene[j]) / dw);
      if (k <= km) fw[i] += b[k] * spec[j];
    }
  }
  for (double& v : fw) v *= dw;
}

}  // namespace

TEST(Spectrum, WindowedBroadeningEqualsThePlainLoopBitForBit) {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> e(18000 * cm, 26000 * cm), a(0.0, 1.0);
  for (double sigma_cm : {3.0, 21.2, 400.0}) {
    std::vector<double> ene(3000), spec(3000);
    for (std::size_t j = 0; j < ene.size(); ++j) {
      ene[j] = e(rng);
      spec[j] = a(rng) * a(rng);
    }
    const double wmin = 17000 * cm, dw = 10 * cm;
    // Sticks on grid points and halfway between them, where the truncated
    // distances sit on whole numbers.
    for (int j = 0; j < 400; ++j) ene[j] = (100 + 2 * j + (j % 3 == 0 ? 0.5 : 0.0)) * dw + wmin;
    const int nw = static_cast<int>(std::round((27000 * cm - wmin) / dw));
    std::vector<double> ww_ref, fw_ref;
    broaden_plain(sigma_cm * cm, nw, wmin, dw, ww_ref, fw_ref, spec, ene);
    std::vector<double> ww(nw), fw(nw);
    broaden(sigma_cm * cm, nw, wmin, dw, ww.data(), fw.data(), static_cast<std::int64_t>(ene.size()),
            spec.data(), ene.data());
    for (int i = 0; i < nw; ++i) {
      ASSERT_EQ(ww[i], ww_ref[i]);
      ASSERT_EQ(fw[i], fw_ref[i]) << "sigma " << sigma_cm << " cm-1, point " << i;
    }
  }
}

TEST(Spectrum, SingleStickReachAndShape) {
  // sigma = dw: km = floor(23.548) = 23 steps either side (a step that is a
  // power of two keeps the distances exact).
  const double dw = std::ldexp(1.0, -14), sigma = dw, wmin = 0.0;
  const int nw = 101;
  std::vector<double> ww(nw), fw(nw);
  const double e = 50 * dw, one = 1.0;
  broaden(sigma, nw, wmin, dw, ww.data(), fw.data(), 1, &one, &e);
  const double b0 = 1.0 / (sigma * std::sqrt(2.0 * pi)) * dw;
  EXPECT_DOUBLE_EQ(fw[50], b0);
  EXPECT_EQ(fw[49], fw[51]);
  EXPECT_GT(fw[50 - 23], 0.0);
  EXPECT_GT(fw[50 + 23], 0.0);
  EXPECT_EQ(fw[50 - 24], 0.0);
  EXPECT_EQ(fw[50 + 24], 0.0);
  // Halfway between two points: both get the peak value.
  const double half = 50.5 * dw;
  broaden(sigma, nw, wmin, dw, ww.data(), fw.data(), 1, &one, &half);
  EXPECT_EQ(fw[50], fw[51]);
  EXPECT_DOUBLE_EQ(fw[50], b0);
}

TEST(Spectrum, GridOfAListing) {
  // All energies equal: wmin = E - 1000 cm-1, wmax = E + 1000 cm-1, 200 points.
  const double e = 20000 * cm, i = 2.0;
  ClassSpec s;
  s.wmin = e - 1000 * cm;
  s.wmax = e + 1000 * cm;
  s.dw = 10 * cm;
  get_spec(1, s, &e, &i, 10 * cm);
  EXPECT_EQ(s.n, 200);
  double fmax = 0.0;
  for (double v : s.fwn) fmax = std::max(fmax, v);
  EXPECT_EQ(fmax, 1.0);

  // A spectrum of zero intensity normalises to 0, not to NaN.
  const double zero = 0.0;
  get_spec(1, s, &e, &zero, 10 * cm);
  for (double v : s.fwn) ASSERT_EQ(v, 0.0);

  // A grid too large for its point count is refused.
  ClassSpec big;
  big.wmin = 0.0;
  big.wmax = 1.0;
  big.dw = 1e-12;
  const double mid = 0.5;
  EXPECT_THROW(get_spec(1, big, &mid, &i, 10 * cm), quask::Fatal);
}

TEST(Spectrum, LorentzianWeight) {
  const double fwhm = std::ldexp(1.0, -12);
  EXPECT_DOUBLE_EQ(broad_ic(0.0, fwhm), 2.0 / (pi * fwhm));
  EXPECT_GT(broad_ic(50.0 * fwhm, fwhm), 0.0);  // exactly 100 half-widths: still the Lorentzian
  EXPECT_EQ(broad_ic(50.0 * fwhm * (1 + 1e-12), fwhm), 0.0);
  EXPECT_EQ(broad_ic(-0.3, fwhm), 0.0);
}
