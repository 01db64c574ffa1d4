// The walk job templates drovan.pbs and drovan-temp.pbs, and rw-mobility.sh,
// which computes the walk mobilities of a temperature scan.
#pragma once

#include <ostream>
#include <string>

#include "setup_settings.hpp"

namespace quask::ct_setup {

// drovan.pbs (announced on `out`), then rw-mobility.sh (not announced).
void write_walk_template(const std::string& dir, const SetupSettings& s, std::ostream& out);

// drovan-temp.pbs, announced on `out`.
void write_walk_template_tscan(const std::string& dir, const SetupSettings& s, std::ostream& out);

}  // namespace quask::ct_setup
