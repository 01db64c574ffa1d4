/*
 * Formats the current local time as year-month-day hours:minutes:seconds.milliseconds, with the
 * fields after the year zero-padded to two digits and the milliseconds to three, read through the
 * reentrant localtime_r.
 */
#include "quask/time_stamp.hpp"

#include <chrono>
#include <ctime>

#include "quask/fortran_format.hpp"

namespace quask {

std::string time_stamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t tt = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm lt{};
  localtime_r(&tt, &lt);
  static const fortran::Format stamp(
      "(I4,\"-\",I2.2,\"-\",I2.2,\" \",I2.2,\":\",I2.2,\":\",I2.2,\".\",I3.3)");
  return stamp.format({lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min,
                       lt.tm_sec, static_cast<int>(ms)});
}

}  // namespace quask
