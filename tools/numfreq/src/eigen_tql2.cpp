// Householder tridiagonalisation and QL iteration.
#include "eigen_tql2.hpp"

#include <cmath>
#include <utility>

namespace quask::numfreq {

namespace {
// The double-precision machine epsilon, 2^-52; it scales the convergence threshold in tql2e.
constexpr double machep = 2.220446049250313e-16;
// a with the sign of b (a negative zero counting as negative).
double sign(double a, double b) { return std::copysign(std::fabs(a), b); }
}  // namespace

// The index lambdas are 1-based and column-major with leading dimension nm. Only the lower
// triangle of a is copied into z. Rows n down to 2 are each reduced by a Householder reflection,
// and D(i) holds the reflection's h until the second pass. That pass accumulates the reflections
// into z and replaces D(i) with the diagonal.
void tred2e(int nm, int n, const std::vector<double>& a, std::vector<double>& d,
            std::vector<double>& e, std::vector<double>& z) {
  d.assign(n, 0.0);
  e.assign(n, 0.0);
  z.assign(static_cast<std::size_t>(nm) * n, 0.0);
  auto A = [&](int i, int j) { return a[(i - 1) + static_cast<std::size_t>(nm) * (j - 1)]; };
  auto Z = [&](int i, int j) -> double& { return z[(i - 1) + static_cast<std::size_t>(nm) * (j - 1)]; };
  auto D = [&](int i) -> double& { return d[i - 1]; };
  auto E = [&](int i) -> double& { return e[i - 1]; };
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) Z(i, j) = A(i, j);
  }
  if (n > 1) {
    for (int i = n; i >= 2; --i) {
      const int l = i - 1;
      double h = 0.0, scale = 0.0;
      if (l >= 2) {
        for (int k = 1; k <= l; ++k) scale += std::fabs(Z(i, k));
      }
      // No reflection is needed when the row has at most one element left of the diagonal or is
      // all zero. E(i) then takes the subdiagonal, and h stays 0, so D(i) = 0 makes the
      // accumulation pass skip this row.
      if (l < 2 || scale == 0.0) {
        E(i) = Z(i, l);
      } else {
        for (int k = 1; k <= l; ++k) {
          Z(i, k) /= scale;
          h += Z(i, k) * Z(i, k);
        }
        double f = Z(i, l);
        // g is given the sign opposite to f, so f - g adds magnitudes instead of cancelling.
        double g = -sign(std::sqrt(h), f);
        E(i) = scale * g;
        h -= f * g;
        Z(i, l) = f - g;
        f = 0.0;
        for (int j = 1; j <= l; ++j) {
          Z(j, i) = Z(i, j) / (scale * h);
          g = 0.0;
          for (int k = 1; k <= j; ++k) g += Z(j, k) * Z(i, k);
          for (int k = j + 1; k <= l; ++k) g += Z(k, j) * Z(i, k);
          E(j) = g / h;
          f += E(j) * Z(i, j);
        }
        const double hh = f / (h + h);
        for (int j = 1; j <= l; ++j) {
          f = Z(i, j);
          g = E(j) - hh * f;
          E(j) = g;
          for (int k = 1; k <= j; ++k) Z(j, k) = Z(j, k) - f * E(k) - g * Z(i, k);
        }
        for (int k = 1; k <= l; ++k) Z(i, k) = scale * Z(i, k);
      }
      D(i) = h;
    }
  }
  // Row 1 never gets a reflection and has no subdiagonal.
  D(1) = 0.0;
  E(1) = 0.0;
  for (int i = 1; i <= n; ++i) {
    const int l = i - 1;
    if (D(i) != 0.0) {
      for (int j = 1; j <= l; ++j) {
        double g = 0.0;
        for (int k = 1; k <= l; ++k) g += Z(i, k) * Z(k, j);
        for (int k = 1; k <= l; ++k) Z(k, j) -= g * Z(k, i);
      }
    }
    D(i) = Z(i, i);
    Z(i, i) = 1.0;
    for (int j = 1; j <= l; ++j) {
      Z(i, j) = 0.0;
      Z(j, i) = 0.0;
    }
  }
}

void tql2e(int nm, int n, std::vector<double>& d, std::vector<double>& e, std::vector<double>& z,
           int& ierr) {
  auto Z = [&](int i, int j) -> double& { return z[(i - 1) + static_cast<std::size_t>(nm) * (j - 1)]; };
  auto D = [&](int i) -> double& { return d[i - 1]; };
  auto E = [&](int i) -> double& { return e[i - 1]; };
  ierr = 0;
  if (n == 1) return;
  // After tred2e, E(i) couples rows i-1 and i. Shifting down makes E(i) couple i and i+1, and E(n)
  // = 0 ends the split search at the last row.
  for (int i = 2; i <= n; ++i) E(i - 1) = E(i);
  E(n) = 0.0;
  double f = 0.0, b = 0.0;
  for (int l = 1; l <= n; ++l) {
    int j = 0;
    // b is the running maximum of machep*(|d|+|e|). Any off-diagonal below b counts as zero, which
    // splits the matrix at m.
    double h = machep * (std::fabs(D(l)) + std::fabs(E(l)));
    if (b < h) b = h;
    int m = l;
    while (m < n && std::fabs(E(m)) > b) ++m;
    if (m != l) {
      do {
        // After 30 sweeps on the same l, the routine returns before the final sort. The
        // eigenvalues are then left unsorted and ierr names l.
        if (j == 30) {
          ierr = l;
          return;
        }
        ++j;
        // The shift is taken from the leading 2x2 block. It is subtracted from D(l..n), summed in
        // f and added back at the end of the block.
        double p = (D(l + 1) - D(l)) / (2.0 * E(l));
        double r = std::sqrt(p * p + 1.0);
        h = D(l) - E(l) / (p + sign(r, p));
        for (int i = l; i <= n; ++i) D(i) -= h;
        f += h;
        p = D(m);
        double c = 1.0, s = 0.0;
        // Rotations from m-1 up to l chase the bulge. The branch divides by the larger of |p| and
        // |E(i)|, so the ratio stays at or below 1 in magnitude. Each rotation is applied to
        // columns i and i+1 of z.
        for (int i = m - 1; i >= l; --i) {
          const double g = c * E(i);
          h = c * p;
          if (std::fabs(p) >= std::fabs(E(i))) {
            c = E(i) / p;
            r = std::sqrt(c * c + 1.0);
            E(i + 1) = s * p * r;
            s = c / r;
            c = 1.0 / r;
          } else {
            c = p / E(i);
            r = std::sqrt(c * c + 1.0);
            E(i + 1) = s * E(i) * r;
            s = 1.0 / r;
            c = c * s;
          }
          p = c * D(i) - s * g;
          D(i + 1) = h + s * (c * g + s * D(i));
          for (int k = 1; k <= n; ++k) {
            h = Z(k, i + 1);
            Z(k, i + 1) = s * Z(k, i) + c * h;
            Z(k, i) = c * Z(k, i) - s * h;
          }
        }
        E(l) = s * p;
        D(l) = c * p;
      } while (std::fabs(E(l)) > b);
    }
    D(l) += f;
  }
  // A selection sort puts the eigenvalues in ascending order and swaps the eigenvector columns
  // with them. For d = {3,1,2}, i = 1 swaps with 2 to give {1,3,2}, and i = 2 swaps with 3 to give
  // {1,2,3}.
  for (int i = 1; i < n; ++i) {
    int k = i;
    double p = D(i);
    for (int jj = i + 1; jj <= n; ++jj) {
      if (D(jj) < p) {
        k = jj;
        p = D(jj);
      }
    }
    if (k != i) {
      D(k) = D(i);
      D(i) = p;
      for (int jj = 1; jj <= n; ++jj) std::swap(Z(jj, i), Z(jj, k));
    }
  }
}

}  // namespace quask::numfreq
