// The steps of nradkern, shared by the serial and the MPI program, which
// run through the correlation programs' run (run_distributed) and
// Distribution (serial, or the MPI broadcast, split and gather) like the
// optical and ISC programs.
//
//   read_nradkern_input   (one process) section, log, coupling files
//   getintegratedata      (every process) one block of time points
//   finish_nradkern       (one process) continuous root, completion to
//                         -nt..nt, log lines, the F(t) file
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "quask/tvcf/ic/ic_dushindata.hpp"
#include "quask/tvcf/ic/ic_inputfile.hpp"
#include "quask/tvcf/core/run_flow.hpp"

namespace quask::tvcf::ic {

// init, the "&ic_tvcf" section of `control` (conversion report copied onto
// the log), the settings checks, prepare_data, the log opened for
// appending (left open in `log`), the coupling file and the IC coupling
// file. Every input error, and the mode-count mismatch that sets is_exit,
// throws quask::Fatal before any F(t) file is touched.
void read_nradkern_input(const std::string& control, ic_inputfile& in, ic_dushindata& r,
                         std::ofstream& log);

// invz2 = 4 sinh^2(beta omegae / 2) per mode and their scaled product
// invz2det (the kernel folds the thermal factors in itself, in a stable
// form).
void set_thermal_factors(const ic_inputfile& in, ic_dushindata& r);

// h_usqrt: u(t) at points 0..nt; h_ft: f(t) at points 0..nt stored at
// index nt..2nt of an array for -nt..nt. Takes the continuous root of u
// into r.sqrtdone, completes F = sqrt(u) f and F(-t) = conj F(t), writes
// the log lines and the F(t) file.
void finish_nradkern(const ic_inputfile& in, ic_dushindata& r, const std::vector<cplx>& h_usqrt,
                     std::vector<cplx>& h_ft, std::ostream& log);

// The whole nradkern run on the control file `control` (an empty name
// throws quask::Fatal): input on rank 0, the model shared, this process's
// block of points, the blocks gathered, completed and written on rank 0.
void run_nradkern(const std::string& control, Distribution& dist);

}  // namespace quask::tvcf::ic
