// hess-displace: displaced-geometry inputs of a numerical frequency run.
#include "hess_displace.hpp"
#include "quask/errors.hpp"

int main(int argc, char** argv) {
  return quask::run_program([&] { return quask::numfreq::run_hess_displace(argc, argv); });
}
