// Per-time-point determinant core (see determinant_core.hpp).
#include "quask/tvcf/determinant_core.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lapack.hpp"
#include "quask/tvcf/numeric.hpp"

namespace quask::tvcf {

namespace {

constexpr double kKelvinPerHartree = 315774.98;
const cplx kI(0.0, 1.0);

// Factors of one mode in the thermal state: frequency w, real time t,
// complex time -t - i beta, written through q = exp(-beta w) so that they
// stay finite for every beta (q = 0 at zero temperature).
struct ThermalFactors {
  cplx a;         // w / sin(w tau)
  cplx b;         // w cot(w tau)
  cplx p;         // b + a = w cot(w tau / 2)
  cplx m;         // b - a = -w tan(w tau / 2)
  cplx a_scaled;  // a * 4 sinh^2(beta w / 2)
};

ThermalFactors thermal_factors(double w, double t, double beta) {
  const double x = w * t;
  const double bw = beta * w;
  const double q = std::exp(-bw);
  const double omq = -std::expm1(-bw);  // 1 - q without cancellation
  const cplx ph(std::cos(x), std::sin(x));
  const cplx v = q * ph;
  const double s_half = std::sin(0.5 * x);
  // 1 - v, 1 + v, 1 - v^2, 1 + v^2 in forms that keep their small values exact.
  const cplx one_minus_v = omq + q * cplx(2.0 * s_half * s_half, -std::sin(x));
  const cplx one_plus_v = omq + q * (2.0 * std::cos(0.5 * x)) * cplx(std::cos(0.5 * x), std::sin(0.5 * x));
  const double sx = std::sin(x);
  const cplx one_minus_v2 = omq * (1.0 + q) + q * q * cplx(2.0 * sx * sx, -std::sin(2.0 * x));
  const cplx one_plus_v2 = omq * (1.0 + q) + q * q * (2.0 * std::cos(x)) * ph;
  ThermalFactors f;
  f.a = 2.0 * kI * w * v / one_minus_v2;
  f.b = kI * w * one_plus_v2 / one_minus_v2;
  f.p = kI * w * one_plus_v / one_minus_v;
  f.m = kI * w * one_minus_v / one_plus_v;
  f.a_scaled = 2.0 * kI * w * ph * (omq * omq) / one_minus_v2;
  return f;
}

}  // namespace

DeterminantCore::DeterminantCore(int n, CoreWants wants) : n_(n), wants_(wants) {
  const std::size_t nn = static_cast<std::size_t>(n) * n;
  for (auto* v : {&ag_, &bg_, &ae_, &be_, &g_, &e_, &ratio_, &pd_, &md_, &pr_, &mr_}) {
    v->assign(n, cplx{});
  }
  const int blocks = wants.state_matrices ? 8 : 4;
  wscaled_.assign(nn * blocks, 0.0);
  prod_.assign(nn * blocks, 0.0);
  if (wants.state_matrices) {
    a_.assign(nn, cplx{});
    b_.assign(nn, cplx{});
    staes_.assign(nn, cplx{});
    stbes_.assign(nn, cplx{});
  }
  bpa_.assign(nn, cplx{});
  bma_.assign(nn, cplx{});
  ipiv1_.assign(n, 0);
  ipiv2_.assign(n, 0);
  solve_tmp_.assign(n, cplx{});
  int lwork = n;
  if (wants.inverses && n > 0) {
    // Workspace query: the blocked inversion is much faster with its
    // preferred length.
    cplx query;
    int minus1 = -1, info = 0;
    zgetri_(&n_, bpa_.data(), &n_, ipiv1_.data(), &query, &minus1, &info);
    lwork = std::max(n, static_cast<int>(query.real()));
  }
  work_.assign(std::max(lwork, 1), cplx{});
}

bool DeterminantCore::evaluate(const CoreModel& m, double t) {
  const int n = n_;
  const std::size_t nn = static_cast<std::size_t>(n) * n;
  const double beta = kKelvinPerHartree / m.temp;  // +inf at temp = 0

  for (int k = 0; k < n; ++k) {
    // Real-time state: w / sin(wt), w cot(wt) and the half-angle sums.
    const double wg = m.omegag[k];
    const double x = wg * t;
    const double sx = std::sin(x);
    const double ag_r = wg / sx;
    const double bg_r = wg * std::cos(x) / sx;
    const double th = std::tan(0.5 * x);
    const double p_r = wg / th;   // bg + ag
    const double m_r = -wg * th;  // bg - ag
    const ThermalFactors tf = thermal_factors(m.omegae[k], t, beta);
    if (m.thermal_rotated) {
      ag_[k] = ag_r;
      bg_[k] = bg_r;
      ae_[k] = tf.a;
      be_[k] = tf.b;
      pd_[k] = p_r;
      md_[k] = m_r;
      pr_[k] = tf.p;
      mr_[k] = tf.m;
    } else {
      ag_[k] = tf.a;
      bg_[k] = tf.b;
      ae_[k] = ag_r;
      be_[k] = bg_r;
      pd_[k] = tf.p;
      md_[k] = tf.m;
      pr_[k] = p_r;
      mr_[k] = m_r;
    }
    g_[k] = md_[k];
    e_[k] = mr_[k];
    ratio_[k] = ag_r * tf.a_scaled;
  }

  // S^T diag(x) S for every real part needed, as one real matrix product:
  // W = [diag(x_1) S | diag(x_2) S | ...], R = S^T W.
  const bool complex_rot = m.thermal_rotated;  // real-time factors are real
  const cplx* rot[4] = {pr_.data(), mr_.data(), ae_.data(), be_.data()};
  const int nvec = wants_.state_matrices ? 4 : 2;
  int blocks = 0;
  for (int v = 0; v < nvec; ++v) {
    for (int part = 0; part < (complex_rot ? 2 : 1); ++part) {
      double* w = wscaled_.data() + nn * blocks;
      for (int j = 0; j < n; ++j) {
        const double* sj = m.s + static_cast<std::size_t>(j) * n;
        double* wj = w + static_cast<std::size_t>(j) * n;
        for (int i = 0; i < n; ++i) {
          const double xi = part == 0 ? rot[v][i].real() : rot[v][i].imag();
          wj[i] = xi * sj[i];
        }
      }
      ++blocks;
    }
  }
  if (n > 0) {
    const int cols = blocks * n;
    const double one = 1.0, zero = 0.0;
    dgemm_("T", "N", &n_, &cols, &n_, &one, m.s, &n_, wscaled_.data(), &n_, &zero, prod_.data(),
           &n_, 1, 1);
  }
  // Assembles diag(d) + (block re) + i (block im) into out, lower triangle
  // mirrored so the matrix is exactly symmetric.
  int next_block = 0;
  auto assemble = [&](const cplx* diag, cplx* out) {
    const double* re = prod_.data() + nn * next_block++;
    const double* im = complex_rot ? prod_.data() + nn * next_block++ : nullptr;
    for (int j = 0; j < n; ++j) {
      for (int i = j; i < n; ++i) {
        const std::size_t ij = i + static_cast<std::size_t>(j) * n;
        cplx v(re[ij], im ? im[ij] : 0.0);
        if (i == j && diag) v += diag[i];
        out[ij] = v;
        out[j + static_cast<std::size_t>(i) * n] = v;
      }
    }
  };
  assemble(pd_.data(), bpa_.data());
  assemble(md_.data(), bma_.data());
  if (wants_.state_matrices) {
    assemble(nullptr, staes_.data());
    assemble(nullptr, stbes_.data());
    for (std::size_t ij = 0; ij < nn; ++ij) {
      a_[ij] = staes_[ij];
      b_[ij] = stbes_[ij];
    }
    for (int k = 0; k < n; ++k) {
      a_[k + static_cast<std::size_t>(k) * n] += ag_[k];
      b_[k + static_cast<std::size_t>(k) * n] += bg_[k];
    }
  }

  // LU factorisations of b + a and b - a.
  int info1 = 0, info2 = 0;
  if (n > 0) {
    zgetrf_(&n_, &n_, bpa_.data(), &n_, ipiv1_.data(), &info1);
    zgetrf_(&n_, &n_, bma_.data(), &n_, ipiv2_.data(), &info2);
  }
  if (info1 != 0 || info2 != 0) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    usqrt_ = cplx(nan, nan);
    det_[0] = usqrt_;
    det_[1] = 0.0;
    return false;
  }

  // Determinant prefactor: per-mode ratios kept near 1, multiplied in
  // mantissa/exponent form, one power of ten at the end.
  for (int k = 0; k < n; ++k) {
    const std::size_t kk = k + static_cast<std::size_t>(k) * n;
    ratio_[k] = ratio_[k] / bpa_[kk] / bma_[kk];
  }
  zdetm(ratio_.data(), n, det_);
  for (int k = 0; k < n; ++k) {
    if (ipiv1_[k] != k + 1) det_[0] = -det_[0];
    if (ipiv2_[k] != k + 1) det_[0] = -det_[0];
  }
  usqrt_ = det_[0] * std::pow(10.0, det_[1].real());

  if (wants_.inverses && n > 0) {
    const int lwork = static_cast<int>(work_.size());
    zgetri_(&n_, bpa_.data(), &n_, ipiv1_.data(), work_.data(), &lwork, &info1);
    zgetri_(&n_, bma_.data(), &n_, ipiv2_.data(), work_.data(), &lwork, &info2);
  }
  return true;
}

void DeterminantCore::solve_bma(cplx* y) const {
  const int n = n_;
  if (n == 0) return;
  if (wants_.inverses) {
    const cplx one(1.0, 0.0), zero(0.0, 0.0);
    const int inc = 1;
    zgemv_("N", &n, &n, &one, bma_.data(), &n, y, &inc, &zero, solve_tmp_.data(), &inc, 1);
    for (int i = 0; i < n; ++i) y[i] = solve_tmp_[i];
  } else {
    const int nrhs = 1;
    int info = 0;
    zgetrs_("N", &n, &nrhs, bma_.data(), &n, ipiv2_.data(), y, &n, &info, 1);
  }
}

}  // namespace quask::tvcf
