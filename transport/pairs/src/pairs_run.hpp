// ct-pairs: the neighbour pairs of the unit-cell molecules, one line per
// pair in `energy.dat` and a cluster picture `neighbor<NN>.xyz` per molecule.
#pragma once

#include <ostream>

namespace quask::pairs {

int run_pairs(std::ostream& out);

}  // namespace quask::pairs
