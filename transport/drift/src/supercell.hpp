// The periodic supercell: sites and cells from the unit-cell table, the
// neighbour of every slot (inside the supercell or through a periodic
// image), and the pair rates copied to every site.
#pragma once

#include "me_pointer.hpp"
#include "unit_cell.hpp"

namespace quask::drift {

// Supercell edges (`dlatt`), the site count `nmol` (stops the run when the
// arrays of `total` sites cannot hold it), the sites with their type, cell,
// position and starting occupation `c0`, and the cells' site lists.
void build_supercell(SolverSettings& s, const UnitCell& cell, MePointer& mp);

// Site number of molecule l of cell (i, j, k).
int site_number(int l, int i, int j, int k, int numol, const std::array<int, 3>& sc);

// For every slot of every site, the site that lies at the slot's
// displacement within 0.1 Angstrom: first the lowest such site inside the
// supercell, else the first periodic image (site by site, then the image
// shifts along a, b, c from -1 to 1). Stops the run when none matches; then
// checks every match.
void match_neighbours(const SolverSettings& s, const UnitCell& cell, MePointer& mp);

// Copies the pair rates of each molecule type to its sites.
void copy_rates(const UnitCell& cell, MePointer& mp);

}  // namespace quask::drift
