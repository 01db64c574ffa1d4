// Mass weighting and rigid-body projection.
#include "projection.hpp"

#include <cmath>

#include "quask/lapack.hpp"

namespace quask::numfreq {

namespace {
// Lower bound on the squared norm a rigid-body vector must keep after orthogonalisation; below it
// the vector is dropped.
constexpr double tollzero = 1e-8;
}

// Only pairs with j <= i are visited, so only the upper triangle of the source is read, and each
// value is written to both halves. Example with direction 1: sqtmass 2 for both coordinates and
// fc(0,1) = 8 give fcm(0,1) = fcm(1,0) = 8 / 2 / 2 = 2.
void fc_to_fcm(int n3, const std::vector<double>& sqtmass, Matrix& fc, Matrix& fcm, int direction,
               int& info) {
  info = 0;
  if (n3 < 1) {
    info = -1;
    return;
  }
  if (direction != 1 && direction != -1) {
    info = -2;
    return;
  }
  for (int i = 0; i < n3; ++i) {
    for (int j = 0; j <= i; ++j) {
      if (direction == 1) {
        fcm(j, i) = fc(j, i) / sqtmass[j] / sqtmass[i];
        if (j != i) fcm(i, j) = fcm(j, i);
      } else {
        fc(j, i) = sqtmass[j] * fcm(j, i) * sqtmass[i];
        if (j != i) fc(i, j) = fc(j, i);
      }
    }
  }
}

void com(int n, const std::vector<double>& mass, std::vector<double>& x, int& info) {
  info = 0;
  if (n < 0) {
    info = -1;
    return;
  }
  // With no atoms the early return keeps the division by the total mass below from running on a
  // zero sum.
  if (n == 0) return;
  double mt = 0.0;
  double c[3] = {0.0, 0.0, 0.0};
  for (int a = 0; a < n; ++a) {
    mt += mass[a];
    for (int k = 0; k < 3; ++k) c[k] += mass[a] * x[3 * a + k];
  }
  for (double& v : c) v /= mt;
  for (int a = 0; a < n; ++a) {
    for (int k = 0; k < 3; ++k) x[3 * a + k] -= c[k];
  }
}

double sprod(int n, const double* v1, const double* v2) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += v1[i] * v2[i];
  return s;
}

void vscal(int n, double skal, double* v) {
  for (int i = 0; i < n; ++i) v[i] *= skal;
}

void formtrm1(int n, const std::vector<double>& mass, const std::vector<double>& xc,
              std::vector<double>& v) {
  const int n3 = 3 * n;
  // Column k (0 to 5) starts at n3 * k, and at() maps (axis comp, atom a, column k) into that
  // layout.
  v.assign(static_cast<std::size_t>(n3) * 6, 0.0);
  auto at = [&](int comp, int a, int k) -> double& { return v[(3 * a + comp) + n3 * k]; };
  for (int a = 0; a < n; ++a) {
    const double s = std::sqrt(mass[a]);
    const double x = xc[3 * a], y = xc[3 * a + 1], z = xc[3 * a + 2];
    at(0, a, 0) = s;
    at(1, a, 1) = s;
    at(2, a, 2) = s;
    // Columns 3 to 5 are sqrt(m) times the cross products e_x × r = (0, -z, y), e_y × r = (z, 0,
    // -x) and e_z × r = (-y, x, 0).
    at(1, a, 3) = -s * z;
    at(2, a, 3) = s * y;
    at(0, a, 4) = s * z;
    at(2, a, 4) = -s * x;
    at(0, a, 5) = -s * y;
    at(1, a, 5) = s * x;
  }
  // Modified Gram-Schmidt: the rotations of a molecule in general
  // orientation overlap, and those of a linear molecule are dependent.
  for (int k = 0; k < 6; ++k) {
    double* vk = &v[static_cast<std::size_t>(n3) * k];
    // q0 is the squared norm before projection. A column is kept only if it keeps more than
    // tollzero absolutely and more than 1e-12 of q0 relatively. For one atom at the origin every
    // rotation column has q0 = q = 0, so it becomes zero and adds nothing to the projector.
    const double q0 = sprod(n3, vk, vk);
    for (int j = 0; j < k; ++j) {
      const double* vj = &v[static_cast<std::size_t>(n3) * j];
      const double p = sprod(n3, vj, vk);
      for (int i = 0; i < n3; ++i) vk[i] -= p * vj[i];
    }
    const double q = sprod(n3, vk, vk);
    if (q > tollzero && q > 1e-12 * q0) {
      vscal(n3, 1.0 / std::sqrt(q), vk);
    } else {
      vscal(n3, 0.0, vk);
    }
  }
}

void projtrm_rot(int n, const std::vector<double>& x, const std::vector<double>& mass,
                 Matrix& hess, int& info) {
  info = 0;
  const int n3 = 3 * n;
  if (n3 < 1) return;
  // Centring works on a copy, so the caller's positions stay as given; the status of com is not
  // checked.
  std::vector<double> xc(x);
  int ci = 0;
  com(n, mass, xc, ci);
  std::vector<double> t;
  formtrm1(n, mass, xc, t);
  Matrix p(n3, n3);
  // p accumulates -t_k t_k^T over the six columns, and adding the identity below gives P = I - T
  // T^T; zeroed columns add nothing.
  for (int k = 0; k < 6; ++k) {
    const double* tk = &t[static_cast<std::size_t>(n3) * k];
    for (int j = 0; j < n3; ++j) {
      for (int i = 0; i < n3; ++i) p(i, j) -= tk[j] * tk[i];
    }
  }
  for (int i = 0; i < n3; ++i) p(i, i) += 1.0;
  Matrix tmp(n3, n3);
  const double one = 1.0, zero = 0.0;
  // The first product gives tmp = hess P and the second gives hess = P tmp. The order matters
  // because the second call overwrites hess. The trailing 1, 1 are the lengths of the two "N"
  // strings, as the Fortran calling convention needs.
  dgemm_("N", "N", &n3, &n3, &n3, &one, hess.data(), &n3, p.data(), &n3, &zero, tmp.data(), &n3,
         1, 1);
  dgemm_("N", "N", &n3, &n3, &n3, &one, p.data(), &n3, tmp.data(), &n3, &zero, hess.data(), &n3,
         1, 1);
}

}  // namespace quask::numfreq
