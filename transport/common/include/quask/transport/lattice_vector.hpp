// A lattice vector of `config.txt` (`vector_a`, `vector_b`, `vector_c`)
// as the programs that measure along it need it: of finite components and
// a length above 0 whose square is still a finite number.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quask::transport {

// Refuses the vector with a Fatal naming the key and the file:
// " Error: the lattice vector <key> of <file> has no length" or
// " Error: the lattice vector <key> of <file> is too long (its squared length
// is not a finite number)"; a component that is not finite is refused too.
void require_vector_length(const std::array<double, 3>& v, std::string_view key,
                           const std::string& file);

}  // namespace quask::transport
