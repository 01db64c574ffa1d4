// Eigenvalues and right eigenvectors of a general real matrix through the
// complex Schur form (balance, Hessenberg reduction, QR iteration,
// triangular eigenvectors, back-transformation).
#include "quask/lapack.hpp"
#include "quask/linalg/math.hpp"

namespace quask::linalg {

void diag_dnosy(int n, const std::string& job, const std::vector<double>& t,
                std::vector<std::complex<double>>& e, std::vector<std::complex<double>>& vr,
                std::vector<std::complex<double>>& vl, int& info) {
  using C = std::complex<double>;
  const std::size_t nn = static_cast<std::size_t>(n) * n;
  const int lwork = 16 * n;
  std::vector<C> a(nn), h(nn), tau(n), work(lwork);
  std::vector<double> scale(n), workr(n);
  std::vector<int> select(n, 1);
  // t is read as n*n reals stored by columns; each one becomes a complex value with zero imaginary
  // part, so t must hold at least n*n elements.
  for (std::size_t i = 0; i < nn; ++i) a[i] = C(t[i], 0.0);
  e.assign(n, C());
  vr.resize(nn);
  if (vl.size() < nn) vl.resize(nn);
  int ilo = 1, ihi = n, m = 0;
  const int one = 1;
  // Balancing "B" both permutes and scales; ilo, ihi and scale are kept so that zgebak can undo it
  // on the eigenvectors at the end.
  zgebal_("B", &n, a.data(), &n, &ilo, &ihi, scale.data(), &info, 1);
  zgehrd_(&n, &ilo, &ihi, a.data(), &n, tau.data(), work.data(), &lwork, &info);
  // h takes the Hessenberg form for the Schur iteration; vr gets its own copy because zunghr
  // builds the unitary Q in place from the reflectors stored below the subdiagonal and from tau.
  h = a;
  vr = a;
  zunghr_(&n, &one, &n, vr.data(), &n, tau.data(), work.data(), &lwork, &info);
  // "S" leaves the triangular Schur form in h and the eigenvalues in e; "V" multiplies the Schur
  // vectors into Q in vr.
  zhseqr_("S", "V", &n, &ilo, &ihi, h.data(), &n, e.data(), vr.data(), &n, work.data(), &lwork,
          &info, 1, 1);
  const char side = job.empty() ? 'R' : job[0];
  // "B" multiplies the triangular eigenvectors by the matrix already in vr, giving eigenvectors of
  // the balanced matrix; m receives the column count used below.
  ztrevc_(&side, "B", select.data(), &n, h.data(), &n, vl.data(), &n, vr.data(), &n, &n, &m,
          work.data(), workr.data(), &info, 1, 1);
  // info is overwritten by every call, so only this status reaches the caller.
  zgebak_("B", "R", &n, &ilo, &ihi, scale.data(), &m, vr.data(), &n, &info, 1, 1);
}

}  // namespace quask::linalg
