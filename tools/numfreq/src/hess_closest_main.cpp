// hess-closest: the nearest finished calculation among coordinate-named files.
#include "closest.hpp"
#include "quask/errors.hpp"

int main(int argc, char** argv) {
  return quask::run_program([&] { return quask::numfreq::run_hess_closest(argc, argv); });
}
