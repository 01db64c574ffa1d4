// Input and output rules shared by every program: inputs must be regular
// files, numbers must be finite, every output is checked when it is closed,
// and a grid or table must fit in the machine's memory before it is made.
#pragma once

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <istream>
#include <string>
#include <string_view>

namespace quask {

// Refuses an existing input that is not a regular file (a folder, device,
// FIFO or socket; links are followed): Fatal
// " Error: the <what> <name> is not a regular file". A missing file is left
// to the caller, which knows its own message.
void refuse_irregular_input(const std::string& name, std::string_view what);

// Refuses a value that is NaN or infinite: Fatal
// " Error: <where> is not a finite number (<text>)"; where names the key,
// or the file and line the value came from.
void require_finite(double value, std::string_view where, std::string_view text = {});

// Refuses values of a data file when one is NaN or infinite: Fatal
// " Error: <where> holds a number that is not finite".
void require_finite_values(std::initializer_list<double> values, std::string_view where);

// Refuses a record of a data file that holds a NaN or infinite number:
// Fatal " Error: line <line> of the <what> <name> holds a number that is not
// finite". The readers call it once per record, as it is read.
void require_finite_record(std::initializer_list<double> values, std::string_view what,
                           const std::string& name, long line);
template <class It>
void require_finite_record(It first, It last, std::string_view what, const std::string& name,
                           long line) {
  for (; first != last; ++first) require_finite_record({static_cast<double>(*first)}, what, name, line);
}

// The number of line ends before the stream's position: after a record has
// been read, the line number of its last line. The position is kept; a
// stream that cannot seek gives 0. Meant for messages (it rereads the text).
long line_number_read(std::istream& in);

// Flushes and closes an output stream; a failed write (full disk, /dev/full,
// a lost file system) throws Fatal " Error: writing the file <name> failed
// (<reason>)". Every output of the suite ends through it.
void close_output(std::ofstream& out, const std::string& name);

// Exact byte copy of source onto target (created or replaced); a source that
// cannot be read or a target that cannot be written throws Fatal naming it.
void copy_file_checked(const std::string& source, const std::string& target);

// The memory of this machine in bytes (physical memory, or the address
// space limit of the process when that is lower).
double machine_memory_bytes();

// Refuses a run whose grids or tables need more memory than the machine
// has: Fatal " Error: <what> needs <n> GB of memory, more than this machine
// has (<m> GB); reduce <keys>". bytes may be far beyond any integer type.
void check_memory(double bytes, std::string_view what, std::string_view keys);

}  // namespace quask
