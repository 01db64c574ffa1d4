// Reading `config.txt` through a program's key table.
#include "quask/transport/config.hpp"

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"

namespace quask::transport {

// Only ASCII A–Z are lowered, and only up to the last non-blank character. Trailing blanks stay,
// and an empty or all-blank text is left as it is. For example, "Temp 300  " becomes "temp 300  ".
void lowercase(std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos) return;
  for (std::size_t i = 0; i <= last; ++i) {
    const char c = text[i];
    if (c >= 'A' && c <= 'Z') text[i] = static_cast<char>(c + 32);
  }
}

namespace {

// Gives the first list-directed item of the text as a string. A failed read yields an empty
// string, which callers treat as "no first word".
std::string first_item(std::string_view text) {
  std::string word;
  if (fortran::list_read_string(text, {fortran::Target(word)}) != fortran::ReadStatus::Ok) {
    return {};
  }
  return word;
}

std::string where(const ConfigFile& file, const ConfigLine& line) {
  return file.path + " line " + std::to_string(line.number);
}

}  // namespace

// Returns false when the path does not exist or cannot be opened. In that case `out` is left as it
// was, because it is reset only after the open succeeds. A non-regular file, a NUL byte or a read
// error is a Fatal instead.
bool load_config(const std::string& path, int line_length, ConfigFile& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    throw Fatal(" Error: " + path + " is not a regular file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out = ConfigFile{};
  out.path = path;
  out.line_length = line_length;
  std::string text;
  int number = 0;
  // Trailing CR and blanks are stripped, so CRLF files and padded lines give the same text. Line
  // numbers count from 1, and every line is kept, blank ones included.
  while (std::getline(in, text)) {
    ++number;
    if (text.find('\0') != std::string::npos) {
      throw Fatal(" Error: " + path + " line " + std::to_string(number) +
                  " holds a NUL byte; it is not a text file");
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    ConfigLine line;
    line.number = number;
    // `typed` keeps the case for values read as typed. `lower` is used for key matching, and
    // `key_typed` for warnings that quote the key as the user wrote it.
    line.typed = text;
    line.lower = text;
    lowercase(line.lower);
    line.first_word = first_item(line.lower);
    line.key_typed = first_item(line.typed);
    out.lines.push_back(std::move(line));
  }
  // getline failing at the end only sets eof and fail. `bad` marks a real read error.
  if (in.bad()) throw Fatal(" Error: cannot read " + path);
  return true;
}

// A prefix match starts at the first character of the lowered line, so leading blanks prevent it,
// and "tempx" matches the key "temp". An exact match compares the whole first item. Either way the
// key name must be lowercase to match.
bool key_matches(const ConfigLine& line, std::string_view key, Match match) {
  if (match == Match::Prefix) return std::string_view(line.lower).starts_with(key);
  return line.first_word == key;
}

// Each line is tried against the keys in table order, and the first match reads it. A later line
// for the same key overwrites the values, and `set_at` then holds that later line. The length
// limit applies only to lines that match a key.
void read_config(const ConfigFile& file, std::vector<ConfigKey>& keys, ValueText source) {
  for (const ConfigLine& line : file.lines) {
    for (ConfigKey& key : keys) {
      if (!key_matches(line, key.name, key.match)) continue;
      if (static_cast<int>(line.typed.size()) > file.line_length) {
        throw Fatal(" Error: " + where(file, line) + " (key " + key.name + ") is longer than " +
                    std::to_string(file.line_length) + " characters");
      }
      std::string key_item;
      std::vector<fortran::Target> targets;
      targets.reserve(key.values.size() + 1);
      // The key's own word is consumed into a throwaway string, so the values start at the second
      // item.
      targets.emplace_back(key_item);
      targets.insert(targets.end(), key.values.begin(), key.values.end());
      std::string message;
      const std::string& text = source == ValueText::AsTyped ? line.typed : line.lower;
      const fortran::ReadStatus status = fortran::list_read_string(text, targets, &message);
      if (status == fortran::ReadStatus::End) {
        throw Fatal(" Error: " + where(file, line) + ": key " + key.name + " needs " +
                    std::to_string(key.values.size()) + " value(s)");
      }
      if (status == fortran::ReadStatus::Error) {
        throw Fatal(" Error: " + where(file, line) + ": cannot read the value of key " +
                    key.name + (message.empty() ? "" : " (" + message + ")"));
      }
      // Lines count from 1, so a nonzero `set_at` means the key was read.
      key.set_at = line.number;
      if (key.after_read) key.after_read(line);
      break;  // no key of a table is the beginning of another: one key a line
    }
  }
}

const ConfigKey* find_key(const std::vector<ConfigKey>& keys, std::string_view name) {
  for (const ConfigKey& k : keys) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

// For example, key "x" with words {"p", "q"} gives " Valid values of x: p, q".
std::string valid_words_line(std::string_view key, std::initializer_list<std::string_view> words) {
  std::string line = " Valid values of " + std::string(key) + ":";
  const char* separator = " ";
  for (std::string_view w : words) {
    line += separator;
    line += w;
    separator = ", ";
  }
  return line;
}

void missing_key(const ConfigFile& file, std::string_view key) {
  throw Fatal(" Error: key " + std::string(key) + " is not set in " + file.path);
}

// Only keys that were set are checked, and only their Real targets. Other kinds pass unchecked.
void require_finite_keys(const ConfigFile& file, const std::vector<ConfigKey>& keys) {
  for (const ConfigKey& key : keys) {
    if (key.set_at == 0) continue;
    for (const fortran::Target& t : key.values) {
      if (t.kind == fortran::Target::Kind::Real && !std::isfinite(*static_cast<const double*>(t.p))) {
        throw Fatal(" Error: key " + key.name + " of " + file.path + " (line " +
                    std::to_string(key.set_at) + ") is not a finite number");
      }
    }
  }
}

// Expects the key's first value to point at a double. A missing key throws in missing_key before
// that value is touched. A NaN fails the isfinite test and is reported like a value of 0 or below.
void require_positive_key(const ConfigFile& file, const std::vector<ConfigKey>& keys,
                          std::string_view name, std::string_view meaning) {
  const ConfigKey* key = find_key(keys, name);
  if (key == nullptr || key->set_at == 0) missing_key(file, name);
  const fortran::Target& t = key->values.at(0);
  const double v = *static_cast<const double*>(t.p);
  if (std::isfinite(v) && v > 0.0) return;
  std::ostringstream value;
  value << v;
  throw Fatal(" Error: key " + std::string(name) + " of " + file.path + " must be a number above 0 (" +
              std::string(meaning) + "); it is " + value.str());
}

}  // namespace quask::transport
