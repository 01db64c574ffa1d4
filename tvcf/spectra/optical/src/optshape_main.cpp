/*
 * Collects the command line as strings and runs optshape through quask::run_program, whose result
 * is the exit status.
 */
#include <string>
#include <vector>

#include "quask/errors.hpp"
#include "optshape.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return quask::run_program([&] { return quask::tvcf::optshape(args); });
}
