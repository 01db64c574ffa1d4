// Deleting one character from a fixed-length text.
#include <algorithm>

#include "quask/strings.hpp"

namespace quask {

void del_char(std::string& a, char c) {
  const std::size_t n = a.size();
  a.erase(std::remove(a.begin(), a.end(), c), a.end());
  a.resize(n, ' ');
}

}  // namespace quask
