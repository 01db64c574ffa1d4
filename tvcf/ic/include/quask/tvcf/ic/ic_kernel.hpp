// Internal-conversion correlation kernel: per time point the determinant
// product u(t) (the caller takes its continuous square root) and the
// coupling sum f(t) over the admitted mode pairs, each term the
// momentum-momentum correlation of the pair times the Franck-Condon factor.
#pragma once

#include <complex>

#include "quask/tvcf/ic/ic_dushindata.hpp"
#include "quask/tvcf/ic/ic_inputfile.hpp"

namespace quask::tvcf::ic {

// Evaluates time indices start_tau..end_tau (nothing when start_tau >
// end_tau) with r.omegag (real-time frequencies), r.omegae (thermal
// frequencies), r.s, r.d, r.iscal (lower triangle), r.r (lower triangle)
// and in.dt, in.temp. Element k of usqrt and f belongs to time index
// start_tau + k. The first point (index 0) lies at 1e-5 dt; f there is real.
// A point where b + a or b - a is singular gets NaN values.
void getintegratedata(const ic_inputfile& in, const ic_dushindata& r, int n_tau, int start_tau,
                      int end_tau, cplx* usqrt, cplx* f);

// Unconjugated dot product: sum over j of a(j) b(j), accumulated from 0.
cplx cmplx_dot(int n, const cplx* a, const cplx* b);

}  // namespace quask::tvcf::ic
