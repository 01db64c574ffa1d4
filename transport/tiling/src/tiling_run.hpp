// ct-tiling: `config.txt` and `SYS.dat` of the working folder in, the
// periodic supercell neighbour system `SSYS.dat` out.
#pragma once

#include <string>

#include "supercell.hpp"

namespace quask::tiling {

// Reads the unit-cell neighbour table `SYS.dat` (an open, existing file).
UnitCell read_sys(const std::string& path);

// The whole program in the working folder; returns the exit status.
int run_tiling();

}  // namespace quask::tiling
