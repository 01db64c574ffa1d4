// The inputs of hess-collect, read in the folder PES-0: the point list
// files.out, the equilibrium log and input, the logs of the computed points,
// and the forces of the generated points rebuilt by their operations. All
// quantities in atomic units (bohr, electron masses, hartree/bohr; the
// transition dipole in atomic units as the log prints it).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "quask/linalg/matrix3.hpp"

namespace quask::numfreq {

inline constexpr double bohr_angstrom = 0.529177249;    // Angstrom per bohr
inline constexpr double amu_me = 1822.88853;            // electron masses per amu
inline constexpr double au_debye = 2.541580252938;      // Debye per atomic unit of dipole
inline constexpr double hartree_cm = 219474.6307;       // cm-1 per hartree

struct PointList {
  int natom = 0;
  double step = 0.0;  // as files.out gives it (the template's unit, Angstrom)
  int nop = 0;
  std::vector<linalg::Mat3> op;                // 1-based: op[1..nop]
  std::vector<std::vector<int>> atom_m;        // atom_m[a - 1][k], k = 1..nop
  std::vector<std::string> symbol;             // 2 characters
  std::vector<int> nat;
  std::vector<std::string> names;              // short names, points 0..6N
  std::vector<bool> is_calc;
  std::vector<int> calc_m, iops;
};

struct CollectData {
  int natom = 0, n3 = 0;
  double dx = 0.0;  // bohr
  bool symm = true;
  std::vector<std::string> symbol;
  std::vector<int> nat;
  std::vector<double> x;        // bohr, from the equilibrium input
  std::vector<double> xa;       // Angstrom, the last table of the equilibrium log
  std::vector<double> mass;     // electron masses
  std::vector<double> sqtmass;  // per coordinate
  std::array<double, 3> dipole0{};
  std::vector<double> tdip;     // 3 per point, points 0..6N (0 unused)
  std::vector<double> force;    // 3 N per point, points 0..6N (0 unused)
};

// Reads files.out and checks that its operations, atom maps and sources are
// within range. Throws Fatal.
PointList read_point_list(const std::string& fname);

// Everything else of the hand-over; symm false with generated points, and
// a missing block of a log, are refused with Fatal.
CollectData read_collect_inputs(const PointList& pl, bool symm);

}  // namespace quask::numfreq
