// Atom lines of the Gaussian inputs.
#include "gaussian_text.hpp"

#include "quask/fortran_format.hpp"

namespace quask::ct_setup {

std::string atom_line(const std::string& symbol, const transport::Vec3& x) {
  return fortran::edit_a(symbol, 2) + fortran::edit_f(x[0], 10, 4) + fortran::edit_f(x[1], 10, 4) +
         fortran::edit_f(x[2], 10, 4);
}

void write_atoms(transport::GeneratedText& f, const std::vector<std::string>& symbols,
                 const std::vector<transport::Vec3>& atoms) {
  for (std::size_t k = 0; k < atoms.size(); ++k) f.line(atom_line(symbols[k], atoms[k]));
}

}  // namespace quask::ct_setup
