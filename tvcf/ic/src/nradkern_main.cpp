// nradkern: the internal-conversion correlation function of one control
// file ("&ic_tvcf"), computed in one process and written as the IC F(t)
// file.
#include <string>

#include "quask/errors.hpp"
#include "quask/tvcf/ic/ic_flow.hpp"

int main(int argc, char** argv) {
  return quask::run_program([&] {
    const std::string control = argc > 1 ? argv[1] : "";
    quask::tvcf::SerialDistribution serial;
    quask::tvcf::ic::run_nradkern(control, serial);
    return 0;
  });
}
