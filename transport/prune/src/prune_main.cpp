// ct-prune: drops the pairs whose transfer integral is below a threshold
// (meV, the argument) and writes the pruned system as "_large" files.
#include "prune_run.hpp"
#include "quask/errors.hpp"

int main(int argc, char** argv) {
  return quask::run_program([&] { return quask::prune::run_prune(argc, argv); });
}
