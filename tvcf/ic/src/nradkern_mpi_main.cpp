// nradkern-mpi: nradkern with the time points spread over the processes of
// one MPI job. Rank 0 reads the input, broadcasts the model, and alone
// completes and writes; every rank evaluates its contiguous block.
#include "quask/tvcf/ic/nradkern_mpi.hpp"

int main(int argc, char** argv) {
  return quask::tvcf::mpi::run_mpi_correlation(argc, argv, quask::tvcf::ic::nradkern_mpi_family());
}
