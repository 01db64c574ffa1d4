// One run of ct-setup, in the order of the workflow's files.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quask::ct_setup {

// Reads config.txt and the molecule files of the working directory and
// writes every file of the study there. Returns the exit status.
int run_setup(std::ostream& out, std::ostream& err);

// The files of every study, whatever its pairs and carriers: removed before
// the inputs are read (the pair files and the vibcouple inputs follow once
// the pairs and carriers are known).
const std::vector<std::string>& setup_outputs();

}  // namespace quask::ct_setup
