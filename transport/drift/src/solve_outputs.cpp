/*
 * Formats the drift result and the supercell state as text and writes exp_data.dat and six
 * diagnostic tables. Each table is built whole in a string first and then handed to write_output.
 * write_output turns a Fatal from the shared writer into a printed message and false, so a file
 * that cannot be written does not stop the others from being tried.
 */
#include "solve_outputs.hpp"

#include <cmath>
#include <iostream>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/transport/generated_text.hpp"

namespace quask::drift {

using fortran::Format;
using fortran::list_write;

// Slots with a zero outgoing rate are skipped, which avoids dividing by 0; with hopout 2e12 and
// hopin 1.5e12 a slot gives 0.25.
double field_driven_ratio(const UnitCell& cell, int t) {
  double ratio = 0.0;
  for (int j = 1; j <= cell.nnei[static_cast<std::size_t>(t - 1)]; ++j) {
    const double out = cell.hopout[cell.at(t, j)];
    if (out == 0.0) continue;
    const double r = std::fabs((out - cell.hopin[cell.at(t, j)]) / out);
    if (r > ratio) ratio = r;
  }
  return ratio;
}

// mu is held in m^2/(V s); multiplying by 1e4 gives cm^2/(V s).
std::string mobility_line(const DriftResult& r) { return list_write("mu=", r.mu * 1e4, "cm^{2}/Vs"); }

std::string density_line(const DriftResult& r) { return list_write("density=", r.density, "m^{-3}"); }

std::string result_text(const DriftResult& r, const UnitCell& cell) {
  static const Format ratio_line(R"((" Max field-driven ratio for mol",i2," is",e10.3))");
  std::string text;
  auto add = [&](const std::string& line) { text += line + '\n'; };
  add(mobility_line(r));
  add(list_write("current=", r.current, "Am^{-2}"));
  add("");
  add(density_line(r));
  add(list_write("iter_time=", r.iter_time));
  add(list_write("iter_max=", r.iter_max));
  // The volume is held in cubic Angstrom; the factor 1e-30 converts it to cubic metres.
  add(list_write("volume_unitcell=", r.voluc * 1e-30, "m^{3}"));
  for (int t = 1; t <= cell.numol; ++t) ratio_line.write(text, {t, field_driven_ratio(cell, t)});
  return text;
}

std::string timing_line(double hour) { return list_write("It took ", hour, "hours to run.") + '\n'; }

bool write_output(const std::string& name, const std::string& text) {
  try {
    transport::write_generated(name, text);
    return true;
  } catch (const Fatal&) {
    std::cout << list_write("error opening " + name) << '\n';
    return false;
  }
}

bool write_tables(const MePointer& mp) {
  std::string supercell = list_write("No.    moltype  sc(1) sc(2) sc(3)") + '\n';
  std::string cordinate = list_write("No.     x         y         z") + '\n';
  std::string neighbor = list_write("No.    No. of neis  &  ") + '\n' +
                         list_write("serial    dnx   dny   dnz      hopout                     hopin   ") +
                         '\n';
  std::string density = list_write("No.   density per molecule") + '\n';
  std::string cells = list_write("    i     j     k    &    ") + '\n' + list_write("    No.   serial") + '\n';
  std::string jhop;

  static const Format f5i6("(5i6)");
  static const Format f_pos("(i6,3f10.5)");
  static const Format f_site("(2i6,a68)");
  static const Format f_slot("(i6,3f6.2,4x,e25.15,2x,e25.15)");
  static const Format f_den("(i6,e12.5)");
  static const Format f3i6("(3i6)");
  static const Format f2i6("(2i6)");
  static const Format f_jhop("(i6,4x,e12.5)");
  const std::string stars(48, '*');
  const Slots& sl = mp.slots;
  // Only the first nmol sites, those of the supercell, are listed. In the neighbour table each
  // site's row is followed by one row per slot in use.
  for (int m = 1; m <= mp.nmol; ++m) {
    const Particle& q = mp.p[static_cast<std::size_t>(m)];
    f5i6.write(supercell, {m, q.kin, q.i, q.j, q.k});
    f_pos.write(cordinate, {m, q.x, q.y, q.z});
    f_site.write(neighbor, {m, q.nnei, stars});
    for (int j = 1; j <= q.nnei; ++j) {
      const std::size_t at = sl.at(m, j);
      f_slot.write(neighbor, {sl.snei[at], sl.dnx[at], sl.dny[at], sl.dnz[at], sl.hopout[at], sl.hopin[at]});
    }
    f_den.write(density, {m, q.den});
  }
  // Cells are listed in i, j, k order with k fastest, each followed by its num filed sites in
  // unit-cell order.
  for (int i = 1; i <= mp.sc[0]; ++i)
    for (int j = 1; j <= mp.sc[1]; ++j)
      for (int k = 1; k <= mp.sc[2]; ++k) {
        const Index& c = mp.cell(i, j, k);
        f3i6.write(cells, {i, j, k});
        for (int l = 1; l <= c.num; ++l) f2i6.write(cells, {l, c.ser[static_cast<std::size_t>(l - 1)]});
      }
  for (int m = 1; m <= mp.nmol; ++m) f_jhop.write(jhop, {m, mp.jhop[static_cast<std::size_t>(m)]});

  bool ok = true;
  // The call stands before && so every file is still attempted after an earlier failure; writing
  // ok && write_output(...) would skip the remaining files.
  ok = write_output("exp_supercell.dat", supercell) && ok;
  ok = write_output("exp_cordinate.dat", cordinate) && ok;
  ok = write_output("exp_neighbor.dat", neighbor) && ok;
  ok = write_output("exp_density.dat", density) && ok;
  ok = write_output("exp_ma.dat", cells) && ok;
  ok = write_output("exp_jhop.dat", jhop) && ok;
  return ok;
}

}  // namespace quask::drift
