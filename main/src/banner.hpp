// The driver's banner: the product name in large letters and the version.
#pragma once

#include <ostream>

namespace quask::driver {

void print_quask_info(std::ostream& out);

}  // namespace quask::driver
