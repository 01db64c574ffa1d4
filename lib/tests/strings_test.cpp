#include "quask/strings.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "quask/errors.hpp"

namespace quask {
namespace {

struct ColumnCase {
  const char* text;
  int i, j;
  const char* word;
  bool found;
  const char* line;  // line after the call
};

TEST(FixedLength, CutOrBlankPadded) {
  const std::tuple<const char*, std::size_t, const char*> cases[] = {
      {"vector_a", 12, "vector_a    "}, {"temperature", 4, "temp"}, {"C", 2, "C "},
      {"Cl", 2, "Cl"}, {"", 3, "   "}, {"x", 0, ""}};
  for (const auto& [text, w, expected] : cases) EXPECT_EQ(fixed_length(text, w), expected) << text;
}

TEST(SearchWord, MatchesBlankPaddedColumns) {
  const ColumnCase cases[] = {
      // a marker two columns in matches columns 3..16, one column in does not
      {"x\n BEGIN_OUTPUT_1\n  BEGIN_OUTPUT_1 tail\nz\n", 3, 16, "BEGIN_OUTPUT_1", true,
       "  BEGIN_OUTPUT_1 tail"},
      // a shorter word matches columns followed by blanks only
      {"ABCDE\nABC  x\n", 1, 5, "ABC", true, "ABC  x"},
      {"ABCDE\nABCD\n", 1, 5, "ABC", false, "ABCD"},
      // columns beyond a short line count as blanks
      {"AB\nABC\n", 1, 16, "ABC", true, "ABC"},
      // a last line without newline is still a line
      {"a\nBEGIN_BASIC_INFO", 1, 16, "BEGIN_BASIC_INFO", true, "BEGIN_BASIC_INFO"},
      // empty columns (i > j) equal only a blank word
      {"first\nsecond\n", 5, 4, "", true, "first"},
      {"first\nsecond\n", 5, 4, "x", false, "second"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    std::string line = "before";
    EXPECT_EQ(search_word(in, c.i, c.j, c.word, line), c.found) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
  }
}

TEST(SearchWord, ContinuesFromCurrentPosition) {
  std::istringstream in("M 1\nskip\nM 2\nrest\n");
  std::string line;
  ASSERT_TRUE(search_word(in, 1, 1, "M", line));
  EXPECT_EQ(line, "M 1");
  ASSERT_TRUE(search_word(in, 1, 1, "M", line));
  EXPECT_EQ(line, "M 2");
  std::getline(in, line);
  EXPECT_EQ(line, "rest");
  EXPECT_FALSE(search_word(in, 1, 1, "M", line));
}

TEST(SearchWord, ColumnBeforeFirstIsAnError) {
  std::istringstream in("abc\n");
  std::string line;
  EXPECT_THROW(search_word(in, 0, 3, "abc", line), Fatal);
}

TEST(SearchWordFree, FindsWordAnywhereAndStopsAtEnd) {
  std::istringstream in("none\n  Derivative Coupling extra\nxDerivative Couplingx\nDerivative\n");
  std::string line;
  ASSERT_TRUE(search_word_free(in, "Derivative Coupling", line));
  EXPECT_EQ(line, "  Derivative Coupling extra");
  ASSERT_TRUE(search_word_free(in, "Derivative Coupling", line));
  EXPECT_EQ(line, "xDerivative Couplingx");
  // called again after the last hit: false at the end, line is the last read
  EXPECT_FALSE(search_word_free(in, "Derivative Coupling", line));
  EXPECT_EQ(line, "Derivative");
  EXPECT_FALSE(search_word_free(in, "Derivative Coupling", line));
}

TEST(SearchWordFree, TrailingBlanksOfWordCount) {
  std::istringstream in("MOLECULEX\nMOLECULE X\nMOLECULE\nMOLECULES\n");
  std::string line;
  ASSERT_TRUE(search_word_free(in, "MOLECULE ", line));
  EXPECT_EQ(line, "MOLECULE X");
  // a line is blank-padded: the word with its blank also ends a line
  ASSERT_TRUE(search_word_free(in, "MOLECULE ", line));
  EXPECT_EQ(line, "MOLECULE");
  EXPECT_FALSE(search_word_free(in, "MOLECULE ", line));
  EXPECT_EQ(line, "MOLECULES");
}

TEST(WriteNChar, RepeatsTextWithItsBlanks) {
  std::ostringstream os;
  write_n_char(os, "-", 100);
  write_n_char(os, "ab ", 2);
  EXPECT_EQ(os.str(), std::string(100, '-') + "\nab ab \n");
}

TEST(Strings, TrimAndCase) {
  EXPECT_EQ(trim("  a b  "), "  a b");
  EXPECT_EQ(adjustl("  a b  "), "a b  ");
  EXPECT_EQ(trim_both("  a b  "), "a b");
  EXPECT_EQ(trim_both("   "), "");
  EXPECT_EQ(string::strlowcase("DO_Spec_TVCF_FT 9 \xc3\x84"), "do_spec_tvcf_ft 9 \xc3\x84");
  EXPECT_EQ(string_utility::strlowcase("CM-1"), "cm-1");
  EXPECT_EQ(string::strupcase("cm-1 eV"), "CM-1 EV");
  EXPECT_EQ(string_utility::strupcase("fs"), "FS");
  EXPECT_EQ(string::strupcasefirst("abc"), "Abc");
  EXPECT_EQ(string::strupcasefirst("1bc"), "1bc");
}

TEST(Strings, WordsAndLastWord) {
  EXPECT_EQ(number_of_words("a  b,c"), 2);
  EXPECT_EQ(number_of_words("   "), 0);
  EXPECT_EQ(string::number_of_words(" a\tb c "), 2);  // a tab belongs to a word
  EXPECT_EQ(string::last_word("  alpha beta  "), "beta");
  EXPECT_EQ(string::last_word("one"), "one");
  EXPECT_EQ(string::last_word("   "), "");
}

TEST(Strings, NumberOfChars) {
  EXPECT_EQ(string::number_of_chars("abab", "ab"), 2);
  EXPECT_EQ(string::number_of_chars("aaaa a", "aa"), 2);  // non-overlapping
  EXPECT_EQ(string::number_of_chars("ab  ", "b "), 1);    // may reach into the blanks
  EXPECT_EQ(string::number_of_chars("   ", " "), 0);
  EXPECT_EQ(string::number_of_chars("a", "ab"), 0);
}

TEST(StrReplace, CasesOfTheContract) {
  struct Case {
    const char* pattern;
    const char* replacement;
    const char* input;
    const char* output;
    int info;
  };
  const Case cases[] = {
      {",", " ", "1,2,3", "1 2 3", 0},
      {",", " ", "1,2,", "1 2 ", 4},  // the last comma ends the trimmed text
      {"ab", "a", "aabb", "aa", 2},   // every search starts again at the first character
      {"xy", "Z", "axyb  ", "aZb", 0},
      {"a", "aa", "a b a", "aa b aa", 6},  // replacement holding the pattern ends
      // the text keeps its length: "x " is found again after the shortening
      {"x ", "y", "x x  ", "yy", 2},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(str_replace(c.pattern, c.replacement, c.input, out), c.info) << c.input;
    EXPECT_EQ(out, c.output) << c.input;
  }
  std::string untouched = "keep";
  EXPECT_EQ(str_replace("", " ", "1,2", untouched), -1);
  EXPECT_EQ(str_replace(",", "", "1,2", untouched), -1);
  EXPECT_EQ(str_replace(",", " ", "   ", untouched), -1);
  EXPECT_EQ(untouched, "keep");
}

TEST(IntegerList, ExpandsItemsAndRanges) {
  EXPECT_EQ(string::get_list_elements("1,3-5 8"), (std::vector<int>{1, 3, 4, 5, 8}));
  EXPECT_EQ(string::get_list_number("1,3-5 8"), 5);
  EXPECT_EQ(string::get_list_elements("5-3,2"), (std::vector<int>{2}));
  EXPECT_EQ(string::get_list_number("5-3"), 0);
  EXPECT_EQ(string::get_list_number("  "), 0);
  for (const char* bad : {"2,x", "-3", "1-", "1-3-5", "2.0", "1-a"}) {
    EXPECT_THROW(string::get_list_number(bad), Fatal) << bad;
    EXPECT_THROW(string::get_list_elements(bad), Fatal) << bad;
  }
}

}  // namespace
}  // namespace quask

TEST(DelChar, RemovesEveryOccurrenceAndKeepsTheLength) {
  std::string a = "  1.5E+012 1/s  2/3 ";
  quask::del_char(a, '/');
  EXPECT_EQ(a, "  1.5E+012 1s  23   ");
  std::string empty;
  quask::del_char(empty, '/');
  EXPECT_EQ(empty, "");
}
