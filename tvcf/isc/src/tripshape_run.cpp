#include <fstream>

#include "quask/errors.hpp"
#include "quask/strings.hpp"
#include "quask/tvcf/dushindata.hpp"
#include "quask/tvcf/fft_transform.hpp"
#include "quask/tvcf/isc/rate.hpp"
#include "quask/tvcf/isc/settings.hpp"
#include "quask/tvcf/isc/tripshape.hpp"
#include "quask/tvcf/spectrum_ft.hpp"
#include "quask/tvcf/spectrum_log.hpp"
#include "quask/tvcf/spectrum_optical.hpp"
#include "quask/tvcf/spectrum_settings.hpp"

namespace quask::tvcf::isc {

int tripshape(const std::vector<std::string>& args) {
  const run_clock clock;
  inputfile in;
  isc::init(in);
  const std::string control = args.size() > 1 ? args[1] : std::string();

  fortran::KeyTable table = isc_tvcf_keys(in);
  read_spectrum_section(control, "&isc_tvcf", table, in, [&](file_roles& inputs, file_roles& outputs) {
    inputs = {{"the control file", control}, {"dsfile", in.dsfile}, {"ftfile", in.ftfile}};
    outputs = {{"logfile", in.logfile}};
    if (in.isisc) outputs.push_back({"fofile", in.fofile});
    const broaden_settings b = broaden_settings_of(in);
    if (b.time_damping()) outputs.push_back({"gfile", in.gfile});
    if (b.frequency_broadening()) outputs.push_back({"the kernel file", "broaden.dat"});
  });
  isc::prepare_data(in);
  const grid_settings gs = grid_settings_of(in);
  const broaden_settings shape = broaden_settings_of(in);
  check_grid_settings(gs);
  check_broaden_settings(shape);

  std::ofstream log(trim(in.logfile), std::ios::out | std::ios::app | std::ios::binary);
  if (!log) throw Fatal(" Can not open the log file '" + trim(in.logfile) + "' !", 1, true);

  {
    dushindata model;  // read for the log only
    isc::readdushinout(in, model, log);
  }

  const spectrum_grid grid = setup_grid(gs);
  const int nw = grid.nw;
  const int nh = in.nh;
  grid_array fo_abs(nw), fo_emi(nw), fo_isc(nw), fo_risc(nw), fw_abs(nw), fw_emi(nw), fw_overlap(nw);
  std::vector<double> broadening;

  correlation_array ft_abs, ft_emi;
  readft(in.herz, nh, in.ftfile, in.nt, in.dt, ft_abs, ft_emi, shape);

  fftw_transform fft;
  fft.fftw_allocate(grid.fftw_n, grid.fftw_delta);
  double overlap_integral = 0.0;
  const double hso2 = in.hso * in.hso;
  const double edma2 = in.edma * in.edma;
  const double edme2 = in.edme * in.edme;
  for (int inh = 0; inh <= nh; ++inh) {
    transform_column(fft, ft_abs, inh, +1, fo_abs);
    transform_column(fft, ft_emi, inh, -1, fo_emi);
    // The higher orders are read and transformed; nothing reports them.
    if (inh != 0) continue;
    if (in.isisc) {
      transform_column(fft, ft_emi, 0, +1, fo_isc);
      fo_risc = fo_abs;
    }
    for (int i = -nw; i <= nw; ++i) {
      fw_abs(i) = fo_abs(i) / two_pi / edma2;
      fw_emi(i) = fo_emi(i) / two_pi / edme2;
      fw_overlap(i) = fw_abs(i) * fw_emi(i);
      if (in.isisc) {
        fo_isc(i) = fo_isc(i) * hso2 / edme2;
        fo_risc(i) = fo_risc(i) * hso2 / edma2;
      }
    }
    for (int i = -nw; i <= nw; ++i) {
      const double w = i * grid.dw + in.ead;
      if (0.0 < w && w <= in.emax) overlap_integral += fw_overlap(i);
    }
  }
  overlap_integral *= grid.dw;
  write_overlap_report(log, overlap_integral);

  const bool broaden = shape.frequency_broadening();
  if (broaden) {
    double broadconst = 0.0;
    print_gauss(grid.km, broadening, grid.dw, nw, in.broadentype, broadconst, grid.fwhm_max, in.degauss, log,
                "broaden.dat");
  }

  if (in.isisc) {
    if (broaden) {
      for (grid_array* f : {&fw_abs, &fw_emi, &fo_isc, &fo_risc})
        get_broad(grid.km, broadening, nw, *f, grid.dw, grid.iemin, grid.iemax);
    }
    double iscw = 0.0, iscrate = 0.0, isclifetime = 0.0;
    double riscw = 0.0, riscrate = 0.0, risclifetime = 0.0;
    get_isc_rate(nw, fo_isc, grid.dw, in.ead3, iscw, iscrate, isclifetime);
    get_isc_rate(nw, fo_risc, grid.dw, -in.ead3, riscw, riscrate, risclifetime);

    const std::string name = trim(in.fofile);
    std::ofstream out(name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) throw Fatal(" Can not open the rate-spectrum file '" + name + "' for writing !", 1, true);
    const std::string lines = isc_rate_lines(in.ead3, iscrate, isclifetime, riscrate, risclifetime);
    log << lines;
    write_rate_file(out, lines, rate_spectra{&fw_abs, &fw_emi, &fo_isc, &fo_risc}, grid.dw, in.emin, in.emax);
    out.close();
    if (!out) throw Fatal(" Error writing the rate-spectrum file '" + name + "' !", 1, true);
  }

  fft.fftw_deallocate();
  if (in.debug) write_end_block(log, clock);
  log.close();
  if (!log) throw Fatal(" Error writing the log file '" + trim(in.logfile) + "' !", 1, true);
  return 0;
}

}  // namespace quask::tvcf::isc
