// Text routines of the common library: marker searches in open text files
// and fixed-length text helpers. Texts are std::string; a trailing blank is
// insignificant wherever the routine says "trimmed".
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quask {

// Helpers used throughout: trailing/leading blank removal (blank = ' ').
std::string trim(std::string_view s);       // no trailing blanks
std::string adjustl(std::string_view s);    // no leading blanks
std::string trim_both(std::string_view s);  // neither

// The text as a fixed-length text variable of w characters holds it: its
// first w characters, blank-padded to w.
std::string fixed_length(std::string_view s, std::size_t w);

// Forward search from the current position for the first line whose
// columns i..j (1-based, blank-padded comparison) equal word. On success
// line holds that line and the stream stands after it; at the end of the
// file returns false and line keeps the last line read.
bool search_word(std::istream& in, int i, int j, std::string_view word, std::string& line);
// Forward search for the first line that contains word (full length).
bool search_word_free(std::istream& in, std::string_view word, std::string& line);

// One line of n copies of s, then a newline.
void write_n_char(std::ostream& os, std::string_view s, int n);

// Number of blank-separated words of the trimmed text (0 for blank).
int number_of_words(std::string_view words);

// Removes every occurrence of the character c from a; the rest closes up to
// the left and the end is filled with blanks, so a keeps its length.
void del_char(std::string& a, char c);

// Repeated replacement of the first occurrence of pattern (see the library
// documentation); returns info (0, the last position, or -1).
int str_replace(std::string_view pattern, std::string_view replacement, std::string_view input,
                std::string& output);

namespace string {
std::string strlowcase(std::string_view s);
std::string strupcase(std::string_view s);
std::string strupcasefirst(std::string_view s);
std::string last_word(std::string_view s);
int number_of_words(std::string_view words);
int number_of_chars(std::string_view words, std::string_view a);
// Integer list text ("1,3-5 8") expansion; a bad item throws quask::Fatal.
std::vector<int> get_list_elements(std::string_view c);
int get_list_number(std::string_view c);
}  // namespace string

namespace string_utility {
std::string strlowcase(std::string_view s);
std::string strupcase(std::string_view s);
}  // namespace string_utility

}  // namespace quask
