// Every key of `config.txt` that some program of the transport road reads:
// the union of the programs' own key tables (each program keeps its table
// beside its reader). ct-setup checks the file against it, so a mistyped
// key is named instead of silently ignored.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "quask/transport/config.hpp"

namespace quask::transport {

struct KnownConfigKey {
  std::string_view name;     // lower case, as in the programs' tables
  bool by_prefix;            // some program matches it as a prefix of the line
  bool by_word;              // some program matches it as the line's first word
  std::string_view read_by;  // the programs that read it, blank separated
};

// The union, in the order of the key table of the transport road.
const std::vector<KnownConfigKey>& all_config_keys();

// The key of the union named `word` (lower case), or nullptr.
const KnownConfigKey* find_known_key(std::string_view word);

// Prints on `err`, once per line, a warning naming each line of `file`
// whose first word is no key of the union; when a program that matches
// keys by their first letters would still take the line for one of its
// keys, the warning says which. Blank lines and comment lines (first
// non-blank character "#" or "!") are passed over. Returns the number of
// lines warned about.
int warn_unknown_keys(const ConfigFile& file, std::ostream& err);

}  // namespace quask::transport
