// Settings of one master-equation run of ct-drift-solve: the physical
// constants, the counts of the supercell system, the lattice and the run
// settings, filled by the readers of the run's input files.
#pragma once

#include <array>
#include <string>

namespace quask::drift {

// Physical constants of the solver.
inline constexpr double elec = 1.602176e-19;  // elementary charge, C
inline constexpr double hbar = 1.0;           // atomic units
inline constexpr double kb = 1.38066e-23;     // Boltzmann constant, J/K
inline constexpr double lc = 1e-10;           // metres per Angstrom
inline constexpr double pii = 3.1415926535898;

struct SolverSettings {
  // From SSYS_large.dat.
  int total = 0;   // sites of the supercell system
  int maxnuc = 0;  // molecules per unit cell
  int maxnei = 0;  // neighbour slots per site
  // From config.txt.
  std::array<int, 3> sc{0, 0, 0};     // repetitions along a, b, c
  double latt[3][3] = {};             // latt[i][r]: component r of lattice vector i, Angstrom
  double dlatt[3][3] = {};            // supercell edge vectors, same layout
  int mol_limit = 0;                  // molecules with coupling files of their own (0: all)
  double maxt = 0.0;                  // upper limit of the time integral, atomic time units
  double t = 0.0;                     // temperature, K
  double kbt = 0.0;                   // k_B T, hartree
  int sta = 0;                        // 0 full integrand, 1 short-time form of one mode
  double efstr = 0.0;                 // field strength, V/m
  double c0 = 0.0;                    // carrier occupation per site
  int timeforiter = 0;                // iteration limit
  double converge = 0.0;              // threshold on the largest occupation change
  int frequency = 0;                  // evaluation interval
  int datarate = 0;                   // copies of frequency
  int modrate = 0;
  // From charge.inp.
  std::string chargetype;  // carrier letter as read
  int tag = 0;             // 0 electron, 1 hole
  // From direction.inp, not normalised.
  double efdirx = 0.0, efdiry = 0.0, efdirz = 0.0;
};

// The readers, in the order the solver runs them. Each stops the run with
// its message (exit status 1) on a missing file or an unusable value.
void read_ssys(SolverSettings& s);
void read_charge(SolverSettings& s);
void read_field(SolverSettings& s);
void read_config(SolverSettings& s);
// The temperature of a scan folder: temp.inp, when the folder has one,
// replaces the temperature of config.txt. The temperature of the run must
// be a number above 0 K.
void read_scan_temperature(SolverSettings& s);
// Refuses, before the tables are sized, a site count of SSYS_large.dat
// that neither the supercell nor the file's site records can hold, or
// whose tables would not fit in memory.
void check_system_size(const SolverSettings& s);

}  // namespace quask::drift
