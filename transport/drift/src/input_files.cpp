/*
 * Turns failures of opening and of free-format reads into Fatal with a message naming the file, so
 * callers need no checks of their own.
 */
#include "input_files.hpp"

#include "quask/errors.hpp"
#include "quask/transport/run_files.hpp"

namespace quask::drift {

void open_input(std::ifstream& in, const std::string& name, const std::string& missing_message) {
  // A folder, FIFO or device (also through a link) is refused, never read.
  if (!transport::open_input(in, name)) throw Fatal(missing_message);
}

void read_values(fortran::ListReader& reader, const std::string& name, const std::string& what,
                 const std::vector<fortran::Target>& targets) {
  const fortran::ReadStatus status = reader.read(targets);
  // An early end cites reader.records() as the line reached; a value that does not parse passes on
  // the reader's own message.
  if (status == fortran::ReadStatus::End)
    throw Fatal(" Error: " + name + " ends before " + what + " (line " +
                std::to_string(reader.records()) + ")");
  if (status == fortran::ReadStatus::Error)
    throw Fatal(" Error: cannot read " + what + " from " + name + ": " + reader.message());
}

}  // namespace quask::drift
