// ct-tiling: the neighbour system of the periodic supercell.
#include "quask/errors.hpp"
#include "tiling_run.hpp"

int main() {
  return quask::run_program([] { return quask::tiling::run_tiling(); });
}
