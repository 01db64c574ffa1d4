// The transport programs' settings file `config.txt`: one setting per line,
// a key followed by its values. Every program declares the keys it reads in
// a table (name, how a line matches it, the targets of its values, an
// optional action after the values are read) and hands the table to
// read_config; nobody parses the file by hand.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "quask/list_read.hpp"

namespace quask::transport {

// Lower-cases A..Z in place from the first character to the last non-blank
// one; everything else, trailing blanks included, stays.
void lowercase(std::string& text);

// How a line is matched to a key, on its lower-cased copy:
//   Prefix: the line, leading blanks kept, begins with the key in column 1
//           (so "mol_limits" sets mol_limit, "  lat_cutoff" sets nothing);
//   Word:   the first free-format item of the line equals the key.
enum class Match { Prefix, Word };

// Which text the values are read from: the line as typed (every program but
// one) or its lower-cased copy.
enum class ValueText { AsTyped, Lowered };

// One line of the file as a reader sees it.
struct ConfigLine {
  int number = 0;          // 1-based line number in the file
  std::string typed;       // the line as typed, trailing blanks and CR removed
  std::string lower;       // `typed` after lowercase
  std::string first_word;  // first free-format item of `lower` (blank: none)
  std::string key_typed;   // first free-format item of `typed` (the key as typed)
};

// One key of a program's table.
struct ConfigKey {
  std::string name;                        // lower case, as in the key table
  Match match = Match::Prefix;
  std::vector<fortran::Target> values;     // read in order after the key item
  // Called after the values of a matching line are read (echo lines,
  // validation; may throw Fatal to stop the run at that line).
  std::function<void(const ConfigLine&)> after_read;
  // Line number of the last line that set this key (0: never set).
  int set_at = 0;
};

// The lines of one `config.txt`.
struct ConfigFile {
  std::string path;
  int line_length = 100;  // the program's line buffer (100 or 200 characters)
  std::vector<ConfigLine> lines;
};

// Reads `path` into its lines. Returns false when the file cannot be opened
// as a regular file (the caller prints its own message). A file that holds
// bytes that are not text lines (a NUL) is refused with a Fatal.
bool load_config(const std::string& path, int line_length, ConfigFile& out);

// Whether `line` matches `key` under `match`.
bool key_matches(const ConfigLine& line, std::string_view key, Match match);

// Runs the key table over the lines in file order: for each line, the first
// key that matches has its values read free-format from the line (after the
// key item) and its after_read called; a later line overrides an earlier
// one. A line longer than the program's line length that sets a key, a
// value that cannot be read, or a line that ends before all values of its
// key are read stops the program with a Fatal naming the file, the line and
// the key (exit status 1).
void read_config(const ConfigFile& file, std::vector<ConfigKey>& keys,
                 ValueText source = ValueText::AsTyped);

// Finds a key of the table by name (nullptr when absent).
const ConfigKey* find_key(const std::vector<ConfigKey>& keys, std::string_view name);

// The line that follows a refusal of a word value (ratetype, chargetype,
// queue_type) and names the accepted words:
// " Valid values of <key>: <word>, <word>, ...".
std::string valid_words_line(std::string_view key, std::initializer_list<std::string_view> words);

// A Fatal for a key that the program needs and the file does not set.
[[noreturn]] void missing_key(const ConfigFile& file, std::string_view key);

// Refuses a key set to a real value that is NaN or infinite (also one that
// overflowed, 1e400): Fatal " Error: key <key> of <file> (line <n>) is not
// a finite number". Called after read_config.
void require_finite_keys(const ConfigFile& file, const std::vector<ConfigKey>& keys);

// Refuses a key that the physics needs above 0 when it is not set, or when
// its (first, real) value is not a finite number above 0: Fatal " Error:
// key <key> of <file> must be a number above 0 (<meaning>); it is <v>".
void require_positive_key(const ConfigFile& file, const std::vector<ConfigKey>& keys,
                          std::string_view key, std::string_view meaning);

}  // namespace quask::transport
