// The suite's shared input and output checks.
#include "quask/checked_io.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "quask/errors.hpp"

namespace quask {

namespace {

// Bytes as gibibytes (2^30 bytes) with one decimal, for the memory messages.
std::string gigabytes(double bytes) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", bytes / 1073741824.0);
  return text;
}

}  // namespace

// Refuses only a path that exists and is not a regular file, such as a folder or a device.
void refuse_irregular_input(const std::string& name, std::string_view what) {
  struct stat st {};
  if (name.empty() || ::stat(name.c_str(), &st) != 0) return;  // missing: the caller's case
  if (!S_ISREG(st.st_mode)) {
    throw Fatal(" Error: the " + std::string(what) + " " + name + " is not a regular file");
  }
}

// When text is given, it follows the location in parentheses.
void require_finite(double value, std::string_view where, std::string_view text) {
  if (std::isfinite(value)) return;
  std::string message = " Error: " + std::string(where) + " is not a finite number";
  if (!text.empty()) message += " (" + std::string(text) + ")";
  throw Fatal(message);
}

// Throws at the first value that is not finite; the message names the place but not the value.
void require_finite_values(std::initializer_list<double> values, std::string_view where) {
  for (double v : values) {
    if (!std::isfinite(v)) {
      throw Fatal(" Error: " + std::string(where) + " holds a number that is not finite");
    }
  }
}

// The location text is built only when a value fails. It is "line N of the <what> <name>", and the
// call with that one value throws, so the loop ends there.
void require_finite_record(std::initializer_list<double> values, std::string_view what,
                           const std::string& name, long line) {
  for (double v : values) {
    if (!std::isfinite(v)) {
      require_finite_values({v}, "line " + std::to_string(line) + " of the " + std::string(what) +
                                     " " + name);
    }
  }
}

// Counts the newlines before the current read position, which is the number of complete lines
// already consumed. A stream that cannot report its position gives 0.
long line_number_read(std::istream& in) {
  // tellg fails while failbit is set, so failbit and eofbit are cleared first; badbit is kept.
  in.clear(in.rdstate() & ~std::ios::failbit & ~std::ios::eofbit);
  const std::streampos here = in.tellg();
  if (here == std::streampos(-1)) return 0;
  in.seekg(0);
  long lines = 0;
  std::streamoff left = here - std::streampos(0);
  char buf[4096];
  while (left > 0 && in) {
    in.read(buf, static_cast<std::streamsize>(std::min<std::streamoff>(left, sizeof buf)));
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    for (std::streamsize i = 0; i < got; ++i) lines += buf[i] == '\n';
    left -= got;
  }
  // Reading up to the old position may have set eofbit; the bits must be cleared before the
  // position can be restored.
  in.clear();
  in.seekg(here);
  return lines;
}

// errno is reset so that only an error from this flush or close is quoted. A stream that had
// already failed throws too, maybe with no system text.
void close_output(std::ofstream& out, const std::string& name) {
  errno = 0;
  if (out.is_open()) {
    out.flush();
    out.close();
  }
  if (!out) {
    const int err = errno;
    std::string message = " Error: writing the file " + name + " failed";
    if (err != 0) message += std::string(" (") + std::strerror(err) + ")";
    throw Fatal(message);
  }
}

// Reads the whole source into memory first; bad() tells a read error apart from the normal end.
// The target is truncated, and close_output turns a failed write into a Fatal.
void copy_file_checked(const std::string& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) throw Fatal(" Error: cannot read the file " + source);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw Fatal(" Error: cannot read the file " + source);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) throw Fatal(" Error: cannot create the file " + target + " (" + std::strerror(errno) + ")");
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  close_output(out, target);
}

// Physical memory, capped by the address-space soft limit when one is set; if sysconf fails, 1e300
// leaves the limit, if any, to decide.
double machine_memory_bytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  double bytes = pages > 0 && page > 0 ? static_cast<double>(pages) * static_cast<double>(page)
                                       : 1.0e300;
  struct rlimit lim {};
  if (::getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
    bytes = std::min(bytes, static_cast<double>(lim.rlim_cur));
  }
  return bytes;
}

// keys names the settings the message suggests reducing.
void check_memory(double bytes, std::string_view what, std::string_view keys) {
  const double have = machine_memory_bytes();
  if (!(bytes <= have)) {  // NaN counts as too much
    throw Fatal(" Error: " + std::string(what) + " needs " + gigabytes(bytes) +
                " GB of memory, more than this machine has (" + gigabytes(have) +
                " GB); reduce " + std::string(keys));
  }
}

}  // namespace quask
