// Dipole-file reader: transition dipole and its derivatives per mode, the
// a-set (as given) and the b-set (turned by s2) of Herzberg-Teller terms.
#include "quask/tvcf/core/getdpl.hpp"

#include <fstream>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"

namespace quask::tvcf {

void getdpl(const inputfile& in, dushindata& r) {
  const std::string name = trim(in.ddplfile);
  refuse_irregular_input(name, "dipole file");
  std::ifstream is(name);
  if (!is) throw Fatal(" Can not open the dipole file " + name + ", stop!");
  fortran::ListReader rd(is);
  // Builds the message from the item being read and adds the reader's status (an early end, or the
  // reader's own message); it always throws.
  auto fail = [&](const std::string& what, fortran::ReadStatus st) {
    std::string text = " Error reading the dipole file " + name + ": " + what;
    if (st == fortran::ReadStatus::End) text += ", the file ends early";
    if (st == fortran::ReadStatus::Error && !rd.message().empty()) text += " (" + rd.message() + ")";
    throw Fatal(text);
  };

  std::string label;
  double mu[3] = {0.0, 0.0, 0.0};
  // Record 1 is a label followed by the three components of the transition dipole.
  if (auto st = rd(label, mu[0], mu[1], mu[2]); st != fortran::ReadStatus::Ok) {
    fail("the transition dipole (record 1)", st);
  }
  require_finite_record({mu[0], mu[1], mu[2]}, "dipole file", name, rd.records());
  // mu0 = |mu|^2; for example, mu = (1, 2, 2) gives 9. The a-set and the b-set take the same
  // value.
  r.mu0 = mu[0] * mu[0] + mu[1] * mu[1] + mu[2] * mu[2];
  r.mua0 = r.mu0;
  r.mub0 = r.mu0;
  // Without herz, no derivative records are read, so a file holding only record 1 is enough.
  if (!in.herz) return;

  const int n = r.nmode;
  std::vector<double> scratch(3 * static_cast<std::size_t>(n));
  // Records 2..n+1 are read in file order into scratch, three components per mode, before any
  // reordering, so a bad record is reported by its file position.
  for (int k = 0; k < n; ++k) {
    double* c = scratch.data() + 3 * static_cast<std::size_t>(k);
    if (auto st = rd(label, c[0], c[1], c[2]); st != fortran::ReadStatus::Ok) {
      fail("the derivative of record " + std::to_string(k + 2), st);
    }
    require_finite_record(c, c + 3, "dipole file", name, rd.records());
  }
  // a(:, i) = derivative record sym_order(i, 1); b(:, i) = sum_j s2(i, j) a(:, j).
  std::vector<double> a(3 * static_cast<std::size_t>(n)), b(3 * static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    const int k = r.sym_order[i];
    // sym_order holds 1-based record numbers, and only its first n entries are used here; an index
    // outside 1..n is refused before scratch is indexed with it.
    if (k < 1 || k > n) {
      throw Fatal(" Mode " + std::to_string(i + 1) + " has the symmetry index " + std::to_string(k) +
                  ", which names no derivative record of the dipole file " + name +
                  " (1.." + std::to_string(n) + "), stop!");
    }
    for (int c = 0; c < 3; ++c) a[3 * static_cast<std::size_t>(i) + c] = scratch[3 * static_cast<std::size_t>(k - 1) + c];
  }
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < n; ++i) {
      double sum = 0.0;
      // at takes 1-based indices; each b vector sums all the a vectors, weighted by row i of s2.
      for (int j = 0; j < n; ++j) sum += at(r.s2, n, i + 1, j + 1) * a[3 * static_cast<std::size_t>(j) + c];
      b[3 * static_cast<std::size_t>(i) + c] = sum;
    }
  }
  auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
  for (int i = 0; i < n; ++i) {
    const double* ai = a.data() + 3 * static_cast<std::size_t>(i);
    const double* bi = b.data() + 3 * static_cast<std::size_t>(i);
    // mu1 and mub1 project the transition dipole onto each derivative. mu2 and mub2 hold the
    // pairwise dot products of the derivatives, which are symmetric, stored column-major at i + j
    // n.
    r.mu1[i] = dot(mu, ai);
    r.mua1[i] = r.mu1[i];
    r.mub1[i] = dot(mu, bi);
    for (int j = 0; j < n; ++j) {
      const std::size_t ij = i + static_cast<std::size_t>(j) * n;
      r.mu2[ij] = dot(ai, a.data() + 3 * static_cast<std::size_t>(j));
      r.mua2[ij] = r.mu2[ij];
      r.mub2[ij] = dot(bi, b.data() + 3 * static_cast<std::size_t>(j));
    }
  }
}

}  // namespace quask::tvcf
