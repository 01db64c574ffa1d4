// The optical family's part of the MPI distribution.
#include "quask/tvcf/optical/optkern_mpi.hpp"

#include "quask/tvcf/optical/optkern.hpp"

namespace quask::tvcf::optical {

// Every rank must reach this with the same herz and nmode, already shared, so that either all
// ranks skip it or all make the six broadcasts in this order.
void share_dipole_sets(const mpi::world& w, inputfile& in, dushindata& r) {
  if (!in.herz) return;
  const int n = r.nmode;
  mpi::bcast(w, r.mua0);
  mpi::bcast(w, r.mua1, n);
  mpi::bcast(w, r.mua2, n * n);
  mpi::bcast(w, r.mub0);
  mpi::bcast(w, r.mub1, n);
  mpi::bcast(w, r.mub2, n * n);
}

mpi::MpiFamily optkern_mpi_family() {
  return mpi::MpiFamily{&inputfile::sd_type, share_dipole_sets, run_optkern};
}

}  // namespace quask::tvcf::optical
