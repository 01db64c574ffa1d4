// Fortran F and E fields from 128-bit values, built on libquadmath's
// correctly rounded conversion.
#include "quask/transport/quad_format.hpp"

#include <quadmath.h>

#include <cstdlib>

namespace quask::transport {

namespace {

std::string right(const std::string& text, int w) {
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// Infinity and NaN as the Fortran runtime writes them; empty for a number.
std::string special(__float128 v, int w) {
  if (isnanq(v)) return right("NaN", w);
  if (isinfq(v)) {
    const bool neg = signbitq(v) != 0;
    if (w >= 8 + (neg ? 1 : 0)) return right(neg ? "-Infinity" : "Infinity", w);
    return right(neg ? "-Inf" : "Inf", w);
  }
  return {};
}

std::string qprint(const char* fmt, int prec, __float128 v) {
  char buf[128];
  const int n = quadmath_snprintf(buf, sizeof buf, fmt, prec, v);
  if (n < 0 || n >= static_cast<int>(sizeof buf)) return {};
  return buf;
}

}  // namespace

std::string edit_f_q(__float128 v, int w, int d) {
  if (std::string s = special(v, w); !s.empty()) return s;
  const bool neg = signbitq(v) != 0;
  std::string digits = qprint("%.*Qf", d, fabsq(v));
  if (digits.empty()) return std::string(static_cast<std::size_t>(w), '*');
  // The optional leading zero goes when the field is one column short.
  if (static_cast<int>(digits.size()) + (neg ? 1 : 0) == w + 1 && digits.starts_with("0."))
    digits.erase(0, 1);
  if (neg) digits.insert(digits.begin(), '-');
  return right(digits, w);
}

std::string edit_e_q(__float128 v, int w, int d, int e) {
  if (std::string s = special(v, w); !s.empty()) return s;
  const bool neg = signbitq(v) != 0;
  std::string mantissa(static_cast<std::size_t>(d), '0');
  int exponent = 0;
  if (v != 0) {
    // d.ddd...e+X, then 0.dddd with the exponent one higher.
    const std::string sci = qprint("%.*Qe", d - 1, fabsq(v));
    const std::size_t epos = sci.find('e');
    mantissa = sci.substr(0, 1) + sci.substr(2, epos - 2);
    exponent = std::atoi(sci.c_str() + epos + 1) + 1;
  }
  std::string exp_digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(exp_digits.size()) > e) return std::string(static_cast<std::size_t>(w), '*');
  exp_digits.insert(0, static_cast<std::size_t>(e) - exp_digits.size(), '0');
  std::string text;
  if (neg) text += '-';
  text += "0.";
  text += mantissa;
  text += 'E';
  text += exponent < 0 ? '-' : '+';
  text += exp_digits;
  if (static_cast<int>(text.size()) == w + 1) text.erase(neg ? 1 : 0, 1);  // drop the leading 0
  return right(text, w);
}

}  // namespace quask::transport
