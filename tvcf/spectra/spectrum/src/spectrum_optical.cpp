/*
 * Builds the optical spectra order by order from the real frequency transforms and writes them
 * out. add_optical_order is called once per order j, from 0 up. Each call fills that order's line
 * shapes, absorption and rate spectra with their peak-scaled forms, and adds to the running sums,
 * the rate and, for order 0, the overlap integral. write_rate_report and write_spectrum_files read
 * the finished optical_spectra; both spectrum files are built in memory and only then written.
 */
#include "quask/tvcf/spectrum/spectrum_optical.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"

namespace quask::tvcf {

namespace {

// Largest value over the whole grid, with sign.
double grid_max(const grid_array& f) {
  const int nw = f.nw();
  double m = f(-nw);
  for (int i = -nw + 1; i <= nw; ++i) m = std::max(m, f(i));
  return m;
}

}  // namespace

// The peak is the signed maximum over the window clipped to the grid. It is found before anything
// is written, which lets scaled be f itself. For example, a window -2..1 holding 1, 4, 2, 3 gives
// peak 4 and scaled values 0.25, 1, 0.5, 0.75. The whole grid is divided, not just the window.
void divide_by_window_peak(const grid_array& f, grid_array& scaled, int iemin, int iemax) {
  const int nw = f.nw();
  const int lo = std::max(iemin, -nw);
  const int hi = std::min(iemax, nw);
  double peak = 0.0;
  if (lo <= hi) {
    peak = f(lo);
    for (int i = lo + 1; i <= hi; ++i) peak = std::max(peak, f(i));
  }
  if (peak == 0.0) {
    scaled.fill(0.0);
    return;
  }
  for (int i = -nw; i <= nw; ++i) scaled(i) = f(i) / peak;
}

namespace {

std::ofstream open_spectrum_file(const std::string& name) {
  std::ofstream out(name, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out) throw Fatal(" Can not open the spectrum file '" + name + "' for writing !", 1, true);
  return out;
}

}  // namespace

// Each per-order vector holds nh + 1 arrays, one for each order 0..nh, all on the grid -nw..nw.
optical_spectra::optical_spectra(int nw, int nh_)
    : nh(nh_), fw_abs(nw), fw_emi(nw), fw_overlap(nw),
      a_abs(static_cast<std::size_t>(nh_ + 1), grid_array(nw)),
      kr(static_cast<std::size_t>(nh_ + 1), grid_array(nw)),
      krint(static_cast<std::size_t>(nh_ + 1), grid_array(nw)),
      a_abs_scale(static_cast<std::size_t>(nh_ + 1), grid_array(nw)),
      kr_scale(static_cast<std::size_t>(nh_ + 1), grid_array(nw)),
      a_abs_t(nw), kr_t(nw), krint_t(nw), a_abs_scale_t(nw), kr_scale_t(nw) {}

void scale_to_window_peak(const grid_array& f, const grid_array& test, grid_array& scaled, int iemin,
                          int iemax) {
  // Only an exact 0 as the largest value of test counts here; a test array whose values are zero
  // or negative with a maximum of 0 also gives zeros.
  if (grid_max(test) == 0.0) {
    scaled.fill(0.0);
    return;
  }
  divide_by_window_peak(f, scaled, iemin, iemax);
}

// j indexes rate, so it runs 0..2. Order 0 must be added first and only once: it sets the line
// shapes and adds to overlap_integral, which starts at 0 in the constructor.
void add_optical_order(optical_spectra& sp, int j, const grid_array& fo_abs, const grid_array& fo_emi,
                       const spectrum_grid& grid, const optical_settings& s) {
  const int nw = grid.nw;
  const auto k = static_cast<std::size_t>(j);
  grid_array& a_abs = sp.a_abs[k];
  grid_array& kr = sp.kr[k];
  grid_array& krint = sp.krint[k];
  const double edma2 = s.edma * s.edma;
  const double edme2 = s.edme * s.edme;
  for (int i = -nw; i <= nw; ++i) {
    // Photon energy of index i; for example, ead = 0.1 and dw = 0.001 give w = 0.095 at i = -5.
    const double w = s.ead + i * grid.dw;
    if (j == 0) {
      // The Franck-Condon line shapes divide out 2 pi and the squared transition dipole.
      sp.fw_abs(i) = fo_abs(i) / two_pi / edma2;
      sp.fw_emi(i) = fo_emi(i) / two_pi / edme2;
      sp.fw_overlap(i) = sp.fw_abs(i) * sp.fw_emi(i);
    }
    // The absorption spectrum carries a factor w, the radiative-rate spectrum w^3 and krint w^4,
    // each times the same transform.
    a_abs(i) = w * fo_abs(i) * c_abs * abs_length;
    kr(i) = w * w * w * fo_emi(i) * c_kr;
    krint(i) = w * w * w * w * fo_emi(i);
  }
  // Each spectrum serves as its own test, so an order whose spectrum has a maximum of exactly zero
  // over the grid gets zero scaled forms.
  scale_to_window_peak(a_abs, a_abs, sp.a_abs_scale[k], grid.iemin, grid.iemax);
  scale_to_window_peak(kr, kr, sp.kr_scale[k], grid.iemin, grid.iemax);

  double rate = 0.0;
  for (int i = -nw; i <= nw; ++i) {
    const double w = s.ead + i * grid.dw;
    // Only positive energies up to emax count. The rate is a plain sum over points; the factor dw
    // is not applied here.
    if (0.0 < w && w <= s.emax) {
      rate += kr(i);
      if (j == 0) sp.overlap_integral += sp.fw_overlap(i);
    }
    // The totals add every order unscaled; the scaled totals are not touched here.
    sp.a_abs_t(i) += a_abs(i);
    sp.kr_t(i) += kr(i);
    sp.krint_t(i) += krint(i);
  }
  sp.rate[j] = rate;
}

// The lifetime in ns is au2s / rate × 1e9, and the rate in 1/s is rate / au2s.
void write_rate_report(std::ostream& log, const double rate[3], bool herz) {
  const double lifetime0 = units::au2s / rate[0] * 1000000000.0;
  // The order-0 lifetime picks one form for every line: fixed when it lies between 0.01 and 100000
  // ns, exponent form otherwise.
  const bool fixed = lifetime0 > 0.01 && lifetime0 < 100000.0;
  auto line = [&](const char* label, double r) {
    const double lifetime = units::au2s / r * 1000000000.0;
    log << label << fortran::edit_es(r, 18, 8) << fortran::edit_es(r / units::au2s, 18, 8) << " /s, "
        << (fixed ? fortran::edit_f(lifetime, 10, 2) : fortran::edit_es(lifetime, 15, 5)) << " ns\n";
  };
  log << '\n';
  line("radiative rate     (0): ", rate[0]);
  if (herz) {
    line("radiative rate     (1): ", rate[1]);
    line("radiative rate     (2): ", rate[2]);
    line("radiative rate (total): ", rate[0] + rate[1] + rate[2]);
  }
}

energy_columns energy_columns_of(double e) {
  energy_columns c;
  c.e = e;
  c.eev = e * units::au2ev;
  c.nu = e * units::au2cm;
  // The wavelength in nm comes from the wave number through nm_cm; near zero energy the division
  // is avoided and the fixed value is used.
  c.lambda = std::abs(e) < 1e-20 ? zero_energy_wavelength : units::nm_cm / c.nu;
  return c;
}

void write_spectrum_files(const optical_spectra& sp, const spectrum_grid& grid, const spectrum_file_settings& s) {
  using fortran::Format;
  using fortran::Item;
  const bool herz = s.herz;
  // With herz, each of the first four label fields is followed by one blank (x), and the rows have
  // 14 and 13 columns; without herz they have 11 and 7.
  const Format fo_labels(herz ? "(4(A18,x),10A18)" : "(11A18)");
  const Format fo_row(herz ? "(14ES18.8)" : "(11ES18.8)");
  const Format fos_labels(herz ? "(4(A18,x),9A18)" : "(7A18)");
  const Format fos_row(herz ? "(13ES18.8)" : "(7ES18.8)");

  std::string fo_buf = "#spectrum\n";
  std::string fos_buf = "#spectrum\n";
  if (herz) {
    fo_labels.write(fo_buf, {"#1Energy(Hartree)", "2Energy(eV)", "3WaveNumber(cm-1)", "4WaveLength(nm)", "5fw_abs0",
                             "6fw_emi0", "7FC_abs", "8FC_emi", "9FCHT_abs", "10FCHT_emi", "11HT_abs", "12HT_emi",
                             "13TOT_abs", "14TOT_emi"});
    fos_labels.write(fos_buf, {"#1Energy(Hartree)", "2Energy(eV)", "3WaveNumber(cm-1)", "4WaveLength(nm)",
                               "5FC_abs", "6FC_emi", "7FCHT_abs", "8FCHT_emi", "9HT_abs", "10HT_emi", "11TOT_abs",
                               "12TOT_emi", "13FC_emi_intensity"});
  } else {
    fo_labels.write(fo_buf, {"#1Energy(Hartree)", "2Energy(eV)", "3WaveNumber(cm-1)", "4WaveLength(nm)", "5fw_abs0",
                             "6fw_emi0", "7FC_abs", "8FC_emi", "9fw_abs0(cm)", "10fw_emi0(cm)", "11overlap(cm^2)"});
    fos_labels.write(fos_buf, {"#1Energy(Hartree)", "2Energy(eV)", "3WaveNumber(cm-1)", "4WaveLength(nm)",
                               "5FC_abs", "6FC_emi", "7FC_emi_intensity"});
  }

  std::vector<Item> fo_items(herz ? 14 : 11, Item(0.0));
  std::vector<Item> fos_items(herz ? 13 : 7, Item(0.0));
  const int nw = grid.nw;
  double w1 = 0.0;
  for (int i = -nw; i <= nw; ++i) {
    const double w = s.ead + i * grid.dw;
    // The interval is open, so points on emin or emax are left out.
    if (w <= s.emin || w >= s.emax) continue;
    // w1 adds dw for each point inside the window, and a row is written once w1 reaches dw_out,
    // after which it restarts. With dw_out = dw, as when dw > de, every point is written; a larger
    // dw_out writes about every (dw_out/dw)-th point, depending on how the sum rounds.
    w1 += grid.dw;
    if (grid.dw_out > w1) continue;
    w1 = 0.0;
    // With spectra0 the energy is measured from the 0-0 energy, i dw - de00, and ead is left out.
    const energy_columns ec = energy_columns_of(s.spectra0 ? i * grid.dw - s.de00 : w);
    for (auto* items : {&fo_items, &fos_items}) {
      (*items)[0] = Item(ec.e);
      (*items)[1] = Item(ec.eev);
      (*items)[2] = Item(ec.nu);
      (*items)[3] = Item(ec.lambda);
    }
    fo_items[4] = Item(sp.fw_abs(i));
    fo_items[5] = Item(sp.fw_emi(i));
    fo_items[6] = Item(sp.a_abs[0](i));
    fo_items[7] = Item(sp.kr[0](i));
    if (herz) {
      fo_items[8] = Item(sp.a_abs[1](i));
      fo_items[9] = Item(sp.kr[1](i));
      fo_items[10] = Item(sp.a_abs[2](i));
      fo_items[11] = Item(sp.kr[2](i));
      fo_items[12] = Item(sp.a_abs_t(i));
      fo_items[13] = Item(sp.kr_t(i));
      for (int k = 0; k < 3; ++k) {
        fos_items[static_cast<std::size_t>(4 + 2 * k)] = Item(sp.a_abs_scale[static_cast<std::size_t>(k)](i));
        fos_items[static_cast<std::size_t>(5 + 2 * k)] = Item(sp.kr_scale[static_cast<std::size_t>(k)](i));
      }
      fos_items[10] = Item(sp.a_abs_scale_t(i));
      fos_items[11] = Item(sp.kr_scale_t(i));
      fos_items[12] = Item(sp.krint_t(i));
    } else {
      // Without herz, columns 9 to 11 give the line shapes per cm-1 and the overlap per (cm-1)^2.
      fo_items[8] = Item(sp.fw_abs(i) / units::au2cm);
      fo_items[9] = Item(sp.fw_emi(i) / units::au2cm);
      fo_items[10] = Item(sp.fw_overlap(i) / au2cm2);
      fos_items[4] = Item(sp.a_abs_scale[0](i));
      fos_items[5] = Item(sp.kr_scale[0](i));
      fos_items[6] = Item(sp.krint[0](i));
    }
    fo_row.write(fo_buf, fo_items);
    fos_row.write(fos_buf, fos_items);
  }

  const std::string fo_name = trim(s.fofile);
  const std::string fos_name = trim(s.fosfile);
  // Each file is truncated on open, and fo is complete before fos is opened, so a failure on fos
  // leaves fo already written.
  std::ofstream fo = open_spectrum_file(fo_name);
  fo << fo_buf;
  fo.close();
  if (!fo) throw Fatal(" Error writing the spectrum file '" + fo_name + "' !", 1, true);
  std::ofstream fos = open_spectrum_file(fos_name);
  fos << fos_buf;
  fos.close();
  if (!fos) throw Fatal(" Error writing the spectrum file '" + fos_name + "' !", 1, true);
}

}  // namespace quask::tvcf
