// ct-drift-setup-tscan: common.txt of one run of a temperature scan, with
// the temperature of the folder's temp.inp.
#include "common_text.hpp"
#include "quask/errors.hpp"

int main() {
  return quask::run_program([] { return quask::drift::run_setup(quask::drift::TemperatureSource::TempFile); });
}
