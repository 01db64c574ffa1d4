// ct-jumpfreq-tscan: the hopping rates of one temperature folder of a scan
// (temperature from temp.inp; Marcus rates without the energy difference).
#include "jumpfreq.hpp"
#include "quask/errors.hpp"

int main() {
  return quask::run_program([] {
    return quask::transport::rates::run_jumpfreq(
        quask::transport::rates::RateVariant::TemperatureScan);
  });
}
