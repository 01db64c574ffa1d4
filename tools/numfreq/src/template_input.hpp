// The template quantum-chemistry input of hess-displace: header lines, the
// charge line (the first non-blank line whose first item begins with "-" or
// a digit), the atom lines up to the first blank line, and the trailer.
#pragma once

#include <string>
#include <vector>

namespace quask::numfreq {

struct TemplateInput {
  std::vector<std::string> head;     // header lines and the charge line
  std::vector<std::string> trailer;  // from the blank line after the atoms on
  std::vector<std::string> symbol;   // two characters per atom, as typed
  std::vector<double> x;             // 3 per atom, the template's length unit
};

// Throws Fatal for a file that cannot be read, no charge line, no atom
// line, or an atom line that cannot be read.
TemplateInput read_template(const std::string& fname);

}  // namespace quask::numfreq
