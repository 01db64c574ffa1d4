// ct-axismob: carrier mobility from the walk tracks of one carrier folder.
#include "analysers.hpp"
#include "quask/errors.hpp"

int main() {
  return quask::run_program([] {
    quask::transport::SystemSeedSource seeds;
    return quask::mobility::run_axismob(quask::mobility::Twin::Plain, seeds);
  });
}
