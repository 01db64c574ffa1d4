// The unit cell as the pruned neighbour table describes it, the pair
// couplings of each molecule and the carrier's normal modes: the tables
// from which the supercell and its rates are built. They live only while
// the system is built.
#pragma once

#include <vector>

#include "me_pointer.hpp"
#include "solver_settings.hpp"

namespace quask::drift {

struct UnitCell {
  int numol = 0;   // molecules of the unit cell
  int maxnei = 0;  // slots per molecule (that of SSYS_large.dat)
  std::vector<int> nnei;                  // per molecule t (index t - 1)
  std::vector<std::array<double, 3>> xumol;  // centre of molecule t, Angstrom
  // Per molecule t and slot j, at (t - 1) * maxnei + (j - 1):
  std::vector<std::array<double, 3>> dxnei;  // displacement to the neighbour, Angstrom
  std::vector<double> v;                     // coupling, hartree
  std::vector<double> hopout, hopin;         // pair rates, 1/s

  std::size_t at(int t, int j) const {
    return static_cast<std::size_t>(t - 1) * static_cast<std::size_t>(maxnei) +
           static_cast<std::size_t>(j - 1);
  }
};

// The carrier's modes: frequency (hartree), Huang-Rhys factor and thermal
// occupation number.
struct ModeTable {
  std::vector<double> freq, s, nba;
  int nnm() const { return static_cast<int>(freq.size()); }
};

// Reads SYS_large.dat: molecule count, centres and neighbour displacements.
UnitCell read_unit_cell(const SolverSettings& s);
// Reads the coupling files of the carrier (VLnn_large.dat or
// VHnn_large.dat), rounds each value to 0.1 meV, gives the molecules beyond
// `mol_limit` the couplings of the molecules they repeat, and converts them
// to hartree. `mol_limit` 0 becomes the molecule count.
void read_couplings(SolverSettings& s, UnitCell& cell);
// Reads NM-e.dat or NM-h.dat and forms the thermal occupations at `kbt`.
ModeTable read_modes(const SolverSettings& s);
// Reports whether the pair energy file is there and sets every site energy
// to 0 (nothing is read from the file).
void load_energy(MePointer& mp);

// Name of the coupling file of molecule t for carrier `tag`.
std::string coupling_file_name(int tag, int t);

}  // namespace quask::drift
