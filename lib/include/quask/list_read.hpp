// Free-format ("list-directed") input with Fortran record semantics.
//
// Every read starts at the beginning of a new record (line), takes items
// separated by blanks or commas, continues onto following records until it
// has all its items, and discards the rest of its last record. A "/" ends
// the read and leaves the remaining targets unchanged. Null values (",,"),
// repeat counts ("3*1.0", "2*"), quoted strings ('..' or ".."), D or E
// exponents and exponents without a letter ("0.1-120"), Infinity and NaN
// are accepted. A text target takes one word ending at blank, comma or
// slash (or a quoted string). Logical targets take T/F/.true./.false. forms.
// As gfortran reads: a semicolon separates like a comma; a comma that
// begins the record after a value is that value's separator, not a null; a
// CR before the newline ends the record too. After End, reads give End.
// Integer targets refuse anything but an optionally signed decimal integer
// ("2.0" is an error); a real too large for a double reads as infinity.
#pragma once

#include <complex>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace quask::fortran {

enum class ReadStatus { Ok, End, Error };

// One target of a read.
struct Target {
  enum class Kind { Int32, Int64, Real, Complex, Logical, Text };
  Kind kind;
  void* p;
  Target(int& v) : kind(Kind::Int32), p(&v) {}
  Target(std::int64_t& v) : kind(Kind::Int64), p(&v) {}
  Target(double& v) : kind(Kind::Real), p(&v) {}
  Target(std::complex<double>& v) : kind(Kind::Complex), p(&v) {}
  Target(bool& v) : kind(Kind::Logical), p(&v) {}
  Target(std::string& v) : kind(Kind::Text), p(&v) {}
};

// Reads list-directed records from a stream, one READ statement per call.
class ListReader {
 public:
  explicit ListReader(std::istream& in) : in_(in) {}

  // One READ statement into the targets (in order). End: the file ended
  // before the first item was found (or before all items, the targets read
  // so far keep their new values). Error: an item does not parse for its
  // target; message() then names the record and item.
  ReadStatus read(const std::vector<Target>& targets);
  template <class... T>
  ReadStatus operator()(T&... t) { return read(std::vector<Target>{Target(t)...}); }

  // Skips k whole records (blank ones included); End when the file ends.
  ReadStatus skip(int k = 1);
  // Reads the next record as text (a formatted "(A)" read); End at end.
  ReadStatus read_line(std::string& line);

  // Number of records consumed so far (1-based line number of the last).
  long records() const { return records_; }
  const std::string& message() const { return message_; }
  std::istream& stream() { return in_; }

 private:
  std::istream& in_;
  long records_ = 0;
  std::string message_;
};

// An internal list-directed read from a text (READ(text,*) ...).
ReadStatus list_read_string(std::string_view text, const std::vector<Target>& targets,
                            std::string* message = nullptr);
template <class... T>
ReadStatus read_from(std::string_view text, T&... t) {
  return list_read_string(text, std::vector<Target>{Target(t)...});
}

// Parses one real number in list-directed form (sign, digits, optional
// point, optional exponent with E, D, Q or a bare sign; Inf, Infinity, NaN
// in any case). Returns false when the whole text is not one such number.
bool parse_real(std::string_view text, double& out);
// Parses one optionally signed decimal integer (the whole text).
bool parse_int(std::string_view text, std::int64_t& out);

}  // namespace quask::fortran
