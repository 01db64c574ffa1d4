// The ISC family's part of the MPI distribution.
#include "quask/tvcf/isc/tripkern_mpi.hpp"

#include "quask/tvcf/isc/tripkern_flow.hpp"

namespace quask::tvcf::isc {

void share_isc_model(const mpi::world& w, inputfile& in, dushindata& r) {
  mpi::bcast(w, in.samefreq);
  if (w.myid != 0 && in.herz) use_one_dipole_set(r);
}

mpi::MpiFamily tripkern_mpi_family() {
  return mpi::MpiFamily{&inputfile::ntype, share_isc_model, run_tripkern};
}

}  // namespace quask::tvcf::isc
