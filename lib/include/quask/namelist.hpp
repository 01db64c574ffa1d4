// Typed key = value groups (Fortran namelist input): a family declares its
// keys once in a KeyTable and the reader assigns "&group key = value ... /"
// text to them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quask::fortran {

// One key of a group. Text keys have a fixed length: a longer value is an
// error (never cut silently). Array keys hold `count` elements.
struct KeyDef {
  enum class Type { Int32, Int64, Real, Logical, Text };
  std::string name;  // matched without regard to case
  Type type;
  void* p;            // int*, std::int64_t*, double*, bool* or std::string*
  int count = 1;      // number of array elements at p
  int length = 80;    // declared length of a text key
};

class KeyTable {
 public:
  KeyTable& add(std::string name, int& v);
  KeyTable& add(std::string name, std::int64_t& v);
  KeyTable& add(std::string name, double& v);
  KeyTable& add(std::string name, bool& v);
  KeyTable& add(std::string name, std::string& v, int length = 80);
  KeyTable& add_array(std::string name, double* v, int count);
  KeyTable& add_array(std::string name, int* v, int count);

  const KeyDef* find(std::string_view name) const;  // case-insensitive
  const std::vector<KeyDef>& keys() const { return keys_; }

 private:
  std::vector<KeyDef> keys_;
};

// A namelist read that failed: unknown key, unparsable value, bad subscript.
struct NamelistError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the first group "&<group> ... /" of the text (group name matched
// without regard to case) and assigns every item in order; a later
// assignment of the same key wins. Values: integers, reals (list-directed
// forms), logicals (.t./.f./T/F forms), quoted texts, comma lists filling
// an array from its first element (or from a subscript: dmin(2) = 0.2),
// repeat counts, null values. A text value must be quoted; it is stored
// without blank padding. Throws NamelistError naming the key and the cause.
void read_namelist(std::string_view text, std::string_view group, const KeyTable& table);

// Assigns one value text to one key as the namelist reader would
// ("name" may carry a subscript, e.g. "dmin(2)"). Throws NamelistError.
void assign_key(const KeyTable& table, std::string_view name, std::string_view value);

}  // namespace quask::fortran
