// optkern-mpi: the optical correlation functions with the time points
// spread over the processes of an MPI job; rank 0 reads the input,
// broadcasts the model, gathers the blocks and writes the same files as
// optkern.
#include "quask/tvcf/optical/optkern_mpi.hpp"

int main(int argc, char** argv) {
  return quask::tvcf::mpi::run_mpi_correlation(argc, argv, quask::tvcf::optical::optkern_mpi_family());
}
