// ct-prune: drops the pairs whose transfer integral is below a threshold
// (meV, the argument) and writes the pruned system as "_large" files.
#include <string>

#include "prune_system.hpp"
#include "quask/errors.hpp"
#include "quask/list_read.hpp"

namespace {

int run(int argc, char** argv) {
  double eps = 0.0;
  if (argc < 2 || quask::fortran::read_from(argv[1], eps) != quask::fortran::ReadStatus::Ok)
    throw quask::Fatal(" Usage: ct-prune.exe threshold   (the coupling threshold in meV)");
  const char p = quask::prune::read_carrier("charge.inp");
  const quask::prune::PruneSystem sys = quask::prune::read_and_select(p, eps);
  quask::prune::write_pruned(sys);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return quask::run_program([&] { return run(argc, argv); });
}
