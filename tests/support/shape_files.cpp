/*
 * Writes and reads the F(t) files of the spectrum tests. write_ft_file builds the whole text with
 * Fortran-style formats, taking one row per grid time from a caller's callback, and writes it at
 * once. read_ftfile splits such a file back into its two header lines, the time column and the
 * value columns, and value picks one column pair of a row as a complex number. numbers_of keeps
 * only the words of a line that parse as reals.
 */
#include "quask/shape_files.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "quask/fortran_format.hpp"
#include "quask/list_read.hpp"

namespace shape_test {

void write_ft_file(const std::string& path, int nt, double dt, bool herz, const ft_row& row,
                   const std::vector<std::string>& titles) {
  using quask::fortran::Format;
  using quask::fortran::Item;
  // There are 4 or 12 real columns, that is 2 or 6 complex values, and row() must return at least
  // that many.
  const int nvalues = herz ? 12 : 4;
  std::vector<std::string> t = titles;
  // With herz the default titles number 13, matching the 14-wide time field and 12 fields of 17 in
  // the title format.
  if (t.empty()) {
    t = {"#time(fs)", "abs_FC_Re", "abs_FC_Im", "emi_FC_Re", "emi_FC_Im"};
    if (herz)
      for (const char* s : {"abs_FCHT_Re", "abs_FCHT_Im", "emi_FCHT_Re", "emi_FCHT_Im", "abs_HT_Re", "abs_HT_Im",
                            "emi_HT_Re", "emi_HT_Im"})
        t.emplace_back(s);
  }
  std::string buf = "#F(t) file\n";
  const Format title(herz ? "(A14,12A17)" : "(A14,4A17)");
  std::vector<Item> items;
  for (const auto& s : t) items.emplace_back(s);
  title.write(buf, items);
  const Format fmt(herz ? "(F14.5,12(2X,ES16.9))" : "(F14.5,4(2X,ES16.9))");
  for (int itau = -nt; itau <= nt; ++itau) {
    const auto values = row(itau);
    // items is cleared back to the time alone. Time in atomic units is multiplied by
    // 0.024188843265 to give fs, and nt = 2 gives the 5 rows -2 .. 2.
    items.assign(1, Item(itau * dt * 0.024188843265));
    for (int k = 0; k < nvalues / 2; ++k) {
      items.emplace_back(values[static_cast<std::size_t>(k)].real());
      items.emplace_back(values[static_cast<std::size_t>(k)].imag());
    }
    fmt.write(buf, items);
  }
  write_text(path, buf);
}

std::vector<double> numbers_of(const std::string& line) {
  std::istringstream s(line);
  std::vector<double> v;
  std::string word;
  while (s >> word) {
    double x = 0.0;
    // Words for which parse_real returns false, such as title words, are dropped.
    if (quask::fortran::parse_real(word, x)) v.push_back(x);
  }
  return v;
}

// A line that does not start with a number keeps time 0. A word strtod cannot read becomes 0, so
// every row keeps its column positions.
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
  // values holds no time column, so pair 0 is columns 0 and 1. at() throws std::out_of_range past
  // the row count or the row's width.
  return {v.at(2 * pair), v.at(2 * pair + 1)};
}

}  // namespace shape_test
