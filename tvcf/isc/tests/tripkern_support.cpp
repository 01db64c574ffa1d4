/*
 * Parses an F(t) file into two header lines and one entry per data row: the raw line, its time and
 * the remaining numbers. value then reads a complex pair from those numbers.
 */
#include "tripkern_support.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tripkern_test {

FtFile read_ftfile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("no F(t) file " + path);
  FtFile f;
  std::getline(in, f.head1);
  std::getline(in, f.head2);
  std::string line;
  while (std::getline(in, line)) {
    f.lines.push_back(line);
    std::istringstream ss(line);
    double t = 0.0;
    ss >> t;
    f.time.push_back(t);
    std::vector<double> v;
    std::string item;
    while (ss >> item) v.push_back(std::strtod(item.c_str(), nullptr));
    f.values.push_back(v);
  }
  return f;
}

std::complex<double> value(const FtFile& f, int row, int pair) {
  const auto& v = f.values.at(static_cast<std::size_t>(row));
  // Pair k is at indices 2k and 2k+1 of the values, without the time. at() throws if the row or
  // pair does not exist.
  return {v.at(2 * pair), v.at(2 * pair + 1)};
}

}  // namespace tripkern_test
