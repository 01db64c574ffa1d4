// Helpers of the spectrum-program tests: a scratch directory per test,
// synthetic F(t) files, programs run with their output captured.
#pragma once

#include <complex>
#include <functional>
#include <string>
#include <vector>

namespace shape_test {

// A fresh directory under the system temporary directory; removed with
// everything in it when the object goes.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void write_text(const std::string& path, const std::string& text);
std::string read_text(const std::string& path);
std::vector<std::string> read_lines(const std::string& path);
bool exists(const std::string& path);

// Columns of an F(t) row at time index itau: 2 complex values (4 reals) or,
// with herz, 6 complex values in the file's order (abs0, emi0, abs1, emi1,
// abs2, emi2).
using ft_row = std::function<std::vector<std::complex<double>>(int itau)>;

// Writes an F(t) file on the grid -nt..nt with step dt (atomic units): the
// "#F(t) file" line, a title line, then "(F14.5,n(2X,ES16.9))" rows.
void write_ft_file(const std::string& path, int nt, double dt, bool herz, const ft_row& row,
                   const std::vector<std::string>& titles = {});

struct run_result {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};
// Runs argv in directory dir (argument vector, no shell), capturing output.
run_result run_in(const std::string& dir, const std::vector<std::string>& argv);

// The numbers of a text line (blank separated).
std::vector<double> numbers_of(const std::string& line);

}  // namespace shape_test
