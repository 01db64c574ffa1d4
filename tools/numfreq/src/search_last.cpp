// Last-occurrence keyword searches.
#include "search_last.hpp"

#include "quask/strings.hpp"

namespace quask::numfreq {

namespace {

void rewind(std::istream& in) {
  // Clearing first is needed because an earlier read may have stopped at end of file and set the
  // fail state, which would make seekg fail.
  in.clear();
  in.seekg(0);
}

bool next_line(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  // Removes the carriage return of a CRLF line, so a match is not affected by it.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

// The first pass counts the matches. After rewinding, the search is repeated that many times, so
// the stream stops just after the last match.
bool search_word_last(std::istream& in, int i, int j, std::string_view word, std::string& line) {
  rewind(in);
  long n = 0;
  while (search_word(in, i, j, word, line)) ++n;
  if (n == 0) return false;
  rewind(in);
  for (long k = 0; k < n; ++k) {
    if (!search_word(in, i, j, word, line)) return false;
  }
  return true;
}

void del_space(std::string& a) {
  std::string out;
  out.reserve(a.size());
  for (char c : a) {
    if (c != ' ') out += c;
  }
  a = out;
}

bool search_word_last_del_space(std::istream& in, std::string_view word, std::string& line) {
  rewind(in);
  std::string key(word);
  del_space(key);
  auto matches = [&](const std::string& l) {
    std::string packed = l;
    del_space(packed);
    return packed.find(key) != std::string::npos;
  };
  long n = 0;
  std::string buffer, last;
  while (next_line(in, buffer)) {
    last = buffer;
    if (matches(buffer)) ++n;
  }
  // The stored line is the file's last line with its blanks removed, which is what the caller gets
  // when nothing matches.
  del_space(last);
  line = last;
  rewind(in);
  if (n == 0) return false;
  long k = 0;
  while (next_line(in, buffer)) {
    // k is increased only for lines that match, and the n-th matching line is the last one counted
    // in the first pass.
    if (matches(buffer) && ++k == n) {
      line = buffer;
      return true;
    }
  }
  return false;
}

}  // namespace quask::numfreq
