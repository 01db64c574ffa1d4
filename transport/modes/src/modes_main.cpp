// ct-modes: the normal-mode table of one carrier from a vibcouple
// coupling file.
#include "modes_run.hpp"
#include "quask/errors.hpp"

int main(int argc, char** argv) {
  return quask::run_program([&] { return quask::modes::run_modes(argc, argv); });
}
