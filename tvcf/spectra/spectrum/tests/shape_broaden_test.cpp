// Time damping, the broadening kernel and the windowed convolution.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "quask/errors.hpp"
#include "quask/tvcf/spectrum/broaden.hpp"
#include "quask/shape_files.hpp"

using namespace quask::tvcf;
using cplx = std::complex<double>;

namespace {

// Every entry is base * (1 + k + 0.1 i·i), so each time and order holds a distinct value. With
// base 1, k = 1 and i = -2 the entry is 2 - 0.2i. A per-time factor therefore shows in every
// order.
correlation_array filled(int nt, int nh, cplx base) {
  correlation_array a(nt, nh);
  for (int k = 0; k <= nh; ++k)
    for (int i = -nt; i <= nt; ++i) a(i, k) = base * cplx(1.0 + k, 0.1 * i);
  return a;
}

}  // namespace

// The expected factor is exp(-degauss² t²/2) for gaussian and exp(-degauss |t|) for lorentzian.
// The same factor must multiply both arrays in all orders.
TEST(TimeDamping, GaussianAndLorentzianFactorsWithTheCutOff) {
  shape_test::TempDir dir;
  const int nt = 20;
  const double dt = 1.0;
  for (const char* type : {"gaussian", "lorentzian"}) {
    broaden_settings s;
    s.isgauss = true;
    s.broadentype = type;
    s.degauss = 0.5;  // cut-off at |t| = 20 = nt * dt
    s.gfile = dir.file("damped.dat");
    auto abs = filled(nt, 2, cplx(1.0, 0.0));
    auto emi = filled(nt, 2, cplx(0.0, 2.0));
    const auto abs0 = abs, emi0 = emi;
    gauft(abs, emi, s, dt, true);
    for (int i = -nt; i <= nt; ++i) {
      const double t = i * dt;
      double g = std::string(type) == "gaussian" ? std::exp(-0.25 * t * t / 2) : std::exp(-0.5 * std::abs(t));
      // With nt = 20 and dt = 1, only the end rows i = ±20 reach |t| = 20 and expect a factor of
      // 0.
      if (std::abs(t) >= 20.0) g = 0.0;
      for (int k = 0; k <= 2; ++k) {
        EXPECT_EQ(abs(i, k), abs0(i, k) * g) << type << " " << i;
        EXPECT_EQ(emi(i, k), emi0(i, k) * g) << type << " " << i;
      }
    }
    // At t = 0 the factor is exactly 1, so the untouched value is expected bit for bit.
    EXPECT_EQ(abs(0, 0), abs0(0, 0));
    // The damping file: heading, 13 titles, 2 nt + 1 rows of 230 characters.
    const auto lines = shape_test::read_lines(s.gfile);
    // With nt = 20 that is 43 lines.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * nt + 3));
    // The heading gives degauss = 0.5 in cm-1, using the same hartree-to-cm-1 factor that the
    // kernel log shows for dw.
    EXPECT_EQ(lines[0], "#Gaussian broadening = 109737.32 cm-1");
    EXPECT_EQ(lines[1].size(), 218u);
    EXPECT_EQ(lines[1].substr(0, 14), "          #tau");
    EXPECT_EQ(lines[2].size(), 230u);
    // Row 2 + nt is the middle row, t = 0, where the factor is 1.
    EXPECT_EQ(lines[2 + nt].substr(0, 32), "       0.00000   0.100000000E+01");
  }
}

// With the last argument false, the file has tau plus four Franck-Condon columns. nt = 3 gives 7
// rows and 2 heading lines, 9 in all.
TEST(TimeDamping, FourColumnFileAndABadLineShape) {
  shape_test::TempDir dir;
  broaden_settings s;
  s.isgauss = true;
  s.degauss = 0.1;
  s.gfile = dir.file("g.dat");
  auto abs = filled(3, 0, 1.0);
  auto emi = filled(3, 0, 1.0);
  gauft(abs, emi, s, 2.0, false);
  const auto lines = shape_test::read_lines(s.gfile);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1],
            "          #tau        abs_FC_Re        abs_FC_Im        emi_FC_Re        emi_FC_Im");
  EXPECT_EQ(lines[2].size(), 86u);
  // The damped F(-t) stays the conjugate of the damped F(t) when F was.
  EXPECT_EQ(abs(-3, 0).real(), abs(3, 0).real());

  s.broadentype = "Gaussian";
  s.gfile = dir.file("never.dat");
  auto before = abs;
  try {
    gauft(abs, emi, s, 2.0, false);
    FAIL();
  } catch (const quask::Fatal& e) {
    EXPECT_EQ(std::string(e.what()), "  Please set BroadenType='gaussian' or 'lorentzian' !\n  Stop !");
    EXPECT_NE(e.status, 0);
  }
  EXPECT_EQ(abs(2, 0), before(2, 0));
  EXPECT_FALSE(shape_test::exists(s.gfile));
}

TEST(BroadeningSettings, RefusedWithoutAPositiveWidthOrALineShape) {
  struct bad_case {
    const char* func;
    const char* type;
    double degauss, fwhm;
    const char* gfile;
    const char* words;
  };
  // Each case must throw a Fatal whose text contains words. Four time cases cover a width that is
  // not positive, a wrong line shape and an empty gfile; two frequency cases cover a bad width and
  // an unknown type.
  const bad_case cases[] = {
      {"time", "gaussian", -1.0, -1.0, "g.dat", "no positive width"},
      {"time", "lorentzian", 0.0, 0.0, "g.dat", "no positive width"},
      {"time", "Gaussian", 0.01, 0.02, "g.dat", "Please set BroadenType"},
      {"time", "gaussian", 0.01, 0.02, "", "gfile"},
      {"frequency", "gaussian", -1.0, -1.0, "", "no positive width"},
      {"frequency", "other", 0.01, -1.0, "", "broadentype = 'other'"},
  };
  for (const auto& c : cases) {
    broaden_settings s;
    s.isgauss = true;
    s.broadenfunc = c.func;
    s.broadentype = c.type;
    s.degauss = c.degauss;
    s.fwhm = c.fwhm;
    s.gfile = c.gfile;
    try {
      check_broaden_settings(s);
      ADD_FAILURE() << c.func << " " << c.type;
    } catch (const quask::Fatal& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
  }
  broaden_settings off;  // isgauss false, or another broadenfunc: nothing to check
  EXPECT_NO_THROW(check_broaden_settings(off));
  off.isgauss = true;
  // broadenfunc is also case sensitive: "Time" does not select time damping, so nothing is
  // checked.
  off.broadenfunc = "Time";
  EXPECT_NO_THROW(check_broaden_settings(off));
  EXPECT_FALSE(off.time_damping());
}

// With km = 4 the kernel holds five values at x = k·dw. Gaussian is exp(-x²/2σ²)/(√(2π)σ) and
// lorentzian is (σ/π)/(σ² + x²), with σ = degauss. The file holds a title and five rows. The log
// prints dw = 0.001 and FWHM_max = 0.04 in cm-1.
TEST(BroadeningKernel, ValuesFileAndLogLines) {
  shape_test::TempDir dir;
  const double dw = 0.001, degauss = 0.002;
  for (const char* type : {"gaussian", "lorentzian"}) {
    std::vector<double> kernel;
    double c = 0.0;
    std::ostringstream log;
    print_gauss(4, kernel, dw, 50, type, c, 0.04, degauss, log, dir.file("broaden.dat"));
    ASSERT_EQ(kernel.size(), 5u);
    for (int k = 0; k <= 4; ++k) {
      const double x = k * dw;
      const double want = std::string(type) == "lorentzian"
                              ? (degauss / M_PI) / (degauss * degauss + x * x)
                              : std::exp(-(x * x / (degauss * degauss)) / 2) / (std::sqrt(2 * M_PI) * degauss);
      EXPECT_NEAR(kernel[static_cast<std::size_t>(k)], want, 1e-12 * want);
    }
    const auto lines = shape_test::read_lines(dir.file("broaden.dat"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "        w(a.u.)        w(cm-1) Lorentzian(fs)   Gaussian(fs)");
    EXPECT_EQ(lines[1].substr(0, 30), "      0.0000000         0.0000");
    EXPECT_EQ(log.str(),
              "  nw       =                  50\n"
              "  km       =                   4\n"
              "  dw       =       219.474630700 cm-1\n"
              "  FWHM_max =      8778.985228000 cm-1\n"
              "\n");
  }
  // No width derived: km < 0, an empty kernel and a file with its title only.
  std::vector<double> kernel;
  double c = 0.0;
  std::ostringstream log;
  // A negative km gives an empty kernel and a file that holds only its title line.
  print_gauss(-3, kernel, dw, 50, "gaussian", c, -10.0, degauss, log, dir.file("broaden.dat"));
  EXPECT_TRUE(kernel.empty());
  EXPECT_EQ(shape_test::read_lines(dir.file("broaden.dat")).size(), 1u);
}

// The reference loop is the plain definition. Inside [iemin, iemax], the result is dw (here 0.5)
// times the sum of kernel[|i-j|]·f(j) over window points j with |i-j| ≤ km. Every point outside
// the window becomes 0.
TEST(Convolution, WindowedSumsEqualTheFullDoubleLoop) {
  const int nw = 30;
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> kernel(6);
  for (auto& k : kernel) k = u(gen);
  struct window {
    int km, iemin, iemax;
  };
  // The cases include a window covering the whole grid, km = 0 (each point is scaled by
  // kernel[0]·0.5), km = -1 and the empty window 3..2 (both give all zeros), a one-point window,
  // and a window at the grid edge.
  const window cases[] = {{5, -10, 12}, {5, -30, 30}, {0, -4, 4}, {-1, -4, 4}, {5, 7, 7}, {5, 3, 2}, {5, 25, 30}};
  for (const auto& w : cases) {
    grid_array f(nw);
    for (int i = -nw; i <= nw; ++i) f(i) = u(gen);
    const grid_array f0 = f;
    get_broad(w.km, kernel, nw, f, 0.5, w.iemin, w.iemax);
    for (int i = -nw; i <= nw; ++i) {
      double r = 0.0;
      if (i >= w.iemin && i <= w.iemax)
        for (int j = w.iemin; j <= w.iemax; ++j)
          if (std::abs(i - j) <= w.km) r += kernel[static_cast<std::size_t>(std::abs(i - j))] * f0(j);
      EXPECT_NEAR(f(i), r * 0.5, 1e-14) << "km " << w.km << " window " << w.iemin << ".." << w.iemax << " i " << i;
    }
  }
  // A single line deep inside the window becomes the kernel times dw.
  grid_array f(nw);
  // For a unit value at i = 2, every i with |i - 2| ≤ 5 gets kernel[|i - 2|]·0.5; for example f(4)
  // = kernel[2]·0.5. The window -20..20 holds all of -3..7.
  f(2) = 1.0;
  get_broad(5, kernel, nw, f, 0.5, -20, 20);
  for (int i = -nw; i <= nw; ++i)
    EXPECT_EQ(f(i), std::abs(i - 2) <= 5 ? kernel[static_cast<std::size_t>(std::abs(i - 2))] * 0.5 : 0.0);
}
