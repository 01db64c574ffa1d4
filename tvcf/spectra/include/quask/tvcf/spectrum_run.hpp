// The frame of a spectrum run shared by the optical and the ISC spectrum
// programs: once the section is read, the settings checked, the log
// opened, the coupling file read onto the log, the grid set up, the F(t)
// file read and the transform buffers allocated; at the end the buffers
// released and the log closed.
#pragma once

#include <fstream>
#include <functional>
#include <ostream>
#include <vector>

#include "quask/tvcf/fft_transform.hpp"
#include "quask/tvcf/inputfile.hpp"
#include "quask/tvcf/spectrum_ft.hpp"
#include "quask/tvcf/spectrum_grid.hpp"
#include "quask/tvcf/spectrum_log.hpp"
#include "quask/tvcf/spectrum_settings.hpp"

namespace quask::tvcf {

struct spectrum_run {
  broaden_settings shape;
  spectrum_grid grid;
  std::ofstream log;
  correlation_array ft_abs, ft_emi;
  fftw_transform fft;
  std::vector<double> broadening;  // the frequency-domain kernel (with broadening)
};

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
