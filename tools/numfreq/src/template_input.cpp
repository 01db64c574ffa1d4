// Reading the template input.
#include "template_input.hpp"

#include <cmath>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"

namespace quask::numfreq {

namespace {

// The first item is read as text: "0 1" is a charge line, while "#p" or "C 0 0 0" is not.
bool is_charge_line(const std::string& line) {
  std::string item;
  if (fortran::read_from(line, item) != fortran::ReadStatus::Ok || item.empty()) return false;
  return item[0] == '-' || (item[0] >= '0' && item[0] <= '9');
}

}  // namespace

TemplateInput read_template(const std::string& fname) {
  refuse_irregular_input(fname, "template input");
  std::vector<std::string> lines;
  if (!read_text_lines(fname, lines))
    throw Fatal("Error: the template input " + fname + " cannot be opened, stop!");
  // lines.size() marks that no charge line has been found.
  std::size_t charge = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Blank lines are skipped before the item test, so a blank header line is never taken as the
    // charge line.
    if (!trim(lines[i]).empty() && is_charge_line(lines[i])) {
      charge = i;
      break;
    }
  }
  if (charge == lines.size())
    throw Fatal("Error: the template input " + fname +
                " has no charge and multiplicity line, stop!");
  TemplateInput t;
  // The +1 puts the charge line itself at the end of head.
  t.head.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(charge) + 1);
  std::size_t i = charge + 1;
  // The atom block ends at the first blank line or at the end of the file. Each line in it must
  // read as a symbol and three numbers, and the numbers must be finite.
  for (; i < lines.size() && !trim(lines[i]).empty(); ++i) {
    std::string item;
    double x = 0, y = 0, z = 0;
    if (fortran::read_from(lines[i], item, x, y, z) != fortran::ReadStatus::Ok) {
      throw Fatal("Error: line " + std::to_string(i + 1) + " of the template input " + fname +
                  " is no atom line (symbol x y z): " + trim(lines[i]) + ", stop!");
    }
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
      throw Fatal("Error: line " + std::to_string(i + 1) + " of the template input " + fname +
                  " holds a coordinate that is not finite: " + trim(lines[i]) + ", stop!");
    }
    // The symbol is cut or padded to two characters: "C" becomes "C " and "Cl1" becomes "Cl".
    std::string s = item.substr(0, 2);
    s.resize(2, ' ');
    t.symbol.push_back(s);
    t.x.insert(t.x.end(), {x, y, z});
  }
  if (t.symbol.empty())
    throw Fatal("Error: the template input " + fname + " has no atom lines after its charge line, stop!");
  // The trailer starts at the blank line itself, or is empty when the atoms end the file.
  t.trailer.assign(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
  return t;
}

}  // namespace quask::numfreq
