// Pieces of a control-file key line: comment removal, the split into key
// name, value and unit word, real numbers and unit conversion.
#include <optional>

#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/list_read.hpp"
#include "quask/section_reader.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"

namespace quask {

void del_comment1(std::string& line) {
  line = adjustl(line);
  const auto mark = line.find_first_of("#!");
  if (mark != std::string::npos) line.erase(mark);
}

bool is_letter(std::string& a) {
  a = adjustl(a);
  const std::string t = trim(a);
  if (t.empty()) return false;
  for (char c : t) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

void get_vars(std::string& line, std::string& var_name, std::string& var_value,
              std::string& var_unit) {
  const auto eq = line.find('=');
  if (eq == std::string::npos) {
    throw Fatal(" Error: no \"=\" in the key line \"" + trim_both(line) + "\"");
  }
  var_name = trim_both(std::string_view(line).substr(0, eq));
  line = trim_both(std::string_view(line).substr(eq + 1));
  const auto blank = line.find(' ');
  if (blank == std::string::npos) {
    var_value = line;
    var_unit.clear();
  } else {
    var_value = line.substr(0, blank);
    var_unit = trim_both(std::string_view(line).substr(blank + 1));
  }
}

namespace {

// The first item of a free-format text (up to a blank, comma or "/") as a
// real number.
std::optional<double> first_real(std::string_view text) {
  const std::string t = adjustl(text);
  const std::string item = t.substr(0, t.find_first_of(" ,/"));
  double x = 0.0;
  if (item.empty() || !fortran::parse_real(item, x)) return std::nullopt;
  return x;
}

// The unit words of the key lines, as the refusal of another word lists them.
constexpr const char* kUnitWords[] = {"a.u.", "au", "k", "cm-1", "ev", "fs", "ps", "db", "debye"};

// Atomic units per unit word; 1 for a word outside the table.
double unit_factor(std::string_view unit) {
  const std::string u = string_utility::strlowcase(trim(unit));
  if (u == "cm-1") return units::au2cm;
  if (u == "ev") return units::au2ev;
  if (u == "fs") return units::au2fs;
  if (u == "ps") return units::au2ps;
  if (u == "db" || u == "debye") return units::au2db;
  return 1.0;  // "a.u.", "au", "k" and any other word
}

}  // namespace

double char_to_real(std::string_view text) {
  if (const auto x = first_real(text)) return *x;
  throw Fatal(" Error: \"" + trim_both(text) + "\" is not a real number");
}

void get_au(double& value, std::string_view unit) {
  const double f = unit_factor(unit);
  if (f != 1.0) value /= f;
}

void get_au_inverse(double& value, std::string_view unit) {
  const double f = unit_factor(unit);
  if (f != 1.0) value *= f;
}

bool is_unit_word(std::string_view unit) {
  const std::string u = string_utility::strlowcase(trim_both(unit));
  for (const char* w : kUnitWords) {
    if (u == w) return true;
  }
  return false;
}

std::string unit_words_text() {
  std::string text;
  for (const char* w : kUnitWords) {
    if (!text.empty()) text += ", ";
    text += w;
  }
  return text;
}

std::string hidden_copy_name(std::string_view finp) {
  std::string name(1, '.');
  name += file::name_base(finp);
  return name;
}

}  // namespace quask
