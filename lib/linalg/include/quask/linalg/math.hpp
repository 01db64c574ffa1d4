// Small numerical routines on 3-vectors, 3 x 3 matrices, n-vectors and lists
// of 3-vectors: products, norms, angles, rotations, inverse, a complex
// eigen-decomposition of a general real matrix, reordering by an index list
// and two integer routines. Angles given to the rotation routines are in
// degrees; index lists and axis numbers count from 1.
#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "quask/linalg/matrix.hpp"
#include "quask/linalg/matrix3.hpp"

namespace quask::linalg {

inline constexpr double math_pi = 3.141592653589793;

// Vectors.
Vec3 v3_cross(const Vec3& v1, const Vec3& v2);
double v3_norm(const Vec3& v);
Vec3 v3_normlize(const Vec3& v);  // no test for a zero vector
double dis_two_point(const Vec3& a, const Vec3& b);
double v2_cos(const Vec3& v1, const Vec3& v2);
// The squared area of the parallelogram of v1 and v2.
double area_v2(const Vec3& v1, const Vec3& v2);
// |a1 . (a2 x a3)| of the columns of a.
double volume_v3(const Mat3& a);
// Polar angle of (x, y) in [0, 2 pi).
double angle2(double x, double y);

// n-vectors and lists of 3-vectors (v holds 3 n reals for the v3 routines).
double vn_norm(const std::vector<double>& v);
// Over the 1-based elements a..b; 0 when b < a.
double vn_norm_part(const std::vector<double>& v, int a, int b);
std::vector<double> vn_normalize(const std::vector<double>& v);
double v3n_norm(int n, const double* v);
double v3n_norm_aver(int n, const double* v);
// Sum of a(i,j) b(i,j); arrays of different shape end the program with a
// message and status 1.
double dot_product2(const Matrix& a, const Matrix& b);
// True when the two directions are equal or opposite.
bool same_direction(const std::vector<double>& a, const std::vector<double>& b);
// Largest / smallest component id (1, 2 or 3) over the n vectors.
double v3_max(int n, const double* v, int id);
double v3_min(int n, const double* v, int id);
void v3_disp3(int n, double* v, const Vec3& a);
void v3_disp1(int n, double* v, int id, double a);

// Matrices and rotations.
double det3(const Mat3& a);
Mat3 inverse3(const Mat3& a);  // adjugate / determinant, no singularity test
// Rotation by q degrees about axis ixyz (1 x, 2 y, 3 z); another axis gives
// the identity.
Mat3 rotmat(double q, int ixyz);
void rotvec(Vec3& r, double q, int ixyz);
// R_seq(1) (R_seq(2) R_seq(3)), the angle of axis k being q3(k).
Mat3 rotmat3(const Vec3& q3, const std::array<int, 3>& seq);
// Factor i rotates about axis seq(i) by q3(i); factor 1 (factor 2 factor 3).
Mat3 rotmat3_seq(const Vec3& q3, const std::array<int, 3>& seq);

// Eigenvalues e and right eigenvectors vr (column j for e[j]) of the real
// n x n matrix t (by columns), by balancing, Hessenberg reduction and the
// Schur form; job "R" for right vectors (vl is passed through otherwise).
// info is the status of the last back-transformation.
void diag_dnosy(int n, const std::string& job, const std::vector<double>& t,
                std::vector<std::complex<double>>& e, std::vector<std::complex<double>>& vr,
                std::vector<std::complex<double>>& vl, int& info);

// Reordering by a 1-based index list: element (or column) i of the result
// is element (column) indx[i] of the input as it was before the call.
void sort_array_d(std::vector<double>& a, const std::vector<int>& indx);
void sort_array_i(std::vector<int>& a, const std::vector<int>& indx);
void sort_array_a(std::vector<std::string>& a, const std::vector<int>& indx);
void sort_array_d3(std::vector<double>& a, const std::vector<int>& indx);
void sort_array_a3(std::vector<std::string>& a, const std::vector<int>& indx);
void sort_matrix(Matrix& a, const std::vector<int>& indx);

// Integers.
std::int64_t factorial(int n);  // -1 for n < 0 or n > 10
// Divides m and n by their greatest common divisor (both 1 when equal).
void reduction(int& m, int& n);

}  // namespace quask::linalg
