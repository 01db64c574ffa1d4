// The run of a correlation program, shared by every family and by the
// serial and MPI programs of each (which differ only in how the time points
// are distributed and gathered). A family supplies its input reading, the
// settings of its passes and the titles of its F(t) file (CorrelationFamily).
//
//   family.read_input       (one process) section, log, model files
//   run_block               (every process) both passes over one block of points
//   place_block             block results into the whole-grid arrays
//   complete_functions / write_ftfile   (ftfile.hpp)
//
// The pieces that every family's run shares, the IC one included: the log
// opened after the section, the stamps, the report of singular points and
// the refusal of values that are not finite beyond them.
#pragma once

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "quask/tvcf/core/dushindata.hpp"
#include "quask/tvcf/core/ftfile.hpp"
#include "quask/namelist.hpp"
#include "quask/tvcf/core/inputfile.hpp"
#include "quask/tvcf/core/kernel.hpp"

namespace quask::tvcf {

enum class Pass { emi, abs };

// The section `group` of `control` read through `table` (conversion report
// ".input.convert"), then `check`: when it throws, or the log would be the
// control file or the report, the report is deleted and the error passed
// on (the log name may be that of an input); else the report is copied onto
// the log file in.logfile and deleted. Every correlation and spectrum
// program starts with it.
void read_section_to_run_log(const std::string& control, const std::string& group,
                             const fortran::KeyTable& table, const inputfile& in,
                             const std::function<void()>& check);

// Opens the log file in.logfile for appending; throws quask::Fatal when it
// cannot be opened.
void open_run_log(const inputfile& in, std::ofstream& log);

// invz2 = 4 sinh^2(beta omegae / 2) per mode and their scaled product
// invz2det (infinite factors at temp = 0 end the product; the kernel
// evaluates the thermal factors itself in a stable form).
void set_thermal_factors(const inputfile& in, dushindata& r);

// Working fields of a pass: s and d by sd_type (with dushin), the dipole
// terms with herz, and for absorption the exchange of omegag and omegae
// unless samefreq; then the thermal factors.
void set_pass(const inputfile& in, dushindata& r, Pass pass);

// The kernel output of one block of time points and both passes.
struct block_data {
  int start_tau = 0, end_tau = -1, n_tau = 0;
  std::vector<cplx> usqrt_emi, usqrt_abs;
  std::vector<cplx> ft_emi[3], ft_abs[3];
  KernelStats stats_emi, stats_abs;
  double seconds[2] = {0.0, 0.0};  // emission, absorption

  void allocate(int start, int end);
};

// Both passes (emission, then absorption) over the block. With
// `timing_log`, writes the timing line of each pass there right after it.
void run_block(const inputfile& in, dushindata& r, block_data& b, const std::string& node,
               int myid, std::ostream* timing_log);

// Copies a block's values into the whole-grid arrays (FC always, cross and
// HT terms with herz).
void place_block(const block_data& b, ft_data& f);

// Log lines of the run.
void write_begin_stamp(std::ostream& log);
void write_end_stamp(std::ostream& log);
void write_timing_line(std::ostream& log, const std::string& node, int myid, Pass pass,
                       double seconds, int n_tau);
// The singular points that one pass of the kernel met, with the pass's
// label ("emi", "abs", "IC").
struct pass_stats {
  const char* pass;
  KernelStats stats;
};

// One warning line per pass that met singular points (nothing when none
// did), in the order given.
void write_singular_report(std::ostream& log, const std::vector<pass_stats>& passes);

// Refuses correlation functions that are not finite at more of the time
// points 0..nt than the `singular` ones the log has reported (an absurd
// temperature or scale gives NaN or infinities everywhere): Fatal. Each
// entry of `values` points at time point 0 of one function (points 0..nt
// follow it); a point counts once however many of its values are not
// finite. `functions` names them in the message, with its verb ("the
// correlation functions are").
void require_finite_outside_singular(const std::vector<const cplx*>& values, int nt, int singular,
                                     const std::string& functions);

// This host's name (the node text of the timing lines).
std::string host_name();

// How the time points of a run are distributed over processes. The serial
// program uses SerialDistribution; the MPI program supplies broadcast,
// split and gather. Everything else is the same code (run_distributed).
class Distribution {
 public:
  virtual ~Distribution() = default;
  virtual int rank() const { return 0; }            // 0 reads input and writes files
  virtual std::string node() const { return host_name(); }
  // After rank 0 has read the input: the model of the passes on every rank.
  virtual void share_model(inputfile& in, dushindata& r) { (void)in; (void)r; }
  // This rank's block of the points 0..nt.
  virtual void my_block(int nt, int& start_tau, int& end_tau) { start_tau = 0; end_tau = nt; }
  // Rank 0: every block's values into f; stats summed over the ranks.
  virtual void gather(const block_data& mine, ft_data* f, KernelStats& emi, KernelStats& abs);
  // Rank 0: every rank's block of each array (n_tau values from point
  // start_tau of the points 0..nt) into its whole-grid array, which starts
  // at point 0 (null on the other ranks). Every rank passes its arrays in
  // the same order.
  struct block_values {
    const cplx* mine;
    cplx* whole;
  };
  virtual void gather_values(const std::vector<block_values>& arrays, int start_tau, int n_tau);
};
using SerialDistribution = Distribution;

// The steps in which the runs of the families differ; their order, the
// distribution of the time points and the log stamps are the same for all
// (run_distributed):
//   read_input     rank 0: section, log (left open in `log`), model files
//   compute_block  every rank: its block start_tau..end_tau of the points
//                  0..nt (timing lines on `timing_log` when not null)
//   gather         every rank: the blocks into rank 0's whole-grid arrays
//   finish         rank 0: singular report, completion, the F(t) file
struct RunSteps {
  std::function<void(std::ofstream& log)> read_input;
  std::function<void(int start_tau, int end_tau, std::ostream* timing_log)> compute_block;
  std::function<void(bool root)> gather;
  std::function<void(std::ofstream& log)> finish;
};

// One run of a correlation program over `dist`: the input read on rank 0,
// the model in `in` and `r` shared, the begin stamp (debug), this process's
// block, the gather, then on rank 0 the finish, the end stamp (debug) and
// the log closed.
void run_distributed(Distribution& dist, inputfile& in, dushindata& r, const RunSteps& steps);

// What a family of correlation programs supplies to the shared run: the
// reading of its input on rank 0, the settings with which the passes run
// (empty: the settings as read) and the titles of its F(t) file.
struct CorrelationFamily {
  std::function<void(const std::string& control, inputfile& in, dushindata& r,
                     std::ofstream& log)>
      read_input;
  std::function<inputfile(const inputfile& in, const dushindata& r)> pass_settings;
  ft_titles titles{};
};

// A whole correlation run on the control file `control`: input on rank 0,
// the model shared, both passes over this process's block, the blocks
// gathered, completed and written to the F(t) file on rank 0.
void run_correlation(const std::string& control, Distribution& dist,
                     const CorrelationFamily& family);

}  // namespace quask::tvcf
