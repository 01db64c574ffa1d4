// nradkern: the internal-conversion correlation function of one control
// file ("&ic_tvcf"), computed in one process and written as the IC F(t)
// file.
#include <fstream>
#include <vector>

#include "quask/tvcf/ic/ic_flow.hpp"
#include "quask/tvcf/ic/ic_kernel.hpp"
#include "quask/errors.hpp"
#include "quask/tvcf/core/optkern_flow.hpp"

int main(int argc, char** argv) {
  using namespace quask::tvcf::ic;
  return quask::run_program([&] {
    const std::string control = control_argument(argc, argv);
    ic_inputfile in;
    ic_dushindata r;
    std::ofstream log;
    read_nradkern_input(control, in, r, log);
    if (in.debug) quask::tvcf::write_begin_stamp(log);

    const int nt = in.nt;
    std::vector<cplx> h_usqrt(static_cast<std::size_t>(nt) + 1);
    std::vector<cplx> h_ft(2 * static_cast<std::size_t>(nt) + 1);
    set_thermal_factors(in, r);
    getintegratedata(in, r, nt + 1, 0, nt, h_usqrt.data(), h_ft.data() + nt);
    finish_nradkern(in, r, h_usqrt, h_ft, log);

    if (in.debug) quask::tvcf::write_end_stamp(log);
    log.close();
    return 0;
  });
}
