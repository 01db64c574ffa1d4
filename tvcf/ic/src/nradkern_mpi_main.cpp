// nradkern-mpi: nradkern with the time points spread over the processes of
// one MPI job. Rank 0 reads the input, broadcasts the model, and alone
// completes and writes; every rank evaluates its contiguous block.
#include <fstream>
#include <vector>

#include "quask/tvcf/ic/ic_flow.hpp"
#include "quask/tvcf/ic/ic_kernel.hpp"
#include "quask/tvcf/mpi/mpi_distribution.hpp"
#include "quask/tvcf/core/optkern_flow.hpp"

namespace {

using namespace quask::tvcf::ic;
namespace qm = quask::tvcf::mpi;

// The model every rank needs, from rank 0, in a fixed order.
void bcast_model(ic_inputfile& in, ic_dushindata& r) {
  qm::bcast_mode_model(in, r);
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
  return qm::run_mpi_program(argc, argv, [&](const qm::world& w) {
    ic_inputfile in;
    ic_dushindata r;
    std::ofstream log;
    if (w.myid == 0) read_nradkern_input(control_argument(argc, argv), in, r, log);
    bcast_model(in, r);
    if (w.myid == 0 && in.debug) quask::tvcf::write_begin_stamp(log);

    const int nt = in.nt;
    std::vector<int> sn, en, cn;
    qm::getmpinodepoints(w.numprocs, sn, en, cn, 0, nt);
    const int start_tau = sn[static_cast<std::size_t>(w.myid)];
    const int end_tau = en[static_cast<std::size_t>(w.myid)];
    const int n_tau = cn[static_cast<std::size_t>(w.myid)];
    std::vector<cplx> usqrt(static_cast<std::size_t>(n_tau)), ft(static_cast<std::size_t>(n_tau));

    set_thermal_factors(in, r);
    getintegratedata(in, r, n_tau, start_tau, end_tau, usqrt.data(), ft.data());

    if (w.myid == 0) {
      std::vector<cplx> h_usqrt(static_cast<std::size_t>(nt) + 1);
      std::vector<cplx> h_ft(2 * static_cast<std::size_t>(nt) + 1);
      qm::receive_blocks({{usqrt.data(), h_usqrt.data(), 0}, {ft.data(), h_ft.data() + nt, 400}},
                         sn, cn);
      finish_nradkern(in, r, h_usqrt, h_ft, log);
      if (in.debug) quask::tvcf::write_end_stamp(log);
      log.close();
    } else {
      qm::send_blocks({{usqrt.data(), nullptr, 0}, {ft.data(), nullptr, 400}}, n_tau);
    }
  });
}
