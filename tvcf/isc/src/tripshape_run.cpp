/*
 * tripshape reads the ISC F(t) file and turns it into line shapes, a spectral overlap and, with
 * isisc, ISC and reverse-ISC rate spectra and the rates at the gap. The control section is read
 * first, and the settings are derived before the run is opened. The coupling file is read only so
 * that it appears in the log. Order 0 of each F(t) pass is Fourier transformed and normalised. It
 * may then be broadened before the rates are read off and the rate file is written. The shared
 * spectrum run holds the grid, the transformed columns, the FFT and the log from open to close.
 */
#include <fstream>

#include "quask/errors.hpp"
#include "quask/strings.hpp"
#include "quask/tvcf/core/dushindata.hpp"
#include "quask/tvcf/spectrum/fft_transform.hpp"
#include "quask/tvcf/isc/rate.hpp"
#include "quask/tvcf/isc/settings.hpp"
#include "quask/tvcf/isc/tripkern_flow.hpp"
#include "quask/tvcf/isc/tripshape.hpp"
#include "quask/tvcf/spectrum/spectrum_checks.hpp"
#include "quask/tvcf/spectrum/spectrum_ft.hpp"
#include "quask/tvcf/spectrum/spectrum_log.hpp"
#include "quask/tvcf/spectrum/spectrum_optical.hpp"
#include "quask/tvcf/spectrum/spectrum_run.hpp"
#include "quask/tvcf/spectrum/spectrum_settings.hpp"

namespace quask::tvcf::isc {

int tripshape(const std::vector<std::string>& args) {
  const run_clock clock;
  inputfile in;
  isc::init(in);
  const std::string control = args.size() > 1 ? args[1] : std::string();

  fortran::KeyTable table = isc_tvcf_keys(in);
  // The rate file is listed as an output only with isisc, which is also the only case in which it
  // is written.
  read_spectrum_section(control, "&isc_tvcf", table, in, [&](file_roles& inputs, file_roles& outputs) {
    inputs = spectrum_inputs(in, control);
    outputs = {{"logfile", in.logfile}};
    if (in.isisc) outputs.push_back({"fofile", in.fofile});
    add_broadening_outputs(in, outputs);
  });
  isc::prepare_data(in);
  spectrum_run run;
  // Refuses an F(t) file whose titles are not those of the ISC layout.
  check_ft_titles(in.ftfile, isc::kIscFtTitles[1], "an ISC");
  open_spectrum_run(in, run, [&](std::ostream& log) {
    dushindata model;  // read for the log only
    isc::readdushinout(in, model, log);
  });
  const spectrum_grid& grid = run.grid;
  std::ofstream& log = run.log;
  const int nw = grid.nw;
  grid_array fo_abs(nw), fo_emi(nw), fo_isc(nw), fo_risc(nw), fw_abs(nw), fw_emi(nw), fw_overlap(nw);

  // Only order 0 is reported: the higher orders of the F(t) file are read
  // but not transformed.
  double overlap_integral = 0.0;
  const double hso2 = in.hso * in.hso;
  const double edma2 = in.edma * in.edma;
  const double edme2 = in.edme * in.edme;
  // The emi pass gives the ISC line shape with sign -1 and the ISC rate spectrum with sign +1. The
  // reverse-ISC spectrum is the abs transform.
  transform_column(run.fft, run.ft_abs, 0, +1, fo_abs);
  transform_column(run.fft, run.ft_emi, 0, -1, fo_emi);
  if (in.isisc) {
    transform_column(run.fft, run.ft_emi, 0, +1, fo_isc);
    fo_risc = fo_abs;
  }
  for (int i = -nw; i <= nw; ++i) {
    // Each line shape is divided by 2 pi and by its squared electronic factor.
    fw_abs(i) = fo_abs(i) / two_pi / edma2;
    fw_emi(i) = fo_emi(i) / two_pi / edme2;
    fw_overlap(i) = fw_abs(i) * fw_emi(i);
    if (in.isisc) {
      // Swaps the squared electronic factor for hso squared, so edme = 2 and hso = 3 scale fo_isc
      // by 9/4.
      fo_isc(i) = fo_isc(i) * hso2 / edme2;
      fo_risc(i) = fo_risc(i) * hso2 / edma2;
    }
  }
  for (int i = -nw; i <= nw; ++i) {
    // The overlap counts only points whose shifted energy i * dw + ead lies in (0, emax].
    // Multiplying by dw afterwards gives a rectangle-rule integral.
    const double w = i * grid.dw + in.ead;
    if (0.0 < w && w <= in.emax) overlap_integral += fw_overlap(i);
  }
  overlap_integral *= grid.dw;
  warn_band_outside_window(fw_abs, grid.dw, in.ead, in.emin, in.emax, "reverse-ISC line shape", log);
  warn_band_outside_window(fw_emi, grid.dw, in.ead, in.emin, in.emax, "ISC line shape", log);
  require_finite_result(overlap_integral, "spectral overlap");
  write_overlap_report(log, overlap_integral);

  const bool broaden = prepare_broadening(in, run);

  if (in.isisc) {
    if (broaden) {
      // Broadening comes before the rate lookup, so the reported rates are read from the broadened
      // spectra.
      for (grid_array* f : {&fw_abs, &fw_emi, &fo_isc, &fo_risc})
        get_broad(grid.km, run.broadening, nw, *f, grid.dw, grid.iemin, grid.iemax);
    }
    double iscw = 0.0, iscrate = 0.0, isclifetime = 0.0;
    double riscw = 0.0, riscrate = 0.0, risclifetime = 0.0;
    get_isc_rate(nw, fo_isc, grid.dw, in.ead3, iscw, iscrate, isclifetime);
    // Reverse ISC is read at the opposite gap -ead3.
    get_isc_rate(nw, fo_risc, grid.dw, -in.ead3, riscw, riscrate, risclifetime);

    // The results are checked before the file is opened, so a non-finite rate leaves no rate file
    // behind.
    for (double rate : {iscrate, riscrate}) require_finite_result(rate, "ISC rate");
    for (const grid_array* f : {&fo_isc, &fo_risc}) require_finite_result(*f, "ISC rate spectrum");
    const std::string name = trim(in.fofile);
    std::ofstream out(name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) throw Fatal(" Can not open the rate-spectrum file '" + name + "' for writing !", 1, true);
    const std::string lines = isc_rate_lines(in.ead3, iscrate, isclifetime, riscrate, risclifetime);
    // The same two lines go to the log and head the rate file.
    log << lines;
    write_rate_file(out, lines, rate_spectra{&fw_abs, &fw_emi, &fo_isc, &fo_risc}, grid.dw, in.emin, in.emax);
    out.close();
    // Closing flushes the file, so write errors show in the stream state checked here.
    if (!out) throw Fatal(" Error writing the rate-spectrum file '" + name + "' !", 1, true);
  }

  close_spectrum_run(in, run, clock);
  return 0;
}

}  // namespace quask::tvcf::isc
