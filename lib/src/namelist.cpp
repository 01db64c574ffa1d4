// Key = value groups in the manner of Fortran namelist input.
#include "quask/namelist.hpp"

#include <cctype>
#include <climits>

#include "list_value.hpp"
#include "quask/list_read.hpp"

namespace quask::fortran {

namespace {

// Newlines count as blanks, so a group, its names and its values may run over several lines.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// A name begins with a letter and goes on with letters, digits or underscores; the cast to
// unsigned char keeps bytes above 127 from reaching the <cctype> functions as negative values.
bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// One value item: text holds its characters with the quotes removed, quoted records whether it was
// in quotes, null marks an empty item that leaves its target unchanged, and repeat is the r of
// "r*value".
struct Value {
  std::string text;
  bool quoted = false;
  bool null = false;
  long repeat = 1;
};

// Scans names, subscripts and values of a group's text.
class Scanner {
 public:
  // Only a view and a position are kept, so the text must outlive the scanner; copying one is
  // cheap, which assignment_follows relies on to look ahead.
  explicit Scanner(std::string_view s, std::size_t pos = 0) : s_(s), pos_(pos) {}

  bool eof() const { return pos_ >= s_.size(); }
  // No bounds check here; callers test eof() first.
  char cur() const { return s_[pos_]; }
  std::size_t pos() const { return pos_; }

  void skip_space() {
    while (!eof() && is_space(cur())) ++pos_;
  }
  void skip_space_commas() {
    while (!eof() && (is_space(cur()) || cur() == ',')) ++pos_;
  }
  // A "!" where a name or a value could begin starts a comment that runs to
  // the end of its line.
  bool skip_comment() {
    // The newline itself is left for the caller's next skip_space; returning true tells the caller
    // to look again.
    if (eof() || cur() != '!') return false;
    while (!eof() && cur() != '\n') ++pos_;
    return true;
  }

  // A name and its optional subscript; false when the text here is not one.
  bool name(std::string& name, long& subscript, bool& has_subscript) {
    skip_space();
    if (eof() || !name_start(cur())) return false;
    const std::size_t b = pos_;
    while (!eof() && name_char(cur())) ++pos_;
    name.assign(s_.substr(b, pos_ - b));
    subscript = 0;
    has_subscript = false;
    skip_space();
    if (!eof() && cur() == '(') {
      has_subscript = true;
      ++pos_;
      skip_space();
      const std::size_t d = pos_;
      // Only an optional sign and digits are taken; that span goes to parse_int, and a refusal or
      // a value beyond half the range of long throws.
      if (!eof() && (cur() == '+' || cur() == '-')) ++pos_;
      while (!eof() && std::isdigit(static_cast<unsigned char>(cur()))) ++pos_;
      std::int64_t v = 0;
      if (!parse_int(s_.substr(d, pos_ - d), v) || v < LONG_MIN / 2 || v > LONG_MAX / 2) {
        throw NamelistError("bad subscript of key " + name);
      }
      subscript = static_cast<long>(v);
      skip_space();
      // Anything else before the ")", as in "x(2 3)", throws.
      if (eof() || cur() != ')') throw NamelistError("bad subscript of key " + name);
      ++pos_;
    }
    return true;
  }

  // Whether a "name [ (..) ] =" begins here (the next assignment).
  bool assignment_follows() const {
    // The look-ahead runs on a copy, so this scanner's position does not move.
    Scanner probe(s_, pos_);
    std::string n;
    long sub = 0;
    bool has = false;
    try {
      if (!probe.name(n, sub, has)) return false;
    } catch (const NamelistError&) {
      // A malformed subscript here means "not an assignment", so the text is left to be read as a
      // value.
      return false;
    }
    probe.skip_space();
    // Without "=" a word such as "T" or "inf" is a value; in "flag = T, count = 3" the scan at "T"
    // finds "," and keeps reading values, while at "count" it finds "=" and stops.
    return !probe.eof() && probe.cur() == '=';
  }

  // The values of one assignment, up to the next assignment or the "/".
  std::vector<Value> values(const std::string& key) {
    std::vector<Value> out;
    // after_value records whether a value came since the last comma, so a comma with none before
    // it is a null item: "1,,3" gives 1, null, 3 and ",2" gives null, 2, while a trailing comma as
    // in "1, /" adds nothing.
    bool after_value = false;
    for (;;) {
      skip_space();
      if (skip_comment()) continue;
      if (eof() || cur() == '/') break;
      if (cur() == ',') {
        ++pos_;
        if (!after_value) {
          Value v;
          v.null = true;
          out.push_back(v);
        }
        after_value = false;
        continue;
      }
      // A name followed by "=" ends this key's values; the caller then reads that assignment.
      if (name_start(cur()) && assignment_follows()) break;
      Value v;
      // A repeat count "r*".
      std::size_t q = pos_;
      while (q < s_.size() && std::isdigit(static_cast<unsigned char>(s_[q]))) ++q;
      // Digits directly followed by "*" form a repeat count; the loop caps it at 1000000000 so
      // long cannot overflow, and "2*5" gives repeat 2 with text "5".
      if (q > pos_ && q < s_.size() && s_[q] == '*') {
        long r = 0;
        for (std::size_t i = pos_; i < q; ++i) r = std::min(r * 10 + (s_[i] - '0'), 1000000000L);
        if (r == 0) throw NamelistError("zero repeat count for key " + key);
        v.repeat = r;
        pos_ = q + 1;
        // "3*" followed by a blank, comma, "/" or the end stands for three nulls; after_value is
        // set so that a following comma does not add a fourth.
        if (eof() || is_space(cur()) || cur() == ',' || cur() == '/') {
          v.null = true;
          out.push_back(v);
          after_value = true;
          continue;
        }
      }
      // Quoted text runs to the matching quote and may hold blanks, commas, "/" and newlines; a
      // doubled quote stands for one, so 'it''s' gives it's.
      if (cur() == '\'' || cur() == '"') {
        const char quote = cur();
        ++pos_;
        for (;;) {
          if (eof()) throw NamelistError("unterminated text for key " + key);
          const char c = cur();
          ++pos_;
          if (c == quote) {
            if (!eof() && cur() == quote) {
              v.text.push_back(quote);
              ++pos_;
              continue;
            }
            break;
          }
          v.text.push_back(c);
        }
        v.quoted = true;
      } else {
        // Unquoted text ends at a blank, comma or "/"; a "!" inside it, as in "1!x", stays part of
        // the text.
        const std::size_t b = pos_;
        while (!eof() && !is_space(cur()) && cur() != ',' && cur() != '/') ++pos_;
        v.text.assign(s_.substr(b, pos_ - b));
      }
      out.push_back(v);
      after_value = true;
    }
    return out;
  }

 private:
  std::string_view s_;
  std::size_t pos_;
};

const char* type_word(KeyDef::Type t) {
  switch (t) {
    case KeyDef::Type::Int32:
    case KeyDef::Type::Int64:
      return "an integer";
    case KeyDef::Type::Real:
      return "a real number";
    case KeyDef::Type::Logical:
      return "a logical value";
    case KeyDef::Type::Text:
      return "a text";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

// Writes element index of the array behind key.p, cast to the key's type; the caller has already
// checked index against key.count.
void assign_one(const KeyDef& key, int index, const Value& v) {
  const auto bad = [&] {
    // The message shows the value in single quotes if it was quoted and in double quotes if not.
    return NamelistError("the value " + std::string(v.quoted ? "'" : "\"") + v.text +
                         (v.quoted ? "'" : "\"") + " of key " + key.name + " is not " +
                         type_word(key.type));
  };
  if (key.type == KeyDef::Type::Text) {
    if (!v.quoted) {
      throw NamelistError("the text value " + v.text + " of key " + key.name +
                          " must be in quotes");
    }
    // A text longer than the key's length is refused rather than cut; with length 8, 'abcdefghi'
    // throws.
    if (v.text.size() > static_cast<std::size_t>(key.length)) {
      throw NamelistError("the text of key " + key.name + " is longer than its " +
                          std::to_string(key.length) + " characters");
    }
    static_cast<std::string*>(key.p)[index] = v.text;
    return;
  }
  // Only text keys take quoted values, so '3' for an integer key throws.
  if (v.quoted) throw bad();
  switch (key.type) {
    case KeyDef::Type::Int32: {
      std::int64_t x;
      // The value is parsed as 64 bits and then range-checked, so 3000000000 is refused for a
      // 32-bit key instead of wrapping.
      if (!parse_int(v.text, x) || x < INT32_MIN || x > INT32_MAX) throw bad();
      static_cast<int*>(key.p)[index] = static_cast<int>(x);
      break;
    }
    case KeyDef::Type::Int64: {
      std::int64_t x;
      if (!parse_int(v.text, x)) throw bad();
      static_cast<std::int64_t*>(key.p)[index] = x;
      break;
    }
    case KeyDef::Type::Real: {
      double x;
      if (!parse_real(v.text, x)) throw bad();
      static_cast<double*>(key.p)[index] = x;
      break;
    }
    case KeyDef::Type::Logical: {
      bool x;
      if (!detail::parse_logical(v.text, x)) throw bad();
      static_cast<bool*>(key.p)[index] = x;
      break;
    }
    // Text keys were handled above.
    default:
      break;
  }
}

// Values are stored from the subscript on, repeats expanded and nulls skipped without a write;
// with count 5, "a(4) = 1, 2" fills elements 4 and 5, while "a(4) = 3*0" throws at the third. An
// empty value list writes nothing.
void assign(const KeyTable& table, const std::string& name, bool has_subscript, long subscript,
            const std::vector<Value>& values) {
  const KeyDef* key = table.find(name);
  if (key == nullptr) throw NamelistError("unknown key " + name);
  long index = 0;
  if (has_subscript) {
    if (key->count == 1) throw NamelistError("key " + key->name + " takes no subscript");
    // Subscripts are 1-based: element 1 is index 0.
    if (subscript < 1 || subscript > key->count) {
      throw NamelistError("subscript of key " + key->name + " out of range 1.." +
                          std::to_string(key->count));
    }
    index = subscript - 1;
  }
  for (const Value& v : values) {
    for (long r = 0; r < v.repeat; ++r) {
      if (index >= key->count) {
        throw NamelistError(key->count == 1 ? "more than one value for key " + key->name
                                            : "more than " + std::to_string(key->count) +
                                                  " values for key " + key->name);
      }
      if (!v.null) assign_one(*key, static_cast<int>(index), v);
      ++index;
    }
  }
}

KeyDef make_key(std::string name, KeyDef::Type type, void* p, int count, int length) {
  KeyDef k;
  k.name = std::move(name);
  k.type = type;
  k.p = p;
  k.count = count;
  k.length = length;
  return k;
}

}  // namespace

// Each add stores the address of the caller's variable, which read_namelist and assign_key later
// write through, so the variable must outlive the table's use; each add returns the table for
// chaining.
KeyTable& KeyTable::add(std::string name, int& v) {
  keys_.push_back(make_key(std::move(name), KeyDef::Type::Int32, &v, 1, 0));
  return *this;
}
KeyTable& KeyTable::add(std::string name, std::int64_t& v) {
  keys_.push_back(make_key(std::move(name), KeyDef::Type::Int64, &v, 1, 0));
  return *this;
}
KeyTable& KeyTable::add(std::string name, double& v) {
  keys_.push_back(make_key(std::move(name), KeyDef::Type::Real, &v, 1, 0));
  return *this;
}
KeyTable& KeyTable::add(std::string name, bool& v) {
  keys_.push_back(make_key(std::move(name), KeyDef::Type::Logical, &v, 1, 0));
  return *this;
}
KeyTable& KeyTable::add(std::string name, std::string& v, int length) {
  keys_.push_back(make_key(std::move(name), KeyDef::Type::Text, &v, 1, length));
  return *this;
}
// The key covers count elements starting at v.
KeyTable& KeyTable::add_array(std::string name, double* v, int count) {
  keys_.push_back(make_key(std::move(name), KeyDef::Type::Real, v, count, 0));
  return *this;
}
KeyTable& KeyTable::add_array(std::string name, int* v, int count) {
  keys_.push_back(make_key(std::move(name), KeyDef::Type::Int32, v, count, 0));
  return *this;
}

// Linear and case-insensitive; for duplicate names the first one added wins.
const KeyDef* KeyTable::find(std::string_view name) const {
  for (const KeyDef& k : keys_) {
    if (detail::iequal(k.name, name)) return &k;
  }
  return nullptr;
}

void read_namelist(std::string_view text, std::string_view group, const KeyTable& table) {
  // The group's start: "&name" followed by a blank, a "/" or the end.
  std::size_t start = std::string_view::npos;
  // Every "&" in the text is tried in turn; the character after the group name must not be a name
  // character, so group "run" matches "&RUN /" but not "&runs".
  for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
    const std::size_t e = at + 1 + group.size();
    if (e <= text.size() && detail::iequal(text.substr(at + 1, group.size()), group) &&
        (e == text.size() || !name_char(text[e]))) {
      start = e;
      break;
    }
  }
  if (start == std::string_view::npos) {
    throw NamelistError("group &" + std::string(group) + " not found");
  }
  Scanner sc(text, start);
  // Keys are assigned as they are read, so an error leaves the keys before it already changed;
  // keys not mentioned keep their values, and text after the closing "/" is never read.
  for (;;) {
    sc.skip_space_commas();
    if (sc.skip_comment()) continue;
    if (sc.eof()) throw NamelistError("group &" + std::string(group) + " has no closing '/'");
    if (sc.cur() == '/') return;
    std::string name;
    long subscript = 0;
    bool has_subscript = false;
    if (!sc.name(name, subscript, has_subscript)) {
      // The message shows at most the next 20 characters.
      throw NamelistError("a key name was expected in group &" + std::string(group) + " at \"" +
                          std::string(text.substr(sc.pos(), 20)) + "\"");
    }
    sc.skip_space();
    if (sc.eof() || sc.cur() != '=') throw NamelistError("'=' expected after key " + name);
    // A fresh scanner starting just past "=" moves the position forward by one; values stops at
    // the next assignment or the "/", which the loop then handles.
    sc = Scanner(text, sc.pos() + 1);
    const std::vector<Value> values = sc.values(name);
    assign(table, name, has_subscript, subscript, values);
  }
}

// The same rules as a group line applied to one key, as in assign_key(t, "a(2)", "3*1.0"); the
// name may carry nothing beyond its subscript.
void assign_key(const KeyTable& table, std::string_view name, std::string_view value) {
  Scanner ns(name);
  std::string key;
  long subscript = 0;
  bool has_subscript = false;
  if (!ns.name(key, subscript, has_subscript))
    throw NamelistError("bad key name \"" + std::string(name) + "\"");
  ns.skip_space();
  if (!ns.eof()) throw NamelistError("bad key name \"" + std::string(name) + "\"");
  Scanner vs(value);
  std::vector<Value> values = vs.values(key);
  vs.skip_space();
  // values stops at a "/" or at an assignment-like name, so "1 / 2" or "1, y = 2" leaves text over
  // and is refused.
  if (!vs.eof()) {
    throw NamelistError("unexpected \"" + std::string(value.substr(vs.pos())) +
                        "\" in the value of key " + key);
  }
  assign(table, key, has_subscript, subscript, values);
}

}  // namespace quask::fortran
