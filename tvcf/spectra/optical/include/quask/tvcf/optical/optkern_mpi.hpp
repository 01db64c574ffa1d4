// optkern-mpi: the optical run spread over the ranks of an MPI job.
#pragma once

#include "quask/tvcf/mpi/mpi_distribution.hpp"

namespace quask::tvcf::optical {

// Beyond the shared model: the dipole terms of both passes (the absorption
// and emission sets), with herz.
void share_dipole_sets(const mpi::world& w, inputfile& in, dushindata& r);

// The optical family for mpi::run_mpi_correlation: sd_type, the dipole
// sets, run_optkern.
mpi::MpiFamily optkern_mpi_family();

}  // namespace quask::tvcf::optical
