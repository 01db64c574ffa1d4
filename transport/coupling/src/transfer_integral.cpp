// Fock matrix from the dimer orbitals, projections, overlap correction.
#include "transfer_integral.hpp"

#include "quask/errors.hpp"
#include "quask/lapack.hpp"

namespace quask::coupling {

namespace {

// x' M y, summed i (outer), j (inner), term by term.
double form(const std::vector<double>& x, const std::vector<double>& m,
            const std::vector<double>& y, int nb) {
  double sum = 0.0;
  for (int i = 0; i < nb; ++i)
    for (int j = 0; j < nb; ++j)
      sum = sum + x[i] * m[i + static_cast<std::size_t>(j) * nb] * y[j];
  return sum;
}

}  // namespace

std::vector<double> fock_matrix(const std::vector<double>& s, const std::vector<double>& c_in,
                                const std::vector<double>& e, int nb) {
  const std::size_t nn = static_cast<std::size_t>(nb) * nb;
  // Copies are taken because the BLAS and LAPACK calls take non-const pointers, and dgetrf and
  // dgetri overwrite c in place.
  std::vector<double> f(nn), ss(s), c(c_in);
  const double one = 1.0, zero = 0.0;
  const int inc = 1;
  // F = S C, then column i times e(i).
  dgemm_("N", "N", &nb, &nb, &nb, &one, ss.data(), &nb, c.data(), &nb, &zero, f.data(), &nb, 1, 1);
  // Columns are contiguous in column-major order, so scaling nb entries with stride 1 from column
  // i's start multiplies that column by e[i].
  for (int i = 0; i < nb; ++i) dscal_(&nb, &e[i], &f[static_cast<std::size_t>(i) * nb], &inc);
  // C^-1.
  std::vector<int> ipiv(nb);
  std::vector<double> work(nb);
  int info = 0;
  // dgetrf leaves the LU factors and pivots in c and ipiv, which dgetri needs next.
  dgetrf_(&nb, &nb, c.data(), &nb, ipiv.data(), &info);
  if (info > 0)
    throw Fatal(" Error: the orbital coefficient matrix of the dimer is singular (dgetrf info = " +
                std::to_string(info) + "); no transfer integral");
  if (info < 0) throw Fatal(" Error: dgetrf refused argument " + std::to_string(-info), 2, true);
  // The workspace length passed is nb, the size of work.
  dgetri_(&nb, c.data(), &nb, ipiv.data(), work.data(), &nb, &info);
  if (info != 0)
    throw Fatal(" Error: the orbital coefficient matrix of the dimer cannot be inverted (dgetri info = " +
                std::to_string(info) + "); no transfer integral");
  // F = (S C diag(e)) C^-1.
  ss = f;
  dgemm_("N", "N", &nb, &nb, &nb, &one, ss.data(), &nb, c.data(), &nb, &zero, f.data(), &nb, 1, 1);
  return f;
}

Projection project(const std::vector<double>& f, const std::vector<double>& s,
                   const std::vector<double>& c1, const std::vector<double>& c2, int nb) {
  // The order matches Projection's fields: e1, e2, j12, s12.
  return {form(c1, f, c1, nb), form(c2, f, c2, nb), form(c1, f, c2, nb), form(c1, s, c2, nb)};
}

double transfer_integral_mev(const Projection& p) {
  // Hartree to meV: with j12 = 0.001, e1 = e2 = -0.2 and s12 = 0.01, (0.001 + 0.002) / 0.9999 *
  // 27211.6 gives about 81.64.
  return (p.j12 - 0.5 * (p.e1 + p.e2) * p.s12) / (1.0 - p.s12 * p.s12) * 27.2116 * 1000.0;
}

}  // namespace quask::coupling
