// The scripts that file and submit the Gaussian jobs: prepare.sh (every
// pair's inputs and job into NN/MM/), re-qsub.sh (the reorganization-energy
// jobs in RE/) and t-qsub.sh (every pair job).
#pragma once

#include <ostream>
#include <string>

#include "stage_text.hpp"

namespace quask::ct_setup {

// prepare.sh into `dir` (nothing is announced).
void write_prepare(const std::string& dir, const PairRanks& pairs);

// re-qsub.sh into `dir`, announced on `out`.
void write_re_qsub(const std::string& dir, const SetupSettings& s, std::ostream& out);

// t-qsub.sh into `dir`, announced on `out`.
void write_t_qsub(const std::string& dir, const PairRanks& pairs, std::ostream& out);

}  // namespace quask::ct_setup
