// The IC family's part of the MPI distribution.
#include "quask/tvcf/ic/nradkern_mpi.hpp"

#include "quask/tvcf/ic/ic_dushindata.hpp"
#include "quask/tvcf/ic/ic_flow.hpp"
#include "quask/tvcf/ic/ic_inputfile.hpp"

namespace quask::tvcf::ic {

// Each rank casts the generic settings and record to the IC types, so only IC objects may be
// passed. nn comes from nmode, which must already agree on every rank before these broadcasts.
void share_ic_model(const mpi::world& w, inputfile& settings, dushindata& model) {
  auto& in = static_cast<ic_inputfile&>(settings);
  auto& r = static_cast<ic_dushindata&>(model);
  in.nt64 = in.nt;
  const int nn = r.nmode * r.nmode;
  mpi::bcast(w, in.if_dcoupl);
  mpi::bcast(w, in.is_exit);
  mpi::bcast(w, r.r, nn);
  mpi::bcast(w, r.r1, nn);
  mpi::bcast(w, r.r2, nn);
  mpi::bcast(w, r.dr, nn);
}

// Pairs the IC settings type with the broadcast above and the serial IC flow for the generic MPI
// driver.
mpi::MpiFamily nradkern_mpi_family() {
  return mpi::MpiFamily{&inputfile::sd_type, share_ic_model, run_nradkern};
}

}  // namespace quask::tvcf::ic
