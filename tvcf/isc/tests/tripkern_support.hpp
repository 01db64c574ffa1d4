// Helpers of the tripkern tests: scratch folders, program runs with their
// output captured, "&isc_tvcf" sections and the reading of ISC F(t) files.
#pragma once

#include <complex>
#include <string>
#include <vector>

namespace tripkern_test {

// A fresh folder under the system's temporary directory, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs argv in `dir` (no shell), standard output and error into `output`;
// returns the exit status (128 + signal when killed).
int run_in(const std::string& dir, const std::vector<std::string>& argv, std::string* output);

// An "&isc_tvcf" section with the key lines given (each "key = value").
std::string isc_section(const std::vector<std::string>& lines);

// The ISC F(t) file: the two header lines and the rows, time (fs) and values.
struct FtFile {
  std::string head1, head2;
  std::vector<std::string> lines;           // the rows as written
  std::vector<double> time;                 // fs
  std::vector<std::vector<double>> values;  // per row: the value columns
};
FtFile read_ftfile(const std::string& path);

// Row -nt..nt of column pair `pair` (0: reverse ISC, 1: ISC, ...) as complex.
std::complex<double> value(const FtFile& f, int row, int pair);

}  // namespace tripkern_test
