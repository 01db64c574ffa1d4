#include "quask/tvcf/ic/ic_kernel.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "quask/lapack.hpp"
#include "quask/tvcf/core/determinant_core.hpp"

namespace quask::tvcf::ic {

namespace {

constexpr cplx I{0.0, 1.0};

// One admitted mode pair (l, k), k <= l, 0-based, with its weight times
// the coupling element (1 on the diagonal, 2 off it).
struct Pair {
  int l, k;
  double wr;
};

// y = M x for an n x n column-major matrix.
void matvec(int n, const cplx* m, const cplx* x, cplx* y) {
  for (int i = 0; i < n; ++i) y[i] = 0.0;
  for (int j = 0; j < n; ++j) {
    const cplx xj = x[j];
    const cplx* col = m + static_cast<std::size_t>(j) * n;
    for (int i = 0; i < n; ++i) y[i] += col[i] * xj;
  }
}

}  // namespace

cplx cmplx_dot(int n, const cplx* a, const cplx* b) {
  cplx c = 0.0;
  for (int j = 0; j < n; ++j) c += a[j] * b[j];
  return c;
}

void getintegratedata(const ic_inputfile& in, const ic_dushindata& r, int n_tau, int start_tau,
                      int end_tau, cplx* usqrt, cplx* f) {
  (void)n_tau;
  if (start_tau > end_tau) return;
  const int n = r.nmode;
  const auto un = static_cast<std::size_t>(n);

  std::vector<Pair> pairs;
  for (int l = 0; l < n; ++l) {
    for (int k = 0; k <= l; ++k) {
      if (r.iscal[static_cast<std::size_t>(l) + static_cast<std::size_t>(k) * un] != 0) {
        const double rlk = r.r[static_cast<std::size_t>(l) + static_cast<std::size_t>(k) * un];
        pairs.push_back({l, k, (k == l ? 1.0 : 2.0) * rlk});
      }
    }
  }
  // Many pairs: the pair matrices as two level-3 products; few pairs (one
  // mode, say): one dot product each.
  const bool dense = pairs.size() > un;

  // The inverse-kernel blocks are (b+a)^-1 b (b-a)^-1 = (X + Y)/2 and
  // (b-a)^-1 a (b+a)^-1 = (X - Y)/2 with X = (b-a)^-1, Y = (b+a)^-1, so the
  // trace-like term of a pair needs only two products:
  //   trginvk(l,k) = [g(k) (stes X)(l,k) - h(k) (sp Y)(l,k)] / 2,
  // stes = S^T diag(be - ae) S, sp = S^T diag(be + ae) S, g = bg - ag,
  // h = bg + ag, every per-mode factor in the core's stable form.
  DeterminantCore core(n, CoreWants{false, true});
  const CoreModel model = core_model(r, in.temp, true);

  const std::size_t nn = un * un;
  std::vector<cplx> stes(nn), sp(nn);
  std::vector<cplx> a1(dense ? nn : 0), a2(dense ? nn : 0);
  std::vector<cplx> ed(un), sted(un), ib(un), temp5(un);
  const double* s = r.s.data();
  const double* d = r.d.data();
  const cplx nan(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());

  for (int it = start_tau; it <= end_tau; ++it) {
    const std::size_t ift = static_cast<std::size_t>(it - start_tau);
    const double t = it == 0 ? 1e-5 * in.dt : it * in.dt;
    if (!core.evaluate(model, t)) {
      usqrt[ift] = nan;
      f[ift] = nan;
      continue;
    }
    usqrt[ift] = core.usqrt();
    const cplx* g = core.g();
    const cplx* h = core.pd();
    const cplx* e = core.e();
    const cplx* pr = core.pr();
    const cplx* ipa = core.inv_bpa();
    const cplx* ima = core.inv_bma();

    core.rotated_product(model, e, stes.data());
    core.rotated_product(model, pr, sp.data());

    // sted = S^T diag(e) D, invbmasted = (b - a)^-1 sted, temp5 = stes invbmasted.
    for (std::size_t q = 0; q < un; ++q) ed[q] = d[q] * e[q];
    for (std::size_t p = 0; p < un; ++p) {
      cplx acc = 0.0;
      const double* col = s + p * un;
      for (std::size_t q = 0; q < un; ++q) acc += col[q] * ed[q];
      sted[p] = acc;
    }
    matvec(n, ima, sted.data(), ib.data());
    matvec(n, stes.data(), ib.data(), temp5.data());
    // Franck-Condon factor exp(i (D^T diag(e) D - sted^T (b-a)^-1 sted)).
    cplx dd = 0.0;
    for (std::size_t p = 0; p < un; ++p) dd += (d[p] * d[p]) * e[p];
    const cplx eke = std::exp(I * (dd - cmplx_dot(n, sted.data(), ib.data())));

    cplx sum = 0.0;
    if (dense) {
      const cplx one = 1.0, zero = 0.0;
      zgemm_("N", "N", &n, &n, &n, &one, stes.data(), &n, ima, &n, &zero, a1.data(), &n, 1, 1);
      zgemm_("N", "N", &n, &n, &n, &one, sp.data(), &n, ipa, &n, &zero, a2.data(), &n, 1, 1);
      for (const Pair& pp : pairs) {
        const std::size_t lk = static_cast<std::size_t>(pp.l) + static_cast<std::size_t>(pp.k) * un;
        const cplx trg = 0.5 * (g[pp.k] * a1[lk] - h[pp.k] * a2[lk]);
        sum += pp.wr * (I * trg + g[pp.k] * ib[pp.k] * (temp5[pp.l] - sted[pp.l]));
      }
    } else {
      for (const Pair& pp : pairs) {
        // stes and sp are symmetric: row l is column l.
        const std::size_t lc = static_cast<std::size_t>(pp.l) * un;
        const std::size_t kc = static_cast<std::size_t>(pp.k) * un;
        const cplx x1 = cmplx_dot(n, stes.data() + lc, ima + kc);
        const cplx x2 = cmplx_dot(n, sp.data() + lc, ipa + kc);
        const cplx trg = 0.5 * (g[pp.k] * x1 - h[pp.k] * x2);
        sum += pp.wr * (I * trg + g[pp.k] * ib[pp.k] * (temp5[pp.l] - sted[pp.l]));
      }
    }
    f[ift] = sum * eke;
    if (it == 0) f[ift].imag(0.0);
  }
}

}  // namespace quask::tvcf::ic
