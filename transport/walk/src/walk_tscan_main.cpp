// ct-walk-tscan: the walks of one temperature folder of a scan, on the
// unpruned system and that folder's rates.
#include "quask/errors.hpp"
#include "walk_run.hpp"

int main() {
  return quask::run_program([] {
    quask::transport::SystemSeedSource seeds;
    return quask::walk::run_walk_program(quask::walk::scan_walk, seeds);
  });
}
