// The neighbour listing NEIGHBOR.dat and the neighbour table SYS.dat that
// the rate, pruning, tiling and walk programs read.
#pragma once

#include "unit_cell.hpp"

namespace quask::ct_setup {

// NEIGHBOR.dat: every image's centre and its centre distance to every
// unit-cell molecule (a listing for the user; no program reads it).
void write_neighbor_listing(const UnitCell& cell);

// SYS.dat: the molecule count, the largest neighbour count, and per
// molecule its centre and one line per neighbour in ranked order (the
// neighbour's molecule, the displacement between the centres and their
// distance).
void write_sys_table(const UnitCell& cell);

}  // namespace quask::ct_setup
