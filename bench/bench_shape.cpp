// Times the spectrum step on a large F(t) file: reading (with the grid
// check), the transforms, the spectra with frequency broadening and the two
// spectrum files. Usage: bench_shape [nt] (default 50000: 100 001 rows).
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "quask/fortran_format.hpp"
#include "quask/tvcf/spectrum/broaden.hpp"
#include "quask/tvcf/spectrum/fft_transform.hpp"
#include "quask/tvcf/spectrum/spectrum_ft.hpp"
#include "quask/tvcf/spectrum/spectrum_grid.hpp"
#include "quask/tvcf/spectrum/spectrum_optical.hpp"

using namespace quask::tvcf;
using clk = std::chrono::steady_clock;

// Seconds elapsed since t0, as a double.
static double since(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

int main(int argc, char** argv) {
  const int nt = argc > 1 ? std::atoi(argv[1]) : 50000;
  const double dt = 1.0;
  const auto dir = std::filesystem::temp_directory_path() / "quask-bench-shape";
  std::filesystem::create_directories(dir);
  const std::string ft = (dir / "ft.dat").string();

  // A displaced-oscillator-like function: a few damped oscillations.
  {
    // Each row holds the time, then four values in scientific notation with two spaces before
    // each.
    const quask::fortran::Format row("(F14.5,4(2X,ES16.9))");
    std::string buf = "#F(t) file\n" + quask::fortran::Format("(A14,4A17)")("#time(fs)", "abs_FC_Re", "abs_FC_Im",
                                                                           "emi_FC_Re", "emi_FC_Im") + "\n";
    std::vector<quask::fortran::Item> items(5, quask::fortran::Item(0.0));
    // Writes 2 * nt + 1 rows, from time -nt * dt to nt * dt. Times are in atomic units and are
    // converted to femtoseconds for the file.
    for (int i = -nt; i <= nt; ++i) {
      const double t = i * dt;
      const std::complex<double> f = std::exp(std::complex<double>(-1e-8 * t * t, -0.002 * t)) *
                                     std::exp(std::complex<double>(0.0, 0.3 * std::sin(0.007 * t)));
      items[0] = quask::fortran::Item(t * 0.024188843265);
      items[1] = quask::fortran::Item(f.real());
      items[2] = quask::fortran::Item(f.imag());
      items[3] = quask::fortran::Item(f.real());
      // The emission column is the complex conjugate of the absorption column.
      items[4] = quask::fortran::Item(-f.imag());
      row.write(buf, items);
    }
    // The whole file is built in memory and written in one step before t0, so making it is not
    // part of any timing.
    std::ofstream(ft, std::ios::binary) << buf;
  }

  const auto t0 = clk::now();
  grid_settings gs;
  gs.nt = nt;
  gs.dt = dt;
  gs.ead = 0.1;
  gs.emin = -10.0;  // every grid point is a row of the spectrum files
  gs.emax = 10.0;
  gs.fwhm = 0.002;
  check_grid_settings(gs);
  const spectrum_grid grid = setup_grid(gs);
  correlation_array abs, emi;
  // The read is timed together with the grid check and setup.
  readft(false, 0, ft, nt, dt, abs, emi, broaden_settings{});
  const double t_read = since(t0);

  const auto t1 = clk::now();
  fftw_transform fft;
  fft.fftw_allocate(grid.fftw_n, grid.fftw_delta);
  grid_array fo_abs(grid.nw), fo_emi(grid.nw);
  // The sign argument differs between the two transforms: +1 for absorption, -1 for emission.
  transform_column(fft, abs, 0, +1, fo_abs);
  transform_column(fft, emi, 0, -1, fo_emi);
  optical_spectra sp(grid.nw, 0);
  add_optical_order(sp, 0, fo_abs, fo_emi, grid, optical_settings{0.1, 1.0, 1.0, 0.2});
  std::vector<double> kernel;
  double bc = 0.0;
  std::ostringstream log;
  // Dividing the FWHM by 2.35482 (that is, 2 * sqrt(2 ln 2)) gives the Gaussian standard
  // deviation.
  print_gauss(grid.km, kernel, grid.dw, grid.nw, "gaussian", bc, grid.fwhm_max, 0.002 / 2.3548200450309493, log,
              (dir / "broaden.dat").string());
  // The same kernel broadens all five arrays in place, within the window from iemin to iemax.
  for (grid_array* f : {&sp.fw_abs, &sp.fw_emi, &sp.a_abs[0], &sp.kr[0], &sp.krint[0]})
    get_broad(grid.km, kernel, grid.nw, *f, grid.dw, grid.iemin, grid.iemax);
  const double t_transform = since(t1);

  const auto t2 = clk::now();
  spectrum_file_settings fs;
  fs.fofile = (dir / "fo.dat").string();
  fs.fosfile = (dir / "fos.dat").string();
  fs.ead = 0.1;
  fs.emin = -10.0;
  fs.emax = 10.0;
  write_spectrum_files(sp, grid, fs);
  const double t_write = since(t2);

  std::printf("rows %d  window %d..%d  km %d\n", 2 * nt + 1, grid.iemin, grid.iemax, grid.km);
  std::printf("read %.3f s  transform+spectra+broadening %.3f s  write %.3f s  total %.3f s\n", t_read,
              t_transform, t_write, since(t0));
  // The scratch folder, together with the F(t), broadening and spectrum files, is removed after
  // the timings are printed.
  std::filesystem::remove_all(dir);
  return 0;
}
