// nradkern-mpi: the IC run spread over the ranks of an MPI job.
#pragma once

#include "quask/tvcf/mpi/mpi_distribution.hpp"

namespace quask::tvcf::ic {

// Beyond the shared model: the IC switches and the coupling matrices (the
// settings and model are the IC records, ic_inputfile and ic_dushindata).
void share_ic_model(const mpi::world& w, inputfile& settings, dushindata& model);

// The IC family for mpi::run_mpi_correlation: sd_type, share_ic_model,
// run_nradkern.
mpi::MpiFamily nradkern_mpi_family();

}  // namespace quask::tvcf::ic
