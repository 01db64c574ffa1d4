// Polynomial fit.
#include "polyfit.hpp"

#include <iostream>

#include "quask/lapack.hpp"

namespace quask::numfreq {

// This is a least-squares fit by normal equations: the code forms X^T X, inverts it with LAPACK
// and returns (X^T X)^-1 X^T vy, where c[i] multiplies vx^i. For vx = {0,1,2}, vy = {1,3,5} and d
// = 1, X^T X = {{3,3},{3,5}} and X^T vy = {9,13}, which gives c = {1,2}.
std::optional<std::vector<double>> polyfit(const std::vector<double>& vx,
                                           const std::vector<double>& vy, int d) {
  const int n = d + 1;
  const int m = static_cast<int>(vx.size());
  // A negative d or unequal lengths prints " problem" and gives no result.
  if (n < 1 || vy.size() != vx.size()) {
    std::cout << " problem\n";
    return std::nullopt;
  }
  // Design matrix x(j, i) = vx(j)^i, by columns.
  std::vector<double> x(static_cast<std::size_t>(m) * n);
  for (int j = 0; j < m; ++j) {
    double p = 1.0;
    for (int i = 0; i < n; ++i) {
      x[j + static_cast<std::size_t>(m) * i] = p;
      p *= vx[j];
    }
  }
  std::vector<double> xtx(static_cast<std::size_t>(n) * n, 0.0);
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      double s = 0.0;
      for (int j = 0; j < m; ++j) s += x[j + static_cast<std::size_t>(m) * a] * x[j + static_cast<std::size_t>(m) * b];
      xtx[a + static_cast<std::size_t>(n) * b] = s;
    }
  }
  std::vector<int> ipiv(n);
  std::vector<double> work(n);
  int info = 0;
  dgetrf_(&n, &n, xtx.data(), &n, ipiv.data(), &info);
  // A singular X^T X, for example when there are fewer distinct vx than d + 1, sets info nonzero
  // and gives no result.
  if (info == 0) dgetri_(&n, xtx.data(), &n, ipiv.data(), work.data(), &n, &info);
  if (info != 0) {
    std::cout << " problem\n";
    return std::nullopt;
  }
  // (inverse . x^T) . vy
  std::vector<double> c(n, 0.0);
  // Each sample adds row j of the inverse times X^T, weighted by vy[j].
  for (int j = 0; j < m; ++j) {
    for (int a = 0; a < n; ++a) {
      double s = 0.0;
      for (int b = 0; b < n; ++b) s += xtx[a + static_cast<std::size_t>(n) * b] * x[j + static_cast<std::size_t>(m) * b];
      c[a] += s * vy[j];
    }
  }
  return c;
}

}  // namespace quask::numfreq
