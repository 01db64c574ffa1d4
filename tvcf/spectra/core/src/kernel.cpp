// Optical correlation-function kernel: per time point the determinant
// factor and the displacement exponential with its Franck-Condon, cross and
// Herzberg-Teller parts.
#include "quask/tvcf/core/kernel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "quask/lapack.hpp"
#include "quask/tvcf/core/determinant_core.hpp"

namespace quask::tvcf {

namespace {

// sum_j w[j] z[j] over n complex z (read as interleaved doubles) with real
// weights: two independent (re, im) pairs of partial sums keep the loop
// vectorisable.
cplx weighted_sum_of_difference(std::size_t n, const double* w, const cplx* x, const cplx* y) {
  const double* xd = reinterpret_cast<const double*>(x);
  const double* yd = reinterpret_cast<const double*>(y);
  double r0 = 0.0, i0 = 0.0, r1 = 0.0, i1 = 0.0;
  std::size_t j = 0;
  for (; j + 1 < n; j += 2) {
    const double w0 = w[j], w1 = w[j + 1];
    r0 += w0 * (xd[2 * j] - yd[2 * j]);
    i0 += w0 * (xd[2 * j + 1] - yd[2 * j + 1]);
    r1 += w1 * (xd[2 * j + 2] - yd[2 * j + 2]);
    i1 += w1 * (xd[2 * j + 3] - yd[2 * j + 3]);
  }
  if (j < n) {
    r0 += w[j] * (xd[2 * j] - yd[2 * j]);
    i0 += w[j] * (xd[2 * j + 1] - yd[2 * j + 1]);
  }
  return cplx(r0 + r1, i0 + i1);
}

}  // namespace

void getintegratedata(const inputfile& in, const dushindata& r, int n_tau, int start_tau,
                      int end_tau, cplx* usqrt, cplx* f0, cplx* f1, cplx* f2,
                      std::string_view abs_emi, KernelStats* stats) {
  if (n_tau <= 0 || end_tau < start_tau) return;
  const int n = r.nmode;
  const std::size_t un = static_cast<std::size_t>(std::max(n, 0));
  const bool herz = in.herz;

  const CoreModel model = core_model(r, in.temp, in.sd_type == 1 || in.sd_type == 2);
  DeterminantCore core(n, CoreWants{false, herz});

  // Per-call constants: S^T D, and with herz the masked dipole derivatives
  // (-2 mu1 on the admitted diagonal, mu2 on the admitted pairs).
  std::vector<double> std_(un, 0.0);
  for (std::size_t i = 0; i < un; ++i) {
    double sum = 0.0;
    for (std::size_t j = 0; j < un; ++j) sum += r.s[j + i * un] * r.d[j];
    std_[i] = sum;
  }
  // A mask that admits nothing gives exact zeros, as a sum over no terms.
  std::vector<double> c1, m2;
  bool any_mode = false, any_pair = false;
  if (herz) {
    c1.assign(un, 0.0);
    m2.assign(un * un, 0.0);
    for (std::size_t k = 0; k < un; ++k) {
      if (r.iscal[k + k * un]) {
        c1[k] = -2.0 * r.mu1[k];
        any_mode = true;
      }
    }
    for (std::size_t lk = 0; lk < un * un; ++lk) {
      if (r.iscal[lk]) {
        m2[lk] = r.mu2[lk];
        any_pair = true;
      }
    }
  }
  std::vector<cplx> de(un), sted(un), y(un), v(un), m2v(un);
  const double dipole = abs_emi.substr(0, 3) == "abs" ? in.edma * in.edma : in.edme * in.edme;
  const cplx i_unit(0.0, 1.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double one = 1.0, zero = 0.0;
  const int two = 2;

  for (int itau = start_tau, ift = 0; itau <= end_tau; ++itau, ++ift) {
    const double t = itau == 0 ? 1e-40 * in.dt : itau * in.dt;
    if (!core.evaluate(model, t)) {
      if (stats) {
        if (stats->singular == 0) stats->first_singular = itau;
        ++stats->singular;
      }
      usqrt[ift] = f0[ift] = cplx(nan, nan);
      if (herz) f1[ift] = f2[ift] = cplx(nan, nan);
      continue;
    }
    const cplx* e = core.e();
    const cplx* g = core.g();
    // sted = S^T (e o D) (as the 2 x n product (e o D)^T S of the
    // interleaved parts), y = (b - a)^-1 (g o S^T D), X = sted . y
    for (std::size_t i = 0; i < un; ++i) {
      de[i] = r.d[i] * e[i];
      y[i] = g[i] * std_[i];
    }
    if (n > 0) {
      dgemm_("N", "N", &two, &n, &n, &one, reinterpret_cast<const double*>(de.data()), &two,
             r.s.data(), &n, &zero, reinterpret_cast<double*>(sted.data()), &two, 1, 1);
    }
    core.solve_bma(y.data());
    cplx x = 0.0;
    for (std::size_t i = 0; i < un; ++i) x += sted[i] * y[i];
    const cplx expdtd = std::exp(i_unit * x);
    usqrt[ift] = core.usqrt();

    if (!herz) {
      f0[ift] = dipole * expdtd;
    } else {
      f0[ift] = r.mu0 * expdtd;
      // v = (b - a)^-1 sted
      for (std::size_t i = 0; i < un; ++i) v[i] = sted[i];
      core.solve_bma(v.data());
      cplx rho1 = 0.0;
      if (any_mode) {
        for (std::size_t k = 0; k < un; ++k) rho1 += c1[k] * v[k];
      }
      // rho2 = sum_lk mu2(l,k) (i K(l,k) + v(l) v(k)) over the admitted
      // pairs, with K = (b-a)^-1 a (b+a)^-1 = ((b-a)^-1 - (b+a)^-1) / 2
      // (a = ((b+a) - (b-a)) / 2); the quadratic form as v^T (M v), M v as
      // the 2 x n product v^T M^T of the interleaved parts.
      cplx rho2 = 0.0;
      if (any_pair) {
        dgemm_("N", "T", &two, &n, &n, &one, reinterpret_cast<const double*>(v.data()), &two,
               m2.data(), &n, &zero, reinterpret_cast<double*>(m2v.data()), &two, 1, 1);
        cplx quad = 0.0;
        for (std::size_t l = 0; l < un; ++l) quad += v[l] * m2v[l];
        const cplx trace = weighted_sum_of_difference(un * un, m2.data(), core.inv_bma(),
                                                      core.inv_bpa());
        rho2 = i_unit * (0.5 * trace) + quad;
      }
      f1[ift] = rho1 * expdtd;
      f2[ift] = rho2 * expdtd;
    }
    if (itau == 0) {
      usqrt[ift].imag(0.0);
      f0[ift].imag(0.0);
      f1[ift].imag(0.0);
      f2[ift].imag(0.0);
    }
  }
}

}  // namespace quask::tvcf
