// Small helpers of the master-equation programs for their fixed-name input
// files: opening with the program's own message, and free-format reads that
// stop the run with a clear message when a record is missing or unreadable.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "quask/list_read.hpp"

namespace quask::drift {

// Opens `name` for reading; when it cannot be opened, stops the run with
// `missing_message` (exit status 1). An input that is not a regular file is
// refused with a message naming it.
void open_input(std::ifstream& in, const std::string& name, const std::string& missing_message);

// One free-format read of `what` from `name`; stops the run with a message
// naming the file when the file ends first or a value does not parse.
void read_values(fortran::ListReader& reader, const std::string& name, const std::string& what,
                 const std::vector<fortran::Target>& targets);

}  // namespace quask::drift
