// xyz, Gaussian input, MDL mol and P1 CIF writers.
#include "structure_writers.hpp"

#include <ctime>

#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/work_file.hpp"

namespace quask::cryst {

namespace {

using fortran::edit_f;
using fortran::edit_i;

// The symbol in a 2-character field, left-adjusted.
std::string sym2(const std::string& s) { return fixed_length(s, 2); }

std::string today() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // localtime_r is the reentrant POSIX form; tm_year counts from 1900 and tm_mon from 0, hence the
  // offsets, and month and day are edited to at least two digits.
  localtime_r(&t, &tm);
  return edit_i(tm.tm_year + 1900, 4) + "-" + edit_i(tm.tm_mon + 1, 2, 2) + "-" +
         edit_i(tm.tm_mday, 2, 2);
}

}  // namespace

std::string xyz_text(const std::vector<std::string>& symbol, const std::vector<double>& x) {
  // The atom count goes in a 4-wide field, followed by a fixed comment line; each atom row is two
  // blanks, the symbol padded to 2, and three coordinates of width 16 with 10 decimals. x must
  // hold 3 values per symbol.
  std::string s = edit_i(static_cast<long>(symbol.size()), 4) + "\n title\n";
  for (std::size_t i = 0; i < symbol.size(); ++i) {
    s += "  ";
    s += sym2(symbol[i]);
    for (int c = 0; c < 3; ++c) s += edit_f(x[3 * i + c], 16, 10);
    s += '\n';
  }
  return s;
}

std::string gjf_text(const std::string& fgjf, const std::vector<std::string>& symbol,
                     const std::vector<double>& x) {
  const std::string base = trim(file::name_main(fgjf));
  // The main name serves as checkpoint name and title; method, basis, solvent and dispersion are
  // fixed in the route line.
  std::string s = "%chk=" + base + ".chk\n%mem=1GB\n%nprocs=1\n";
  s += "#p opt cam-b3lyp/6-31g(d,p)/auto scrf=(pcm,solvent=Toluene) EmpiricalDispersion=GD3BJ\n";
  // Charge 0 and multiplicity 1 are fixed; the trailing blank line after the atoms ends the
  // molecule section that Gaussian reads.
  s += "\n" + base + "\n\n0 1\n";
  for (std::size_t i = 0; i < symbol.size(); ++i) {
    s += " ";
    s += sym2(symbol[i]);
    for (int c = 0; c < 3; ++c) s += edit_f(x[3 * i + c], 17, 8);
    s += '\n';
  }
  s += '\n';
  return s;
}

std::string mol_text(const std::vector<std::string>& symbol, const std::vector<double>& x) {
  std::string s = "Molecule\nCreated by QUASK\n\n";
  // Counts line: the atom count, then eight zero fields, so the bond count is 0 and no bond block
  // follows the atoms.
  s += edit_i(static_cast<long>(symbol.size()), 3);
  for (int k = 0; k < 8; ++k) s += edit_i(0, 3);
  s += "  0999 V2000\n";
  for (std::size_t i = 0; i < symbol.size(); ++i) {
    // Atom rows: three coordinates of width 10 with 4 decimals, a blank, the 2-wide symbol and ten
    // zero fields.
    for (int c = 0; c < 3; ++c) s += edit_f(x[3 * i + c], 10, 4);
    s += " ";
    s += sym2(symbol[i]);
    for (int k = 0; k < 10; ++k) s += edit_i(0, 3);
    s += '\n';
  }
  s += "M  END\n";
  return s;
}

std::string cif_new_text(const std::vector<std::string>& symbol, const std::vector<double>& xin,
                         const Mat3& aa, const std::string& xtype, const std::string& method) {
  // The copy keeps the caller's coordinates as given; only the exact trimmed text CRYSTAL, in
  // capitals, skips the conversion.
  std::vector<double> f(xin);
  if (trim(xtype) != "CRYSTAL") coord_cart_to_crys(aa, f);
  const CellConstants k = a_to_lattice_constants(aa);
  std::string s = "data_new\n";
  s += "_audit_creation_date" + std::string(14, ' ') + today() + "\n";
  s += "_audit_creation_method" + std::string(12, ' ') + "'" + trim(method) + "'\n";
  s += "_symmetry_space_group_name_H-M    'P1'\n";
  s += "_symmetry_Int_Tables_number       1\n";
  s += "_symmetry_cell_setting            triclinic\n";
  s += "loop_\n_symmetry_equiv_pos_as_xyz\n  x,y,z\n";
  const char* tags[6] = {"_cell_length_a   ", "_cell_length_b   ", "_cell_length_c   ",
                         "_cell_angle_alpha", "_cell_angle_beta ", "_cell_angle_gamma"};
  for (int i = 0; i < 6; ++i) {
    // k holds a, b, c, alpha, beta, gamma in the order of the tags; each value is edited to 4
    // decimals and stripped of blanks.
    s += std::string(tags[i]) + std::string(17, ' ') + trim_both(edit_f(k[i], 8, 4)) + "\n";
  }
  s += "loop_\n";
  for (const char* t : {"_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
                        "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_U_iso_or_equiv",
                        "_atom_site_adp_type", "_atom_site_occupancy"}) {
    s += std::string(t) + "\n";
  }
  for (std::size_t i = 0; i < symbol.size(); ++i) {
    // The label is the symbol plus the 1-based index, cut and padded to 7 characters so the rows
    // line up: the twelfth atom, a C, gives "C12" followed by four blanks.
    std::string label = trim_both(symbol[i]) + std::to_string(i + 1);
    label = label.substr(0, 7);
    label.resize(7, ' ');
    s += label;
    s += sym2(symbol[i]);
    s += " ";
    for (int c = 0; c < 3; ++c) s += edit_f(f[3 * i + c], 10, 5);
    // Displacement 0, adp type Uiso and full occupancy are written for every atom.
    s += "   0.00000  Uiso   1.00\n";
  }
  return s;
}

void write_xyz(const std::string& fxyz, const std::vector<std::string>& symbol,
               const std::vector<double>& x) {
  write_file_in_place(fxyz, xyz_text(symbol, x));
}

void write_gjf(const std::string& fgjf, const std::vector<std::string>& symbol,
               const std::vector<double>& x) {
  write_file_in_place(fgjf, gjf_text(fgjf, symbol, x));
}

void write_mol(const std::string& fmol, const std::vector<std::string>& symbol,
               const std::vector<double>& x) {
  write_file_in_place(fmol, mol_text(symbol, x));
}

void write_cif_new(const std::string& fcif, const std::vector<std::string>& symbol,
                   const std::vector<double>& xin, const Mat3& aa, const std::string& xtype,
                   const std::string& method) {
  write_file_in_place(fcif, cif_new_text(symbol, xin, aa, xtype, method));
}

}  // namespace quask::cryst
