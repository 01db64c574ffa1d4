// quask: runs the selected steps of a photophysics or charge-transport
// study from one control file.
#include <string>
#include <vector>

#include "quask/errors.hpp"
#include "startup.hpp"

int main(int argc, char** argv) {
  return quask::run_program(
      [&] { return quask::driver::run(std::vector<std::string>(argv, argv + argc)); });
}
