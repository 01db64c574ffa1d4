// tripkern-mpi: tripkern with the time points spread over the processes of
// an MPI job. Rank 0 reads the input, broadcasts the model, computes its
// own block like every other rank, gathers the blocks and writes the files.
#include "quask/tvcf/mpi/mpi_distribution.hpp"
#include "quask/tvcf/isc/tripkern_flow.hpp"

namespace {

using quask::tvcf::dushindata;
using quask::tvcf::inputfile;
namespace mpi = quask::tvcf::mpi;

// Beyond the shared model: samefreq decides the exchange of the frequency
// sets before the reverse-ISC pass; both passes use the one dipole set.
void share_isc_model(const mpi::world& w, inputfile& in, dushindata& r) {
  mpi::bcast(in.samefreq);
  if (w.myid != 0 && in.herz) quask::tvcf::isc::use_one_dipole_set(r);
}

}  // namespace

int main(int argc, char** argv) {
  return mpi::run_mpi_correlation(argc, argv, &inputfile::ntype, share_isc_model,
                                  quask::tvcf::isc::run_tripkern);
}
