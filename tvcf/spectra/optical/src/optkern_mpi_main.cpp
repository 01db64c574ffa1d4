// optkern-mpi: the optical correlation functions with the time points
// spread over the processes of an MPI job; rank 0 reads the input,
// broadcasts the model, gathers the blocks and writes the same files as
// optkern.
#include "quask/tvcf/mpi/mpi_distribution.hpp"
#include "quask/tvcf/core/optkern_flow.hpp"

namespace {

using namespace quask::tvcf;
namespace qm = quask::tvcf::mpi;

// The dipole terms of both passes (absorption and emission sets).
void share_dipole_sets(const qm::world&, inputfile& in, dushindata& r) {
  if (!in.herz) return;
  const int n = r.nmode;
  qm::bcast(r.mua0);
  qm::bcast(r.mua1, n);
  qm::bcast(r.mua2, n * n);
  qm::bcast(r.mub0);
  qm::bcast(r.mub1, n);
  qm::bcast(r.mub2, n * n);
}

}  // namespace

int main(int argc, char** argv) {
  return qm::run_mpi_correlation(argc, argv, &inputfile::sd_type, share_dipole_sets, run_optkern);
}
