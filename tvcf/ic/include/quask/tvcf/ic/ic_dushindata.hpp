// The mode record of the internal-conversion programs: the shared
// two-state record plus the two index fields of each mode record as the
// coupling file writes them, the non-adiabatic couplings, the matrices
// built from them and the one continuous determinant root.
#pragma once

#include <complex>
#include <vector>

#include "quask/tvcf/core/dushindata.hpp"

namespace quask::tvcf::ic {

using cplx = std::complex<double>;

struct ic_dushindata : dushindata {
  int n3 = 0;                    // 3N of the coupling file
  std::vector<int> order;        // nmode x 2, column-major: the two index fields
  std::vector<double> rif;       // coupling of each mode, in mode order
  std::vector<double> r;         // nmode x nmode: r(l,k) = rif(l) rif(k)
  std::vector<double> dr;        // derivative-coupling matrix (with if_dcoupl)
  std::vector<double> r1, r2;    // its products (with if_dcoupl)
  std::vector<cplx> sqrtdone;    // 0..nt continuous root of the determinant series
};

// Element (i, c) of the nmode x 2 index table, 1-based.
inline int order_at(const ic_dushindata& r, int i, int c) {
  return r.order[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(c - 1) * r.nmode];
}

// Sizes the IC fields for the record's nmode (the shared fields are sized
// by allocatedushindata).
void allocate_ic_fields(ic_dushindata& r, int nt);

}  // namespace quask::tvcf::ic
