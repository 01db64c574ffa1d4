// The files of every neighbour pair: the orbital indices for the coupling
// program, the Gaussian 09 inputs of both molecules and of the dimer, and
// the pair's batch job. They are written flat into the working directory
// as NN-MM-H.inp, NN-MM-L.inp, NN-MM-mol1.com, NN-MM-mol2.com,
// NN-MM-2mol.com and NN-MM-calt.pbs (NN the molecule, MM the neighbour rank).
#pragma once

#include <string>
#include <vector>

#include "setup_settings.hpp"
#include "unit_cell.hpp"

namespace quask::ct_setup {

void write_pair_files(const SetupSettings& s, const UnitCell& cell);

// The names write_pair_files writes, pair by pair.
std::vector<std::string> pair_file_names(const SetupSettings& s, const UnitCell& cell);

}  // namespace quask::ct_setup
