// Small synthetic P1 CIFs for the crystal-tool tests.
#pragma once

#include <string>
#include <vector>

namespace quask::cryst::testing {

// A CIF in the usual tag order with the given space-group value, cell and
// atom rows ("label symbol x y z" plus the usual trailing columns).
inline std::string cif_text(const std::string& group, const std::string& cell_lines,
                            const std::vector<std::string>& rows, const std::string& tail = "") {
  std::string s = "data_test\n_symmetry_space_group_name_H-M    " + group + "\n" + cell_lines;
  s += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
       "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
       "_atom_site_adp_type\n_atom_site_occupancy\n";
  for (const std::string& r : rows) s += r + "   0.05000  Uiso   1.00\n";
  return s + tail;
}

inline std::string cell_lines(double a, double b, double c, double al, double be, double ga) {
  auto f = [](double v) { return std::to_string(v); };
  return "_cell_length_a    " + f(a) + "\n_cell_length_b    " + f(b) + "\n_cell_length_c    " +
         f(c) + "\n_cell_angle_alpha    " + f(al) + "\n_cell_angle_beta    " + f(be) +
         "\n_cell_angle_gamma    " + f(ga) + "\n";
}

}  // namespace quask::cryst::testing
