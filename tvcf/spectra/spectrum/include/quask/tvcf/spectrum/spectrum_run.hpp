// The frame of a spectrum run shared by the optical and the ISC spectrum
// programs: once the section is read, the settings checked, the log
// opened, the coupling file read onto the log, the grid set up, the F(t)
// file read and the transform buffers allocated; at the end the buffers
// released and the log closed.
#pragma once

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "quask/tvcf/spectrum/fft_transform.hpp"
#include "quask/tvcf/core/inputfile.hpp"
#include "quask/tvcf/spectrum/spectrum_ft.hpp"
#include "quask/tvcf/spectrum/spectrum_grid.hpp"
#include "quask/tvcf/spectrum/spectrum_log.hpp"
#include "quask/tvcf/spectrum/spectrum_settings.hpp"

namespace quask::tvcf {

struct spectrum_run {
  broaden_settings shape;
  spectrum_grid grid;
  std::ofstream log;
  correlation_array ft_abs, ft_emi;
  fftw_transform fft;
  std::vector<double> broadening;  // the frequency-domain kernel (with broadening)
};

// The inputs of a spectrum run (the control file `control`, the coupling
// file, the F(t) file), for the check that no output replaces one.
file_roles spectrum_inputs(const inputfile& in, const std::string& control);

// Appends the files that the broadening writes: the damping file gfile
// (damping in time) or the kernel file "broaden.dat" (in frequency).
void add_broadening_outputs(const inputfile& in, file_roles& outputs);

// Checks of the grid and broadening settings, the log in.logfile opened
// for appending, `read_model` called with the log, then the grid, the F(t)
// file and the transform buffers. Errors throw quask::Fatal.
void open_spectrum_run(const inputfile& in, spectrum_run& run,
                       const std::function<void(std::ostream& log)>& read_model);

// With frequency broadening: the kernel into run.broadening, reported on
// the log and written to "broaden.dat". Returns whether it broadens.
bool prepare_broadening(const inputfile& in, spectrum_run& run);

// Releases the transform buffers, writes the end block with debug and
// closes the log (an error on the log throws quask::Fatal).
void close_spectrum_run(const inputfile& in, spectrum_run& run, const run_clock& clock);

}  // namespace quask::tvcf
