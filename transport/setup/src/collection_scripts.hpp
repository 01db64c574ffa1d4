// The scripts that collect the quantum-chemistry results: exp-inf.sh with
// h.sh and l.sh (transfer integrals into VHnn.dat and VLnn.dat), exp-re.sh
// (reorganization energies and mode tables from vibcouple) and exp-mob.sh
// (the random-walk mobility tables).
#pragma once

#include <ostream>
#include <string>

#include "stage_text.hpp"

namespace quask::ct_setup {

// Writes exp-inf.sh, exp-mob.sh, exp-re.sh, h.sh and l.sh into `dir`, in
// this order, each announced on `out` once written.
void write_collection_scripts(const std::string& dir, const SetupSettings& s,
                              const PairRanks& pairs, std::ostream& out);

}  // namespace quask::ct_setup
