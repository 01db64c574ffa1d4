// Optical spectra: scaling guards, the rate report, the spectrum rows.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "quask/tvcf/spectrum/spectrum_optical.hpp"
#include "quask/shape_files.hpp"
#include "quask/units.hpp"

using namespace quask::tvcf;

TEST(WindowPeakScaling, PeakOfOneAndZeroInsteadOfADivisionByZero) {
  const int nw = 4;
  grid_array f(nw), scaled(nw);
  for (int i = -nw; i <= nw; ++i) f(i) = 10.0 - i * i;  // grid peak 10 at i = 0
  scale_to_window_peak(f, f, scaled, 1, 3);             // window peak 9 at i = 1
  EXPECT_DOUBLE_EQ(scaled(1), 1.0);
  EXPECT_DOUBLE_EQ(scaled(0), 10.0 / 9.0);

  struct guard_case {
    int iemin, iemax;
    const char* why;
  };
  grid_array g(nw);
  g(-4) = 5.0;  // non-zero only outside the windows below
  for (const auto& c : {guard_case{2, 1, "empty window"}, guard_case{0, 3, "zero peak"}}) {
    scaled.fill(7.0);
    scale_to_window_peak(g, g, scaled, c.iemin, c.iemax);
    for (int i = -nw; i <= nw; ++i) EXPECT_EQ(scaled(i), 0.0) << c.why;
    scaled.fill(7.0);
    divide_by_window_peak(g, scaled, c.iemin, c.iemax);
    for (int i = -nw; i <= nw; ++i) EXPECT_EQ(scaled(i), 0.0) << c.why;
  }
  // A spectrum that is 0 over the whole grid: 0 whatever the window.
  grid_array zero(nw);
  scaled.fill(7.0);
  scale_to_window_peak(zero, zero, scaled, -nw, nw);
  EXPECT_EQ(scaled(0), 0.0);
}

TEST(OpticalOrder, PureElectronicTransitionGivesTheEinsteinRate) {
  // F(t) = edme^2 at every time: fo_emi(0) = 2 nt dt edme^2, the rate
  // kr(0) dw = 4 E^3 mu^2 / (3 c^3).
  const int nt = 50;
  const double dt = 10.0;
  const double ead = 2.5 / quask::units::au2ev;
  const double mu = 1.0;
  spectrum_grid g;
  g.nw = nt;
  g.dw = 6.283185307179586 / (2 * nt * dt);
  g.iemin = -nt;
  g.iemax = nt;
  grid_array fo_abs(nt), fo_emi(nt);
  fo_abs(0) = fo_emi(0) = 2 * nt * dt * mu * mu;
  optical_spectra sp(nt, 0);
  add_optical_order(sp, 0, fo_abs, fo_emi, g, optical_settings{ead, mu, mu, 1.0});
  const double rate = sp.rate[0] * g.dw;
  const double c = 137.035999;  // speed of light, a.u.; c_kr is 2 / (3 pi c^3) to 6 digits
  EXPECT_NEAR(rate, 4 * std::pow(ead, 3) * mu * mu / (3 * std::pow(c, 3)), 3e-6 * rate);
  EXPECT_NEAR(rate / quask::units::au2s, 1.66107e7, 0.00001e7);
  EXPECT_DOUBLE_EQ(sp.a_abs_scale[0](0), 1.0);
  EXPECT_DOUBLE_EQ(sp.kr_scale[0](0), 1.0);
  EXPECT_DOUBLE_EQ(sp.fw_abs(0), 2 * nt * dt / 6.283185307179586);

  double r[3] = {rate, 0.0, 0.0};
  std::ostringstream log2;
  write_rate_report(log2, r, false);
  const std::string text = log2.str();
  ASSERT_EQ(text.front(), '\n');
  EXPECT_EQ(text.substr(1, 24), "radiative rate     (0): ");
  EXPECT_NE(text.find(" /s,      60.20 ns"), std::string::npos) << text;
}

TEST(OpticalOrder, RateAndOverlapSumOverPositivePhotonEnergiesUpToEmax) {
  // Flat transforms on a grid whose photon energies ead + i dw are exact
  // binary fractions: the sums take 0 < w <= emax (a point on emax counts,
  // w = 0 and negative energies do not), whatever the window.
  const int nw = 8;
  spectrum_grid g;
  g.nw = nw;
  g.dw = 0.25;
  struct bound_case {
    double ead, emax;
    int iemin, iemax;
    std::vector<double> counted;  // photon energies inside the sums
  };
  const bound_case cases[] = {
      {0.0, 0.5, -nw, nw, {0.25, 0.5}},
      {0.0, 0.5, 4, 6, {0.25, 0.5}},       // the window does not bound the sums
      {-0.5, 0.75, -nw, nw, {0.25, 0.5, 0.75}},
      {0.125, 0.3, -nw, nw, {0.125}},      // 0.375 lies beyond emax
      {0.0, 0.0, -nw, nw, {}},             // nothing above 0 up to emax
  };
  for (const auto& c : cases) {
    g.iemin = c.iemin;
    g.iemax = c.iemax;
    grid_array fo_abs(nw, 1.0), fo_emi(nw, 1.0);
    optical_spectra sp(nw, 0);
    add_optical_order(sp, 0, fo_abs, fo_emi, g, optical_settings{c.ead, 1.0, 1.0, c.emax});
    double rate = 0.0, overlap = 0.0;
    for (double w : c.counted) {
      rate += w * w * w * c_kr;
      overlap += 1.0 / (two_pi * two_pi);
    }
    EXPECT_DOUBLE_EQ(sp.rate[0], rate) << c.ead << " " << c.emax;
    EXPECT_DOUBLE_EQ(sp.overlap_integral, overlap) << c.ead << " " << c.emax;
  }
}

TEST(RateReport, LifetimeFormFollowsOrderZeroAndHerzAddsTheTotal) {
  const double au2s = quask::units::au2s;
  struct form_case {
    double lifetime_ns;
    bool fixed;
  };
  for (const auto& c : {form_case{50.0, true}, form_case{0.009, false}, form_case{100001.0, false},
                        form_case{0.011, true}, form_case{99999.0, true}, form_case{0.0, false}}) {
    const double r0 = c.lifetime_ns == 0.0 ? 0.0 : au2s / (c.lifetime_ns * 1e-9);
    double rate[3] = {r0, r0, 2 * r0};
    std::ostringstream log;
    write_rate_report(log, rate, true);
    std::istringstream in(log.str());
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[4].substr(0, 24), "radiative rate (total): ");
    for (std::size_t k = 1; k < 5; ++k) {
      // label 24, two ES18.8, " /s, ", the lifetime (10 or 15), " ns"
      EXPECT_EQ(lines[k].size(), c.fixed ? 24u + 36 + 5 + 10 + 3 : 24u + 36 + 5 + 15 + 3) << c.lifetime_ns;
    }
    const auto total = shape_test::numbers_of(lines[4].substr(24));
    if (r0 != 0.0) {
      EXPECT_NEAR(total[0], 4 * r0, 1e-8 * 4 * r0);
    }
  }
}

TEST(SpectrumFiles, RowsInsideTheOpenWindowThinnedToTheOutputStep) {
  shape_test::TempDir dir;
  const int nw = 20;
  spectrum_grid g;
  g.nw = nw;
  g.dw = 0.01;
  g.iemin = -nw;
  g.iemax = nw;
  optical_spectra sp(nw, 0);
  for (int i = -nw; i <= nw; ++i) sp.fw_abs(i) = i;
  spectrum_file_settings s;
  s.fofile = dir.file("fo.dat");
  s.fosfile = dir.file("fos.dat");
  s.ead = 0.0;
  s.emin = -0.05;  // i = -5: excluded (w = emin)
  s.emax = 0.05;   // i = +5: excluded (w = emax)

  struct step_case {
    double dw_out;
    std::vector<int> rows;
  };
  const step_case cases[] = {
      {0.01, {-4, -3, -2, -1, 0, 1, 2, 3, 4}},
      {0.025, {-2, 1, 4}},  // every third point, from the third
  };
  for (const auto& c : cases) {
    g.dw_out = c.dw_out;
    write_spectrum_files(sp, g, s);
    const auto fo = shape_test::read_lines(s.fofile);
    const auto fos = shape_test::read_lines(s.fosfile);
    ASSERT_EQ(fo.size(), c.rows.size() + 2);
    ASSERT_EQ(fos.size(), c.rows.size() + 2);
    EXPECT_EQ(fo[0], "#spectrum");
    EXPECT_EQ(fo[1].size(), 198u);
    EXPECT_EQ(fos[1].size(), 126u);
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const auto v = shape_test::numbers_of(fo[r + 2]);
      ASSERT_EQ(v.size(), 11u);
      EXPECT_EQ(fo[r + 2].size(), 198u);
      EXPECT_NEAR(v[0], 0.01 * c.rows[r], 1e-12);
      EXPECT_EQ(v[4], c.rows[r]);
      EXPECT_EQ(shape_test::numbers_of(fos[r + 2]).size(), 7u);
    }
  }
  // An empty window: heading and labels only.
  s.emin = s.emax = 0.0;
  write_spectrum_files(sp, g, s);
  EXPECT_EQ(shape_test::read_lines(s.fofile).size(), 2u);
}

TEST(SpectrumFiles, WideLabelsAndEnergiesFromTheZeroZeroLine) {
  shape_test::TempDir dir;
  const int nw = 10;
  spectrum_grid g;
  g.nw = nw;
  g.dw = 0.01;
  g.dw_out = 0.01;
  optical_spectra sp(nw, 2);
  spectrum_file_settings s;
  s.fofile = dir.file("fo.dat");
  s.fosfile = dir.file("fos.dat");
  s.herz = true;
  s.spectra0 = true;
  s.de00 = 3 * g.dw;
  s.ead = 0.5;
  s.emin = 0.0;
  s.emax = 1.0;
  write_spectrum_files(sp, g, s);
  const auto fo = shape_test::read_lines(s.fofile);
  const auto fos = shape_test::read_lines(s.fosfile);
  EXPECT_EQ(fo[1].size(), 256u);
  EXPECT_EQ(fos[1].size(), 238u);
  EXPECT_EQ(fo[1].substr(0, 19), " #1Energy(Hartree) ");
  EXPECT_EQ(fos[1].substr(fos[1].size() - 36), "         12TOT_emi13FC_emi_intensity");
  ASSERT_EQ(fo.size(), 2u + 2 * nw + 1);
  EXPECT_EQ(fo[2].size(), 252u);
  EXPECT_EQ(fos[2].size(), 234u);
  // i = 3: E = 3 dw - de00 = 0, written with the wavelength of 1e-8 hartree.
  const auto v = shape_test::numbers_of(fo[2 + 13]);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_NEAR(v[3], 4556335266.680096, 10.0);
  EXPECT_EQ(energy_columns_of(1e-21).lambda, 4556335266.680096);
  EXPECT_NEAR(energy_columns_of(0.1).lambda, 1e7 / (0.1 * quask::units::au2cm), 1e-6);
}
