// The master-equation (drift mobility) texts: ct-drift-setup.sh (all
// directions at once), ct-drift-setup-tscan.sh with its job template me.pbs
// (a temperature scan) and drift_mobility.sh (the scan's tables).
#pragma once

#include <ostream>
#include <string>

#include "setup_settings.hpp"

namespace quask::ct_setup {

// Writes ct-drift-setup.sh, ct-drift-setup-tscan.sh and me.pbs into `dir`,
// announcing each on `out`.
void write_master_equation_scripts(const std::string& dir, const SetupSettings& s,
                                   std::ostream& out);

// Writes drift_mobility.sh into `dir` (nothing is announced).
void write_drift_mobility(const std::string& dir, const SetupSettings& s);

}  // namespace quask::ct_setup
