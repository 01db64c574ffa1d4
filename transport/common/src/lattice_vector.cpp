// Checking a lattice vector of config.txt.
#include "quask/transport/lattice_vector.hpp"

#include <cmath>

#include "quask/errors.hpp"

namespace quask::transport {

// Three checks in order: every component is finite, the squared length is finite, and the squared
// length is positive. Components around 1e200 overflow the square to infinity. Components around
// 1e-200 underflow it to 0 and are reported as having no length.
void require_vector_length(const std::array<double, 3>& v, std::string_view key,
                           const std::string& file) {
  const std::string name = " Error: the lattice vector " + std::string(key) + " of " + file;
  for (double c : v)
    if (!std::isfinite(c)) throw Fatal(name + " holds a number that is not finite");
  const double square = (v[0] * v[0] + v[1] * v[1]) + v[2] * v[2];
  if (!std::isfinite(square))
    throw Fatal(name + " is too long (its squared length is not a finite number)");
  if (!(square > 0.0)) throw Fatal(name + " has no length");
}

}  // namespace quask::transport
