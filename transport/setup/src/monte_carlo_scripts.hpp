// The scripts that prepare and submit the kinetic Monte Carlo walks:
// mc-track.sh (one temperature), mc-prepare-temp.sh (a temperature scan,
// with its aggregators and table script) and mc-track-temp.sh (the walks of
// one temperature folder).
#pragma once

#include <ostream>
#include <string>

#include "setup_settings.hpp"

namespace quask::ct_setup {

// Writes mc-prepare-temp.sh, mc-track.sh and mc-track-temp.sh into `dir`,
// announcing each on `out`. Warns on `err` when the walks of one carrier
// outnumber the four-digit track names or the temperature step is below 1.
void write_monte_carlo_scripts(const std::string& dir, const SetupSettings& s, std::ostream& out,
                               std::ostream& err);

}  // namespace quask::ct_setup
