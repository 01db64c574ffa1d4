// The crystal-splitting run: read, separate, check, write.
#include "cryst_split.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "cif_read.hpp"
#include "elements.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "separate.hpp"
#include "structure_writers.hpp"

namespace quask::cryst {

namespace {


std::string mol_name(int i, const char* ext) { return "mol" + std::to_string(i) + ext; }

std::vector<std::string> output_names(int nmol) {
  std::vector<std::string> names;
  for (int i = 1; i <= nmol; ++i) {
    for (const char* ext : {".xyz", ".gjf", ".mol"}) names.push_back(mol_name(i, ext));
  }
  for (const char* cell : {"cell-old", "cell-new"}) {
    for (const char* ext : {".gjf", ".xyz", ".mol", ".cif"}) names.push_back(std::string(cell) + ext);
  }
  names.push_back("crystal.inf");
  return names;
}

// Atomic numbers and covalent radii; an atom without either stops the run.
std::vector<double> radii(const CifAtoms& cif, const std::string& fcif) {
  std::vector<double> radius(cif.symbol.size(), 0.0);
  for (std::size_t i = 0; i < cif.symbol.size(); ++i) {
    const std::string atom = "atom " + std::to_string(i + 1) + " (" + cif.label[i] + ")";
    const int nat = symbol_to_nat(cif.symbol[i]);
    if (nat == 0) {
      throw Fatal("Error: unknown element symbol " + trim(cif.symbol[i]) + " of " + atom +
                  " in " + fcif + ", stop!");
    }
    if (!nat_to_radius(nat, radius[i])) {
      throw Fatal("Error: no covalent radius for element " + trim(cif.symbol[i]) + " of " + atom +
                  " in " + fcif + ", stop!");
    }
  }
  return radius;
}

std::vector<double> gather(const std::vector<double>& x, const std::vector<int>& atoms) {
  std::vector<double> out;
  for (int k : atoms) out.insert(out.end(), x.begin() + 3 * (k - 1), x.begin() + 3 * k);
  return out;
}

std::vector<std::string> gather(const std::vector<std::string>& s, const std::vector<int>& atoms) {
  std::vector<std::string> out;
  for (int k : atoms) out.push_back(s[k - 1]);
  return out;
}

void write_cell(const char* stem, const std::vector<std::string>& s, const std::vector<double>& x,
                const Mat3& latt) {
  const std::string n(stem);
  write_gjf(n + ".gjf", s, x);
  write_xyz(n + ".xyz", s, x);
  write_mol(n + ".mol", s, x);
  write_cif_new(n + ".cif", s, x, latt, "CARTESIAN", "QUASK");
}

// Files of an earlier run with more molecules would be taken as molecules
// of this crystal by the transport preparation.
void warn_stale_molecules(int nmol) {
  std::error_code ec;
  for (const char* ext : {".mol", ".xyz", ".gjf"}) {
    const std::string name = mol_name(nmol + 1, ext);
    if (std::filesystem::exists(name, ec)) {
      std::cerr << "Warning: " << name << " (and maybe further molecule files) from an earlier run"
                << " remains; this crystal has " << nmol
                << " molecules and ct-setup would read it as one more. Please remove it.\n";
    }
  }
}

}  // namespace

int run_cryst_split(int argc, char** argv) {
  if (argc < 2 || trim_both(argv[1]).empty()) {
    throw Fatal("Error: no CIF file given.\nUsage: cryst-split.exe crystal.cif");
  }
  const std::string fcif = argv[1];
  const int natom = qm_cif_natom(fcif);
  const std::string symm = qm_cif_symm(fcif);
  if (trim(symm) != "P1") throw Fatal("The symmetry of crystall is not P1,\nStop");

  const CifAtoms cif = qm_cif_info(fcif, natom);
  const Mat3 latt = lattice_constants_to_a(cif.latt);
  std::vector<double> x0(cif.x);
  coord_crys_to_cart(latt, x0);
  const std::vector<double> radius = radii(cif, fcif);
  std::vector<double> x(x0);

  const std::vector<molecule> mols = separate_cell(x, latt, radius);
  const int nmol = static_cast<int>(mols.size());
  const auto [sout, xout] = rebuilt_cell(mols, cif.symbol, x);
  std::vector<double> xcryout(xout);
  coord_cart_to_crys(latt, xcryout);
  if (compare_cell(natom, latt, cif.symbol, cif.x, sout, xcryout) != 0) {
    throw Fatal("Error to separate molecule! Please separate molecule manually!");
  }

  for (const std::string& out : output_names(nmol)) {
    if (same_file(out, fcif)) {
      throw Fatal("Error: the output file " + out + " would replace the CIF file " + fcif +
                  "; please rename the CIF file, stop!");
    }
  }
  std::cout << "Succeed to separate molecule!\n";

  for (int i = 1; i <= nmol; ++i) {
    const molecule& m = mols[i - 1];
    const std::vector<std::string> s1 = gather(cif.symbol, m.atom);
    const std::vector<double> x1 = gather(x, m.atom);
    write_xyz(mol_name(i, ".xyz"), s1, x1);
    write_gjf(mol_name(i, ".gjf"), s1, x1);
    write_mol(mol_name(i, ".mol"), s1, x1);
  }
  write_cell("cell-old", cif.symbol, x0, latt);
  write_cell("cell-new", sout, xout, latt);

  std::string info = "QUASK generate " + std::to_string(nmol) + " mol files\n";
  info += "Crystal basis vectors (Angstrom)\n";
  const char* names[3] = {"vector_a ", "vector_b ", "vector_c "};
  for (int j = 0; j < 3; ++j) {
    info += names[j];
    for (int c = 0; c < 3; ++c) info += fortran::edit_f(latt[3 * j + c], 15, 7);
    info += '\n';
  }
  std::cout << "QUASK generate information file: crystal.inf\n";
  std::cout << info;
  std::ofstream inf("crystal.inf", std::ios::binary | std::ios::trunc);
  inf << info;
  inf.close();
  if (!inf) throw Fatal("Error: cannot write the file crystal.inf, stop!");
  warn_stale_molecules(nmol);
  return 0;
}

}  // namespace quask::cryst
