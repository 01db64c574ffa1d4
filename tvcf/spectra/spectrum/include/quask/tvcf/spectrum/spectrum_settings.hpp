// The run settings as the spectrum programs see them, and the checks made
// before any work.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quask/tvcf/spectrum/broaden.hpp"
#include "quask/tvcf/core/inputfile.hpp"
#include "quask/tvcf/spectrum/spectrum_grid.hpp"

namespace quask::tvcf {

grid_settings grid_settings_of(const inputfile& in);
broaden_settings broaden_settings_of(const inputfile& in);

// Every output must be named, must not be one of the inputs and must differ
// from every other output; a violation throws quask::Fatal with a message
// that names both keys.
void check_file_names(const std::vector<named_file>& inputs, const std::vector<named_file>& outputs);

// Reads the section `marker` of the control file into `in` through `table`,
// checks the file names the caller lists for the settings just read (before
// the log is replaced), then copies the conversion report onto the log and
// removes it. The name lists are built by `names` from the settings.
using file_roles = std::vector<named_file>;
void read_spectrum_section(const std::string& control, const std::string& marker, fortran::KeyTable& table,
                           const inputfile& in,
                           const std::function<void(file_roles& inputs, file_roles& outputs)>& names);

}  // namespace quask::tvcf
