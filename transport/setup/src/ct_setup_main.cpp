// ct-setup: prepares a charge-transport study in the working directory
// (arguments are ignored).
#include <iostream>

#include "quask/errors.hpp"
#include "setup_run.hpp"

int main() {
  return quask::run_program([] { return quask::ct_setup::run_setup(std::cout, std::cerr); });
}
