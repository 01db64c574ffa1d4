// Element symbols, atomic numbers and masses of the frequency tools.
#pragma once

#include <string>
#include <vector>

namespace quask::numfreq {

// direction "sym->nat": sets nat from symbol (first two characters after
// leading blanks, first letter upper case, second lower case; "X" gives 0);
// an unknown symbol leaves its nat as it was. Any other direction sets
// symbol from nat (0 to 100).
void get_element_name(std::vector<int>& nat, std::vector<std::string>& symbol,
                      const std::string& sym_nat);

// Mass (atomic mass units) of atomic numbers 1 to 118; other numbers leave
// the mass as it was.
void nat_to_mass(const std::vector<int>& nat, std::vector<double>& atmas);

}  // namespace quask::numfreq
