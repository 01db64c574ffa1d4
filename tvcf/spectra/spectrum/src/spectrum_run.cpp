/*
 * Sets up, runs and closes the shared state of one spectrum calculation. It lists the files a
 * spectrum section reads and the damping or kernel files it writes. It checks the grid settings,
 * the broadening settings and a memory estimate before any file is touched. It then opens the log,
 * reads the model, builds the frequency grid, reads F(t) and allocates the transform buffers.
 * Callers go open, then prepare, then close; the spectrum_run object carries the log, grid, line
 * shape, F(t) arrays and transform state between those calls.
 */
#include "quask/tvcf/spectrum/spectrum_run.hpp"

#include <cstdio>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/strings.hpp"
#include "quask/tvcf/spectrum/broaden.hpp"

namespace quask::tvcf {

// Returns the names that outputs are checked against; the control file, dsfile and ftfile are
// listed in every case.
file_roles spectrum_inputs(const inputfile& in, const std::string& control) {
  file_roles inputs{{"the control file", control}, {"dsfile", in.dsfile}, {"ftfile", in.ftfile}};
  // The correlation program of the same section reads the dipole file; a
  // spectrum file of that name would destroy it for the next run.
  if (in.herz && !trim(in.ddplfile).empty()) inputs.push_back({"ddplfile", in.ddplfile});
  return inputs;
}

// Adds an output only for a broadening mode that is on. gfile is checked only when time damping
// writes it, and broaden.dat only when the frequency kernel is written; prepare_broadening writes
// that same fixed name.
void add_broadening_outputs(const inputfile& in, file_roles& outputs) {
  const broaden_settings b = broaden_settings_of(in);
  if (b.time_damping()) outputs.push_back({"gfile", in.gfile});
  if (b.frequency_broadening()) outputs.push_back({"the kernel file", "broaden.dat"});
}

void open_spectrum_run(const inputfile& in, spectrum_run& run,
                       const std::function<void(std::ostream& log)>& read_model) {
  const grid_settings gs = grid_settings_of(in);
  run.shape = broaden_settings_of(in);
  // Both checks run before the log is opened or F(t) is read, so a bad setting stops the run
  // without creating or touching any file.
  check_grid_settings(gs);
  check_broaden_settings(run.shape);
  // Transform buffers (2 nscale nt + 1 complex values in and out), the
  // spectrum arrays of the same length and the two F(t) arrays.
  {
    // For example, nt = 1000 and nscale = 4 give 8001 grid points. The total charges each grid
    // point 32 bytes of complex in/out buffer plus 30 doubles of spectrum arrays, and each time
    // point 32 bytes per order for the two complex F(t) arrays.
    const double fftw_n = 2.0 * gs.nscale * static_cast<double>(gs.nt) + 1.0;
    const double ft = (2.0 * gs.nt + 1.0) * 32.0 * (in.nh + 1.0);
    char count[40];
    // %.0f prints the double point count as a whole number for the message.
    std::snprintf(count, sizeof count, "%.0f", fftw_n);
    check_memory(fftw_n * (32.0 + 30.0 * 8.0) + ft, "the frequency grid of " + std::string(count) + " points",
                 "tmax - tmin or nscale, or raise dt");
  }

  // Append mode keeps the text already in the log. The log must be open before read_model, which
  // writes into it.
  run.log.open(trim(in.logfile), std::ios::out | std::ios::app | std::ios::binary);
  if (!run.log) throw Fatal(" Can not open the log file '" + trim(in.logfile) + "' !", 1, true);
  read_model(run.log);

  run.grid = setup_grid(gs);
  // The line shape is passed in so that time damping is applied to F(t) as it is read.
  readft(in.herz, in.nh, in.ftfile, in.nt, in.dt, run.ft_abs, run.ft_emi, run.shape);
  // The buffers are sized from the grid built just above, so setup_grid has to run first.
  run.fft.fftw_allocate(run.grid.fftw_n, run.grid.fftw_delta);
}

// Reports whether a kernel was built. The kernel goes into run.broadening, spans the grid's km
// points and is also written to broaden.dat.
bool prepare_broadening(const inputfile& in, spectrum_run& run) {
  if (!run.shape.frequency_broadening()) return false;
  double broadconst = 0.0;
  print_gauss(run.grid.km, run.broadening, run.grid.dw, run.grid.nw, in.broadentype, broadconst,
              run.grid.fwhm_max, in.degauss, run.log, "broaden.dat");
  return true;
}

// The stream state is tested after close(), so a write that fails only when the log is flushed
// still ends in a Fatal error.
void close_spectrum_run(const inputfile& in, spectrum_run& run, const run_clock& clock) {
  run.fft.fftw_deallocate();
  if (in.debug) write_end_block(run.log, clock);
  run.log.close();
  if (!run.log) throw Fatal(" Error writing the log file '" + trim(in.logfile) + "' !", 1, true);
}

}  // namespace quask::tvcf
