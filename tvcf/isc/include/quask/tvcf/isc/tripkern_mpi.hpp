// tripkern-mpi: the ISC run spread over the ranks of an MPI job.
#pragma once

#include "quask/tvcf/mpi/mpi_distribution.hpp"

namespace quask::tvcf::isc {

// Beyond the shared model: samefreq decides the exchange of the frequency
// sets before the reverse-ISC pass; both passes use the one dipole set.
void share_isc_model(const mpi::world& w, inputfile& in, dushindata& r);

// The ISC family for mpi::run_mpi_correlation: ntype, share_isc_model,
// run_tripkern.
mpi::MpiFamily tripkern_mpi_family();

}  // namespace quask::tvcf::isc
