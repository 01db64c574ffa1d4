// tripkern-mpi: tripkern with the time points spread over the processes of
// an MPI job. Rank 0 reads the input, broadcasts the model, computes its
// own block like every other rank, gathers the blocks and writes the files.
#include "quask/tvcf/isc/tripkern_mpi.hpp"

int main(int argc, char** argv) {
  return quask::tvcf::mpi::run_mpi_correlation(argc, argv, quask::tvcf::isc::tripkern_mpi_family());
}
