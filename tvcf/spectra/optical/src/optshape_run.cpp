/*
 * Computes absorption and emission spectra, radiative rates and the spectral overlap from the F(t)
 * file of the optical correlation programs. optshape reads the &spec_tvcf section, checks the F(t)
 * titles and opens a spectrum_run, which supplies the grid, the FFT, the F(t) columns and the log.
 * Each order's absorption and emission columns are transformed and added into optical_spectra. The
 * overlap and the rates are then scaled by dw, required finite and reported. The spectra may be
 * broadened, are rescaled to window peaks, checked finite and written, and close_spectrum_run ends
 * the run.
 */
#include <fstream>

#include "quask/errors.hpp"
#include "quask/strings.hpp"
#include "quask/tvcf/core/dushindata.hpp"
#include "quask/tvcf/spectrum/fft_transform.hpp"
#include "quask/tvcf/core/inputfile.hpp"
#include "optshape.hpp"
#include "quask/tvcf/core/readdushin.hpp"
#include "quask/tvcf/optical/optkern.hpp"
#include "quask/tvcf/spectrum/spectrum_checks.hpp"
#include "quask/tvcf/spectrum/spectrum_ft.hpp"
#include "quask/tvcf/spectrum/spectrum_log.hpp"
#include "quask/tvcf/spectrum/spectrum_optical.hpp"
#include "quask/tvcf/spectrum/spectrum_run.hpp"
#include "quask/tvcf/spectrum/spectrum_settings.hpp"

namespace quask::tvcf {

int optshape(const std::vector<std::string>& args) {
  const run_clock clock;
  inputfile in;
  init(in);
  const std::string control = args.size() > 1 ? args[1] : std::string();

  // Section, names checked before the log replaces anything, report on the log.
  fortran::KeyTable table = spec_tvcf_keys(in);
  read_spectrum_section(control, "&spec_tvcf", table, in, [&](file_roles& inputs, file_roles& outputs) {
    inputs = spectrum_inputs(in, control);
    outputs = {{"logfile", in.logfile}, {"fofile", in.fofile}, {"fosfile", in.fosfile}};
    add_broadening_outputs(in, outputs);
  });
  prepare_data(in);
  spectrum_run run;
  dushindata model;
  // Checked against abs_FC_Re, the first value title of the optical layout, before the run is
  // opened.
  check_ft_titles(in.ftfile, optical::kOpticalFtTitles[1], "an optical");
  // The coupling file is read inside open_spectrum_run and reports on the run's log.
  open_spectrum_run(in, run, [&](std::ostream& log) { readdushinout(in, model, log); });
  const spectrum_grid& grid = run.grid;
  std::ofstream& log = run.log;
  const int nw = grid.nw;
  const int nh = in.nh;
  optical_spectra sp(nw, nh);
  grid_array fo_abs(nw), fo_emi(nw);

  const optical_settings os{in.ead, in.edma, in.edme, in.emax};
  // Orders 0 to nh inclusive; absorption is transformed with sign +1 and emission with -1.
  for (int j = 0; j <= nh; ++j) {
    transform_column(run.fft, run.ft_abs, j, +1, fo_abs);
    transform_column(run.fft, run.ft_emi, j, -1, fo_emi);
    add_optical_order(sp, j, fo_abs, fo_emi, grid, os);
  }
  // krint_t is rescaled in place over indices -nw to nw, not over the iemin..iemax window used
  // below.
  scale_to_window_peak(sp.krint_t, sp.krint_t, sp.krint_t, -nw, nw);
  // A forgotten unit word (ead = 3.0 read as hartree) moves the bands out
  // of the written window: said here, while the run goes on.
  warn_band_outside_window(sp.fw_abs, grid.dw, in.ead, in.emin, in.emax, "absorption", log);
  warn_band_outside_window(sp.fw_emi, grid.dw, in.ead, in.emin, in.emax, "emission", log);

  // Multiplying by the grid step dw turns the accumulated overlap sum into an integral.
  sp.overlap_integral *= grid.dw;
  write_overlap_report(log, sp.overlap_integral);

  // prepare_broadening runs before the rate report; its answer decides the broadening below.
  const bool broaden = prepare_broadening(in, run);
  for (int j = 0; j <= nh; ++j) {
    sp.rate[j] *= grid.dw;
    require_finite_result(sp.rate[j], "radiative rate");
  }
  require_finite_result(sp.overlap_integral, "spectral overlap");
  write_rate_report(log, sp.rate, in.herz);

  if (broaden) {
    auto b = [&](grid_array& f) { get_broad(grid.km, run.broadening, nw, f, grid.dw, grid.iemin, grid.iemax); };
    for (int j = 0; j <= nh; ++j) {
      const auto k = static_cast<std::size_t>(j);
      b(sp.a_abs[k]);
      b(sp.kr[k]);
      b(sp.a_abs_scale[k]);
      b(sp.kr_scale[k]);
      b(sp.krint[k]);
    }
    for (grid_array* f : {&sp.fw_abs, &sp.fw_emi, &sp.fw_overlap, &sp.a_abs_t, &sp.kr_t, &sp.krint_t}) b(*f);
  }
  // The scaled sums divide by the window peak without a test of the grid.
  divide_by_window_peak(sp.a_abs_t, sp.a_abs_scale_t, grid.iemin, grid.iemax);
  divide_by_window_peak(sp.kr_t, sp.kr_scale_t, grid.iemin, grid.iemax);
  if (!in.herz) {
    // Back to a window peak of 1 after the broadening.
    scale_to_window_peak(sp.a_abs_scale[0], sp.a_abs[0], sp.a_abs_scale[0], grid.iemin, grid.iemax);
    scale_to_window_peak(sp.kr_scale[0], sp.kr[0], sp.kr_scale[0], grid.iemin, grid.iemax);
  }

  spectrum_file_settings fs;
  fs.fofile = in.fofile;
  fs.fosfile = in.fosfile;
  fs.herz = in.herz;
  fs.spectra0 = in.spectra0;
  fs.de00 = model.de00;
  fs.ead = in.ead;
  fs.emin = in.emin;
  fs.emax = in.emax;
  // All four summed spectra must be finite before write_spectrum_files runs.
  for (const grid_array* f : {&sp.a_abs_t, &sp.kr_t, &sp.fw_abs, &sp.fw_emi}) {
    require_finite_result(*f, "spectrum");
  }
  write_spectrum_files(sp, grid, fs);

  close_spectrum_run(in, run, clock);
  return 0;
}

}  // namespace quask::tvcf
