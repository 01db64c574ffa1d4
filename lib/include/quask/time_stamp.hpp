// The local date and time of the log lines of the suite's programs.
#pragma once

#include <string>

namespace quask {

// The local time now as "yyyy-mm-dd hh:mm:ss.mmm" (year I4, the rest with
// leading zeros).
std::string time_stamp();

}  // namespace quask
