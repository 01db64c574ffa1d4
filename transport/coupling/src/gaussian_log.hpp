// Reading the parts of a Gaussian 09 log that the transfer integral needs:
// forward marker searches, the basis size, the overlap matrix printed as a
// lower triangle and the block printout of the orbital energies and
// coefficients (five orbitals a block).
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "quask/list_read.hpp"

namespace quask::coupling {

inline constexpr const char* nbasis_marker = "    NBasis =";
inline constexpr const char* overlap_marker = " *** Overlap ***";
inline constexpr const char* orbitals_marker = " Alpha MOs:";

// A log open for reading, strictly forward.
class GaussianLog {
 public:
  // Opens `name`; false from open() when it cannot be opened.
  explicit GaussianLog(std::string name);
  GaussianLog(const GaussianLog&) = delete;
  GaussianLog& operator=(const GaussianLog&) = delete;
  bool is_open() const { return static_cast<bool>(in_); }
  const std::string& name() const { return name_; }

  // Consumes records until one whose first w columns (blank-padded) equal
  // the marker of width w; the log then stands after it.
  std::string find_marker(const std::string& marker);

  // The basis size: the integer after "=" on the first "NBasis =" record.
  // A size whose orbital printout the log is too small to hold is refused
  // before any table is sized by it.
  int read_nbasis();

  // The n x n overlap matrix (column-major, symmetric) from the lower
  // triangle printout after the overlap marker.
  std::vector<double> read_lowtri(int n);

  // The n orbital energies and the n x n coefficients (column j is orbital
  // j) from the printout after the orbital marker.
  void read_mo1(int n, std::vector<double>& e, std::vector<double>& c);
  // The same for a printout whose blocks carry a second header record (for
  // example the orbital symmetries) between the orbital numbers and the
  // energies; the first non-blank record after it is taken as that header
  // and not used.
  void read_mo(int n, std::vector<double>& e, std::vector<double>& c);

 private:
  [[noreturn]] void fail(const std::string& what) const;
  std::string next_record(const char* what);
  // The orbital printout whose blocks have `headers` header records (the
  // first of them the orbital numbers) ahead of the energy record.
  void read_orbital_blocks(int n, int headers, std::vector<double>& e, std::vector<double>& c);

  std::string name_;
  std::ifstream in_;
  fortran::ListReader reader_;
};

// One fixed-width real field as an F edit descriptor with d decimals reads
// it: blanks ignored, an all-blank field is 0, a value without a decimal
// point is scaled by 10^-d, an exponent is accepted. False: not a number.
bool read_f_field(std::string_view field, int d, double& out);

}  // namespace quask::coupling
