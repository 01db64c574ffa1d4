#include "ic_kernel.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "quask/tvcf/determinant_core.hpp"
#include "quask/tvcf/numeric.hpp"

extern "C" void zgemm_(const char* transa, const char* transb, const int* m, const int* n,
                       const int* k, const std::complex<double>* alpha, const std::complex<double>* a,
                       const int* lda, const std::complex<double>* b, const int* ldb,
                       const std::complex<double>* beta, std::complex<double>* c, const int* ldc);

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
  // Many pairs: the four pair matrices as two level-3 products; few pairs
  // (one mode, say): only the columns of the inverse-kernel blocks needed.
  const bool dense = pairs.size() > un;

  DeterminantCore core(n, CoreWants{true, true});
  CoreModel model;
  model.n = n;
  model.omegag = r.omegag.data();
  model.omegae = r.omegae.data();
  model.s = r.s.data();
  model.temp = in.temp;
  model.thermal_rotated = true;

  std::vector<cplx> k12(dense ? 2 * un * un : 0);   // [invk11 | invk12]
  std::vector<cplx> pa(dense ? 2 * un * un : 0);    // staes [invk11 | invk12]
  std::vector<cplx> pb(dense ? 2 * un * un : 0);    // stbes [invk11 | invk12]
  std::vector<cplx> c11(un), c12(un), tmp(un);
  std::vector<cplx> ed(un), sted(un), ib(un), y(un), temp5(un);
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
    const cplx* ag = core.ag();
    const cplx* bg = core.bg();
    const cplx* g = core.g();
    const cplx* e = core.e();
    const cplx* a = core.a();
    const cplx* b = core.b();
    const cplx* staes = core.staes();
    const cplx* stbes = core.stbes();
    const cplx* ipa = core.inv_bpa();
    const cplx* ima = core.inv_bma();

    // sted = S^T diag(e) D, invbmasted = (b - a)^-1 sted.
    for (std::size_t q = 0; q < un; ++q) ed[q] = d[q] * e[q];
    for (std::size_t p = 0; p < un; ++p) {
      cplx acc = 0.0;
      const double* col = s + p * un;
      for (std::size_t q = 0; q < un; ++q) acc += col[q] * ed[q];
      sted[p] = acc;
    }
    matvec(n, ima, sted.data(), ib.data());
    // temp5 = S^T diag(e) S invbmasted, without forming the matrix.
    for (std::size_t q = 0; q < un; ++q) {
      cplx acc = 0.0;
      for (std::size_t p = 0; p < un; ++p) acc += s[q + p * un] * ib[p];
      y[q] = acc * e[q];
    }
    for (std::size_t p = 0; p < un; ++p) {
      cplx acc = 0.0;
      const double* col = s + p * un;
      for (std::size_t q = 0; q < un; ++q) acc += col[q] * y[q];
      temp5[p] = acc;
    }
    // Franck-Condon factor exp(i (D^T diag(e) D - sted^T (b-a)^-1 sted)).
    cplx dd = 0.0;
    for (std::size_t p = 0; p < un; ++p) dd += (d[p] * d[p]) * e[p];
    const cplx eke = std::exp(I * (dd - cmplx_dot(n, sted.data(), ib.data())));

    cplx sum = 0.0;
    if (dense) {
      zsymm3(n, ipa, b, ima, k12.data());
      zsymm3(n, ima, a, ipa, k12.data() + un * un);
      const int n2 = 2 * n;
      const cplx one = 1.0, zero = 0.0;
      zgemm_("N", "N", &n, &n2, &n, &one, staes, &n, k12.data(), &n, &zero, pa.data(), &n);
      zgemm_("N", "N", &n, &n2, &n, &one, stbes, &n, k12.data(), &n, &zero, pb.data(), &n);
      for (const Pair& pr : pairs) {
        const std::size_t lk = static_cast<std::size_t>(pr.l) + static_cast<std::size_t>(pr.k) * un;
        const cplx t1 = pa[lk], t3 = pa[lk + un * un];  // staes invk11, staes invk12
        const cplx t4 = pb[lk], t2 = pb[lk + un * un];  // stbes invk11, stbes invk12
        const cplx trg = bg[pr.k] * (t2 - t1) + ag[pr.k] * (t3 - t4);
        sum += pr.wr * (I * trg + g[pr.k] * ib[pr.k] * (temp5[pr.l] - sted[pr.l]));
      }
    } else {
      int kcur = -1;
      for (const Pair& pr : pairs) {
        if (pr.k != kcur) {
          kcur = pr.k;
          const std::size_t kc = static_cast<std::size_t>(kcur) * un;
          matvec(n, b, ima + kc, tmp.data());  // invk11(:,k) = (b+a)^-1 b (b-a)^-1(:,k)
          matvec(n, ipa, tmp.data(), c11.data());
          matvec(n, a, ipa + kc, tmp.data());  // invk12(:,k) = (b-a)^-1 a (b+a)^-1(:,k)
          matvec(n, ima, tmp.data(), c12.data());
        }
        // staes and stbes are symmetric: row l is column l.
        const cplx* sa = staes + static_cast<std::size_t>(pr.l) * un;
        const cplx* sb = stbes + static_cast<std::size_t>(pr.l) * un;
        const cplx t1 = cmplx_dot(n, sa, c11.data()), t2 = cmplx_dot(n, sb, c12.data());
        const cplx t3 = cmplx_dot(n, sa, c12.data()), t4 = cmplx_dot(n, sb, c11.data());
        const cplx trg = bg[pr.k] * (t2 - t1) + ag[pr.k] * (t3 - t4);
        sum += pr.wr * (I * trg + g[pr.k] * ib[pr.k] * (temp5[pr.l] - sted[pr.l]));
      }
    }
    f[ift] = sum * eke;
    if (it == 0) f[ift].imag(0.0);
  }
}

}  // namespace quask::tvcf::ic
