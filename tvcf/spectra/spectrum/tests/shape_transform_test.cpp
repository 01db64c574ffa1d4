// The centred transform and the frequency grid.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "quask/errors.hpp"
#include "quask/tvcf/spectrum/fft_transform.hpp"
#include "quask/tvcf/spectrum/spectrum_ft.hpp"
#include "quask/tvcf/spectrum/spectrum_grid.hpp"

using namespace quask::tvcf;
using cplx = std::complex<double>;

namespace {

// dt * sum_{tau=-M}^{M-1} x(tau) exp(sign i pi f tau / M), straight from the
// definition.
cplx direct_transform(const std::vector<cplx>& in, int m, double dt, int sign, int f) {
  // Reads only indices 0..2M-1 (tau = -M..M-1), so the last of the 2M+1 samples, at index 2M,
  // never enters the sum.
  cplx s = 0.0;
  for (int tau = -m; tau < m; ++tau)
    s += in[static_cast<std::size_t>(tau + m)] * std::polar(1.0, sign * M_PI * f * tau / m);
  return s * dt;
}

}  // namespace

// Compares the FFT result with the direct sum for both signs, twice over, so the second pass runs
// on the plans kept from the first.
TEST(CentredTransform, MatchesTheDefinitionForBothSignsAndReusesItsPlans) {
  const int m = 7;
  const double dt = 0.3;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<cplx> x(2 * m + 1);
  for (auto& v : x) v = cplx(u(gen), u(gen));

  fftw_transform fft;
  fft.fftw_allocate(2 * m + 1, dt);
  for (int round = 0; round < 2; ++round) {  // the second round runs on the kept plans
    for (int sign : {+1, -1}) {
      // The input is reloaded before every transform; the check further down then shows that the
      // transform left fftw_in unchanged.
      for (int k = 0; k <= 2 * m; ++k) fft.fftw_in()[k] = x[static_cast<std::size_t>(k)];
      fft.get_fftw(sign, FFTW_ESTIMATE);
      // Frequency f sits in output slot M + f, so slot 0 holds f = -M and slot 2M - 1 holds f = M
      // - 1.
      for (int f = -m; f < m; ++f) {
        const cplx want = direct_transform(x, m, dt, sign, f);
        EXPECT_NEAR(std::abs(fft.fftw_out()[m + f] - want), 0.0, 1e-12) << "sign " << sign << " f " << f;
      }
      // For integer tau, exp(i pi tau) equals exp(-i pi tau), so f = M and f = -M give the same
      // sum; the check is exact equality.
      EXPECT_EQ(fft.fftw_out()[2 * m], fft.fftw_out()[0]);  // +M repeats -M
      for (int k = 0; k <= 2 * m; ++k) EXPECT_EQ(fft.fftw_in()[k], x[static_cast<std::size_t>(k)]);
    }
  }
  fft.fftw_deallocate();
}

TEST(CentredTransform, ConstantFunctionAndTheUnusedLastSample) {
  // F(t) = 1 on -nt..nt with nscale = 1: fo(0) = 2 nt dt for both signs, 0
  // elsewhere; the last row (+nt) never reaches the transform.
  const int nt = 6;
  const double dt = 0.5;
  correlation_array ft(nt, 0);
  for (int i = -nt; i <= nt; ++i) ft(i, 0) = 1.0;
  // If the +nt row reached the sum, this value would shift fo(0) far outside the 1e-12 tolerance.
  ft(nt, 0) = 1000.0;
  fftw_transform fft;
  fft.fftw_allocate(2 * nt + 1, dt);
  grid_array fo(nt);
  for (int sign : {+1, -1}) {
    transform_column(fft, ft, 0, sign, fo);
    // Twelve samples, tau = -6..5, each weighted by dt = 0.5, give 2 * 6 * 0.5 = 6.
    EXPECT_NEAR(fo(0), 2 * nt * dt, 1e-12);
    for (int i = 1; i <= nt; ++i) {
      // For f not a multiple of 2M, exp(i pi f tau / 6) summed over a full period of 12 values of
      // tau is zero; at i = 6 the terms simply alternate between +1 and -1.
      EXPECT_NEAR(fo(i), 0.0, 1e-12);
      EXPECT_NEAR(fo(-i), 0.0, 1e-12);
    }
  }
}

TEST(CentredTransform, SignMirrorsTheSpectrumAndZeroFillExtendsIt) {
  const int nt = 5;
  const double dt = 0.7;
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  correlation_array ft(nt, 0);
  for (int i = -nt; i <= nt; ++i) ft(i, 0) = cplx(u(gen), u(gen));

  // nscale = 3 gives M = 15: the 11 rows are padded with zeros to 31 points, which gives a
  // frequency step three times finer.
  for (int nscale : {1, 3}) {
    const int m = nscale * nt;
    fftw_transform fft;
    fft.fftw_allocate(2 * m + 1, dt);
    grid_array plus(m), minus(m);
    transform_column(fft, ft, 0, +1, plus);
    transform_column(fft, ft, 0, -1, minus);
    // Flipping the exponent's sign is the same as negating f, so the -1 spectrum is the +1
    // spectrum read backwards.
    for (int i = -m; i <= m; ++i) EXPECT_NEAR(minus(i), plus(-i), 1e-12) << "nscale " << nscale << " i " << i;
    EXPECT_EQ(plus(m), plus(-m));
    // The zero-filled transform is the plain sum over the rows -nt..nt at
    // the finer frequencies pi f / (M dt).
    std::vector<cplx> x(2 * m + 1, 0.0);
    // With nscale = 1 the +nt row lands at index 2M, which direct_transform never reads. With
    // nscale = 3, rows -5..5 fill indices 10..20 of 31 and all of them count.
    for (int i = -nt; i <= nt; ++i) x[static_cast<std::size_t>(i + m)] = ft(i, 0);
    // Grid values are compared with the real part of the direct sum.
    for (int f = -m; f < m; ++f) EXPECT_NEAR(plus(f), direct_transform(x, m, dt, +1, f).real(), 1e-12);
  }
}

TEST(CentredTransform, BufferErrorsKeepTheirMessages) {
  fftw_transform fft;
  try {
    // A negative length is refused with a Fatal whose message carries the length and whose status
    // is non-zero.
    fft.fftw_allocate(-3, 1.0);
    FAIL();
  } catch (const quask::Fatal& e) {
    EXPECT_NE(std::string(e.what()).find("FFTW_N = "), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("-3"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find(" is invalid !"), std::string::npos);
    EXPECT_NE(e.status, 0);
  }
  try {
    // The failed allocation left no buffers, so releasing them is an error too.
    fft.fftw_deallocate();
    FAIL();
  } catch (const quask::Fatal& e) {
    EXPECT_EQ(std::string(e.what()), " FFTW_IN or FFTW_OUT is not allocated !");
  }
}

TEST(FrequencyGrid, StepWindowAndKernelSize) {
  grid_settings s;
  s.nt = 100;
  s.dt = 2.0;
  s.emin = 0.05;
  s.emax = 0.15;
  s.ead = 0.1;
  s.fwhm = 0.01;
  const spectrum_grid g1 = setup_grid(s);
  // With nscale left at its default, nex = nt = 100 and fftw_n = 2 * 100 + 1 = 201.
  EXPECT_EQ(g1.nex, 100);
  EXPECT_EQ(g1.fftw_n, 201);
  // dw = 2 pi / (200 * 2) = pi / 200, about 0.0157.
  EXPECT_DOUBLE_EQ(g1.dw, 6.283185307179586 / (200 * 2.0));
  EXPECT_EQ(g1.nw, 100);
  // The window is measured from ead: 0.05 - 0.1 = -0.05 gives floor(-3.18) = -4, and 0.15 - 0.1 =
  // 0.05 gives floor(3.18) = 3; km is floor(6.37) = 6.
  EXPECT_EQ(g1.iemin, static_cast<int>(std::floor(-0.05 / g1.dw)));
  EXPECT_EQ(g1.iemax, static_cast<int>(std::floor(0.05 / g1.dw)));
  EXPECT_EQ(g1.km, static_cast<int>(std::floor(0.1 / g1.dw)));
  EXPECT_DOUBLE_EQ(g1.dw_out, g1.dw);  // de = -1 is raised to dw

  s.nscale = 2;
  s.de = 1.0;
  const spectrum_grid g2 = setup_grid(s);
  // nscale = 2 halves dw to pi / 400 and doubles nw to 200; de = 1 is above dw, so it is kept as
  // the output step.
  EXPECT_DOUBLE_EQ(g2.dw, g1.dw / 2);
  EXPECT_EQ(g2.nw, 200);
  EXPECT_DOUBLE_EQ(g2.dw_out, 1.0);

  struct window_case {
    double emin, emax, ead;
    int iemin, iemax;  // with nw = 100, dw = pi / 200
  };
  const double dw = g1.dw;
  // With ead = 0 the indices are clipped to -nw..nw. An empty window shows up as iemin one above
  // iemax, for example 101 against 100. In the last case -2.5 becomes -3, where truncation would
  // give -2.
  const window_case cases[] = {
      {-10.0, 10.0, 0.0, -100, 100},                                  // clipped on both sides
      {2.0, 3.0, 0.0, 101, 100},                                      // beyond the grid: empty
      {-3.0, -2.0, 0.0, -100, -101},                                  // below the grid: empty
      {0.5 * dw, 0.5 * dw, 0.0, 0, 0},                                // one point
      {-2.5 * dw, 0.0, 0.0, -3, 0},                                   // floor, not truncation
  };
  for (const auto& c : cases) {
    grid_settings w;
    w.nt = 100;
    w.dt = 2.0;
    w.emin = c.emin;
    w.emax = c.emax;
    w.ead = c.ead;
    const spectrum_grid g = setup_grid(w);
    EXPECT_EQ(g.iemin, c.iemin) << c.emin;
    EXPECT_EQ(g.iemax, c.iemax) << c.emax;
    EXPECT_LT(g.km, 0);  // no width
  }
}

TEST(FrequencyGrid, RefusesSettingsWithoutAUsableTransform) {
  struct bad_case {
    int nt, nscale;
    double dt;
    const char* words;
  };
  // nt * nscale = 2000000 * 2000 = 4e9 steps, which is what the "exceeds" case uses; nt = -5 is
  // caught at the transform length.
  const bad_case cases[] = {
      {10, 0, 1.0, "nscale"},
      {10, -2, 1.0, "nscale"},
      {0, 1, 1.0, "nt = 0"},
      {2000000, 2000, 1.0, "exceeds"},
      {-5, 1, 1.0, "FFTW_N = "},
      {10, 1, 0.0, "dt"},
  };
  for (const auto& c : cases) {
    grid_settings s;
    s.nt = c.nt;
    s.nscale = c.nscale;
    s.dt = c.dt;
    try {
      check_grid_settings(s);
      // ADD_FAILURE, not FAIL, so the remaining cases still run after one case is wrongly
      // accepted.
      ADD_FAILURE() << c.words;
    } catch (const quask::Fatal& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
      EXPECT_NE(e.status, 0);
    }
  }
  // Every other field keeps its default, and nt = 10 with dt = 1 passes.
  grid_settings ok;
  ok.nt = 10;
  ok.dt = 1.0;
  EXPECT_NO_THROW(check_grid_settings(ok));
}
