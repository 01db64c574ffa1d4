// The scripts that turn the walk tracks into mobilities: ct-msdmob.sh and
// ct-axismob.sh for the Monte Carlo folder, their twins for one folder of a
// temperature scan, and mb-r2ntn.sh, which no step runs.
#pragma once

#include <ostream>
#include <string>

#include "setup_settings.hpp"

namespace quask::ct_setup {

// Writes ct-msdmob.sh, ct-msdmob-tscan.sh, ct-axismob.sh,
// ct-axismob-tscan.sh and mb-r2ntn.sh into `dir`, announcing each on `out`.
void write_mobility_scripts(const std::string& dir, const SetupSettings& s, std::ostream& out);

}  // namespace quask::ct_setup
