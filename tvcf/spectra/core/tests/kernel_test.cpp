// The optical kernel against closed forms and against a direct evaluation
// of its defining formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "quask/tvcf/core/determinant_core.hpp"
#include "quask/tvcf/core/kernel.hpp"
#include "quask/tvcf/core/numeric.hpp"
#include "quask/units.hpp"

namespace qt = quask::tvcf;
using qt::cplx;

namespace {

constexpr double kCm = quask::units::au2cm;
constexpr double kKelvin = quask::units::kelvin_per_hartree;

// The input settings and the model data that getintegratedata takes together.
struct Model {
  qt::inputfile in;
  qt::dushindata r;
};

// n modes, frequencies in cm-1 (real-time state wg, thermal state we),
// displacement d, Duschinsky matrix s (column-major; empty = identity).
Model make(const std::vector<double>& wg_cm, const std::vector<double>& we_cm,
           const std::vector<double>& d, std::vector<double> s, double temp, int sd_type) {
  Model m;
  const int n = static_cast<int>(wg_cm.size());
  m.in.temp = temp;
  m.in.dt = 20.0;
  m.in.sd_type = sd_type;
  // Absorption uses edma and emission edme; the tests square them to 1.69 and 0.49.
  m.in.edma = 1.3;
  m.in.edme = 0.7;
  m.r.nmode = n;
  for (int k = 0; k < n; ++k) {
    m.r.omegag.push_back(wg_cm[k] / kCm);
    m.r.omegae.push_back(we_cm[k] / kCm);
  }
  m.r.d = d;
  if (s.empty()) s = qt::identity_matrix(n);
  m.r.s = s;
  // All ones keeps every Herzberg-Teller term; the mask test sets it to 0.
  m.r.iscal.assign(static_cast<std::size_t>(n) * n, 1);
  return m;
}

// Completed correlation function on 0..nt (FC order, or order k with herz).
std::vector<cplx> correlation(const Model& m, int nt, const char* kind, int order = 0,
                              qt::KernelStats* stats = nullptr) {
  const int np = nt + 1;
  std::vector<cplx> u(np), f0(np), f1(np), f2(np), root(np);
  // One block covering 0..nt; the returned function is the chosen order multiplied by the square
  // root that dosqrt takes of u.
  qt::getintegratedata(m.in, m.r, np, 0, nt, u.data(), f0.data(), f1.data(), f2.data(), kind,
                       stats);
  qt::dosqrt(np, u.data(), root.data());
  const std::vector<cplx>& f = order == 0 ? f0 : order == 1 ? f1 : f2;
  std::vector<cplx> out(np);
  for (int i = 0; i < np; ++i) out[i] = f[i] * root[i];
  return out;
}

// Starting from the identity, rotates each pair of adjacent columns by the same angle in turn;
// every step is orthogonal with determinant 1, and n = 1 stays the identity.
std::vector<double> rotation(int n, double angle) {  // column-major, orthogonal
  std::vector<double> s = qt::identity_matrix(n);
  const double c = std::cos(angle), sn = std::sin(angle);
  for (int k = 0; k + 1 < n; ++k) {
    for (int r = 0; r < n; ++r) {
      const double a = s[r + k * n], b = s[r + (k + 1) * n];
      s[r + k * n] = c * a - sn * b;
      s[r + (k + 1) * n] = sn * a + c * b;
    }
  }
  return s;
}

}  // namespace

// With equal frequencies in both states and S the identity, the kernel must reduce to displaced
// oscillators. Their function is mu² exp(Σ hr (coth(βω/2)(cos ωt − 1) − i sin ωt)), where hr = ω
// d²/2 and coth is taken as 1 at temperature 0.
TEST(OpticalKernel, DisplacedOscillatorsMatchTheClosedForm) {
  const std::vector<double> w = {500.0, 1200.0, 3000.0};
  const std::vector<double> d = {20.0, -12.0, 8.0};
  struct Case {
    double temp;
    int sd_type;
    const char* kind;
  };
  // The cases cover all four sd_type values, both kinds, and temperatures from 0 to 1500 K.
  const Case cases[] = {{300.0, 2, "emi"}, {300.0, 4, "abs"}, {1500.0, 1, "emi"},
                        {50.0, 2, "abs"},  {2.0, 3, "emi"},   {0.0, 2, "emi"},
                        {0.0, 4, "abs"}};
  const int nt = 400;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "temp " << c.temp << " sd_type " << c.sd_type << " " << c.kind);
    const Model m = make(w, w, d, {}, c.temp, c.sd_type);
    const std::vector<cplx> f = correlation(m, nt, c.kind);
    const double mu2 = std::string(c.kind) == "abs" ? 1.3 * 1.3 : 0.7 * 0.7;
    for (int i = 0; i <= nt; ++i) {
      const double t = i * m.in.dt;
      cplx expo = 0.0;
      for (int k = 0; k < 3; ++k) {
        const double om = w[k] / kCm;
        const double hr = om * d[k] * d[k] / 2.0;
        const double coth = c.temp == 0.0 ? 1.0 : 1.0 / std::tanh(kKelvin / c.temp * om / 2.0);
        expo += hr * cplx(coth * (std::cos(om * t) - 1.0), -std::sin(om * t));
      }
      const cplx expected = mu2 * std::exp(expo);
      EXPECT_LT(std::abs(f[i] - expected), 1e-8 * mu2) << "point " << i;
    }
  }
}

// At 1 K the thermal corrections for these frequencies are far below 1e-10, so temperature 0 must
// give the same values. The magnitude must also never exceed its value at time zero.
TEST(OpticalKernel, ZeroTemperatureIsTheLowTemperatureLimit) {
  const std::vector<double> wg = {400.0, 900.0, 1700.0, 3100.0};
  const std::vector<double> we = {450.0, 850.0, 1600.0, 3000.0};
  const std::vector<double> d = {15.0, -9.0, 6.0, 3.0};
  for (int sd : {2, 4}) {
    const Model cold = make(wg, we, d, rotation(4, 0.3), 0.0, sd);
    const Model cool = make(wg, we, d, rotation(4, 0.3), 1.0, sd);
    const auto f0 = correlation(cold, 300, "emi");
    const auto f1 = correlation(cool, 300, "emi");
    for (int i = 0; i <= 300; ++i) {
      ASSERT_TRUE(std::isfinite(f0[i].real()) && std::isfinite(f0[i].imag()));
      EXPECT_LT(std::abs(f0[i] - f1[i]), 1e-10) << "point " << i;
      EXPECT_LE(std::abs(f0[i]), std::abs(f0[0]) * (1.0 + 1e-12)) << "point " << i;
    }
  }
}

TEST(OpticalKernel, TimeZeroIsDipoleOverDeterminantAndBounded) {
  // A non-orthogonal S: F(0) = mu^2 / |det S|; an orthogonal one keeps
  // |F(t)| <= F(0) at every point.
  const int n = 3;
  std::vector<double> s = rotation(n, 0.5);
  // Scaling column 1 of a determinant-1 rotation by 1.25 makes det S = 1.25, so F(0) = 0.49/1.25
  // with edme² = 0.49.
  for (int r = 0; r < n; ++r) s[r + 1 * n] *= 1.25;  // det S = 1.25
  const std::vector<double> w = {700.0, 1500.0, 2500.0};
  const std::vector<double> we = {650.0, 1550.0, 2400.0};
  const std::vector<double> d = {10.0, 7.0, -5.0};
  for (double temp : {0.0, 300.0}) {
    const Model m = make(w, we, d, s, temp, 2);
    const auto f = correlation(m, 10, "emi");
    EXPECT_NEAR(f[0].real(), 0.49 / 1.25, 1e-10);
    EXPECT_EQ(f[0].imag(), 0.0);
    const Model o = make(w, we, d, rotation(n, 0.5), temp, 4);
    const auto g = correlation(o, 500, "abs");
    // With the orthogonal S and the abs kind, F(0) is edma² = 1.69.
    EXPECT_NEAR(g[0].real(), 1.69, 1e-10);
    for (int i = 0; i <= 500; ++i) EXPECT_LE(std::abs(g[i]), g[0].real() * (1 + 1e-12));
  }
}

namespace {

// Direct evaluation of the defining formulas (plain complex sine and
// cosine, explicit determinants and inverses) at a moderate temperature.
struct Direct {
  // Square-root factor and the three function orders at one time point.
  cplx usqrt, f0, f1, f2;
};

// Gauss-Jordan inversion of a column-major matrix with partial pivoting. a is taken by value, so
// the caller's matrix is unchanged. det changes sign at each row exchange and is multiplied by
// each pivot; a zero pivot is divided by as it is.
void invert(std::vector<cplx> a, int n, std::vector<cplx>& inv, cplx& det) {
  inv.assign(static_cast<std::size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) inv[i + i * n] = 1.0;
  det = 1.0;
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::abs(a[r + c * n]) > std::abs(a[p + c * n])) p = r;
    if (p != c) {
      det = -det;
      for (int k = 0; k < n; ++k) {
        std::swap(a[c + k * n], a[p + k * n]);
        std::swap(inv[c + k * n], inv[p + k * n]);
      }
    }
    const cplx piv = a[c + c * n];
    det *= piv;
    for (int k = 0; k < n; ++k) {
      a[c + k * n] /= piv;
      inv[c + k * n] /= piv;
    }
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const cplx f = a[r + c * n];
      for (int k = 0; k < n; ++k) {
        a[r + k * n] -= f * a[c + k * n];
        inv[r + k * n] -= f * inv[c + k * n];
      }
    }
  }
}

// Builds A = Sᵀ diag(ae) S + diag(ag) and B likewise, then P = B + A and M = B − A. usqrt is
// thermal·Π(ae·ag)/(det P·det M) and the exponent is x = stedᵀ M⁻¹ gstd. f0 = mu0·e^{ix}, f1 = −2
// mu1·v·e^{ix} with v = M⁻¹ sted, and f2 = Σ mu2 (iK + v vᵀ) e^{ix} with K = M⁻¹ A P⁻¹.
Direct direct(const Model& m, double t, const std::vector<double>& mu1,
              const std::vector<double>& mu2, double mu0) {
  const int n = m.r.nmode;
  // beta is infinite at temperature 0, so this evaluation needs a positive temperature.
  const double beta = kKelvin / m.in.temp;
  const cplx tau(-t, -beta);
  std::vector<cplx> ag(n), bg(n), ae(n), be(n);
  // sd_type 1 and 2 put the real-time factors on the g side, 3 and 4 on the e side.
  const bool rot = m.in.sd_type == 1 || m.in.sd_type == 2;
  cplx thermal = 1.0;
  for (int k = 0; k < n; ++k) {
    const double wg = m.r.omegag[k], we = m.r.omegae[k];
    // sin(ωt) is 0 at t = 0, so callers pass only t > 0.
    const cplx rt_a = wg / std::sin(wg * t), rt_b = wg / std::tan(wg * t);
    const cplx th_a = we / std::sin(we * tau), th_b = th_a * std::cos(we * tau);
    ag[k] = rot ? rt_a : th_a;
    bg[k] = rot ? rt_b : th_b;
    ae[k] = rot ? th_a : rt_a;
    be[k] = rot ? th_b : rt_b;
    const double sh = std::sinh(beta * we / 2.0);
    // The product of 4 sinh²(βω/2) over the modes, the same factors set_thermal_factors stores in
    // invz2.
    thermal *= 4.0 * sh * sh;
  }
  const auto& s = m.r.s;
  std::vector<cplx> a(n * n), b(n * n), p(n * n), mm(n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      cplx sa = 0, sb = 0;
      for (int k = 0; k < n; ++k) {
        sa += s[k + i * n] * s[k + j * n] * ae[k];
        sb += s[k + i * n] * s[k + j * n] * be[k];
      }
      a[i + j * n] = sa + (i == j ? ag[i] : 0.0);
      b[i + j * n] = sb + (i == j ? bg[i] : 0.0);
      p[i + j * n] = b[i + j * n] + a[i + j * n];
      mm[i + j * n] = b[i + j * n] - a[i + j * n];
    }
  std::vector<cplx> pinv, minv;
  cplx detp, detm;
  invert(p, n, pinv, detp);
  invert(mm, n, minv, detm);
  Direct out;
  cplx prod = thermal;
  for (int k = 0; k < n; ++k) prod *= ae[k] * ag[k];
  out.usqrt = prod / (detp * detm);
  std::vector<cplx> sted(n), gstd(n), v(n, 0.0);
  for (int i = 0; i < n; ++i) {
    cplx se = 0;
    double sd = 0;
    for (int j = 0; j < n; ++j) {
      se += m.r.d[j] * s[j + i * n] * (be[j] - ae[j]);
      sd += s[j + i * n] * m.r.d[j];
    }
    sted[i] = se;
    gstd[i] = (bg[i] - ag[i]) * sd;
  }
  cplx x = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) x += sted[i] * minv[i + j * n] * gstd[j];
  const cplx expdtd = std::exp(cplx(0, 1) * x);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) v[i] += minv[i + j * n] * sted[j];
  std::vector<cplx> ma(n * n, 0.0), k(n * n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int l = 0; l < n; ++l) ma[i + j * n] += minv[i + l * n] * a[l + j * n];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int l = 0; l < n; ++l) k[i + j * n] += ma[i + l * n] * pinv[l + j * n];
  out.f0 = mu0 * expdtd;
  cplx r1 = 0, r2 = 0;
  for (int i = 0; i < n; ++i) r1 += -(2.0 * mu1[i]) * v[i];
  for (int l = 0; l < n; ++l)
    for (int kk = 0; kk < n; ++kk)
      r2 += mu2[l + kk * n] * (cplx(0, 1) * k[l + kk * n] + v[l] * v[kk]);
  out.f1 = r1 * expdtd;
  out.f2 = r2 * expdtd;
  return out;
}

}  // namespace

TEST(OpticalKernel, AgreesWithTheDirectFormulasIncludingHerzbergTeller) {
  const int n = 3;
  const std::vector<double> wg = {600.0, 1300.0, 2200.0};
  const std::vector<double> we = {560.0, 1400.0, 2100.0};
  const std::vector<double> d = {9.0, -6.0, 4.0};
  const double mu0 = 0.8;
  const std::vector<double> mu1 = {0.3, -0.2, 0.05};
  std::vector<double> mu2(n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) mu2[i + j * n] = 0.1 * (i + 1) * (j + 1) - 0.05 * (i == j);
  for (int sd : {2, 4}) {
    SCOPED_TRACE(sd);
    Model m = make(wg, we, d, rotation(n, 0.35), 300.0, sd);
    m.in.herz = true;
    m.r.mu0 = mu0;
    m.r.mu1 = mu1;
    m.r.mu2 = mu2;
    const int nt = 60;
    std::vector<cplx> u(nt + 1), f0(nt + 1), f1(nt + 1), f2(nt + 1);
    qt::getintegratedata(m.in, m.r, nt + 1, 0, nt, u.data(), f0.data(), f1.data(), f2.data(),
                         "emi");
    // Points 1, 8, …, 57; time zero is left out because the direct formulas divide by sin(ωt).
    for (int i = 1; i <= nt; i += 7) {
      const Direct ref = direct(m, i * m.in.dt, mu1, mu2, mu0);
      // Relative tolerance 1e-9, plus a tiny absolute floor for values near zero.
      auto close = [](cplx a, cplx b) { return std::abs(a - b) <= 1e-9 * std::abs(b) + 1e-13; };
      EXPECT_TRUE(close(u[i], ref.usqrt)) << i << " " << u[i] << " " << ref.usqrt;
      EXPECT_TRUE(close(f0[i], ref.f0)) << i << " " << f0[i] << " " << ref.f0;
      EXPECT_TRUE(close(f1[i], ref.f1)) << i << " " << f1[i] << " " << ref.f1;
      EXPECT_TRUE(close(f2[i], ref.f2)) << i << " " << f2[i] << " " << ref.f2;
    }
    // Time zero: imaginary parts exactly 0.
    EXPECT_EQ(u[0].imag(), 0.0);
    EXPECT_EQ(f0[0].imag(), 0.0);
    EXPECT_EQ(f1[0].imag(), 0.0);
    EXPECT_EQ(f2[0].imag(), 0.0);
  }
}

TEST(OpticalKernel, MaskSelectsTheHerzbergTellerTerms) {
  Model m = make({800.0, 1500.0}, {800.0, 1500.0}, {5.0, 3.0}, rotation(2, 0.2), 300.0, 2);
  m.in.herz = true;
  m.r.mu0 = 1.0;
  m.r.mu1 = {0.4, 0.3};
  m.r.mu2 = {0.5, 0.1, 0.1, 0.2};
  // A zero mask must make both Herzberg-Teller orders exactly zero even though mu1 and mu2 are
  // non-zero.
  m.r.iscal.assign(4, 0);
  std::vector<cplx> u(5), f0(5), f1(5), f2(5);
  qt::getintegratedata(m.in, m.r, 5, 0, 4, u.data(), f0.data(), f1.data(), f2.data(), "abs");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f1[i], cplx(0.0, 0.0));
    EXPECT_EQ(f2[i], cplx(0.0, 0.0));
  }
}

TEST(OpticalKernel, BlocksGiveTheSameValuesAsOneRun) {
  const Model m = make({500.0, 1000.0, 1800.0}, {520.0, 990.0, 1750.0}, {7.0, 4.0, -2.0},
                       rotation(3, 0.6), 200.0, 1);
  const int nt = 30;
  std::vector<cplx> u(nt + 1), f(nt + 1), x(nt + 1), y(nt + 1);
  qt::getintegratedata(m.in, m.r, nt + 1, 0, nt, u.data(), f.data(), x.data(), y.data(), "emi");
  std::vector<cplx> ub(nt + 1), fb(nt + 1);
  // Block e − s + 1 for cuts 11 and 11 is 0 points (11..10); exact equality shows that each value
  // depends only on its own time point.
  const int cuts[] = {0, 1, 11, 11, 31};  // blocks 0..0, 1..10, empty, 11..30
  for (int b = 0; b + 1 < 5; ++b) {
    const int s = cuts[b], e = cuts[b + 1] - 1;
    // Offsetting the output pointers by s puts each block's values at their global indices, while
    // x and y serve as scratch.
    qt::getintegratedata(m.in, m.r, e - s + 1, s, e, ub.data() + s, fb.data() + s, x.data(),
                         y.data(), "emi");
  }
  EXPECT_EQ(u, ub);
  EXPECT_EQ(f, fb);
}

TEST(OpticalKernel, SingularPointIsCountedNotHidden) {
  // One mode with S = 0: at the first point (t = 1e-40 dt) the real-time
  // factor of b - a underflows to exactly 0 for a tiny frequency, so b - a
  // is singular there and only there.
  Model m = make({1.0}, {1.0}, {1.0}, {0.0}, 300.0, 2);
  // Only the real-time frequency is made tiny; omegae keeps 1 cm-1.
  m.r.omegag = {1e-160};
  std::vector<cplx> u(3), f0(3), f1(3), f2(3);
  qt::KernelStats stats;
  qt::getintegratedata(m.in, m.r, 3, 0, 2, u.data(), f0.data(), f1.data(), f2.data(), "emi", &stats);
  EXPECT_EQ(stats.singular, 1);
  EXPECT_EQ(stats.first_singular, 0);
  EXPECT_TRUE(std::isnan(u[0].real()));
  EXPECT_TRUE(std::isnan(f0[0].real()));
}

// Checks DeterminantCore's per-mode factors, its sums and differences, the rotated matrices, the
// public product and the inverses of B + A and B − A against the explicit definitions.
TEST(DeterminantCore, FactorsStateMatricesAndInversesMatchTheirDefinitions) {
  // A non-orthogonal S and both arrangements of the factors (thermal ones
  // rotated: complex products; on the diagonal: real products); 70 and 130
  // modes take the products in two and four column panels.
  const double temp = 300.0, t = 37.0, beta = kKelvin / temp;
  auto near = [](cplx a, cplx b) { return std::abs(a - b) <= 1e-10 * std::abs(b) + 1e-14; };
  for (int n : {3, 70, 130}) {
    std::vector<double> s = rotation(n, 0.4);
    // These two changes make S non-orthogonal.
    s[0 + 2 * n] += 0.3;
    s[2 + 1 * n] -= 0.2;
    std::vector<double> wg(n), we(n);
    for (int k = 0; k < n; ++k) {
      wg[k] = (500.0 + 1500.0 * k / n) / kCm;
      // The k % 3 term keeps the second state's frequencies from being a plain shift of the first.
      we[k] = (560.0 + 1600.0 * k / n - 40.0 * (k % 3)) / kCm;
    }
    for (bool rotated : {true, false}) {
      SCOPED_TRACE(testing::Message() << n << " modes, rotated " << rotated);
      const qt::CoreModel model{n, wg.data(), we.data(), s.data(), temp, rotated};
      qt::DeterminantCore core(n, qt::CoreWants{true, true});
      ASSERT_TRUE(core.evaluate(model, t));
      for (int k = 0; k < n; ++k) {
        // w / sin(w tau), w cot(w tau) at tau = t (real-time state) and
        // tau = -t - i beta (thermal state).
        const cplx tau(-t, -beta);
        const cplx rt_a = wg[k] / std::sin(wg[k] * t), rt_b = wg[k] / std::tan(wg[k] * t);
        const cplx th_a = we[k] / std::sin(we[k] * tau), th_b = th_a * std::cos(we[k] * tau);
        EXPECT_TRUE(near(core.ag()[k], rotated ? rt_a : th_a)) << k;
        EXPECT_TRUE(near(core.bg()[k], rotated ? rt_b : th_b)) << k;
        EXPECT_TRUE(near(core.ae()[k], rotated ? th_a : rt_a)) << k;
        EXPECT_TRUE(near(core.be()[k], rotated ? th_b : rt_b)) << k;
        EXPECT_TRUE(near(core.pd()[k], core.bg()[k] + core.ag()[k])) << k;
        EXPECT_TRUE(near(core.g()[k], core.bg()[k] - core.ag()[k])) << k;
        EXPECT_TRUE(near(core.pr()[k], core.be()[k] + core.ae()[k])) << k;
        EXPECT_TRUE(near(core.e()[k], core.be()[k] - core.ae()[k])) << k;
      }
      std::vector<cplx> p(n * n), m(n * n);
      int bad = 0;
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          const int ij = i + j * n;
          cplx sa = 0.0, sb = 0.0;
          double scale = 0.0;
          for (int k = 0; k < n; ++k) {
            const double ss = s[k + i * n] * s[k + j * n];
            sa += ss * core.ae()[k];
            sb += ss * core.be()[k];
            scale += std::abs(ss) * (std::abs(core.ae()[k]) + std::abs(core.be()[k]));
          }
          const cplx a = sa + (i == j ? core.ag()[i] : 0.0);
          const cplx b = sb + (i == j ? core.bg()[i] : 0.0);
          // The tolerance scales with the sum of absolute terms, so cancellation inside a sum is
          // not counted as an error; 1e-300 keeps it from being zero when every term vanishes.
          const double tol = 1e-13 * (scale + std::abs(a) + std::abs(b)) + 1e-300;
          bad += std::abs(core.staes()[ij] - sa) > tol;
          bad += std::abs(core.stbes()[ij] - sb) > tol;
          bad += std::abs(core.a()[ij] - a) > tol;
          bad += std::abs(core.b()[ij] - b) > tol;
          p[ij] = b + a;
          m[ij] = b - a;
        }
      }
      EXPECT_EQ(bad, 0);
      // The public product S^T diag(x) S of the per-mode factors in hand
      // (complex or real), taken after evaluate(): it matches its definition
      // and leaves usqrt and the inverses checked below untouched.
      const cplx usqrt = core.usqrt();
      for (const cplx* x : {core.e(), core.pd()}) {
        // The sentinel fill shows up as wrong in any element that rotated_product does not write.
        std::vector<cplx> out(n * n, cplx(-7.0, 7.0));
        core.rotated_product(model, x, out.data());
        int wrong = 0;
        for (int i = 0; i < n; ++i) {
          for (int j = 0; j < n; ++j) {
            cplx want = 0.0;
            double scale = 0.0;
            for (int k = 0; k < n; ++k) {
              const double ss = s[k + i * n] * s[k + j * n];
              want += ss * x[k];
              scale += std::abs(ss) * std::abs(x[k]);
            }
            wrong += std::abs(out[i + j * n] - want) > 1e-13 * scale + 1e-300;
          }
        }
        EXPECT_EQ(wrong, 0);
      }
      // Exact equality shows that the product call left usqrt unchanged.
      EXPECT_EQ(core.usqrt(), usqrt);
      double worst = 0.0;
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          cplx ip = 0.0, im = 0.0;
          for (int l = 0; l < n; ++l) {
            // inv_bpa·(B + A) and inv_bma·(B − A) must each be the identity to within 1e-9 in
            // every element.
            ip += core.inv_bpa()[i + l * n] * p[l + j * n];
            im += core.inv_bma()[i + l * n] * m[l + j * n];
          }
          const double delta = i == j ? 1.0 : 0.0;
          worst = std::max({worst, std::abs(ip - delta), std::abs(im - delta)});
        }
      }
      EXPECT_LT(worst, 1e-9);
    }
  }
}
