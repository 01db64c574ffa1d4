// Optical correlation-function kernel: per time point the determinant
// factor and the displacement exponential with its Franck-Condon, cross and
// Herzberg-Teller parts.
#include "quask/tvcf/kernel.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "quask/tvcf/determinant_core.hpp"

namespace quask::tvcf {

// Writes results to slots 0..end_tau-start_tau, one slot for each time index from start_tau to
// end_tau. f1 and f2 are filled only when herz is set.
void getintegratedata(const inputfile& in, const dushindata& r, int n_tau, int start_tau,
                      int end_tau, cplx* usqrt, cplx* f0, cplx* f1, cplx* f2,
                      std::string_view abs_emi, KernelStats* stats) {
  // An empty or reversed range leaves every output untouched.
  if (n_tau <= 0 || end_tau < start_tau) return;
  const int n = r.nmode;
  const bool herz = in.herz;

  CoreModel model;
  model.n = n;
  model.omegag = r.omegag.data();
  model.omegae = r.omegae.data();
  model.s = r.s.data();
  model.temp = in.temp;
  model.thermal_rotated = in.sd_type == 1 || in.sd_type == 2;
  // A single core serves every time point. Its second flag follows herz, the only branch that
  // reads inv_bma and inv_bpa.
  DeterminantCore core(n, CoreWants{false, herz});

  // S^T D does not depend on time.
  std::vector<double> std_(n, 0.0);
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    // s is column-major, so s[j + i n] is S(j, i) and std_ = S^T D.
    for (int j = 0; j < n; ++j) sum += r.s[j + static_cast<std::size_t>(i) * n] * r.d[j];
    std_[i] = sum;
  }
  std::vector<cplx> sted(n), y(n), v(n);
  // Any tag that does not start with "abs" selects the emission dipole.
  const double dipole = abs_emi.substr(0, 3) == "abs" ? in.edma * in.edma : in.edme * in.edme;
  const cplx i_unit(0.0, 1.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();

  for (int itau = start_tau, ift = 0; itau <= end_tau; ++itau, ++ift) {
    // At t = 0 the factor w / sin(w t) would divide by zero, so a tiny time is used instead.
    const double t = itau == 0 ? 1e-40 * in.dt : itau * in.dt;
    // A singular factorisation does not stop the loop. The point is counted, the first such index
    // is kept, and its outputs are set to NaN.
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
    // sted = S^T (e o D), y = (b - a)^-1 (g o S^T D), X = sted . y
    for (int i = 0; i < n; ++i) {
      cplx sum = 0.0;
      const double* si = r.s.data() + static_cast<std::size_t>(i) * n;
      // si is column i of S, so sted = S^T (e o D).
      for (int j = 0; j < n; ++j) sum += (r.d[j] * si[j]) * e[j];
      sted[i] = sum;
      y[i] = g[i] * std_[i];
    }
    // y is overwritten in place with (b - a)^-1 y.
    core.solve_bma(y.data());
    cplx x = 0.0;
    for (int i = 0; i < n; ++i) x += sted[i] * y[i];
    const cplx expdtd = std::exp(i_unit * x);
    usqrt[ift] = core.usqrt();

    if (!herz) {
      f0[ift] = dipole * expdtd;
    } else {
      f0[ift] = r.mu0 * expdtd;
      // v = (b - a)^-1 sted
      for (int i = 0; i < n; ++i) v[i] = sted[i];
      core.solve_bma(v.data());
      cplx rho1 = 0.0;
      for (int k = 0; k < n; ++k) {
        // Only diagonal entries flagged in iscal contribute.
        if (r.iscal[k + static_cast<std::size_t>(k) * n]) rho1 += -(2.0 * r.mu1[k]) * v[k];
      }
      // K = (b-a)^-1 a (b+a)^-1 = ((b-a)^-1 - (b+a)^-1) / 2, since
      // a = ((b+a) - (b-a)) / 2.
      const cplx* inv_m = core.inv_bma();
      const cplx* inv_p = core.inv_bpa();
      cplx rho2 = 0.0;
      for (int l = 0; l < n; ++l) {
        for (int k = 0; k < n; ++k) {
          const std::size_t lk = l + static_cast<std::size_t>(k) * n;
          if (!r.iscal[lk]) continue;
          const cplx kmat = 0.5 * (inv_m[lk] - inv_p[lk]);
          rho2 += r.mu2[lk] * (i_unit * kmat + v[l] * v[k]);
        }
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
