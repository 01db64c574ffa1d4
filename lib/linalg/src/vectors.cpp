// Vector routines of the math module: products, norms, angles, extremes and
// shifts of lists of 3-vectors.
#include <algorithm>
#include <cmath>

#include "quask/errors.hpp"
#include "quask/linalg/math.hpp"

namespace quask::linalg {

Vec3 v3_cross(const Vec3& v1, const Vec3& v2) {
  return {v1[1] * v2[2] - v1[2] * v2[1], v1[2] * v2[0] - v1[0] * v2[2],
          v1[0] * v2[1] - v1[1] * v2[0]};
}

double v3_norm(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A zero vector divides by a zero norm and gives NaN components.
Vec3 v3_normlize(const Vec3& v) {
  const double r = v3_norm(v);
  return {v[0] / r, v[1] / r, v[2] / r};
}

double dis_two_point(const Vec3& a, const Vec3& b) {
  return v3_norm({b[0] - a[0], b[1] - a[1], b[2] - a[2]});
}

double v2_cos(const Vec3& v1, const Vec3& v2) {
  return (v1[0] * v2[0] + v1[1] * v2[1] + v1[2] * v2[2]) / v3_norm(v1) / v3_norm(v2);
}

// Returns the squared length of the cross product, the square of the parallelogram's area: (2,0,0)
// and (0,3,0) give 36, not 6.
double area_v2(const Vec3& v1, const Vec3& v2) {
  const Vec3 c = v3_cross(v1, v2);
  return c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
}

// The nine entries are taken as three consecutive triples a[0..2], a[3..5], a[6..8]; the absolute
// scalar triple product is the volume of their parallelepiped.
double volume_v3(const Mat3& a) {
  const Vec3 a1{a[0], a[1], a[2]}, a2{a[3], a[4], a[5]}, a3{a[6], a[7], a[8]};
  const Vec3 c = v3_cross(a2, a3);
  return std::fabs(a1[0] * c[0] + a1[1] * c[1] + a1[2] * c[2]);
}

// Polar angle of (x, y) in [0, 2π): acos of the normalized x, reflected to 2π − acos when y is
// negative. A point within 1e-6 of the origin gives 0.
double angle2(double x, double y) {
  constexpr double eps = 1.0e-6;
  const double r = std::sqrt(x * x + y * y);
  if (r < eps) return 0.0;
  const double x1 = x / r;
  const double y1 = y / r;
  // A direction within 1e-6 of the +x axis returns exactly 0; otherwise a tiny negative y, as in
  // (1, -1e-9), would give an angle just below 2π.
  if (std::fabs(x1 - 1.0) < eps && std::fabs(y1) < eps) return 0.0;
  if (y1 >= 0.0) return std::acos(x1);
  return 2.0 * math_pi - std::acos(x1);
}

double vn_norm(const std::vector<double>& v) {
  double s = 0.0;
  for (double x : v) s += x * x;
  return std::sqrt(s);
}

// a and b are one-based and inclusive; a > b sums nothing and gives 0.
double vn_norm_part(const std::vector<double>& v, int a, int b) {
  double s = 0.0;
  for (int i = a; i <= b; ++i) s += v[i - 1] * v[i - 1];
  return std::sqrt(s);
}

std::vector<double> vn_normalize(const std::vector<double>& v) {
  const double r = vn_norm(v);
  std::vector<double> out(v);
  for (double& x : out) x /= r;
  return out;
}

// v holds n three-vectors back to back, 3n doubles, and the result is the norm of all of them
// together.
double v3n_norm(int n, const double* v) {
  double s = 0.0;
  for (int i = 0; i < 3 * n; ++i) s += v[i] * v[i];
  return std::sqrt(s);
}

// The whole list's norm divided by n, not a mean of per-vector norms: (3,0,0),(0,4,0) give 5 / 2 =
// 2.5.
double v3n_norm_aver(int n, const double* v) { return v3n_norm(n, v) / n; }

double dot_product2(const Matrix& a, const Matrix& b) {
  if (a.rows != b.rows || a.cols != b.cols)
    throw Fatal("Error! Dimensions are not the same for dot_product2!\nStop", 1);
  double s = 0.0;
  for (int i = 0; i < a.rows; ++i) {
    for (int j = 0; j < a.cols; ++j) s += a(i, j) * b(i, j);
  }
  return s;
}

// True when the vectors are parallel or antiparallel: the normalized difference or sum is shorter
// than 1e-6. A zero vector normalizes to NaN, every comparison fails, and the result is false.
bool same_direction(const std::vector<double>& a, const std::vector<double>& b) {
  constexpr double eps = 1.0e-6;
  const std::vector<double> a1 = vn_normalize(a);
  const std::vector<double> b1 = vn_normalize(b);
  std::vector<double> c1(a.size()), c2(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    c1[i] = a1[i] - b1[i];
    c2[i] = b1[i] + a1[i];
  }
  return std::fabs(vn_norm(c1)) < eps || std::fabs(vn_norm(c2)) < eps;
}

// id is the one-based component 1..3 read from each of the n vectors; n == 0 returns the starting
// value -1e99, and v3_min returns 1e99.
double v3_max(int n, const double* v, int id) {
  double r = -1.0e99;
  for (int i = 0; i < n; ++i) r = std::max(r, v[3 * i + id - 1]);
  return r;
}

double v3_min(int n, const double* v, int id) {
  double r = 1.0e99;
  for (int i = 0; i < n; ++i) r = std::min(r, v[3 * i + id - 1]);
  return r;
}

void v3_disp3(int n, double* v, const Vec3& a) {
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) v[3 * i + c] += a[c];
  }
}

// Adds a to component id (one-based) of each of the n vectors.
void v3_disp1(int n, double* v, int id, double a) {
  for (int i = 0; i < n; ++i) v[3 * i + id - 1] += a;
}

}  // namespace quask::linalg
