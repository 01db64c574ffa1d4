// Allocation of the two-state mode record.
#include "quask/tvcf/core/dushindata.hpp"

#include <stdexcept>

namespace quask::tvcf {

// Only the diagonal entries i*n + i are set, so the result is the same in column-major and
// row-major order; n = 2 gives {1, 0, 0, 1}, and n = 0 gives an empty vector.
std::vector<double> identity_matrix(int n) {
  std::vector<double> m(static_cast<std::size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) m[static_cast<std::size_t>(i) * n + i] = 1.0;
  return m;
}

void allocatedushindata(dushindata& r, int nmode, int nt) {
  r.nmode = nmode;
  // nmode is stored before this return, so a record with no modes still reports its count; nothing
  // is allocated then, and the guard below is not reached.
  if (nmode <= 0) return;
  // An empty omegag marks an unallocated record; a second allocation throws rather than resetting
  // tables that are already filled.
  if (!r.omegag.empty()) throw std::logic_error("mode record already allocated");
  const std::size_t n = static_cast<std::size_t>(nmode);
  const std::size_t nn = n * n;
  // One entry per time point 0..nt, none for a negative nt; nt = 4 gives 5 entries.
  const std::size_t npts = nt >= 0 ? static_cast<std::size_t>(nt) + 1 : 0;
  r.sym_order.assign(2 * n, 0);
  r.d2.assign(n, 0.0);
  r.iscal.assign(nn, 0);
  r.d.assign(n, 0.0);
  r.d1.assign(n, 0.0);
  r.s.assign(nn, 0.0);
  r.omegag.assign(n, 0.0);
  r.omegae.assign(n, 0.0);
  r.invz2.assign(n, 0.0);
  r.s1.assign(nn, 0.0);
  r.s2.assign(nn, 0.0);
  r.hr.assign(2 * n, 0.0);
  r.sqrtdone_abs.assign(npts, cplx{});
  r.sqrtdone_emi.assign(npts, cplx{});
  r.mu1.assign(n, 0.0);
  r.mu2.assign(nn, 0.0);
  r.mua1.assign(n, 0.0);
  r.mua2.assign(nn, 0.0);
  r.mub1.assign(n, 0.0);
  r.mub2.assign(nn, 0.0);
  r.lam1.assign(n, 0.0);
  r.lam2.assign(n, 0.0);
}

}  // namespace quask::tvcf
