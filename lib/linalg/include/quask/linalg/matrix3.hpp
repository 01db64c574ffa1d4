// 3 x 3 matrices and lists of 3-vectors. A matrix is stored by columns:
// element (i, j), row i and column j counted from 0, is m[i + 3 j]; a
// lattice matrix holds the lattice vectors a, b, c as its columns. A list of
// n 3-vectors is 3 n reals, vector k in positions 3k, 3k+1, 3k+2.
#pragma once

#include <array>
#include <vector>

namespace quask::linalg {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<double, 9>;

inline double& at(Mat3& m, int i, int j) { return m[i + 3 * j]; }
inline double at(const Mat3& m, int i, int j) { return m[i + 3 * j]; }

// A matrix from its three rows (the way matrices are written on paper).
Mat3 from_rows(const Vec3& r1, const Vec3& r2, const Vec3& r3);
Mat3 identity3();

// v := r v for each of the n vectors of v (each read whole before it is
// overwritten); n <= 0 does nothing.
void rotn(int n, const Mat3& r, double* v);
inline void rotn(const Mat3& r, std::vector<double>& v) {
  rotn(static_cast<int>(v.size() / 3), r, v.data());
}

// Determinant by the rule of Sarrus.
double determinant3(const Mat3& a);

}  // namespace quask::linalg
