// Pieces shared by the Gaussian 09 inputs that ct-setup writes.
#pragma once

#include <string>
#include <vector>

#include "quask/transport/generated_text.hpp"
#include "quask/transport/neighbours.hpp"

namespace quask::ct_setup {

// One atom line: the two-character symbol, then x, y, z in ten columns
// with four decimals each.
std::string atom_line(const std::string& symbol, const transport::Vec3& x);

// The atom lines of a molecule, in file order.
void write_atoms(transport::GeneratedText& f, const std::vector<std::string>& symbols,
                 const std::vector<transport::Vec3>& atoms);

}  // namespace quask::ct_setup
