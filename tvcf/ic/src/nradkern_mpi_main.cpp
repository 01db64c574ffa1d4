// nradkern-mpi: nradkern with the time points spread over the processes of
// one MPI job. Rank 0 reads the input, broadcasts the model, and alone
// completes and writes; every rank evaluates its contiguous block.
#include "quask/tvcf/ic/ic_flow.hpp"
#include "quask/tvcf/mpi/mpi_distribution.hpp"

namespace {

using namespace quask::tvcf::ic;
namespace qm = quask::tvcf::mpi;

// Beyond the shared model: the IC switches and the coupling matrices.
void share_ic_model(const qm::world&, quask::tvcf::inputfile& settings, quask::tvcf::dushindata& model) {
  auto& in = static_cast<ic_inputfile&>(settings);
  auto& r = static_cast<ic_dushindata&>(model);
  in.nt64 = in.nt;
  const int nn = r.nmode * r.nmode;
  qm::bcast(in.if_dcoupl);
  qm::bcast(in.is_exit);
  qm::bcast(r.r, nn);
  qm::bcast(r.r1, nn);
  qm::bcast(r.r2, nn);
  qm::bcast(r.dr, nn);
}

}  // namespace

int main(int argc, char** argv) {
  return qm::run_mpi_correlation(argc, argv, &quask::tvcf::inputfile::sd_type, share_ic_model,
                                 run_nradkern);
}
