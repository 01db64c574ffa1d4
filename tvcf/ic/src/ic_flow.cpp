/*
 * Carries out the nradkern steps and binds them into run_distributed through RunSteps lambdas that
 * share `in`, `r` and the buffers by reference. The reading process fills the settings and model;
 * each process evaluates its block; the blocks of u and f are gathered on the root, f placed from
 * index nt so that finish_nradkern can mirror it onto negative times. read_input must precede
 * compute_block, and finish reads only what gather left on the root.
 */
#include "quask/tvcf/ic/ic_flow.hpp"

#include <cmath>

#include "quask/tvcf/ic/getrlk.hpp"
#include "quask/tvcf/ic/ic_ftfile.hpp"
#include "quask/tvcf/ic/ic_readdushin.hpp"
#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/fortran_format.hpp"
#include "quask/section_reader.hpp"
#include "quask/strings.hpp"
#include "quask/tvcf/core/numeric.hpp"
#include "quask/tvcf/ic/ic_kernel.hpp"

namespace quask::tvcf::ic {

// Order matters: prepare_data sets nt, which readdushinout uses for the first-point check and its
// allocations; the log must be open before readdushinout writes to it; getrlk needs nmode, order
// and the arrays readdushinout sets.
void read_nradkern_input(const std::string& control, ic_inputfile& in, ic_dushindata& r,
                         std::ofstream& log) {
  init(in);
  const fortran::KeyTable table = ic_tvcf_keys(in);
  // Checked before the report is copied: the log must not replace an input.
  read_section_to_run_log(control, "&ic_tvcf", table, in, [&] { check_ic_settings(in, control); });
  prepare_data(in);
  open_run_log(in, log);
  readdushinout(in, r, log);

  const std::string coulfile = trim(in.coulfile);
  std::ifstream coupling(coulfile);
  if (!coupling) throw Fatal(" Error: can not open the coupling file " + coulfile + ", stop!");
  getrlk(in, r, coupling, log, 0);
  // getrlk reports a mode-count mismatch through is_exit; the run ends only after it returns.
  if (in.is_exit) throw Fatal(" Exit!");
}

void set_thermal_factors(const ic_inputfile& in, ic_dushindata& r) {
  quask::tvcf::set_thermal_factors(in, r);
}

void finish_nradkern(const ic_inputfile& in, ic_dushindata& r, const std::vector<cplx>& h_usqrt,
                     std::vector<cplx>& h_ft, std::ostream& log) {
  const std::int64_t nt = in.nt64;
  const auto unt = static_cast<std::size_t>(nt);
  r.sqrtdone.resize(unt + 1);
  // The continuous root is taken over all nt + 1 points in order from t = 0.
  dosqrt(static_cast<int>(nt + 1), h_usqrt.data(), r.sqrtdone.data());
  h_ft[unt] = r.sqrtdone[0] * h_ft[unt];
  // For nt = 2, indices 2, 3 and 4 hold t = 0, dt and 2dt; index 1 becomes conj of index 3 and
  // index 0 conj of index 4.
  for (std::size_t i = 1; i <= unt; ++i) {
    h_ft[unt + i] = r.sqrtdone[i] * h_ft[unt + i];
    h_ft[unt - i] = std::conj(h_ft[unt + i]);
  }

  // The kernel leaves a singular point's determinant factor NaN.
  KernelStats stats;
  // Counts the points where u is not finite and keeps the first such index for the report.
  for (std::size_t i = 0; i <= unt; ++i) {
    if (!std::isfinite(h_usqrt[i].real()) || !std::isfinite(h_usqrt[i].imag())) {
      if (stats.singular++ == 0) stats.first_singular = static_cast<int>(i);
    }
  }
  write_singular_report(log, {{"IC", stats}});
  require_finite_outside_singular({h_ft.data() + unt}, in.nt, stats.singular,
                                  "the IC correlation function is");
  // The log lines are written and flushed before the F(t) file is written.
  log << fortran::Format("(\"  nt : \",I20)")(nt) << '\n';
  log << ' ' << trim(in.ftfile) << '\n';
  log.flush();
  write_ic_ftfile(trim(in.ftfile), h_ft, nt, in.dt, in.ftbin);
}

void run_nradkern(const std::string& control, Distribution& dist) {
  ic_inputfile in;
  ic_dushindata r;
  std::vector<cplx> usqrt, ft;      // this process's block
  std::vector<cplx> h_usqrt, h_ft;  // rank 0: u at points 0..nt, f at -nt..nt
  int start = 0, n_tau = 0;
  RunSteps steps;
  steps.read_input = [&](std::ofstream& log) {
    // Checked inside read_input, so the message comes from the reading process.
    if (trim(control).empty()) {
      throw Fatal(" Error: give the control file as the first argument, stop!");
    }
    read_nradkern_input(control, in, r, log);
  };
  steps.compute_block = [&](int start_tau, int end_tau, std::ostream*) {
    start = start_tau;
    // An empty block gives n_tau = 0 and empty buffers; the kernel then does nothing.
    n_tau = end_tau >= start_tau ? end_tau - start_tau + 1 : 0;
    usqrt.assign(static_cast<std::size_t>(n_tau), cplx{});
    ft.assign(static_cast<std::size_t>(n_tau), cplx{});
    // Every process sets the thermal factors itself before its block is evaluated.
    set_thermal_factors(in, r);
    getintegratedata(in, r, n_tau, start_tau, end_tau, usqrt.data(), ft.data());
  };
  steps.gather = [&](bool root) {
    const int nt = in.nt;
    if (root) {
      h_usqrt.resize(static_cast<std::size_t>(nt) + 1);
      h_ft.resize(2 * static_cast<std::size_t>(nt) + 1);
    }
    // Only the root passes destinations; f goes in at offset nt, the t = 0 slot.
    dist.gather_values({{usqrt.data(), root ? h_usqrt.data() : nullptr},
                        {ft.data(), root ? h_ft.data() + nt : nullptr}},
                       start, n_tau);
  };
  steps.finish = [&](std::ofstream& log) { finish_nradkern(in, r, h_usqrt, h_ft, log); };
  run_distributed(dist, in, r, steps);
}

}  // namespace quask::tvcf::ic
