// hess-closest: the nearest finished calculation.
#include "closest.hpp"

#include <cmath>
#include <iostream>
#include <vector>

#include "qm_file_type.hpp"
#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"

namespace quask::numfreq {

namespace {

// A field counts as a number only if it is not empty and parse_real accepts it after trim_both; a
// refused field makes the caller return false.
bool number(const std::string& field, double& v) {
  return !field.empty() && fortran::parse_real(trim_both(field), v);
}

struct Entry {
  std::string main;  // the file name without folder and extension
  std::string log;   // the Gaussian log beside it
};

// Blank lines are skipped. Every other line gives one Entry whose log path is the main name plus
// .log, placed in the line's folder, or with no folder when the line has none.
std::vector<Entry> read_list(const std::string& flist) {
  refuse_irregular_input(flist, "list file");
  std::vector<std::string> lines;
  if (!read_text_lines(flist, lines))
    throw Fatal("Error: the list file " + flist + " cannot be opened, stop!");
  std::vector<Entry> entries;
  for (const std::string& line : lines) {
    if (trim_both(line).empty()) continue;
    const std::string dir = trim(file::name_dir(line));
    const std::string base = trim(file::name_base(line));
    const std::string main = trim(file::name_main(base));
    entries.push_back({main, dir.empty() ? main + ".log" : dir + "/" + main + ".log"});
  }
  return entries;
}

}  // namespace

// Every '+' or '-' before n counts as a sign. Example: "p+0.10-0.20+0.30" ends in a digit, so n =
// 16; the signs sit at 1, 6 and 11, the width is 5, and the fields "+0.10", "-0.20" and "+0.30"
// give (0.10, -0.20, 0.30).
bool extract_filename_xyz(const std::string& fname, std::array<double, 3>& x) {
  x = {0.0, 0.0, 0.0};
  const std::string name = trim(file::name_base(fname));
  std::size_t n = name.size();
  if (n == 0) return true;
  // A name that does not end in a digit is cut at its last dot: "p+0.5.log" leaves "p+0.5", which
  // has one sign, so x = (0.5, 0, 0). Without a dot the zeros stay and the call succeeds.
  if (name[n - 1] < '0' || name[n - 1] > '9') {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return true;
    n = dot;
  }
  std::vector<std::size_t> signs;
  for (std::size_t i = 0; i < n; ++i) {
    if (name[i] == '+' || name[i] == '-') signs.push_back(i);
  }
  if (signs.size() == 1) return number(name.substr(signs[0], n - signs[0]), x[0]);
  // No sign, two signs or more than three return the zeros set above, as a success.
  if (signs.size() != 3) return true;
  const std::size_t b = signs[0];
  // All three fields take the width of the first, measured from the first sign to the second; a
  // third field running past n is refused.
  const std::size_t w = signs[1] - b;
  for (int k = 0; k < 3; ++k) {
    const std::size_t from = b + k * w;
    if (from + w > n) return false;
    if (!number(name.substr(from, w), x[k])) return false;
  }
  return true;
}

bool compare_filename_xyz(const std::string& fname1, const std::string& fname2, double& r) {
  std::array<double, 3> a{}, b{};
  if (!extract_filename_xyz(fname1, a) || !extract_filename_xyz(fname2, b)) return false;
  r = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                (a[2] - b[2]) * (a[2] - b[2]));
  return true;
}

// Candidates are entries whose log gives 0 from qm_file_success and whose name can be read. The
// strict < keeps the first of equal distances, and "no" is printed when no entry qualifies.
int run_hess_closest(int argc, char** argv) {
  if (argc < 3 || trim_both(argv[1]).empty() || trim_both(argv[2]).empty())
    throw Fatal("Error: a target name and a list file are needed.\n"
                "Usage: hess-closest.exe target-name list-file");
  const std::string target = trim(argv[1]);
  std::array<double, 3> xt{};
  if (!extract_filename_xyz(target, xt))
    throw Fatal("Error: the coordinates of the name " + target + " cannot be read, stop!");
  const std::vector<Entry> entries = read_list(argv[2]);
  double rmin = 1.0e99;
  std::string fout = "no";
  for (const Entry& e : entries) {
    if (qm_file_success(e.log) != 0) continue;
    double r = 0.0;
    if (!compare_filename_xyz(target, e.main, r)) continue;
    if (r < rmin) {
      rmin = r;
      fout = e.main;
    }
  }
  std::cout << fout << '\n';
  return 0;
}

}  // namespace quask::numfreq
