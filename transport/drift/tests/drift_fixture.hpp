// Hand-written inputs of a master-equation run: a lattice of one or more
// molecules per cell with its pruned neighbour table, couplings and modes,
// written into the working folder as the workflow would leave them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quask::drift::testing {

struct Neighbour {
  int molecule = 1;
  std::array<double, 3> d{0.0, 0.0, 0.0};  // displacement, Angstrom
  double coupling = 10.0;                  // meV
};

struct Molecule {
  std::array<double, 3> centre{0.0, 0.0, 0.0};
  std::vector<Neighbour> neighbours;
};

struct Mode {
  double wavenumber = 10.0;  // cm-1
  double huang_rhys = 50.0;
};

struct DriftCase {
  std::array<std::array<double, 3>, 3> lattice{{{5.0, 0.0, 0.0}, {0.0, 5.0, 0.0}, {0.0, 0.0, 5.0}}};
  std::array<int, 3> supercell{4, 4, 4};
  std::vector<Molecule> molecules;
  std::vector<Mode> modes{Mode{}};
  char carrier = 'e';
  std::array<double, 3> direction{1.0, 0.0, 0.0};
  double efstr = 1.0e6;
  double temp = 300.0;
  double density = 1.0e-6;
  double maxt = 20000.0;
  int sta = 1;
  int iterlimit = 100;
  double converge = 1.0e-12;
  int frequency = 1;
  int mol_limit = 0;
  // Counts of SSYS_large.dat; 0 takes the ones the lattice needs.
  int total = 0, maxnuc = 0, maxnei = 0;
  std::vector<std::string> extra_config;  // further lines of config.txt
};

// A simple cubic lattice of spacing a with the six nearest neighbours, all
// with the same coupling (meV).
DriftCase cubic_case(double a = 5.0, double coupling = 10.0);

// Writes SSYS_large.dat, SYS_large.dat, the coupling files, the mode file,
// charge.inp, direction.inp, config.txt and energy.dat into the working
// folder.
void write_case(const DriftCase& c);

// The file texts, for tests that write them one by one.
std::string config_text(const DriftCase& c);
std::string sys_large_text(const DriftCase& c);
std::string coupling_text(const Molecule& m);
std::string modes_text(const std::vector<Mode>& modes);
// The supercell system of a tiling of the unit cell (`tiling` cells along
// a, b, c), every site with its neighbour records, in the layout of the
// pruned SSYS_large.dat; neighbours are found by position, through the
// periodic images of the tiling.
std::string tiling_system_text(const DriftCase& c, const std::array<int, 3>& tiling);

// Path of the installed-name program built with the tests.
std::string solve_exe();
std::string setup_exe();
std::string setup_tscan_exe();

// The mobility (cm^2/(V s)) of the first line of exp_data.dat in `dir`.
double mobility_of(const std::string& dir);

}  // namespace quask::drift::testing
