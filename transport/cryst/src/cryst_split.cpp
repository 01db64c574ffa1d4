// The crystal-splitting run: read, separate, check, write.
#include "cryst_split.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>

#include "cif_read.hpp"
#include "elements.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/linalg/matrix3.hpp"
#include "quask/run_outputs.hpp"
#include "quask/strings.hpp"
#include "separate.hpp"
#include "sites.hpp"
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

void add_cell(OutputSet& files, const char* stem, const std::vector<std::string>& s,
              const std::vector<double>& x, const Mat3& latt) {
  const std::string n(stem);
  files.add(n + ".gjf", gjf_text(n + ".gjf", s, x));
  files.add(n + ".xyz", xyz_text(s, x));
  files.add(n + ".mol", mol_text(s, x));
  files.add(n + ".cif", cif_new_text(s, x, latt, "CARTESIAN", "QUASK"));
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

// Two atoms at the same place (lattice images included) make two atoms of
// one in every file written: refused, naming both atom rows.
void refuse_shared_sites(const CifAtoms& cif, const Mat3& latt, const std::string& fcif) {
  const std::optional<ClosePair> p = first_close_pair(latt, cif.x, same_site_distance);
  if (!p) return;
  char apart[64];
  std::snprintf(apart, sizeof apart, "%.4f", p->distance);
  throw Fatal("Error: atoms " + std::to_string(p->i + 1) + " and " + std::to_string(p->j + 1) +
              " of the CIF file " + fcif + " (atom rows on lines " + std::to_string(cif.line[p->i]) +
              " and " + std::to_string(cif.line[p->j]) + ", labels " + cif.label[p->i] + " and " +
              cif.label[p->j] + ") are " + apart +
              " Angstrom apart, lattice images included: one site listed twice (atoms closer than " +
              "0.1 Angstrom are refused), stop!");
}

// Earlier molecule files beyond this crystal's molecules go once its files
// are in place; a folder among them is refused before anything is replaced.
std::vector<std::string> beyond_count(const std::vector<std::pair<long, std::string>>& earlier,
                                      int nmol) {
  std::vector<std::string> names;
  for (const auto& f : earlier) {
    if (f.first <= nmol) continue;
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(f.second, ec))) {
      throw Fatal(" Error: cannot remove the earlier output " + f.second + " (a folder of that name)");
    }
    names.push_back(f.second);
  }
  return names;
}

}  // namespace

int run_cryst_split(int argc, char** argv) {
  if (argc < 2 || trim_both(argv[1]).empty()) {
    throw Fatal("Error: no CIF file given.\nUsage: cryst-split.exe crystal.cif");
  }
  const std::string fcif = argv[1];
  // The files of an earlier run stay until this crystal has been read,
  // separated and checked and all its files are written: a run that stops
  // leaves the folder as it was.
  const auto earlier = earlier_molecule_files();
  std::vector<std::string> outputs = cell_output_names();
  for (const auto& f : earlier) outputs.push_back(f.second);
  refuse_outputs_as_inputs(outputs, {fcif});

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
  refuse_shared_sites(cif, latt, fcif);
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

  OutputSet files;
  for (int i = 1; i <= nmol; ++i) {
    const molecule& m = mols[i - 1];
    const std::vector<std::string> s1 = gather(cif.symbol, m.atom);
    const std::vector<double> x1 = gather(x, m.atom);
    files.add(mol_name(i, ".xyz"), xyz_text(s1, x1));
    files.add(mol_name(i, ".gjf"), gjf_text(mol_name(i, ".gjf"), s1, x1));
    files.add(mol_name(i, ".mol"), mol_text(s1, x1));
  }
  add_cell(files, "cell-old", cif.symbol, x0, latt);
  add_cell(files, "cell-new", sout, xout, latt);

  std::string info = "QUASK generate " + std::to_string(nmol) + " mol files\n";
  info += "Crystal basis vectors (Angstrom)\n";
  const char* names[3] = {"vector_a ", "vector_b ", "vector_c "};
  for (int j = 0; j < 3; ++j) {
    info += names[j];
    for (int c = 0; c < 3; ++c) info += fortran::edit_f(latt[3 * j + c], 15, 7);
    info += '\n';
  }
  files.add("crystal.inf", info);
  const std::vector<std::string> beyond = beyond_count(earlier, nmol);
  files.commit();
  std::cout << "QUASK generate information file: crystal.inf\n";
  std::cout << info;

  // Molecule files beyond this crystal's count would be taken for
  // molecules of it by ct-setup and ct-pairs.
  std::string gone;
  for (const std::string& f : beyond) {
    if (::unlink(f.c_str()) != 0 && errno != ENOENT) {
      throw Fatal(" Error: cannot remove the earlier output " + f + " (" + std::strerror(errno) + ")");
    }
    gone += " " + f;
  }
  if (!gone.empty()) {
    std::cout << "QUASK removed the molecule files of an earlier run beyond this crystal's " << nmol
              << " molecules:" << gone << "\n";
  }
  return 0;
}

}  // namespace quask::cryst
