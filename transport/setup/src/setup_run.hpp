// One run of ct-setup, in the order of the workflow's files.
#pragma once

#include <iosfwd>

namespace quask::ct_setup {

// Reads config.txt and the molecule files of the working directory and
// writes every file of the study there. Returns the exit status.
int run_setup(std::ostream& out, std::ostream& err);

}  // namespace quask::ct_setup
