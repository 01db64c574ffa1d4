// ct-coupling's run: the orbital numbers, the dimer's overlap and Fock
// matrices, the two monomer orbitals in the dimer basis and their coupling.
#include "coupling_run.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gaussian_log.hpp"
#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/list_read.hpp"
#include "transfer_integral.hpp"

namespace quask::coupling {

namespace {

int read_orbital_number(fortran::ListReader& reader, int which) {
  int k = 0;
  const fortran::ReadStatus st = reader(k);
  if (st != fortran::ReadStatus::Ok)
    throw Fatal(" Error: standard input must hold the orbital number of molecule " +
                    std::to_string(which) + " on line " + std::to_string(which),
                2, true);
  return k;
}

void require(const GaussianLog& log) {
  if (!log.is_open()) throw Fatal("***** FILE" + log.name() + " NOT FOUND! *****");
}

// The orbital `k` of a monomer placed at `offset` in the dimer basis;
// `n` receives the monomer's basis size.
std::vector<double> fragment_orbital(const std::string& name, int k, int offset, int nb,
                                     int molecule, int& n) {
  GaussianLog log(name);
  require(log);
  n = log.read_nbasis();
  log.find_marker(orbitals_marker);
  std::vector<double> e, c;
  log.read_mo1(n, e, c);
  if (k < 1 || k > n)
    throw Fatal(" Error: orbital " + std::to_string(k) + " of molecule " + std::to_string(molecule) +
                    " is not among the " + std::to_string(n) + " orbitals of " + name,
                2, true);
  if (offset + n > nb)
    throw Fatal(" Error: the basis of " + name + " (" + std::to_string(n) +
                    " functions) does not fit the dimer basis of " + std::to_string(nb) +
                    " functions after " + std::to_string(offset),
                2, true);
  std::vector<double> v(nb, 0.0);
  for (int i = 0; i < n; ++i) v[offset + i] = c[i + static_cast<std::size_t>(k - 1) * n];
  return v;
}

// The three logs are the run's inputs: each must be a regular file (a FIFO
// or a link to a device would block the run or never end), and the result
// line, sent to standard output, must not go into one of them.
void check_logs() {
  const char* const logs[] = {"2mol.log", "mol1.log", "mol2.log"};
  for (const char* log : logs) refuse_irregular_input(log, "Gaussian log");
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode)) return;
  for (const char* log : logs) {
    struct stat in {};
    if (::stat(log, &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
      throw Fatal(std::string(" Error: standard output is the input ") + log +
                      "; send the result to another file",
                  1, true);  // not into the log
  }
}

}  // namespace

int run_coupling(std::istream& orbitals, std::ostream& out) {
  check_logs();
  fortran::ListReader input(orbitals);
  const int imol1 = read_orbital_number(input, 1);
  const int imol2 = read_orbital_number(input, 2);

  GaussianLog dimer("2mol.log");
  require(dimer);
  const int nb = dimer.read_nbasis();
  dimer.find_marker(overlap_marker);
  const std::vector<double> s = dimer.read_lowtri(nb);
  dimer.find_marker(orbitals_marker);
  std::vector<double> e, c;
  dimer.read_mo1(nb, e, c);
  const std::vector<double> f = fock_matrix(s, c, e, nb);

  int nb1 = 0, nb2 = 0;
  const std::vector<double> c1 = fragment_orbital("mol1.log", imol1, 0, nb, 1, nb1);
  const std::vector<double> c2 = fragment_orbital("mol2.log", imol2, nb1, nb, 2, nb2);

  const double t = transfer_integral_mev(project(f, s, c1, c2, nb));
  static const fortran::Format result("(f10.3,a)");
  result.write(out, {t, " meV"});
  return 0;
}

}  // namespace quask::coupling

