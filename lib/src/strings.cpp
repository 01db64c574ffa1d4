// Text routines: marker searches in open text files, word counts, case
// conversion, substring replacement and integer-list expansion.
#include "quask/strings.hpp"

#include <climits>
#include <cstdint>

#include "quask/errors.hpp"
#include "quask/list_read.hpp"

namespace quask {

std::string trim(std::string_view s) {
  const auto last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string adjustl(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string trim_both(std::string_view s) { return trim(adjustl(s)); }

std::string fixed_length(std::string_view s, std::size_t w) {
  std::string t(s.substr(0, w));
  t.resize(w, ' ');
  return t;
}

namespace {

// One line of the stream without its newline; false at the end of the file
// or on a read error. The caller's text is left alone on failure.
bool next_line(std::istream& in, std::string& buffer) {
  if (!in.good()) return false;
  std::getline(in, buffer);
  return !in.fail();
}

// Columns i..j (1-based) of line, compared with word as blank-padded texts.
bool columns_equal(const std::string& line, int i, int j, std::string_view word) {
  std::string_view cols;
  if (i <= j) {
    const auto first = static_cast<std::size_t>(i - 1);
    if (first < line.size()) {
      cols = std::string_view(line).substr(first, static_cast<std::size_t>(j - i + 1));
    }
  }
  return trim(cols) == trim(word);
}

}  // namespace

bool search_word(std::istream& in, int i, int j, std::string_view word, std::string& line) {
  if (i <= j && i < 1) {
    throw Fatal(" Error in search_word: column " + std::to_string(i) + " is outside the line");
  }
  std::string buffer;
  while (next_line(in, buffer)) {
    line = buffer;
    if (columns_equal(line, i, j, word)) return true;
  }
  return false;
}

bool search_word_free(std::istream& in, std::string_view word, std::string& line) {
  // A line is a blank-padded text: a word with trailing blanks also matches
  // at the end of a line.
  const std::string padding(word.size(), ' ');
  std::string buffer;
  while (next_line(in, buffer)) {
    line = buffer;
    if ((line + padding).find(word) != std::string::npos) return true;
  }
  return false;
}

void write_n_char(std::ostream& os, std::string_view s, int n) {
  std::string out;
  if (n > 0) out.reserve(s.size() * static_cast<std::size_t>(n) + 1);
  for (int k = 0; k < n; ++k) out += s;
  out += '\n';
  os << out;
}

int number_of_words(std::string_view words) {
  int count = 0;
  bool in_word = false;
  for (char c : words) {
    const bool blank = c == ' ';
    if (!blank && !in_word) ++count;
    in_word = !blank;
  }
  return count;
}

int str_replace(std::string_view pattern, std::string_view replacement, std::string_view input,
                std::string& output) {
  if (pattern.empty() || replacement.empty() || trim(input).empty()) return -1;
  output = std::string(input);
  // A replacement that holds the pattern would be found again without end
  // when every search starts from the first character; then each occurrence
  // is replaced once, left to right, and the search resumes behind it.
  const bool restart = replacement.find(pattern) == std::string_view::npos;
  std::size_t from = 0;
  for (;;) {
    const std::size_t length = trim(output).size();
    // The output is a text of the input's length: a pattern that ends in
    // blanks may also be found in the blanks after a shortened text.
    std::string padded = output;
    if (padded.size() < input.size()) padded.resize(input.size(), ' ');
    const std::size_t p = padded.find(pattern, from);
    if (p == std::string::npos) return 0;
    const int info = static_cast<int>(p + 1);
    if (p + 1 + pattern.size() <= length) {
      output = output.substr(0, p) + std::string(replacement) +
               output.substr(p + pattern.size(), length - p - pattern.size());
      from = restart ? 0 : p + replacement.size();
    } else {
      output = padded.substr(0, p) + std::string(replacement);
      return info;
    }
  }
}

namespace {

std::string map_case(std::string_view s, char from_a, char from_z, int shift) {
  std::string out(s);
  for (char& c : out) {
    if (c >= from_a && c <= from_z) c = static_cast<char>(c + shift);
  }
  return out;
}

}  // namespace

namespace string {

std::string strlowcase(std::string_view s) { return map_case(s, 'A', 'Z', 'a' - 'A'); }
std::string strupcase(std::string_view s) { return map_case(s, 'a', 'z', 'A' - 'a'); }

std::string strupcasefirst(std::string_view s) {
  std::string out(s);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::string last_word(std::string_view s) {
  const std::string t = trim_both(s);
  const auto blank = t.find_last_of(' ');
  return blank == std::string::npos ? t : t.substr(blank + 1);
}

int number_of_words(std::string_view words) { return quask::number_of_words(words); }

int number_of_chars(std::string_view words, std::string_view a) {
  const std::size_t length = trim(words).size();
  if (length == 0 || a.empty() || length < a.size()) return 0;
  int count = 0;
  std::size_t from = 0;
  for (;;) {
    const std::size_t p = words.find(a, from);
    if (p == std::string_view::npos || p >= length) return count;
    ++count;
    from = p + a.size();
  }
}

namespace {

int parse_list_int(std::string_view item, std::string_view list) {
  std::int64_t v = 0;
  if (!fortran::parse_int(item, v) || v < INT_MIN || v > INT_MAX) {
    throw Fatal(" Error: bad item \"" + std::string(item) + "\" in the integer list \"" +
                trim(list) + "\"");
  }
  return static_cast<int>(v);
}

// Calls take(first, last) for every item of the list (a single integer is
// the range first..first).
template <class Take>
void for_each_range(std::string_view c, Take take) {
  std::string text;
  if (str_replace(",", " ", c, text) == -1) text = std::string(c);
  std::size_t pos = 0;
  while ((pos = text.find_first_not_of(' ', pos)) != std::string::npos) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view item = std::string_view(text).substr(pos, end - pos);
    const auto dash = item.find('-');
    if (dash == std::string_view::npos) {
      const int v = parse_list_int(item, c);
      take(v, v);
    } else {
      // i1-i2: exactly two integers around one "-".
      const std::string_view a = item.substr(0, dash);
      const std::string_view b = item.substr(dash + 1);
      if (a.empty() || b.empty() || b.find('-') != std::string_view::npos) {
        parse_list_int(item, c);  // throws with the item named
      }
      take(parse_list_int(a, c), parse_list_int(b, c));
    }
    pos = end;
  }
}

}  // namespace

std::vector<int> get_list_elements(std::string_view c) {
  get_list_number(c);  // checks the whole list and the count first
  std::vector<int> idx;
  for_each_range(c, [&](int first, int last) {
    for (std::int64_t v = first; v <= last; ++v) idx.push_back(static_cast<int>(v));
  });
  return idx;
}

int get_list_number(std::string_view c) {
  std::int64_t n = 0;
  for_each_range(c, [&](int first, int last) {
    if (last >= first) n += static_cast<std::int64_t>(last) - first + 1;
    if (n > INT_MAX) throw Fatal(" Error: the integer list \"" + trim(c) + "\" is too long");
  });
  return static_cast<int>(n);
}

}  // namespace string

namespace string_utility {
std::string strlowcase(std::string_view s) { return string::strlowcase(s); }
std::string strupcase(std::string_view s) { return string::strupcase(s); }
}  // namespace string_utility

}  // namespace quask
