// ct-jumpfreq: Marcus or golden-rule hopping rates of every neighbour pair.
#include "jumpfreq.hpp"
#include "quask/errors.hpp"

int main() {
  return quask::run_program(
      [] { return quask::transport::rates::run_jumpfreq(quask::transport::rates::RateVariant::Standard); });
}
