// List-directed input with Fortran record semantics: values separated by
// blanks, commas or record ends, null values, repeat counts, quoted texts
// and a slash that ends the read early.
#include "quask/list_read.hpp"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "list_value.hpp"

namespace quask::fortran {

namespace {

// Only space and tab count as blanks; other whitespace stays part of a value.
bool is_blank(char c) { return c == ' ' || c == '\t'; }
// gfortran takes a semicolon for a comma, also with decimal points.
bool is_comma(char c) { return c == ',' || c == ';'; }
// Characters that end an unquoted value: a blank, either comma form, or the slash that ends the
// read.
bool ends_word(char c) { return is_blank(c) || is_comma(c) || c == '/'; }

// Records of a read: from a stream or from one text.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Fills line with the next record without its newline and returns false when no record is left.
  virtual bool next(std::string& line) = 0;
};

class StreamSource : public RecordSource {
 public:
  // Counts each record it delivers in the caller's counter, so ListReader keeps one running record
  // number across reads for its error messages.
  StreamSource(std::istream& in, long& count) : in_(in), count_(count) {}
  bool next(std::string& line) override {
    if (!std::getline(in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF ends a record too
    ++count_;
    return true;
  }

 private:
  std::istream& in_;
  long& count_;
};

class TextSource : public RecordSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  bool next(std::string& line) override {
    // An empty text still yields one empty record, and a text ending in a newline gives no empty
    // record after it, since pos_ then lies past the end.
    if (pos_ >= text_.size() && !(first_ && text_.empty())) return false;
    first_ = false;
    std::size_t e = text_.find('\n', pos_);
    if (e == std::string_view::npos) e = text_.size();
    line.assign(text_.substr(pos_, e - pos_));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos_ = e + 1;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool first_ = true;
};

const char* kind_word(Target::Kind k) {
  switch (k) {
    case Target::Kind::Int32:
    case Target::Kind::Int64:
      return "integer";
    case Target::Kind::Real:
      return "real";
    case Target::Kind::Complex:
      return "complex";
    case Target::Kind::Logical:
      return "logical";
    case Target::Kind::Text:
      return "text";
  }
  return "?";
}

// One READ statement over a record source.
class Reading {
 public:
  // State lives only for one READ: repeat_ counts values still due from the current scan (an r*
  // group), value_ and null_ describe that value, and comma_due_ carries a pending separator over
  // a record end.
  Reading(RecordSource& src, std::string& message, long* records)
      : src_(src), message_(message), records_(records) {}

  ReadStatus run(const std::vector<Target>& targets) {
    message_.clear();
    // Every READ takes a new record first, even for an empty target list; without one the status
    // is End.
    if (!src_.next(line_)) return end(0);
    pos_ = 0;
    for (std::size_t t = 0; t < targets.size(); ++t) {
      if (repeat_ == 0) {
        const Scan s = scan_value(targets[t].kind);
        if (s == Scan::End) return end(t);
        // A slash ends the read successfully, leaving this and every later target unchanged.
        if (s == Scan::Slash) return ReadStatus::Ok;
        if (s == Scan::Error) return error(t, targets[t]);
      }
      // Example: "3*7" for four integers scans once with repeat_ 3; targets 1 to 3 receive 7 while
      // repeat_ falls to 0, and target 4 scans the next value. A null value leaves its target
      // untouched.
      --repeat_;
      if (!null_ && !assign_value(targets[t], value_)) return error(t, targets[t]);
    }
    return ReadStatus::Ok;
  }

 private:
  enum class Scan { Value, Slash, End, Error };

  ReadStatus end(std::size_t item) {
    // item is zero-based; the message counts from one and names no item when the first target
    // found nothing.
    message_ = item == 0 ? "end of file" : "end of file before item " + std::to_string(item + 1);
    return ReadStatus::End;
  }
  ReadStatus error(std::size_t t, const Target& target) {
    // records_ is null for string reads, so only stream reads name the record.
    std::string where = records_ ? " in record " + std::to_string(*records_) : std::string();
    // A message already set by the scanner, such as a zero repeat count or an end of file inside
    // quotes, is kept.
    if (message_.empty()) {
      message_ = "bad " + std::string(kind_word(target.kind)) + " value \"" + value_ +
                 "\" for item " + std::to_string(t + 1) + where;
    }
    return ReadStatus::Error;
  }

  bool at_end() const { return pos_ >= line_.size(); }
  char cur() const { return line_[pos_]; }

  // After a value: blanks, then one comma of the same record. When the
  // record ends first, a comma leading the next value's record still
  // belongs to this separator.
  void eat_separator() {
    while (!at_end() && is_blank(cur())) ++pos_;
    // Example: records "1" and ",2": the record ends after 1, so comma_due_ is set and the comma
    // leading the next record is taken as this separator, not as a null value.
    comma_due_ = at_end();
    if (!at_end() && is_comma(cur())) ++pos_;
  }

  // Finds the next value, reading further records as needed, and leaves it in value_ with repeat_
  // and null_ set; otherwise reports a slash, end of file or error.
  Scan scan_value(Target::Kind kind) {
    null_ = false;
    value_.clear();
    // Blanks and record ends before the value.
    for (;;) {
      while (!at_end() && is_blank(cur())) ++pos_;
      if (at_end()) {
        if (!src_.next(line_)) return Scan::End;
        pos_ = 0;
        continue;
      }
      if (comma_due_ && is_comma(cur())) {
        ++pos_;  // the separator begun by the end of an earlier record
        comma_due_ = false;
        continue;
      }
      break;
    }
    comma_due_ = false;
    // The slash is not consumed; nothing reads past it in this statement.
    if (cur() == '/') return Scan::Slash;
    // A comma with no value before it is one null value, as in the middle of "1,,3".
    if (is_comma(cur())) {
      ++pos_;
      null_ = true;
      repeat_ = 1;
      return Scan::Value;
    }
    // A repeat count "r*".
    std::size_t q = pos_;
    while (q < line_.size() && std::isdigit(static_cast<unsigned char>(line_[q]))) ++q;
    repeat_ = 1;
    // Digits count as a repeat only when '*' follows at once, so a plain "12" is read as a value.
    if (q > pos_ && q < line_.size() && line_[q] == '*') {
      long r = 0;
      // The count is capped at 1000000000.
      for (std::size_t i = pos_; i < q; ++i) r = std::min(r * 10 + (line_[i] - '0'), 1000000000L);
      if (r == 0) {
        message_ = "zero repeat count";
        return Scan::Error;
      }
      repeat_ = r;
      pos_ = q + 1;
      // A slash right after r* also gives r null values; the slash is then met by the scan after
      // them.
      if (at_end() || ends_word(cur())) {  // "r*": r null values
        null_ = true;
        eat_separator();
        return Scan::Value;
      }
    }
    if (cur() == '\'' || cur() == '"') {
      // Quoted values are accepted only for text targets; value_ holds just the quote so the error
      // message shows it.
      if (kind != Target::Kind::Text) {
        value_ = cur();
        return Scan::Error;
      }
      if (!quoted_text()) return Scan::Error;
    } else if (cur() == '(' && kind == Target::Kind::Complex) {
      if (!complex_text()) return Scan::Error;
    } else {
      // Unquoted values run to the next blank, comma, semicolon, slash or record end, so a text
      // target takes an unquoted word containing none of these.
      const std::size_t b = pos_;
      while (!at_end() && !ends_word(cur())) ++pos_;
      value_.assign(line_, b, pos_ - b);
    }
    eat_separator();
    return Scan::Value;
  }

  // A quoted text, doubled quotes standing for one; it may go on in the
  // next record.
  bool quoted_text() {
    const char quote = cur();
    ++pos_;
    for (;;) {
      // A record end inside the text adds nothing, so the pieces from both records are joined
      // directly; a doubled quote is recognised only within one record.
      if (at_end()) {
        if (!src_.next(line_)) {
          message_ = "end of file inside a quoted text";
          return false;
        }
        pos_ = 0;
        continue;
      }
      const char c = cur();
      ++pos_;
      if (c == quote) {
        if (!at_end() && cur() == quote) {
          value_.push_back(quote);
          ++pos_;
          continue;
        }
        break;
      }
      value_.push_back(c);
    }
    return true;
  }

  // "(re, im)", possibly across records; the value keeps "re,im".
  bool complex_text() {
    ++pos_;
    std::string part[2];
    for (int k = 0; k < 2; ++k) {
      for (;;) {
        while (!at_end() && is_blank(cur())) ++pos_;
        if (!at_end()) break;
        if (!src_.next(line_)) return false;
        pos_ = 0;
      }
      const std::size_t b = pos_;
      while (!at_end() && !is_blank(cur()) && cur() != ',' && cur() != ')') ++pos_;
      part[k].assign(line_, b, pos_ - b);
      for (;;) {
        while (!at_end() && is_blank(cur())) ++pos_;
        if (!at_end()) break;
        if (!src_.next(line_)) return false;
        pos_ = 0;
      }
      // Only a plain ',' separates the parts and only ')' closes them; a semicolon here ends the
      // part and then fails this check.
      const char want = k == 0 ? ',' : ')';
      if (cur() != want) {
        // The partial text is rebuilt into value_ so the error message shows what was read.
        value_ = "(" + part[0] + (k == 1 ? "," + part[1] : std::string());
        return false;
      }
      ++pos_;
    }
    value_ = part[0] + "," + part[1];
    return true;
  }

  // Converts a scanned value for one target and writes through its pointer, whose type is chosen
  // by kind; on any failure the target is left unchanged and false is returned.
  bool assign_value(const Target& t, const std::string& v) {
    switch (t.kind) {
      case Target::Kind::Int32: {
        std::int64_t x;
        // Parsed as 64-bit first, so a value such as 3000000000 fails the range test instead of
        // wrapping.
        if (!parse_int(v, x) || x < INT32_MIN || x > INT32_MAX) return false;
        *static_cast<int*>(t.p) = static_cast<int>(x);
        return true;
      }
      case Target::Kind::Int64: {
        std::int64_t x;
        if (!parse_int(v, x)) return false;
        *static_cast<std::int64_t*>(t.p) = x;
        return true;
      }
      case Target::Kind::Real: {
        double x;
        if (!parse_real(v, x)) return false;
        *static_cast<double*>(t.p) = x;
        return true;
      }
      case Target::Kind::Complex: {
        // The complex value was stored as "re,im"; both halves must parse as reals.
        const std::size_t c = v.find(',');
        double re, im;
        if (c == std::string::npos || !parse_real(std::string_view(v).substr(0, c), re) ||
            !parse_real(std::string_view(v).substr(c + 1), im)) {
          return false;
        }
        *static_cast<std::complex<double>*>(t.p) = {re, im};
        return true;
      }
      case Target::Kind::Logical: {
        bool x;
        if (!detail::parse_logical(v, x)) return false;
        *static_cast<bool*>(t.p) = x;
        return true;
      }
      case Target::Kind::Text:
        *static_cast<std::string*>(t.p) = v;
        return true;
    }
    return false;
  }

  RecordSource& src_;
  std::string& message_;
  long* records_;
  std::string line_;
  std::size_t pos_ = 0;
  std::string value_;
  long repeat_ = 0;
  bool null_ = false;
  bool comma_due_ = false;
};

}  // namespace

namespace detail {

// Compares under tolower character by character; texts of different lengths never match.
bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Only the first letter after an optional '.' decides and the rest is ignored: ".TRUE.", "t" and
// "Tx" are true, "F" is false, and "" or "." fail.
bool parse_logical(std::string_view v, bool& out) {
  std::size_t i = 0;
  if (i < v.size() && v[i] == '.') ++i;
  if (i >= v.size()) return false;
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(v[i])));
  if (c != 't' && c != 'f') return false;
  out = c == 't';
  return true;
}

}  // namespace detail

// Accepts an optional sign followed by one or more decimal digits and nothing else, not even
// blanks.
bool parse_int(std::string_view text, std::int64_t& out) {
  std::size_t i = 0;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    neg = text[i] == '-';
    ++i;
  }
  if (i >= text.size()) return false;
  std::uint64_t mag = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    const unsigned d = static_cast<unsigned>(c - '0');
    // Stops before the magnitude can exceed 2^63, the magnitude of INT64_MIN, so
    // "-9223372036854775808" parses; a positive 2^63 is rejected below.
    if (mag > (static_cast<std::uint64_t>(INT64_MAX) + 1 - d) / 10) return false;
    mag = mag * 10 + d;
  }
  if (!neg && mag > static_cast<std::uint64_t>(INT64_MAX)) return false;
  out = neg ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
  return true;
}

// Accepts inf, infinity and nan in any case with an optional sign, or digits with an optional
// point and an exponent marked by e, d, q or a bare sign, and rebuilds the number in C form for
// std::from_chars. Example: "1.5d2" becomes "1.5e2", which is 150, and "2.5-3" becomes "2.5e-3".
bool parse_real(std::string_view text, double& out) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool neg = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    neg = text[i] == '-';
    ++i;
  }
  const std::string_view word = text.substr(i);
  if (detail::iequal(word, "inf") || detail::iequal(word, "infinity")) {
    out = neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  // The sign of a NaN is dropped.
  if (detail::iequal(word, "nan")) {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  // Normalised copy: digits, point, 'e', exponent.
  char buf[512];
  std::size_t k = 0;
  if (neg) buf[k++] = '-';
  std::size_t digits = 0;
  for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
    // At most 400 mantissa characters are copied, which with the exponent part keeps buf within
    // its 512 bytes; longer numbers are rejected.
    if (k < 400)
      buf[k++] = text[i];
    else
      return false;
  }
  if (i < n && text[i] == '.') {
    buf[k++] = '.';
    for (++i; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
      if (k < 400)
        buf[k++] = text[i];
      else
        return false;
    }
  }
  // At least one digit is required across both parts: "5." and ".5" pass, "." fails.
  if (digits == 0) return false;
  if (i < n) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    if (c == 'e' || c == 'd' || c == 'q') {
      ++i;
    } else if (c != '+' && c != '-') {
      return false;
    }
    buf[k++] = 'e';
    if (i < n && (text[i] == '+' || text[i] == '-')) buf[k++] = text[i++];
    std::size_t ed = 0;
    for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++ed) {
      // Exponent digits past the ninth are dropped after one extra 9 is written, so an exponent of
      // ten or more digits still overflows or underflows instead of being misread.
      if (ed < 9)
        buf[k++] = text[i];
      else if (ed == 9)
        buf[k++] = '9';  // absurd exponents saturate
    }
    // The exponent needs at least one digit and must end the text.
    if (ed == 0 || i != n) return false;
  }
  buf[k] = '\0';
  double x = 0.0;
  auto r = std::from_chars(buf, buf + k, x);
  if (r.ec == std::errc::result_out_of_range) {
    x = std::strtod(buf, nullptr);  // overflow to infinity, underflow to zero
  } else if (r.ec != std::errc() || r.ptr != buf + k) {
    return false;
  }
  out = x;
  return true;
}

// Each call builds a fresh Reading over the stream, so values left in the last record of the
// previous read are not seen; records_ keeps counting across calls.
ReadStatus ListReader::read(const std::vector<Target>& targets) {
  StreamSource src(in_, records_);
  Reading r(src, message_, &records_);
  return r.run(targets);
}

// Skips k whole records without parsing them, stopping with End if the stream runs out first; k <=
// 0 skips none.
ReadStatus ListReader::skip(int k) {
  std::string line;
  for (int i = 0; i < k; ++i) {
    if (!std::getline(in_, line)) return ReadStatus::End;
    ++records_;
  }
  return ReadStatus::Ok;
}

// One raw record with a trailing CR removed, counted like a record taken by read.
ReadStatus ListReader::read_line(std::string& line) {
  if (!std::getline(in_, line)) return ReadStatus::End;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++records_;
  return ReadStatus::Ok;
}

// Reads from one string whose newlines separate records; message is optional and never names a
// record number.
ReadStatus list_read_string(std::string_view text, const std::vector<Target>& targets,
                            std::string* message) {
  TextSource src(text);
  std::string msg;
  Reading r(src, msg, nullptr);
  const ReadStatus st = r.run(targets);
  if (message) *message = msg;
  return st;
}

}  // namespace quask::fortran
