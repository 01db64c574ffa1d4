// The IC correlation kernel against closed forms and invariances of the
// harmonic model.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "quask/tvcf/ic/ic_kernel.hpp"
#include "ic_test_support.hpp"
#include "quask/tvcf/core/numeric.hpp"
#include "quask/units.hpp"

namespace {

using namespace quask::tvcf::ic;
using quask::tvcf::cplx;
constexpr double kCm = quask::units::au2cm;

struct Model {
  std::vector<double> wg, we;  // cm-1
  std::vector<double> s;       // row-major n x n; empty: identity
  std::vector<double> d;       // a.u.
  std::vector<double> rif;
  std::vector<int> mask;       // column-major n x n (0/1); empty: every pair
};

ic_dushindata make_record(const Model& m) {
  ic_dushindata r;
  const int n = static_cast<int>(m.wg.size());
  r.nmode = n;
  for (int i = 0; i < n; ++i) {
    r.omegag.push_back(m.wg[i] / kCm);
    r.omegae.push_back(m.we[i] / kCm);
  }
  r.d = m.d;
  r.s.assign(n * n, 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      r.s[i + j * n] = m.s.empty() ? (i == j ? 1.0 : 0.0) : m.s[i * n + j];
    }
  }
  r.iscal = m.mask.empty() ? std::vector<int>(n * n, 1) : m.mask;
  r.rif = m.rif;
  r.r.assign(n * n, 0.0);
  for (int l = 0; l < n; ++l)
    for (int k = 0; k < n; ++k) r.r[l + k * n] = m.rif[l] * m.rif[k];
  return r;
}

struct Result {
  std::vector<cplx> usqrt, f, F;
};

Result evaluate(const Model& m, double temp, double dt, int nt) {
  ic_inputfile in;
  in.temp = temp;
  in.dt = dt;
  const ic_dushindata r = make_record(m);
  Result res;
  res.usqrt.resize(nt + 1);
  res.f.resize(nt + 1);
  res.F.resize(nt + 1);
  getintegratedata(in, r, nt + 1, 0, nt, res.usqrt.data(), res.f.data());
  std::vector<cplx> root(nt + 1);
  quask::tvcf::dosqrt(nt + 1, res.usqrt.data(), root.data());
  for (int i = 0; i <= nt; ++i) res.F[i] = root[i] * res.f[i];
  return res;
}

using ictest::closed_form;

TEST(IcKernel, OneDisplacedModeMatchesClosedForm) {
  struct Case {
    double freq, D, rc, temp;
  };
  const Case cases[] = {{1000, 15.0, 0.3, 300}, {1500, 8.0, 1.0, 1000},
                        {300, 30.0, 0.05, 50},  {1200, 10.0, 2.0, 0}};
  const double dt = 2.0;
  const int nt = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "freq " << c.freq << " temp " << c.temp);
    const Result res = evaluate({{c.freq}, {c.freq}, {}, {c.D}, {c.rc}, {}}, c.temp, dt, nt);
    const double w = c.freq / kCm;
    const double scale = std::abs(closed_form(w, c.D, c.rc, c.temp, 0.0));
    for (int i = 1; i <= nt; ++i) {
      const cplx want = closed_form(w, c.D, c.rc, c.temp, i * dt);
      ASSERT_LT(std::abs(res.F[i] - want), 1e-8 * scale) << "point " << i << " got " << res.F[i]
                                                        << " want " << want;
    }
    // The first point lies at 1e-5 dt: f real there, F(0) close to the t = 0 value.
    EXPECT_EQ(res.f[0].imag(), 0.0);
    EXPECT_NEAR(res.F[0].real(), closed_form(w, c.D, c.rc, c.temp, 0.0).real(), 1e-6 * scale);
  }
}

TEST(IcKernel, UncoupledSpectatorModeMultipliesByItsFranckCondonFactor) {
  // Two displaced modes, identity Duschinsky, coupling on the first only:
  // every pair is admitted (the many-pair path), and F = F_1 exp(-S_2 A_2).
  const double w1 = 1000 / kCm, w2 = 1700 / kCm, D1 = 14.0, D2 = 6.0, rc = 0.6;
  const double dt = 3.0;
  const int nt = 300;
  for (const double temp : {400.0, 0.0}) {
    SCOPED_TRACE(temp);
    const Result res = evaluate({{1000, 1700}, {1000, 1700}, {}, {D1, D2}, {rc, 0.0}, {}}, temp, dt, nt);
    const double m2 = temp > 0 ? 1.0 / std::expm1(quask::units::kelvin_per_hartree / temp * w2) : 0.0;
    const double scale = std::abs(closed_form(w1, D1, rc, temp, 0.0));
    for (int i = 1; i <= nt; ++i) {
      const double t = i * dt;
      const cplx a2 = (2 * m2 + 1) - (m2 + 1) * std::exp(cplx(0, -w2 * t)) - m2 * std::exp(cplx(0, w2 * t));
      const cplx want = closed_form(w1, D1, rc, temp, t) * std::exp(-(w2 * D2 * D2 / 2) * a2);
      ASSERT_LT(std::abs(res.F[i] - want), 1e-8 * scale) << "point " << i;
    }
  }
}

TEST(IcKernel, ZeroTemperatureIsTheLowTemperatureLimit) {
  const Model m{{900, 1600}, {950, 1500}, {}, {12.0, -6.0}, {0.4, 0.7}, {}};
  const Result cold = evaluate(m, 0.0, 3.0, 200);
  const Result low = evaluate(m, 5.0, 3.0, 200);
  for (int i = 0; i <= 200; ++i) {
    ASSERT_TRUE(std::isfinite(cold.F[i].real()) && std::isfinite(cold.F[i].imag()));
    EXPECT_LT(std::abs(cold.F[i] - low.F[i]), 1e-9 * std::abs(cold.F[0])) << i;
  }
}

// 3-mode model with a non-symmetric rotation, used by the tests below.
Model rotated_model() {
  const double c = std::cos(0.3), s = std::sin(0.3), c2 = std::cos(0.5), s2 = std::sin(0.5);
  // R = R12(0.3) * R23(0.5), row-major.
  const double r12[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
  const double r23[9] = {1, 0, 0, 0, c2, -s2, 0, s2, c2};
  std::vector<double> rot(9, 0.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) rot[i * 3 + j] += r12[i * 3 + k] * r23[k * 3 + j];
  return {{700, 1100, 1600}, {650, 1200, 1550}, rot, {9.0, -5.0, 3.0}, {0.5, -0.8, 1.3}, {}};
}

TEST(IcKernel, CouplingSumIsLinearInTheMaskAndTheCouplings) {
  const Model all = rotated_model();
  const int nt = 60;
  const Result whole = evaluate(all, 300, 4.0, nt);
  // f over every pair equals the sum of f over each single admitted pair
  // of the lower triangle (off-diagonal pairs counted twice in either).
  std::vector<cplx> sum(nt + 1, 0.0);
  for (int l = 0; l < 3; ++l) {
    for (int k = 0; k <= l; ++k) {
      Model one = all;
      one.mask.assign(9, 0);
      one.mask[l + 3 * k] = 1;
      one.mask[k + 3 * l] = 1;  // the upper triangle is never consulted
      const Result part = evaluate(one, 300, 4.0, nt);
      for (int i = 0; i <= nt; ++i) {
        ASSERT_EQ(part.usqrt[i], whole.usqrt[i]);
        sum[i] += part.f[i];
      }
    }
  }
  for (int i = 0; i <= nt; ++i) EXPECT_LT(std::abs(sum[i] - whole.f[i]), 1e-10 * std::abs(whole.f[0])) << i;

  // An upper-triangle-only mask admits nothing off the diagonal.
  Model upper = all;
  upper.mask = {0, 0, 0, 1, 0, 0, 1, 1, 0};  // column-major: (1,2),(1,3),(2,3) only
  const Result none = evaluate(upper, 300, 4.0, nt);
  for (int i = 0; i <= nt; ++i) EXPECT_EQ(none.f[i], cplx(0.0, 0.0));

  // Doubling every coupling multiplies f by four; zero couplings give f = 0;
  // usqrt depends on neither the couplings nor the displacement.
  Model doubled = all, zero = all;
  for (double& v : doubled.rif) v *= 2;
  for (double& v : zero.rif) v = 0;
  zero.d = {1.0, 2.0, 3.0};
  const Result r2 = evaluate(doubled, 300, 4.0, nt), r0 = evaluate(zero, 300, 4.0, nt);
  for (int i = 0; i <= nt; ++i) {
    EXPECT_LT(std::abs(r2.f[i] - 4.0 * whole.f[i]), 1e-12 * std::abs(whole.f[0]));
    EXPECT_EQ(r0.f[i], cplx(0.0, 0.0));
    EXPECT_EQ(r0.usqrt[i], whole.usqrt[i]);
  }
}

TEST(IcKernel, PermutedModesGiveTheSameFunction) {
  // Q' = S Q + D with S a cyclic permutation (S(j, p(j)) = 1) describes
  // the same two states as S = I with the state-2 data permuted back.
  const Model base{{700, 1100, 1600}, {650, 1200, 1550}, {}, {9.0, -5.0, 3.0}, {0.5, -0.8, 1.3}, {}};
  const int p[3] = {1, 2, 0};
  Model perm = base;
  perm.s.assign(9, 0.0);
  for (int j = 0; j < 3; ++j) {
    perm.s[j * 3 + p[j]] = 1.0;
    perm.we[j] = base.we[p[j]];
    perm.d[j] = base.d[p[j]];
  }
  const int nt = 80;
  const Result a = evaluate(base, 400, 5.0, nt), b = evaluate(perm, 400, 5.0, nt);
  for (int i = 0; i <= nt; ++i) {
    EXPECT_LT(std::abs(a.F[i] - b.F[i]), 1e-9 * std::abs(a.F[0])) << i;
  }
}

// The kernel's formulas evaluated literally, step by step, with plain
// matrices (small n, no scaled determinant): real-time factors from omegag,
// thermal factors from omegae rotated by S, the Franck-Condon exponent as
// D^T diag(e) D - sted^T (b-a)^-1 sted and the three parts of every pair.
struct Direct {
  cplx usqrt, f;
};

using CMat = std::vector<cplx>;  // row-major n x n

// Inverse and determinant by Gauss-Jordan elimination with partial pivoting.
cplx invert(int n, CMat a, CMat& inv) {
  inv.assign(n * n, 0.0);
  for (int i = 0; i < n; ++i) inv[i * n + i] = 1.0;
  cplx det = 1.0;
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::abs(a[r * n + c]) > std::abs(a[p * n + c])) p = r;
    if (p != c) {
      for (int j = 0; j < n; ++j) {
        std::swap(a[c * n + j], a[p * n + j]);
        std::swap(inv[c * n + j], inv[p * n + j]);
      }
      det = -det;
    }
    const cplx piv = a[c * n + c];
    det *= piv;
    for (int j = 0; j < n; ++j) {
      a[c * n + j] /= piv;
      inv[c * n + j] /= piv;
    }
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const cplx m = a[r * n + c];
      for (int j = 0; j < n; ++j) {
        a[r * n + j] -= m * a[c * n + j];
        inv[r * n + j] -= m * inv[c * n + j];
      }
    }
  }
  return det;
}

CMat mul(int n, const CMat& x, const CMat& y) {
  CMat z(n * n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) z[i * n + j] += x[i * n + k] * y[k * n + j];
  return z;
}

Direct direct(const Model& m, double temp, double t) {
  const int n = static_cast<int>(m.wg.size());
  const cplx I(0.0, 1.0);
  const double beta = quask::units::kelvin_per_hartree / temp;
  const cplx te(-t, -beta);
  auto S = [&](int j, int p) { return m.s.empty() ? (j == p ? 1.0 : 0.0) : m.s[j * n + p]; };
  std::vector<double> ag(n), bg(n), g(n);
  std::vector<cplx> ae(n), be(n), e(n);
  double thermal = 1.0;
  for (int p = 0; p < n; ++p) {
    const double wg = m.wg[p] / kCm, we = m.we[p] / kCm;
    ag[p] = wg / std::sin(wg * t);
    bg[p] = wg / std::tan(wg * t);
    g[p] = bg[p] - ag[p];
    ae[p] = we / std::sin(we * te);
    be[p] = std::cos(we * te) * ae[p];
    e[p] = be[p] - ae[p];
    thermal *= 4.0 * std::pow(std::sinh(beta * we / 2), 2);
  }
  auto rotate = [&](const std::vector<cplx>& x) {  // S^T diag(x) S
    CMat out(n * n, 0.0);
    for (int p = 0; p < n; ++p)
      for (int q = 0; q < n; ++q)
        for (int j = 0; j < n; ++j) out[p * n + q] += S(j, p) * x[j] * S(j, q);
    return out;
  };
  const CMat staes = rotate(ae), stbes = rotate(be), stes = rotate(e);
  CMat a = staes, b = stbes, bpa(n * n), bma(n * n);
  for (int p = 0; p < n; ++p) {
    a[p * n + p] += ag[p];
    b[p * n + p] += bg[p];
  }
  for (int k = 0; k < n * n; ++k) {
    bpa[k] = b[k] + a[k];
    bma[k] = b[k] - a[k];
  }
  CMat ipa, ima;
  const cplx dpa = invert(n, bpa, ipa), dma = invert(n, bma, ima);
  cplx prod = thermal;
  for (int p = 0; p < n; ++p) prod *= ag[p] * ae[p];
  Direct out;
  out.usqrt = prod / (dpa * dma);
  const CMat invk11 = mul(n, mul(n, ipa, b), ima), invk12 = mul(n, mul(n, ima, a), ipa);
  std::vector<cplx> sted(n, 0.0), ib(n, 0.0), temp5(n, 0.0);
  for (int p = 0; p < n; ++p)
    for (int q = 0; q < n; ++q) sted[p] += S(q, p) * (m.d[q] * e[q]);
  for (int p = 0; p < n; ++p)
    for (int q = 0; q < n; ++q) ib[p] += ima[p * n + q] * sted[q];
  for (int p = 0; p < n; ++p)
    for (int q = 0; q < n; ++q) temp5[p] += stes[p * n + q] * ib[q];
  cplx t1 = 0.0, t2 = 0.0;
  for (int p = 0; p < n; ++p) {
    t1 += sted[p] * ib[p];
    t2 += (m.d[p] * m.d[p]) * e[p];
  }
  const cplx eke = std::exp(I * (t2 - t1));
  out.f = 0.0;
  for (int l = 0; l < n; ++l) {
    for (int k = 0; k <= l; ++k) {
      if (!m.mask.empty() && m.mask[l + k * n] == 0) continue;
      cplx x1 = 0.0, x2 = 0.0, x3 = 0.0, x4 = 0.0;
      for (int j = 0; j < n; ++j) {
        x1 += staes[l * n + j] * invk11[j * n + k];
        x2 += stbes[l * n + j] * invk12[j * n + k];
        x3 += staes[l * n + j] * invk12[j * n + k];
        x4 += stbes[l * n + j] * invk11[j * n + k];
      }
      const cplx trg = ((bg[k] * x2 - bg[k] * x1) + ag[k] * x3) - ag[k] * x4;
      const cplx hinvkf = (g[k] * sted[l]) * ib[k];
      const cplx quad = (g[k] * ib[k]) * temp5[l];
      const cplx intsum = (I * trg - hinvkf + quad) * eke;
      const double rlk = m.rif[l] * m.rif[k];
      out.f += (k == l ? 1.0 : 2.0) * rlk * intsum;
    }
  }
  return out;
}

TEST(IcKernel, MatchesTheDirectEvaluationOfTheHarmonicFormulas) {
  // Different frequencies in the two states (the real-time factors take
  // omegag, the thermal ones omegae), a rotation, and a rotation that is
  // no longer orthogonal (the Franck-Condon exponent then has its own form).
  Model rotated = rotated_model();
  Model skewed = rotated;
  skewed.s[1] += 0.15;
  skewed.s[5] -= 0.1;
  skewed.s[6] *= 1.2;
  Model one_pair = skewed;
  one_pair.mask.assign(9, 0);
  one_pair.mask[2 + 3 * 0] = 1;  // (3, 1) only
  Model first_mode = skewed;
  first_mode.mask.assign(9, 0);
  first_mode.mask[0] = 1;  // the key mode = 1
  struct Case {
    const char* what;
    Model m;
    double temp, dt;
  };
  const Case cases[] = {{"rotation", rotated, 300, 7.0},
                        {"non-orthogonal", skewed, 300, 7.0},
                        {"one off-diagonal pair", one_pair, 1000, 11.0},
                        {"mode 1", first_mode, 77, 5.0}};
  const int nt = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result res = evaluate(c.m, c.temp, c.dt, nt);
    for (int i = 0; i <= nt; ++i) {
      const Direct want = direct(c.m, c.temp, i == 0 ? 1e-5 * c.dt : i * c.dt);
      ASSERT_LT(std::abs(res.usqrt[i] - want.usqrt), 1e-9 * std::abs(want.usqrt)) << "point " << i;
      if (i == 0) {
        EXPECT_EQ(res.f[0].imag(), 0.0);
        EXPECT_NEAR(res.f[0].real(), want.f.real(), 1e-9 * std::abs(want.f));
      } else {
        ASSERT_LT(std::abs(res.f[i] - want.f), 1e-9 * std::abs(want.f)) << "point " << i;
      }
    }
  }
}

TEST(IcKernel, ManyModesMatchTheDirectEvaluationOfTheCouplingSum) {
  // 70 modes take the Duschinsky products in column panels with mirrored
  // blocks; every pair admitted (the level-3 path) and the diagonal pairs
  // only (the dot-product path, which reads rows as columns). A
  // non-orthogonal S keeps the products from being diagonal-dominated.
  const int n = 70;
  Model all;
  for (int k = 0; k < n; ++k) {
    all.wg.push_back(500.0 + 1500.0 * k / n);
    all.we.push_back(560.0 + 1600.0 * k / n - 40.0 * (k % 3));
    all.d.push_back(4.0 * std::sin(1.3 * k));
    all.rif.push_back(0.5 * std::cos(0.7 * k));
  }
  all.s.assign(n * n, 0.0);
  for (int k = 0; k < n; ++k) all.s[k * n + k] = 1.0;
  const double c = std::cos(0.4), sn = std::sin(0.4);
  for (int k = 0; k + 1 < n; ++k) {
    for (int r = 0; r < n; ++r) {
      const double a = all.s[r * n + k], b = all.s[r * n + k + 1];
      all.s[r * n + k] = c * a - sn * b;
      all.s[r * n + k + 1] = sn * a + c * b;
    }
  }
  all.s[0 * n + 2] += 0.3;
  all.s[40 * n + 65] -= 0.2;
  Model diagonal = all;
  diagonal.mask.assign(n * n, 0);
  for (int k = 0; k < n; ++k) diagonal.mask[k + k * n] = 1;
  const double temp = 1000.0, dt = 7.0;
  const int nt = 30;
  for (const Model* m : {&all, &diagonal}) {
    SCOPED_TRACE(m == &all ? "every pair" : "diagonal pairs");
    const Result res = evaluate(*m, temp, dt, nt);
    for (int i : {1, 7, 30}) {
      const Direct want = direct(*m, temp, i * dt);
      EXPECT_LT(std::abs(res.f[i] - want.f), 1e-9 * std::abs(want.f)) << "point " << i;
    }
  }
}

TEST(ScaledProduct, ZdetmCases) {
  cplx det[2];
  const cplx f1[] = {20.0, 0.5, 3.0};
  quask::tvcf::zdetm(f1, 3, det);
  EXPECT_NEAR(std::abs(det[0] - cplx(3.0)), 0.0, 1e-15);
  EXPECT_EQ(det[1], cplx(1.0));
  quask::tvcf::zdetm(f1, 0, det);
  EXPECT_EQ(det[0], cplx(1.0));
  EXPECT_EQ(det[1], cplx(0.0));
  const cplx f2[] = {1e5, 0.0, 7.0};
  quask::tvcf::zdetm(f2, 3, det);
  EXPECT_EQ(det[0], cplx(0.0));
  EXPECT_EQ(det[1], cplx(5.0));  // the exponent reached before the zero
  // A mantissa whose modulus rounds to 10 while its tenth rounds below 1
  // must not make the normalisation cycle.
  const cplx f3[] = {cplx(6.6660831535221545, 7.4540817939118513)};
  quask::tvcf::zdetm(f3, 1, det);
  EXPECT_LT(std::abs(det[0]), 10.0);
  EXPECT_NEAR(std::abs(det[0]) * std::pow(10.0, det[1].real()), std::abs(f3[0]), 1e-13);
}

TEST(IcKernel, BlocksGiveTheValuesOfTheWholeGrid) {
  const Model m = rotated_model();
  const int nt = 20;
  ic_inputfile in;
  in.temp = 300;
  in.dt = 4.0;
  const ic_dushindata r = make_record(m);
  std::vector<cplx> u(nt + 1), f(nt + 1);
  getintegratedata(in, r, nt + 1, 0, nt, u.data(), f.data());
  std::vector<cplx> ub(7, cplx(-1, -1)), fb(7, cplx(-1, -1));
  getintegratedata(in, r, 6, 7, 12, ub.data(), fb.data());
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(ub[k], u[7 + k]);
    EXPECT_EQ(fb[k], f[7 + k]);
  }
  EXPECT_EQ(ub[6], cplx(-1, -1));  // nothing beyond the block
  getintegratedata(in, r, 0, 5, 4, ub.data(), fb.data());  // empty block
  EXPECT_EQ(ub[0], u[7]);
}

}  // namespace
