// Small input files of a transport run (`charge.inp`, `temp.inp`,
// `SIMU.inp`, `SIMU.dat`, tables written by other programs): opened
// read-only, never created, and read free-format with every short or
// unreadable record reported as a message naming the file.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "quask/list_read.hpp"

namespace quask::transport {

// Opens `path` for reading. False when it does not exist or cannot be
// opened; a folder or other non-regular file is refused with a Fatal.
bool open_input(std::ifstream& in, const std::string& path);

// Refuses a count read from `path` before tables are sized by it: the
// `count` records it announces take at least `min_record_bytes` bytes each
// (a value and its line end), so a count that the file's size cannot hold
// is a corrupted count line: Fatal " Error: <path> announces <count>
// records, more than its <size> bytes can hold". A negative count is
// refused too.
void check_record_count(long long count, const std::string& path, long long min_record_bytes = 2);

// The comparison behind check_record_count, for a reader that words its own
// message: true when `path` can hold `count` records of at least
// `min_record_bytes` bytes each (the last one may lack its line end), or
// when there is no file of that name; `size` receives the file's size in
// bytes (0 without a file).
bool file_can_hold(const std::string& path, long long count, long long min_record_bytes,
                   long long& size);

// A free-format reader of one open input file that stops the program with
// a message naming the file and its record when a read fails.
class InputReader {
 public:
  InputReader(std::ifstream& in, std::string path) : in_(in), reader_(in), path_(std::move(path)) {}

  // One record into the targets; the file ending first, or a value of the
  // wrong kind, is a Fatal.
  void read(const std::vector<fortran::Target>& targets);
  template <class... T>
  void operator()(T&... t) {
    read(std::vector<fortran::Target>{fortran::Target(t)...});
  }
  // Passes over k records (a missing record is a Fatal).
  void skip(int k = 1);
  // As read, but returns false at the end of the file instead.
  bool try_read(const std::vector<fortran::Target>& targets);

  const std::string& path() const { return path_; }
  long records() const { return reader_.records(); }

 private:
  std::ifstream& in_;
  fortran::ListReader reader_;
  std::string path_;
};

}  // namespace quask::transport
