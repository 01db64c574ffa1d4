// ct-prune's run: the threshold argument, the carrier, the selection and
// the pruned files.
#include "prune_run.hpp"

#include "prune_system.hpp"
#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/list_read.hpp"

namespace quask::prune {

int run_prune(int argc, char** argv) {
  clear_system_outputs();
  double eps = 0.0;
  if (argc < 2 || fortran::read_from(argv[1], eps) != fortran::ReadStatus::Ok)
    throw Fatal(" Usage: ct-prune.exe threshold   (the coupling threshold in meV)");
  require_finite(eps, "the coupling threshold", argv[1]);
  const char p = read_carrier("charge.inp");
  const PruneSystem sys = read_and_select(p, eps);
  write_pruned(sys);
  return 0;
}

}  // namespace quask::prune
