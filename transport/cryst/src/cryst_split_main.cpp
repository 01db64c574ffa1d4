// cryst-split: a P1 CIF to whole molecules and the rebuilt cell.
#include "cryst_split.hpp"
#include "quask/errors.hpp"

int main(int argc, char** argv) {
  return quask::run_program([&] { return quask::cryst::run_cryst_split(argc, argv); });
}
