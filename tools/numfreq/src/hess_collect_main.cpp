// hess-collect: frequencies and normal modes from finite differences of forces.
#include "hess_collect.hpp"
#include "quask/errors.hpp"

int main(int argc, char** argv) {
  return quask::run_program([&] { return quask::numfreq::run_hess_collect(argc, argv); });
}
