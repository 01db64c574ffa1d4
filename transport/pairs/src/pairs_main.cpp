// ct-pairs: neighbour pairs of the unit-cell molecules.
#include <iostream>

#include "pairs_run.hpp"
#include "quask/errors.hpp"

int main() {
  return quask::run_program([] { return quask::pairs::run_pairs(std::cout); });
}
