// ct-walk: kinetic Monte Carlo walks of one carrier on the pruned system.
#include "quask/errors.hpp"
#include "walk_run.hpp"

int main() {
  return quask::run_program([] {
    quask::transport::SystemSeedSource seeds;
    return quask::walk::run_walk_program(quask::walk::pruned_walk, seeds);
  });
}
