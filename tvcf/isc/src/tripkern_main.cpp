// tripkern: the ISC and reverse-ISC correlation functions in one process.
#include <string>

#include "quask/errors.hpp"
#include "quask/tvcf/isc/tripkern_flow.hpp"

int main(int argc, char** argv) {
  return quask::run_program([&] {
    const std::string control = argc > 1 ? argv[1] : "";
    quask::tvcf::SerialDistribution serial;
    quask::tvcf::isc::run_tripkern(control, serial);
    return 0;
  });
}
