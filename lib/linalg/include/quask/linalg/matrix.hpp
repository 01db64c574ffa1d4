// A dense real matrix of any shape, stored by columns (element (i, j), from
// 0, at a[i + rows j]).
#pragma once

#include <vector>

namespace quask::linalg {

struct Matrix {
  int rows = 0;
  int cols = 0;
  std::vector<double> a;

  Matrix() = default;
  Matrix(int r, int c) : rows(r), cols(c), a(static_cast<std::size_t>(r) * c, 0.0) {}
  double& operator()(int i, int j) { return a[i + static_cast<std::size_t>(rows) * j]; }
  double operator()(int i, int j) const { return a[i + static_cast<std::size_t>(rows) * j]; }
  double* data() { return a.data(); }
  const double* data() const { return a.data(); }
};

}  // namespace quask::linalg
