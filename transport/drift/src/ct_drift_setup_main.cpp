// ct-drift-setup: parameter text common.txt of one master-equation run.
#include "common_text.hpp"
#include "quask/errors.hpp"

int main() {
  return quask::run_program([] { return quask::drift::run_setup(quask::drift::TemperatureSource::Config); });
}
