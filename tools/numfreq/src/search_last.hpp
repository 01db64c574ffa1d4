// Last-occurrence searches in an open text file (a log repeats its blocks
// once per step; the last copy describes the final state), and blank
// removal. Both searches rewind the stream first; on success line holds the
// last matching line and the stream stands just after it.
#pragma once

#include <istream>
#include <string>
#include <string_view>

namespace quask::numfreq {

// Columns i..j (from 1) of a line equal word, blank-padded. No match: false
// with the stream at its end and line holding the last line of the file.
bool search_word_last(std::istream& in, int i, int j, std::string_view word, std::string& line);

// The word without blanks occurs in the line without blanks (case counts).
// No match: false with the stream at its beginning and line holding the
// last line of the file without its blanks.
bool search_word_last_del_space(std::istream& in, std::string_view word, std::string& line);

// Removes every blank (the space character only) of a, in place.
void del_space(std::string& a);

}  // namespace quask::numfreq
