// The crystal-splitting run: read, separate, check, write.
#include "cryst_split.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <utility>

#include "cif_read.hpp"
#include "elements.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/fortran_format.hpp"
#include "quask/linalg/matrix3.hpp"
#include "quask/run_outputs.hpp"
#include "quask/work_file.hpp"
#include "quask/strings.hpp"
#include "separate.hpp"
#include "structure_writers.hpp"

namespace quask::cryst {

namespace {


std::string mol_name(int i, const char* ext) { return "mol" + std::to_string(i) + ext; }

// The outputs of every run whatever its molecule count.
std::vector<std::string> cell_output_names() {
  std::vector<std::string> names;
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

// The molecule files of an earlier run in the working folder ("mol" + a
// number without leading zeros + ".xyz", ".gjf" or ".mol"), by molecule
// number and then name.
std::vector<std::pair<long, std::string>> earlier_molecule_files() {
  std::vector<std::pair<long, std::string>> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    const std::string name = entry.path().filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.rfind("mol", 0) != 0) continue;
    const std::string ext = name.substr(dot), number = name.substr(3, dot - 3);
    if (ext != ".xyz" && ext != ".gjf" && ext != ".mol") continue;
    if (number.empty() || number.size() > 9 || number[0] == '0' ||
        number.find_first_not_of("0123456789") != std::string::npos)
      continue;
    found.emplace_back(std::stol(number), name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// A lattice whose vectors span a volume: finite, and a volume not below a
// millionth of the product of the lengths.
void require_cell_volume(const Mat3& latt, const std::string& fcif) {
  double lengths = 1.0;
  for (int j = 0; j < 3; ++j) {
    lengths *= std::sqrt(latt[3 * j] * latt[3 * j] + latt[3 * j + 1] * latt[3 * j + 1] +
                         latt[3 * j + 2] * latt[3 * j + 2]);
  }
  const double volume = std::fabs(linalg::determinant3(latt));
  if (!std::isfinite(volume) || !std::isfinite(lengths) || !(volume > 1e-6 * lengths)) {
    throw Fatal("Error: the cell constants of the CIF file " + fcif +
                " give lattice vectors that span no volume, stop!");
  }
}

}  // namespace

int run_cryst_split(int argc, char** argv) {
  if (argc < 2 || trim_both(argv[1]).empty()) {
    throw Fatal("Error: no CIF file given.\nUsage: cryst-split.exe crystal.cif");
  }
  const std::string fcif = argv[1];
  // Every earlier result goes before the CIF is read, so that a run that
  // fails leaves none behind; molecule files beyond this crystal's count
  // would otherwise be taken for molecules of it by ct-setup and ct-pairs.
  const auto earlier = earlier_molecule_files();
  std::vector<std::string> outputs = cell_output_names();
  for (const auto& f : earlier) outputs.push_back(f.second);
  clear_run_outputs(outputs, {fcif});

  const int natom = qm_cif_natom(fcif);
  const std::string symm = qm_cif_symm(fcif);
  if (trim(symm) != "P1") throw Fatal("The symmetry of crystall is not P1,\nStop");

  const CifAtoms cif = qm_cif_info(fcif, natom);
  const Mat3 latt = lattice_constants_to_a(cif.latt);
  require_cell_volume(latt, fcif);
  std::vector<double> x0(cif.x);
  coord_crys_to_cart(latt, x0);
  if (!std::all_of(x0.begin(), x0.end(), [](double v) { return std::isfinite(v); })) {
    throw Fatal("Error: the fractional coordinates of the CIF file " + fcif +
                " give Cartesian positions that are not finite numbers, stop!");
  }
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
  write_file_in_place("crystal.inf", info);
  std::string gone;
  for (const auto& f : earlier) {
    if (f.first > nmol) gone += " " + f.second;
  }
  if (!gone.empty()) {
    std::cout << "QUASK removed the molecule files of an earlier run beyond this crystal's " << nmol
              << " molecules:" << gone << "\n";
  }
  return 0;
}

}  // namespace quask::cryst
