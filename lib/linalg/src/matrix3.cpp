// Products of a 3 x 3 matrix with lists of 3-vectors, and the determinant.
#include "quask/linalg/matrix3.hpp"

namespace quask::linalg {

Mat3 from_rows(const Vec3& r1, const Vec3& r2, const Vec3& r3) {
  Mat3 m{};
  for (int j = 0; j < 3; ++j) {
    // Entry j of each row goes to column j, so row i of m equals the (i+1)-th argument.
    at(m, 0, j) = r1[j];
    at(m, 1, j) = r2[j];
    at(m, 2, j) = r3[j];
  }
  return m;
}

Mat3 identity3() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

void rotn(int n, const Mat3& r, double* v) {
  for (int i = 0; i < n; ++i) {
    double* col = v + 3 * i;
    // The product is built in w so that all three components of the vector are read before any is
    // overwritten.
    double w[3] = {0.0, 0.0, 0.0};
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) w[j] += at(r, j, k) * col[k];
    }
    for (int j = 0; j < 3; ++j) col[j] = w[j];
  }
}

double determinant3(const Mat3& a) {
  // Shifts to 1-based indices so that the terms read as in the written Sarrus rule.
  auto e = [&](int i, int j) { return at(a, i - 1, j - 1); };
  // Three products along the diagonals minus three along the antidiagonals; identity3() gives 1.
  return ((e(1, 1) * e(2, 2) * e(3, 3) + e(1, 2) * e(2, 3) * e(3, 1)) +
          e(1, 3) * e(2, 1) * e(3, 2)) -
         e(1, 3) * e(2, 2) * e(3, 1) - e(1, 1) * e(2, 3) * e(3, 2) -
         e(1, 2) * e(2, 1) * e(3, 3);
}

}  // namespace quask::linalg
