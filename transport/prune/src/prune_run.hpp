// ct-prune: drops the pairs whose transfer integral is below a threshold
// (meV, the first argument) and writes the pruned system as "_large" files.
#pragma once

namespace quask::prune {

int run_prune(int argc, char** argv);

}  // namespace quask::prune
