// optkern: absorption and emission correlation functions of one control
// file in a single process, written as the F(t) file.
#include <string>

#include "quask/errors.hpp"
#include "quask/tvcf/optical/optkern.hpp"

int main(int argc, char** argv) {
  return quask::run_program([&] {
    const std::string control = argc > 1 ? argv[1] : "";
    quask::tvcf::SerialDistribution serial;
    quask::tvcf::optical::run_optkern(control, serial);
    return 0;
  });
}
