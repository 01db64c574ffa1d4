// tripkern: the ISC and reverse-ISC correlation functions in one process.
#include "quask/errors.hpp"
#include "quask/tvcf/isc/tripkern_flow.hpp"

int main(int argc, char** argv) {
  const std::string control = argc > 1 ? argv[1] : std::string();
  return quask::run_program([&] {
    quask::tvcf::SerialDistribution dist;
    quask::tvcf::isc::run_tripkern(control, dist);
    return 0;
  });
}
