// Reading the small input files of a transport run.
#include "quask/transport/run_files.hpp"

#include <sys/stat.h>

#include "quask/errors.hpp"

namespace quask::transport {

bool open_input(std::ifstream& in, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) throw Fatal(" Error: " + path + " is not a regular file");
  in.open(path, std::ios::in);
  return static_cast<bool>(in);
}

bool InputReader::try_read(const std::vector<fortran::Target>& targets) {
  const fortran::ReadStatus status = reader_.read(targets);
  if (status == fortran::ReadStatus::Ok) return true;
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
