// fcprog: vibronic spectra, listings and rates by summation over states.
#include <string>

#include "quask/errors.hpp"
#include "quask/fcprog/run.hpp"

int main(int argc, char** argv) {
  return quask::run_program([&] {
    const std::string control = argc > 1 ? argv[1] : "";
    return quask::fcprog::run_fcprog(control);
  });
}
