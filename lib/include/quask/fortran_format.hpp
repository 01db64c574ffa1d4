// Fortran-style formatted output: edit-descriptor formats such as
// "(F14.5,4(2X,ES16.9))" parsed once and applied to values, byte for byte as
// a Fortran 2008 compiler (gfortran) writes them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quask::fortran {

// One value handed to a format: integer, real, logical or text.
struct Item {
  enum class Kind { Int, Real, Logical, Text };
  Kind kind = Kind::Int;
  std::int64_t i = 0;
  double d = 0.0;
  bool l = false;
  std::string_view s;
  // An 8-byte integer (list-directed output writes it 21 columns wide).
  bool wide = false;

  Item(int v) : kind(Kind::Int), i(v) {}
  Item(long v) : kind(Kind::Int), i(v), wide(true) {}
  Item(long long v) : kind(Kind::Int), i(v), wide(true) {}
  Item(unsigned v) : kind(Kind::Int), i(v), wide(v > 2147483647u) {}
  Item(unsigned long v) : kind(Kind::Int), i(static_cast<std::int64_t>(v)), wide(true) {}
  Item(unsigned long long v) : kind(Kind::Int), i(static_cast<std::int64_t>(v)), wide(true) {}
  Item(double v) : kind(Kind::Real), d(v) {}
  Item(bool v) : kind(Kind::Logical), l(v) {}
  Item(std::string_view v) : kind(Kind::Text), s(v) {}
  Item(const std::string& v) : kind(Kind::Text), s(v) {}
  Item(const char* v) : kind(Kind::Text), s(v) {}
};

// A parsed format. Accepts the format with or without its outer parentheses.
// Descriptors: Iw, Iw.m, I0, Fw.d, F0.d, Ew.d, Ew.dEe, ESw.d, ESw.dEe, ENw.d,
// Dw.d, Gw.d, Gw.dEe, Lw, A, Aw, nX, Tn, TLn, TRn, /, :, kP, quoted literals
// ('..' and ".."), repeat counts on descriptors and groups, and format
// reversion when the items outlast the descriptors (a new record, as
// gfortran does). A value that does not fit its field gives w asterisks.
// "$" leaves the last record open: write() then appends no newline, so the
// next write continues the line (and a reversion after "$" stays in the
// record, as gfortran does). Bad formats, and items whose type does not
// suit their descriptor, throw std::invalid_argument.
class Format {
 public:
  explicit Format(std::string_view spec);
  ~Format();
  Format(const Format&);
  Format& operator=(const Format&);
  Format(Format&&) noexcept;
  Format& operator=(Format&&) noexcept;

  // The records produced for the items; records are separated by '\n' and
  // the result has no final newline.
  std::string format(const std::vector<Item>& items) const;
  // Appends the records to out, each followed by '\n' (a WRITE statement).
  void write(std::string& out, const std::vector<Item>& items) const;
  void write(std::ostream& os, const std::vector<Item>& items) const;

  template <class... A>
  std::string operator()(const A&... a) const {
    return format(std::vector<Item>{Item(a)...});
  }

  const std::string& spec() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Single edit descriptors, for callers that build a line piece by piece.
// Each returns exactly the field gfortran writes (asterisks on overflow).
std::string edit_i(std::int64_t v, int w, int m = -1);   // Iw / Iw.m / I0 (w=0)
std::string edit_f(double v, int w, int d);              // Fw.d / F0.d (w=0)
std::string edit_e(double v, int w, int d, int e = -1);  // Ew.d / Ew.dEe
std::string edit_es(double v, int w, int d, int e = -1); // ESw.d / ESw.dEe
std::string edit_g(double v, int w, int d, int e = -1);  // Gw.d / Gw.dEe
std::string edit_a(std::string_view s, int w = -1);      // A / Aw

// List-directed output (WRITE(*,*) a, b, ...) as gfortran writes it: the
// record begins with one blank; integers in I12 style (I21 for 8-byte),
// 8-byte reals with 17 significant digits, logicals as T/F, texts as given.
// Returns the record without its final newline.
std::string list_directed(const std::vector<Item>& items);
template <class... A>
std::string list_write(const A&... a) {
  return list_directed(std::vector<Item>{Item(a)...});
}

}  // namespace quask::fortran
