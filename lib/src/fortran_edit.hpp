// Field writers shared by the format engine and the single-descriptor
// helpers. Each writes one output field into a caller buffer and returns its
// length; a field of width w > 0 is exactly w characters (asterisks when the
// value does not fit), width 0 means "as narrow as possible".
#pragma once

#include <cstdint>
#include <string_view>

namespace quask::fortran::detail {

// Widest field and most decimals a numeric descriptor may ask for; the
// buffers below are sized from them.
constexpr int kMaxWidth = 1000;
constexpr int kMaxDecimals = 600;
constexpr int kMaxExponentDigits = 100;
constexpr int kMaxScale = 100;
constexpr int kFieldBuffer = 2048;
// Largest count or position in a format (texts, blanks, tabs, repeats).
constexpr int kMaxCount = 100000;

enum class ExpForm { E, D, ES, EN };

int put_int(char* out, std::int64_t v, int w, int m);
int put_fixed(char* out, double v, int w, int d, int scale);
int put_exp(char* out, double v, int w, int d, int e, int scale, ExpForm form);
int put_general(char* out, double v, int w, int d, int e, int scale);
int put_logical(char* out, bool v, int w);
// The 8-byte real field of a list-directed record, without its separator.
int put_list_real(char* out, double v);

// Throws std::invalid_argument unless w, d (or m) and e are within the
// limits above.
void check_numeric_field(int w, int d, std::string_view what, int e = -1);

}  // namespace quask::fortran::detail
