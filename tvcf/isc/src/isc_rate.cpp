/*
 * Turns the ISC and reverse-ISC rate spectra into the reported rates and the rate-spectrum file.
 * get_isc_rate picks one grid point of a spectrum by its energy. isc_rate_lines gives that point's
 * rate and lifetime in seconds for both directions. write_rate_file puts those lines above a table
 * that restates each grid energy and spectrum value in further units. Energies are i * dw for i
 * from -nw to nw, the same indices the grid arrays take.
 */
#include "quask/tvcf/isc/rate.hpp"

#include <cmath>
#include <fstream>
#include <vector>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"

namespace quask::tvcf::isc {

void get_isc_rate(int nw, const grid_array& fo_isc, double dw, double ead3, double& iscw, double& iscrate,
                  double& isclifetime) {
  iscw = 0.0;
  iscrate = 0.0;
  isclifetime = 0.0;
  // Only a distance strictly below the best so far replaces it, and i runs upward, so of two
  // equally near points the lower is kept. Example: dw = 0.01 and ead3 = 0.026 give the smallest
  // distance 0.004 at i = 3, so iscw = 0.03 and iscrate = fo_isc(3).
  double iscmin = 1e21;
  for (int i = -nw; i <= nw; ++i) {
    const double w = i * dw;
    const double dist = std::abs(w - ead3);
    // With a NaN target every comparison is false, so the zeros set above remain.
    if (dist < iscmin) {
      iscw = w;
      iscmin = dist;
      iscrate = fo_isc(i);
      isclifetime = 1.0 / fo_isc(i);
    }
  }
}

std::string isc_rate_lines(double ead3, double iscrate, double isclifetime, double riscrate,
                           double risclifetime) {
  using fortran::edit_es;
  using fortran::edit_f;
  std::string s;
  s += "#         Intersystem crossing Ead is" + edit_f(ead3, 15, 7) + " au, rate is" +
       edit_es(iscrate / units::au2s, 18, 8) + " s-1, lifetime is" + edit_es(isclifetime * units::au2s, 18, 8) +
       " s\n";
  s += "# Reverse Intersystem crossing Ead is" + edit_f(-ead3, 15, 7) + " au, rate is" +
       edit_es(riscrate / units::au2s, 18, 8) + " s-1, lifetime is" +
       edit_es(risclifetime * units::au2s, 18, 8) + " s\n";
  return s;
}

void write_rate_file(std::ostream& out, const std::string& rate_lines, const rate_spectra& sp, double dw,
                     double emin, double emax) {
  using fortran::Item;

  const fortran::Format titles("(14a20)");
  const fortran::Format row("(14ES20.8)");
  // The whole file is collected in buf and reaches out in one write after the last row.
  std::string buf = rate_lines;
  titles.write(buf, {"#1Energy(Hartree)", "2Energy(eV)", "3WaveNumber(cm-1)", "4WaveLength(nm)", "5fw_abs0",
                     "6fw_emi0", "7fw_abs0(cm-1)", "8fw_emi0(cm-1)", "9ISCrate(a.u.)", "10ISCrate(s-1)",
                     "11Log10(rate(s-1))", "12RISCrate(a.u.)", "13RISCrate(s-1)", "14RLog10(rate(s-1))"});
  std::vector<Item> items(14, Item(0.0));
  const int nw = sp.fo_isc->nw();
  for (int i = -nw; i <= nw; ++i) {
    const double e = i * dw;
    if (!(emin <= e && e <= emax)) continue;
    const double nu = e * units::au2cm;
    const double isc = (*sp.fo_isc)(i);
    const double risc = (*sp.fo_risc)(i);
    items[0] = Item(e);
    items[1] = Item(e * units::au2ev);
    items[2] = Item(nu);
    // At zero energy nu is 0, so a fixed constant is written in place of the quotient.
    items[3] = Item(std::abs(e) < 1e-20 ? 4556335266.680096 : units::nm_cm / nu);
    items[4] = Item((*sp.fw_abs)(i));
    items[5] = Item((*sp.fw_emi)(i));
    items[6] = Item((*sp.fw_abs)(i) / units::au2cm);
    items[7] = Item((*sp.fw_emi)(i) / units::au2cm);
    items[8] = Item(isc);
    items[9] = Item(isc / units::au2s);
    items[10] = Item(std::log10(isc / units::au2s));
    items[11] = Item(risc);
    items[12] = Item(risc / units::au2s);
    items[13] = Item(std::log10(risc / units::au2s));
    row.write(buf, items);
  }
  out << buf;
}

}  // namespace quask::tvcf::isc
