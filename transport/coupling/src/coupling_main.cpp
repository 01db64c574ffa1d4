// ct-coupling: the transfer integral of one molecule pair (meV) from the
// Gaussian logs of the dimer and of the two monomers; the orbital numbers
// of the two monomers come on standard input.
#include <iostream>

#include "coupling_run.hpp"
#include "quask/errors.hpp"

int main() {
  return quask::run_program([] { return quask::coupling::run_coupling(std::cin, std::cout); });
}
