// Value parsing shared by list-directed and namelist input.
#pragma once

#include <string_view>

namespace quask::fortran::detail {

// Names and words compared regardless of case ("Inf" and "inf").
bool iequal(std::string_view a, std::string_view b);

// A logical value: an optional point, then T or F in either case; the rest
// of the value is ignored (".true.", "T", ".f", "false").
bool parse_logical(std::string_view v, bool& out);

}  // namespace quask::fortran::detail
