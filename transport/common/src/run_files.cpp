// Reading the small input files of a transport run.
#include "quask/transport/run_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "quask/errors.hpp"

namespace quask::transport {

bool open_input(std::ifstream& in, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) throw Fatal(" Error: " + path + " is not a regular file");
  in.open(path, std::ios::in);
  return static_cast<bool>(in);
}

bool file_can_hold(const std::string& path, long long count, long long min_record_bytes,
                   long long& size) {
  size = 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;  // not a file of this name: nothing to compare with
  size = static_cast<long long>(st.st_size);
  // The last record may lack its line end.
  return count <= (size + 1) / std::max(min_record_bytes, 1LL);
}

void check_record_count(long long count, const std::string& path, long long min_record_bytes) {
  if (count < 0) throw Fatal(" Error: " + path + " announces a negative count (" + std::to_string(count) + ")");
  long long size = 0;
  if (!file_can_hold(path, count, min_record_bytes, size)) {
    throw Fatal(" Error: " + path + " announces " + std::to_string(count) +
                " records, more than its " + std::to_string(size) + " bytes can hold");
  }
}

namespace {

bool finite_target(const fortran::Target& t) {
  using Kind = fortran::Target::Kind;
  if (t.kind == Kind::Real) return std::isfinite(*static_cast<const double*>(t.p));
  if (t.kind == Kind::Complex) {
    const auto& z = *static_cast<const std::complex<double>*>(t.p);
    return std::isfinite(z.real()) && std::isfinite(z.imag());
  }
  return true;
}

}  // namespace

bool InputReader::try_read(const std::vector<fortran::Target>& targets) {
  const fortran::ReadStatus status = reader_.read(targets);
  if (status == fortran::ReadStatus::Ok) {
    // A NaN or an infinity (also one that overflowed, 1e400) is refused
    // where it is read, never carried into a rate or a position.
    for (const fortran::Target& t : targets) {
      if (!finite_target(t)) {
        throw Fatal(" Error: " + path_ + " record " + std::to_string(reader_.records()) +
                    " holds a number that is not finite");
      }
    }
    return true;
  }
  if (status == fortran::ReadStatus::End) return false;
  throw Fatal(" Error: cannot read " + path_ + " (" + reader_.message() + ")");
}

void InputReader::read(const std::vector<fortran::Target>& targets) {
  if (!try_read(targets)) {
    throw Fatal(" Error: " + path_ + " ends early (after record " +
                std::to_string(reader_.records()) + ")");
  }
}

void InputReader::skip(int k) {
  if (reader_.skip(k) != fortran::ReadStatus::Ok)
    throw Fatal(" Error: " + path_ + " ends early (after record " +
                std::to_string(reader_.records()) + ")");
}

}  // namespace quask::transport
