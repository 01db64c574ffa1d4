// A quadratic water model in internal coordinates (two O-H bonds and the
// H-O-H angle) with its exact gradient, and synthetic Gaussian logs of its
// forces for the collector tests.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace quask::numfreq::testing {

// Angstrom per bohr. The force constants below are given in hartree per bohr squared and per
// radian squared.
constexpr double bohr = 0.529177249;
constexpr double kr = 0.5;       // hartree / bohr^2
constexpr double ktheta = 0.16;  // hartree / rad^2
// O, H, H, in the same order as the atoms of every geometry and as nats.
const std::array<double, 3> masses = {15.9949146, 1.0078250, 1.0078250};
const std::array<int, 3> nats = {8, 1, 1};

using V3 = std::array<double, 3>;

inline V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Internal coordinates r1, r2, theta of positions in bohr (O, H1, H2) and
// their gradients b[q] (9 components, atom-major).
struct Internal {
  std::array<double, 3> q;
  // Row q holds dq/dx for all nine Cartesians, with atom i's xyz at indices 3i..3i+2.
  std::array<std::array<double, 9>, 3> b;
};

// u and v are the two O-H vectors. A bond's gradient is its unit vector on the H atom and the
// opposite on O. The angle's gradient on each H is -d(cos θ)/dx / sin θ. O takes minus the sum of
// the two H parts, so every row sums to zero under translation. The geometry must be bent, because
// sn is the divisor.
inline Internal internal(const std::vector<double>& x) {
  const V3 o{x[0], x[1], x[2]}, h1{x[3], x[4], x[5]}, h2{x[6], x[7], x[8]};
  const V3 u = sub(h1, o), v = sub(h2, o);
  const double ru = std::sqrt(dot(u, u)), rv = std::sqrt(dot(v, v));
  const double cs = dot(u, v) / (ru * rv);
  const double sn = std::sqrt(1 - cs * cs);
  Internal in{};
  in.q = {ru, rv, std::acos(cs)};
  for (int k = 0; k < 3; ++k) {
    in.b[0][3 + k] = u[k] / ru;
    in.b[0][k] = -u[k] / ru;
    in.b[1][6 + k] = v[k] / rv;
    in.b[1][k] = -v[k] / rv;
    const double d1 = -(v[k] / (ru * rv) - cs * u[k] / (ru * ru)) / sn;
    const double d2 = -(u[k] / (ru * rv) - cs * v[k] / (rv * rv)) / sn;
    in.b[2][3 + k] = d1;
    in.b[2][6 + k] = d2;
    in.b[2][k] = -d1 - d2;
  }
  return in;
}

// Forces (hartree/bohr) at positions x (bohr) for the minimum q0.
inline std::vector<double> forces(const std::vector<double>& x, const std::array<double, 3>& q0) {
  const Internal in = internal(x);
  const double k[3] = {kr, kr, ktheta};
  std::vector<double> f(9, 0.0);
  for (int q = 0; q < 3; ++q) {
    // Gives F = -Σ k (q - q0) b. For example, r1 stretched 0.01 bohr past q0 pulls H1 back along u
    // with 0.5 × 0.01 = 0.005 hartree/bohr.
    for (int i = 0; i < 9; ++i) f[i] -= k[q] * (in.q[q] - q0[q]) * in.b[q][i];
  }
  return f;
}

// The exact Cartesian Hessian at the minimum: sum of k b b^T.
inline std::vector<double> hessian(const std::vector<double>& x) {
  const Internal in = internal(x);
  const double k[3] = {kr, kr, ktheta};
  std::vector<double> h(81, 0.0);
  for (int q = 0; q < 3; ++q) {
    for (int i = 0; i < 9; ++i) {
      for (int j = 0; j < 9; ++j) h[i + 9 * j] += k[q] * in.b[q][i] * in.b[q][j];
    }
  }
  return h;
}

// Eigenvalues of a symmetric n x n matrix by cyclic Jacobi rotations.
inline std::vector<double> jacobi_eigenvalues(std::vector<double> a, int n) {
  // The matrix is column-major as a[p + n*q]. The loop stops after 100 sweeps or once the squared
  // upper off-diagonal sum drops below 1e-30.
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) off += a[p + n * q] * a[p + n * q];
    if (off < 1e-30) break;
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        const double apq = a[p + n * q];
        // Near-zero elements are skipped so that theta never divides by zero.
        if (std::fabs(apq) < 1e-300) continue;
        const double theta = (a[q + n * q] - a[p + n * p]) / (2 * apq);
        // t is the smaller-magnitude root of t² + 2θt - 1 = 0, so |t| ≤ 1 and the rotation angle
        // stays at most 45 degrees.
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        // The rotation is applied to columns p and q first and then to rows p and q, forming Jᵀ A
        // J and zeroing a[p][q].
        for (int k = 0; k < n; ++k) {
          const double akp = a[k + n * p], akq = a[k + n * q];
          a[k + n * p] = c * akp - s * akq;
          a[k + n * q] = s * akp + c * akq;
        }
        for (int k = 0; k < n; ++k) {
          const double apk = a[p + n * k], aqk = a[q + n * k];
          a[p + n * k] = c * apk - s * aqk;
          a[q + n * k] = s * apk + c * aqk;
        }
      }
    }
  }
  std::vector<double> e(n);
  // The eigenvalues are read off the diagonal in index order, unsorted.
  for (int i = 0; i < n; ++i) e[i] = a[i + n * i];
  return e;
}

inline std::string fmt(const char* f, double a, double b, double c) {
  char buf[160];
  // snprintf cuts anything past 159 characters.
  std::snprintf(buf, sizeof buf, f, a, b, c);
  return buf;
}

// A log of one geometry (Angstrom): coordinate table, masses, the optional
// transition dipole (atomic units) and the forces.
inline std::string gaussian_log(const std::vector<double>& xa, const std::vector<double>& f,
                                const double* dipole) {
  std::string s = " Entering Gaussian System, Link 0=g09\n *****************\n Gaussian 09:  x-y 1-Jan-2000\n";
  s += "                         Standard orientation:\n";
  s += " ---------------------------------------------------------------------\n";
  s += " Center     Atomic      Atomic             Coordinates (Angstroms)\n";
  s += " Number     Number       Type             X           Y           Z\n";
  s += " ---------------------------------------------------------------------\n";
  // Exactly three centres, using the nats atomic numbers; the coordinates are taken as Angstrom
  // from xa.
  for (int a = 0; a < 3; ++a) {
    s += "      " + std::to_string(a + 1) + "          " + std::to_string(nats[a]) + "           0    " +
         fmt("%12.6f%12.6f%12.6f\n", xa[3 * a], xa[3 * a + 1], xa[3 * a + 2]);
  }
  s += std::string(20, ' ') + "Isotopes and Nuclear Properties:\n";
  s += " AtmWgt=" + fmt("%12.7f%12.7f%12.7f\n", masses[0], masses[1], masses[2]);
  // Without a dipole the transition table is left out entirely. State 2 always carries 9.0 in
  // every component, so only state 1 holds the given values.
  if (dipole) {
    s += " Ground to excited state transition electric dipole moments (Au):\n";
    s += "       state          X           Y           Z        Dip. S.      Osc.\n";
    s += "         1   " + fmt("%14.8f%14.8f%14.8f", dipole[0], dipole[1], dipole[2]) + "  0.1196  0.0149\n";
    s += "         2   " + fmt("%14.8f%14.8f%14.8f", 9.0, 9.0, 9.0) + "  0.1196  0.0149\n";
  }
  s += " -------------------------------------------------------------------\n";
  s += " Center     Atomic                   Forces (Hartrees/Bohr)\n";
  s += " Number     Number              X              Y              Z\n";
  s += " -------------------------------------------------------------------\n";
  // The forces block follows the coordinates and masses, in the order a Gaussian log prints them.
  for (int a = 0; a < 3; ++a) {
    s += "      " + std::to_string(a + 1) + "        " + std::to_string(nats[a]) + "       " +
         fmt("%15.9f%15.9f%15.9f\n", f[3 * a], f[3 * a + 1], f[3 * a + 2]);
  }
  s += " Normal termination of Gaussian 09\n";
  return s;
}

}  // namespace quask::numfreq::testing
