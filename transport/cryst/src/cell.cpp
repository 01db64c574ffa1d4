// Unit-cell geometry.
#include "cell.hpp"

#include <cmath>

#include "quask/linalg/math.hpp"

namespace quask::cryst {

namespace {
constexpr double pi = 3.141592653589793;
}

// Column j of the result sits at aa[3j..3j+2]. With a on x and b in the xy plane, the x part of c
// follows from a·c = ac cos beta and its y part from b·c = bc cos alpha; its z part is what
// remains of the length of c. Example: a = b = c = 1 and all angles 90 give a = (1,0,0), b ≈
// (0,1,0), c ≈ (0,0,1).
Mat3 lattice_constants_to_a(const CellConstants& k) {
  const double a = k[0], b = k[1], c = k[2];
  const double alpha1 = k[3] * pi / 180.0;
  const double beta1 = k[4] * pi / 180.0;
  const double gamma1 = k[5] * pi / 180.0;
  Mat3 aa{};
  aa[0] = a;
  aa[3] = b * std::cos(gamma1);
  aa[4] = b * std::sin(gamma1);
  const double a3x = c * std::cos(beta1);
  // aa[4] = b sin gamma is the divisor here, so gamma must be neither 0 nor 180 degrees.
  const double a3y = (b * c * std::cos(alpha1) - aa[3] * a3x) / aa[4];
  aa[6] = a3x;
  aa[7] = a3y;
  aa[8] = std::sqrt(c * c - a3x * a3x - a3y * a3y);
  return aa;
}

// Each angle is the arccosine of the normalised dot product of the other two vectors: alpha
// between b and c, beta between c and a, gamma between a and b.
CellConstants a_to_lattice_constants(const Mat3& aa) {
  auto col = [&](int j) { return linalg::Vec3{aa[3 * j], aa[3 * j + 1], aa[3 * j + 2]}; };
  auto dot = [](const linalg::Vec3& u, const linalg::Vec3& v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  };
  const linalg::Vec3 a1 = col(0), a2 = col(1), a3 = col(2);
  const double a = std::sqrt(dot(a1, a1));
  const double b = std::sqrt(dot(a2, a2));
  const double c = std::sqrt(dot(a3, a3));
  return {a,
          b,
          c,
          std::acos(dot(a2, a3) / b / c) / pi * 180.0,
          std::acos(dot(a3, a1) / c / a) / pi * 180.0,
          std::acos(dot(a1, a2) / a / b) / pi * 180.0};
}

void coord_crys_to_cart(const Mat3& a, std::vector<double>& x) { linalg::rotn(a, x); }

void coord_cart_to_crys(const Mat3& a, std::vector<double>& x) {
  linalg::rotn(linalg::inverse3(a), x);
}

void incell(std::vector<double>& x) {
  constexpr double eps = 1e-10;
  for (double& v : x) {
    if (!std::isfinite(v)) continue;
    // Far outside the cell, one jump by whole cells first: stepping one cell
    // at a time would take as many passes as the value is large.
    if (std::fabs(v) > 1e6) v -= std::floor(v);
    while (v < 0.0 || v >= 1.0) {
      if (v < 0.0) v += 1.0;
      if (v >= 1.0) v -= 1.0;
    }
    // Example: -0.25 becomes 0.75 in the loop; 1 - 5e-11 stays below 1 through the loop and is set
    // to 0 here.
    if (std::fabs(v - 1.0) < eps) v = 0.0;
  }
}

}  // namespace quask::cryst
