// The sites and cells of the periodic supercell, the applied field and the
// per-site drift terms: everything the supercell builder fills and the
// occupation iteration updates. Sites and cells are numbered from 1 as in
// the output tables; element 0 of the site arrays is unused.
#pragma once

#include <cstddef>
#include <vector>

#include "solver_settings.hpp"

namespace quask::drift {

// One site of the supercell.
struct Particle {
  int kin = -1;   // unit-cell molecule repeated here (1..maxnuc); -1: not filled
  int nnei = -1;  // neighbour slots in use
  int i = -1, j = -1, k = -1;  // cell along a, b, c (from 1)
  double x = 0.0, y = 0.0, z = 0.0;  // position, Angstrom
  double ene = -1.0;                 // site energy
  double den = 0.0;                  // occupation probability
};

// The neighbour slots of all sites, `maxnei` per site, slot j (1..maxnei)
// of site m at index (m - 1) * maxnei + (j - 1).
struct Slots {
  int maxnei = 0;
  std::vector<int> snei;       // neighbour site
  std::vector<double> hopin;   // rate of the hop from the neighbour into the site, 1/s
  std::vector<double> hopout;  // rate of the hop from the site to the neighbour, 1/s
  std::vector<double> dnx, dny, dnz;  // image shift along the supercell edges (-1, 0, 1)

  std::size_t at(int m, int j) const {
    return static_cast<std::size_t>(m - 1) * static_cast<std::size_t>(maxnei) +
           static_cast<std::size_t>(j - 1);
  }
};

// One cell of the supercell: the sites filed in it, in unit-cell order.
struct Index {
  int num = -1;
  std::vector<int> ser;  // maxnuc entries
};

// The applied field: strength (V/m) and unit direction.
struct Field {
  double amp = 0.0;
  double x = 0.0, y = 0.0, z = 0.0;
};

struct MePointer {
  std::vector<Particle> p;  // 1..total
  int nmol = 0;             // sites of the supercell (the first nmol of p)
  Slots slots;
  std::vector<Index> ma;    // sc(1) x sc(2) x sc(3), first index outermost
  std::array<int, 3> sc{0, 0, 0};
  Field f;
  std::vector<double> jhop;  // 1..total, drift term along the field, Angstrom/s

  Index& cell(int i, int j, int k) {
    return ma[(static_cast<std::size_t>(i - 1) * sc[1] + (j - 1)) * sc[2] + (k - 1)];
  }
  const Index& cell(int i, int j, int k) const {
    return ma[(static_cast<std::size_t>(i - 1) * sc[1] + (j - 1)) * sc[2] + (k - 1)];
  }
};

// Sizes the arrays from the counts of the settings (arrays already sized
// are left alone), gives every site and cell its reset values, and frees
// everything.
void allocate_pointer(const SolverSettings& s, MePointer& mp);
void init_pointer(MePointer& mp);
void deallocate_pointer(MePointer& mp);

}  // namespace quask::drift
