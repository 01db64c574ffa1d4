// Cells for the separation tests and benchmark: a P1 cell packed with
// benzene molecules (cut by the faces, atoms listed in shuffled order), and
// cells of randomly placed atoms that bond into clusters and chains.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cell.hpp"

namespace quask::cryst::testing {

struct ModelCell {
  Mat3 latt{};
  std::vector<std::string> symbol;  // 2 characters
  std::vector<double> radius;       // covalent radii, Angstrom
  std::vector<double> frac;         // fractional, 3 per atom
  std::vector<double> x;            // Cartesian, 3 per atom
};

// nx x ny x nz benzene molecules (12 atoms each) on a monoclinic cell
// (beta = 100 degrees) of 6.5 Angstrom per molecule along each edge; every
// fractional coordinate wrapped into [0, 1) and the atoms listed in an
// order shuffled by seed.
ModelCell benzene_cell(int nx, int ny, int nz, std::uint64_t seed);

// natom atoms of random elements (H, C, N, O, S and the zero-radius Na) at
// random fractional positions in [-0.5, 1.5), in a random cell whose
// edges lie between edge_min and edge_max Angstrom and whose angles lie
// between 60 and 120 degrees.
ModelCell random_cell(int natom, double edge_min, double edge_max, std::uint64_t seed);

}  // namespace quask::cryst::testing
