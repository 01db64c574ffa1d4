// Run settings of the internal-conversion programs (nradkern,
// nradkern-mpi): the keys of the "&ic_tvcf" group on top of the shared
// settings record, their defaults, the derived values and the checks made
// before any coupling file is opened.
#pragma once

#include <cstdint>
#include <string>

#include "quask/namelist.hpp"
#include "quask/tvcf/core/inputfile.hpp"

namespace quask::tvcf::ic {

struct ic_inputfile : inputfile {
  // ---- keys of "&ic_tvcf" that the shared record lacks ----
  int dushtype = 1;            // 1: vibcouple layout of dsfile; other: fixed columns
  int d12 = 2;                 // 1: working displacement d1, other: d2
  int dush12 = 2;              // 1: working Duschinsky matrix s1, other: s2
  std::string coulfile;        // per-mode non-adiabatic couplings
  bool ftbin = false;          // write the F(t) file unformatted
  double evert = 0.0;          // energy dividing the couplings of the old layout
  std::string electyp;         // echoed in the log
  double scalemaxomega = 0.0;  // accepted, no effect
  double deltaomega = 0.0;     // accepted, no effect
  int maxinttau = 0;           // accepted, no effect
  bool isorder = false;        // accepted, no effect
  int fwhm_n = 10;             // accepted, no effect
  std::string dcouplfile;      // derivative-coupling matrix file
  bool if_dcoupl = false;      // read dcouplfile
  bool if_upcovert = false;    // accepted, no effect

  // ---- not keys ----
  bool is_exit = false;        // set by the coupling reader on a mode-count mismatch
  std::int64_t nt64 = 0;       // the number of time steps as the file's first record holds it
};

// Declared lengths of the text keys (a longer value is refused, never cut).
inline constexpr int kIcNameLength = 200;

// Defaults of the IC programs.
void init(ic_inputfile& in);

// The 47 keys of "&ic_tvcf" bound to the fields of `in` (which must
// outlive the table).
fortran::KeyTable ic_tvcf_keys(ic_inputfile& in);

// evert := ead when evert is exactly 0; nt (and nt64) from tmin, tmax and
// dt by the core's count_time_steps, whose refusals it shares; a grid
// beyond the machine's memory is refused too.
void prepare_data(ic_inputfile& in);

// Checks made once the section is read, before any other file is opened:
// the core's checks of a correlation run (check_correlation_settings) with
// the IC's own input files: the non-adiabatic coupling file (coulfile) and,
// with if_dcoupl, the derivative-coupling file (dcouplfile). Throws
// quask::Fatal.
void check_ic_settings(const ic_inputfile& in, const std::string& control);

}  // namespace quask::tvcf::ic
