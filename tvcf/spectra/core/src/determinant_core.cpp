// Per-time-point determinant core (see determinant_core.hpp).
#include "quask/tvcf/core/determinant_core.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "quask/lapack.hpp"
#include "quask/tvcf/core/numeric.hpp"
#include "quask/units.hpp"

namespace quask::tvcf {

namespace {

// Column panels of a symmetric product S^T diag(x) S: each panel is formed
// from its diagonal block down and the blocks above it are mirrored, which
// saves up to 3/8 of the product; narrower panels than about 32 columns
// cost more in the library than they save.
int symmetric_panels(int n) { return std::clamp(n / 32, 1, 4); }

// i w z
inline cplx i_times(double w, cplx z) { return cplx(-w * z.imag(), w * z.real()); }

// z conj(d) scaled by r (r = 1 / |d|^2 gives z / d).
inline cplx times_conj(cplx z, cplx d, double r) {
  return cplx((z.real() * d.real() + z.imag() * d.imag()) * r,
              (z.imag() * d.real() - z.real() * d.imag()) * r);
}

inline double norm2(cplx d) { return d.real() * d.real() + d.imag() * d.imag(); }

// z / d in real arithmetic; where |d|^2 would leave the comfortable range
// of doubles the library division (with its scaling) takes over.
inline cplx quotient(cplx z, cplx d) {
  const double s = norm2(d);
  if (s > 1e-280 && s < 1e280) return times_conj(z, d, 1.0 / s);
  return z / d;
}

// Factors of one mode in the thermal state: frequency w, real time t,
// complex time -t - i beta, written through q = exp(-beta w) so that they
// stay finite for every beta (q = 0 at zero temperature). With v = q e^{iwt}:
//   a = 2 i w v / (1 - v^2),  b = i w (1 + v^2) / (1 - v^2),
//   p = b + a = i w (1 + v) / (1 - v),  m = b - a = i w (1 - v) / (1 + v).
// Every denominator is at least (1 - q)^2 in modulus, so the real-form
// quotients are safe for any physical temperature.
struct ThermalFactors {
  cplx a;         // w / sin(w tau)
  cplx b;         // w cot(w tau)
  cplx p;         // b + a = w cot(w tau / 2)
  cplx m;         // b - a = -w tan(w tau / 2)
  cplx a_scaled;  // a * 4 sinh^2(beta w / 2)
};

// sin x, cos x and the half-angle pair from one sincos of x/2.
struct Angles {
  double sx, cx, sh, ch;
};

inline Angles angles(double x) {
  const double sh = std::sin(0.5 * x), ch = std::cos(0.5 * x);
  return {2.0 * sh * ch, (ch - sh) * (ch + sh), sh, ch};
}

// q = exp(-bw), omq = 1 - q (without cancellation) of a mode; they do not
// depend on time.
ThermalFactors thermal_factors(double w, double t, double q, double omq) {
  const Angles an = angles(w * t);
  const double sx = an.sx, cx = an.cx, sh = an.sh, ch = an.ch;
  const double q2 = q * q;
  const double base2 = omq * (1.0 + q);  // 1 - q^2
  // 1 - v, 1 + v, 1 - v^2, 1 + v^2 in forms that keep their small values exact.
  const cplx one_minus_v(omq + 2.0 * q * (sh * sh), -q * sx);
  const cplx one_plus_v(omq + 2.0 * q * (ch * ch), 2.0 * q * (ch * sh));
  const cplx one_minus_v2(base2 + 2.0 * q2 * (sx * sx), -q2 * (2.0 * sx * cx));
  const cplx one_plus_v2(base2 + 2.0 * q2 * (cx * cx), 2.0 * q2 * (cx * sx));
  const double r2 = 1.0 / norm2(one_minus_v2);
  // (1 + v) conj(1 - v); its conjugate is (1 - v) conj(1 + v).
  const cplx pm = times_conj(one_plus_v, one_minus_v, 1.0);
  ThermalFactors f;
  f.a = i_times(w, times_conj(cplx(2.0 * q * cx, 2.0 * q * sx), one_minus_v2, r2));
  f.b = i_times(w, times_conj(one_plus_v2, one_minus_v2, r2));
  f.p = i_times(w, pm / norm2(one_minus_v));
  f.m = i_times(w, std::conj(pm) / norm2(one_plus_v));
  const double o2 = 2.0 * omq * omq;
  f.a_scaled = i_times(w, times_conj(cplx(o2 * cx, o2 * sx), one_minus_v2, r2));
  return f;
}

}  // namespace

CoreModel core_model(const dushindata& r, double temp, bool thermal_rotated) {
  CoreModel m;
  m.n = r.nmode;
  m.omegag = r.omegag.data();
  m.omegae = r.omegae.data();
  m.s = r.s.data();
  m.temp = temp;
  m.thermal_rotated = thermal_rotated;
  return m;
}

DeterminantCore::DeterminantCore(int n, CoreWants wants) : n_(n), wants_(wants) {
  const std::size_t un = static_cast<std::size_t>(std::max(n, 0));
  const std::size_t nn = un * un;
  if (wants.inverses && n > 0) {
    // Workspace query: the blocked inversion is much faster with its
    // preferred length.
    cplx query, dummy;
    int minus1 = -1, info = 0, one = 1;
    zgetri_(&n_, &dummy, &n_, &one, &query, &minus1, &info);
    lwork_ = std::max(n, static_cast<int>(query.real()));
  } else {
    lwork_ = std::max(n, 1);
  }
  // One block: b + a, b - a, W (n x 2n doubles = nn cplx; the inversion
  // workspace shares it, W being spent by then), the state matrices when
  // wanted, 9 per-mode arrays, the solve buffer, Re/Im x and the thermal
  // constants (n cplx = 2n doubles each), the cached frequencies.
  const std::size_t wsize = std::max(nn, static_cast<std::size_t>(lwork_));
  const std::size_t total = 2 * nn + wsize + (wants.state_matrices ? 4 * nn : 0) + 13 * un;
  block_.assign(total, cplx{});
  cplx* p = block_.data();
  auto take = [&p](std::size_t count) {
    cplx* q = p;
    p += count;
    return q;
  };
  bpa_ = take(nn);
  bma_ = take(nn);
  work_ = take(wsize);
  w_ = reinterpret_cast<double*>(work_);
  if (wants.state_matrices) {
    a_ = take(nn);
    b_ = take(nn);
    staes_ = take(nn);
    stbes_ = take(nn);
  } else {
    a_ = b_ = staes_ = stbes_ = nullptr;
  }
  for (cplx** v : {&ag_, &bg_, &ae_, &be_, &g_, &e_, &ratio_, &pd_, &pr_, &solve_tmp_}) {
    *v = take(un);
  }
  xre_ = reinterpret_cast<double*>(take(un));
  xim_ = xre_ + un;
  cache_q_ = reinterpret_cast<double*>(take(un));
  cache_omq_ = cache_q_ + un;
  cache_w_ = reinterpret_cast<double*>(take(un));
  ipiv1_.assign(un, 0);
  ipiv2_.assign(un, 0);
}

void DeterminantCore::rotate(const CoreModel& m, const cplx* x, bool complex_x, const cplx* d,
                             cplx* out) {
  const int n = n_;
  const std::size_t un = static_cast<std::size_t>(std::max(n, 0));
  const double* s = m.s;
  const double one = 1.0, zero = 0.0;
  for (std::size_t k = 0; k < un; ++k) {
    xre_[k] = x[k].real();
    xim_[k] = x[k].imag();
  }
  if (complex_x) {
    // W = [Re x o S_1, Im x o S_1, Re x o S_2, ...]; W^T S is the complex
    // matrix with its parts interleaved.
    for (std::size_t i = 0; i < un; ++i) {
      const double* si = s + i * un;
      double* wr = w_ + 2 * i * un;
      double* wi = wr + un;
      for (std::size_t k = 0; k < un; ++k) {
        wr[k] = xre_[k] * si[k];
        wi[k] = xim_[k] * si[k];
      }
    }
    // Lower panels only (see symmetric_panels), the rest mirrored.
    const int panels = symmetric_panels(n);
    const int ldc = 2 * n;
    for (int p = 0; p < panels; ++p) {
      const int c0 = n * p / panels, c1 = n * (p + 1) / panels;
      const int rows = 2 * (n - c0), cols = c1 - c0;
      const std::size_t u0 = static_cast<std::size_t>(c0), u1 = static_cast<std::size_t>(c1);
      dgemm_("T", "N", &rows, &cols, &n_, &one, w_ + 2 * u0 * un, &n_, s + u0 * un, &n_, &zero,
             reinterpret_cast<double*>(out + u0 + u0 * un), &ldc, 1, 1);
      for (std::size_t j = u1; j < un; ++j) {
        for (std::size_t i = u0; i < u1; ++i) out[i + j * un] = out[j + i * un];
      }
    }
  } else {
    // S^T (diag(x) S) in the second half of W, widened into out.
    for (std::size_t i = 0; i < un; ++i) {
      const double* si = s + i * un;
      double* wr = w_ + i * un;
      for (std::size_t k = 0; k < un; ++k) wr[k] = xre_[k] * si[k];
    }
    double* r = w_ + un * un;
    double* o = reinterpret_cast<double*>(out);
    const int panels = symmetric_panels(n);
    for (int p = 0; p < panels; ++p) {
      const int c0 = n * p / panels, c1 = n * (p + 1) / panels;
      const int rows = n - c0, cols = c1 - c0;
      const std::size_t u0 = static_cast<std::size_t>(c0), u1 = static_cast<std::size_t>(c1);
      dgemm_("T", "N", &rows, &cols, &n_, &one, s + u0 * un, &n_, w_ + u0 * un, &n_, &zero,
             r + u0 + u0 * un, &n_, 1, 1);
      for (std::size_t j = u0; j < u1; ++j) {
        double* oj = o + 2 * j * un;
        for (std::size_t i = 0; i < u0; ++i) {
          oj[2 * i] = r[j + i * un];
          oj[2 * i + 1] = 0.0;
        }
        for (std::size_t i = u0; i < un; ++i) {
          oj[2 * i] = r[i + j * un];
          oj[2 * i + 1] = 0.0;
        }
      }
    }
  }
  if (d) {
    for (std::size_t k = 0; k < un; ++k) out[k + k * un] += d[k];
  }
}

bool DeterminantCore::evaluate(const CoreModel& m, double t) {
  const int n = n_;
  const std::size_t un = static_cast<std::size_t>(std::max(n, 0));
  const double beta = units::kelvin_per_hartree / m.temp;  // +inf at temp = 0

  // q and 1 - q of the thermal modes, recomputed only when the thermal
  // frequencies or the temperature change.
  if (!(beta == cache_beta_ && std::equal(m.omegae, m.omegae + un, cache_w_))) {
    for (std::size_t k = 0; k < un; ++k) {
      const double bw = beta * m.omegae[k];
      cache_w_[k] = m.omegae[k];
      cache_q_[k] = std::exp(-bw);
      cache_omq_[k] = -std::expm1(-bw);
    }
    cache_beta_ = beta;
  }

  // The real-time factors fill one state and the thermal ones the other:
  // the ground state (a, b, b + a, b - a) holds the real-time ones when the
  // thermal factors are rotated, the excited state otherwise.
  struct StateFactors {
    cplx *a, *b, *p, *m;
  };
  const StateFactors ground{ag_, bg_, pd_, g_};
  const StateFactors excited{ae_, be_, pr_, e_};
  const StateFactors& real_time = m.thermal_rotated ? ground : excited;
  const StateFactors& thermal = m.thermal_rotated ? excited : ground;

  for (std::size_t k = 0; k < un; ++k) {
    // Real-time state: w / sin(wt), w cot(wt) and the half-angle sums.
    const double wg = m.omegag[k];
    const Angles an = angles(wg * t);
    const double ag_r = wg / an.sx;
    const double bg_r = wg * an.cx / an.sx;
    const double p_r = wg * an.ch / an.sh;   // bg + ag = w cot(wt/2)
    const double m_r = -wg * an.sh / an.ch;  // bg - ag = -w tan(wt/2)
    const ThermalFactors tf = thermal_factors(m.omegae[k], t, cache_q_[k], cache_omq_[k]);
    real_time.a[k] = ag_r;
    real_time.b[k] = bg_r;
    real_time.p[k] = p_r;
    real_time.m[k] = m_r;
    thermal.a[k] = tf.a;
    thermal.b[k] = tf.b;
    thermal.p[k] = tf.p;
    thermal.m[k] = tf.m;
    ratio_[k] = ag_r * tf.a_scaled;
  }

  // b + a = diag(pd) + S^T diag(pr) S, b - a = diag(g) + S^T diag(e) S; the
  // real-time factors are real, so the rotated ones are complex exactly
  // when the thermal factors are rotated.
  const bool complex_rot = m.thermal_rotated;
  if (n > 0) {
    rotate(m, pr_, complex_rot, pd_, bpa_);
    rotate(m, e_, complex_rot, g_, bma_);
    if (wants_.state_matrices) {
      const std::size_t nn = un * un;
      rotate(m, ae_, complex_rot, nullptr, staes_);
      rotate(m, be_, complex_rot, nullptr, stbes_);
      std::copy(staes_, staes_ + nn, a_);
      std::copy(stbes_, stbes_ + nn, b_);
      for (std::size_t k = 0; k < un; ++k) {
        a_[k + k * un] += ag_[k];
        b_[k + k * un] += bg_[k];
      }
    }
  }

  // LU factorisations of b + a and b - a.
  int info1 = 0, info2 = 0;
  if (n > 0) {
    zgetrf_(&n_, &n_, bpa_, &n_, ipiv1_.data(), &info1);
    zgetrf_(&n_, &n_, bma_, &n_, ipiv2_.data(), &info2);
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
  bool odd = false;
  for (std::size_t k = 0; k < un; ++k) {
    const std::size_t kk = k + k * un;
    ratio_[k] = quotient(quotient(ratio_[k], bpa_[kk]), bma_[kk]);
    odd ^= ipiv1_[k] != static_cast<int>(k) + 1;
    odd ^= ipiv2_[k] != static_cast<int>(k) + 1;
  }
  zdetm(ratio_, n, det_);
  if (odd) det_[0] = -det_[0];
  usqrt_ = det_[0] * std::pow(10.0, det_[1].real());

  if (wants_.inverses && n > 0) {
    zgetri_(&n_, bpa_, &n_, ipiv1_.data(), work_, &lwork_, &info1);
    zgetri_(&n_, bma_, &n_, ipiv2_.data(), work_, &lwork_, &info2);
  }
  return true;
}

void DeterminantCore::rotated_product(const CoreModel& m, const cplx* x, cplx* out) {
  if (n_ > 0) rotate(m, x, true, nullptr, out);
}

void DeterminantCore::solve_bma(cplx* y) const {
  const int n = n_;
  if (n == 0) return;
  if (wants_.inverses) {
    const cplx one(1.0, 0.0), zero(0.0, 0.0);
    const int inc = 1;
    zgemv_("N", &n, &n, &one, bma_, &n, y, &inc, &zero, solve_tmp_, &inc, 1);
    std::copy(solve_tmp_, solve_tmp_ + n, y);
  } else {
    const int nrhs = 1;
    int info = 0;
    zgetrs_("N", &n, &nrhs, bma_, &n, ipiv2_.data(), y, &n, &info, 1);
  }
}

}  // namespace quask::tvcf
