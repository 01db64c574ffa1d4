// Matrix routines of the math module: determinant, inverse and rotations.
#include <cmath>

#include "quask/linalg/math.hpp"

namespace quask::linalg {

namespace {

Mat3 mul(const Mat3& a, const Mat3& b) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += at(a, i, k) * at(b, k, j);
      at(c, i, j) = s;
    }
  }
  return c;
}

}  // namespace

double det3(const Mat3& a) { return determinant3(a); }

Mat3 inverse3(const Mat3& a) {
  // Shifts to one-based indices so the cofactor formulas below read with rows and columns 1..3.
  auto e = [&](int i, int j) { return at(a, i - 1, j - 1); };
  Mat3 adj{};
  // adj(i, j) is the cofactor of element (j, i).
  at(adj, 0, 0) = e(2, 2) * e(3, 3) - e(2, 3) * e(3, 2);
  at(adj, 0, 1) = -(e(1, 2) * e(3, 3) - e(1, 3) * e(3, 2));
  at(adj, 0, 2) = e(1, 2) * e(2, 3) - e(1, 3) * e(2, 2);
  at(adj, 1, 0) = -(e(2, 1) * e(3, 3) - e(2, 3) * e(3, 1));
  at(adj, 1, 1) = e(1, 1) * e(3, 3) - e(1, 3) * e(3, 1);
  at(adj, 1, 2) = -(e(1, 1) * e(2, 3) - e(1, 3) * e(2, 1));
  at(adj, 2, 0) = e(2, 1) * e(3, 2) - e(2, 2) * e(3, 1);
  at(adj, 2, 1) = -(e(1, 1) * e(3, 2) - e(1, 2) * e(3, 1));
  at(adj, 2, 2) = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
  // d == 0 is not tested, so under IEEE arithmetic a singular matrix yields infinite or NaN
  // entries.
  const double d = determinant3(a);
  for (double& x : adj) x /= d;
  return adj;
}

// q is in degrees and ixyz picks the axis (1 x, 2 y, 3 z), rotating in the right-handed sense, so
// 90 about z takes (1, 0, 0) to (0, 1, 0); any other ixyz gives the identity.
Mat3 rotmat(double q, int ixyz) {
  const double r = q * math_pi / 180.0;
  const double c = std::cos(r);
  const double s = std::sin(r);
  switch (ixyz) {
    case 1: return from_rows({1, 0, 0}, {0, c, -s}, {0, s, c});
    case 2: return from_rows({c, 0, s}, {0, 1, 0}, {-s, 0, c});
    case 3: return from_rows({c, -s, 0}, {s, c, 0}, {0, 0, 1});
    default: return identity3();
  }
}

// Rotates one vector in place: rotn with a count of 1 applies the axis rotation to r's three
// components.
void rotvec(Vec3& r, double q, int ixyz) { rotn(1, rotmat(q, ixyz), r.data()); }

// Angle q3[k] always belongs to axis k + 1; seq only chooses the order of the product, and the
// rightmost factor, pick(seq[2]), acts on a vector first. An axis outside 1..3 falls back to the x
// rotation.
Mat3 rotmat3(const Vec3& q3, const std::array<int, 3>& seq) {
  const Mat3 r[3] = {rotmat(q3[0], 1), rotmat(q3[1], 2), rotmat(q3[2], 3)};
  auto pick = [&](int axis) -> const Mat3& { return r[(axis >= 1 && axis <= 3) ? axis - 1 : 0]; };
  return mul(pick(seq[0]), mul(pick(seq[1]), pick(seq[2])));
}

// Here angle q3[k] turns about axis seq[k], so {90, 0, 0} with seq {3, 2, 1} is a quarter turn
// about z. An axis outside 1..3 gives an identity factor through rotmat.
Mat3 rotmat3_seq(const Vec3& q3, const std::array<int, 3>& seq) {
  return mul(rotmat(q3[0], seq[0]), mul(rotmat(q3[1], seq[1]), rotmat(q3[2], seq[2])));
}

}  // namespace quask::linalg
