// fcprog-trim: the lines of a quanta listing above a relative threshold.
#include <string>
#include <vector>

#include "quask/errors.hpp"
#include "quask/fcprog/run.hpp"

int main(int argc, char** argv) {
  return quask::run_program([&] {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return quask::fcprog::run_trim(args);
  });
}
