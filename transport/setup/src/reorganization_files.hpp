// The Gaussian 09 inputs and jobs of unit-cell molecule 1 as neutral
// molecule, cation and anion (optimisation and frequencies, for the
// reorganization energies; and the same with a field read, for the field
// directions), the lattice-direction files and the vibcouple inputs.
#pragma once

#include <iosfwd>

#include "setup_settings.hpp"
#include "unit_cell.hpp"

namespace quask::ct_setup {

// re-mol1-neutral/cation/anion.com, then their jobs re-mol1-*.pbs.
void write_reorganization_files(const SetupSettings& s, const UnitCell& cell);

// dir-a.inp, dir-b.inp, dir-c.inp (one lattice vector each), then
// vibcouple-e.inp (electrons) and vibcouple-h.inp (holes) as chargetype
// asks, with their console lines.
void write_direction_and_vibcouple_files(const SetupSettings& s, std::ostream& out);

// re-ef-neutral/cation/anion.com, then their jobs re-ef-*.pbs.
void write_field_direction_files(const SetupSettings& s, const UnitCell& cell);

}  // namespace quask::ct_setup
