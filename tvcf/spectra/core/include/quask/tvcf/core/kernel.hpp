// Optical correlation-function kernel: per time point the determinant
// factor and the Franck-Condon, cross and Herzberg-Teller parts (without
// the determinant root) of the absorption or emission function.
#pragma once

#include <complex>
#include <string_view>

#include "quask/tvcf/core/dushindata.hpp"
#include "quask/tvcf/core/inputfile.hpp"

namespace quask::tvcf {

// Counters of one kernel call.
struct KernelStats {
  int singular = 0;         // points where b + a or b - a was singular
  int first_singular = -1;  // time index of the first such point
};

// Evaluates time indices start_tau..end_tau (n_tau = end_tau - start_tau + 1,
// 0 allowed) with the working fields of `r` (s, d, omegag, omegae, mu0..mu2,
// iscal) and the settings dt, temp, sd_type, herz, edma, edme. Element k of
// each output belongs to time index start_tau + k. f1 and f2 are written
// only with herz (their imaginary parts are zeroed at time 0 in any case).
// abs_emi "abs" selects edma, anything else edme (without herz).
// A singular point is counted in `stats` and its outputs are NaN.
void getintegratedata(const inputfile& in, const dushindata& r, int n_tau, int start_tau,
                      int end_tau, cplx* usqrt, cplx* f0, cplx* f1, cplx* f2,
                      std::string_view abs_emi, KernelStats* stats = nullptr);

}  // namespace quask::tvcf
