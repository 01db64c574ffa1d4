// Hessian, modes and the result files of hess-collect.
#include "collect_output.hpp"

#include <cmath>

#include "eigen_tql2.hpp"
#include "projection.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/work_file.hpp"

namespace quask::numfreq {

namespace {

using fortran::edit_a;
using fortran::edit_es;
using fortran::edit_f;
using fortran::edit_i;
using linalg::Matrix;

// Adding 1.0e5 to every diagonal element raises all eigenvalues by the same amount and leaves the
// vectors unchanged, so subtracting it afterwards restores them. A frequency keeps its
// eigenvalue's sign: an eigenvalue of -4.0e-6 gives -2.0e-3, printed as about -439 cm-1.
void diagonalise(const CollectData& c, const Matrix& mhess, double disp_a, Modes& m) {
  const int n3 = c.n3;
  Matrix a = mhess;
  for (int i = 0; i < n3; ++i) a(i, i) += 1.0e5;
  std::vector<double> wk;
  tred2e(n3, n3, a.a, m.eval, wk, m.c.a);
  m.c.rows = m.c.cols = n3;
  tql2e(n3, n3, m.eval, wk, m.c.a, m.ierr);
  for (double& e : m.eval) e -= 1.0e5;
  m.freq.resize(n3);
  for (int i = 0; i < n3; ++i) m.freq[i] = std::copysign(std::sqrt(std::fabs(m.eval[i])), m.eval[i]);
  m.disp.assign(static_cast<std::size_t>(n3) * n3, 0.0);
  // Each mode's Cartesian displacement is its eigenvector divided by the square roots of the
  // masses, then scaled so that its largest component has magnitude disp_a.
  for (int i = 0; i < n3; ++i) {
    double* d = &m.disp[static_cast<std::size_t>(n3) * i];
    double dmax = 0.0;
    for (int k = 0; k < n3; ++k) {
      d[k] = m.c(k, i) / c.sqtmass[k];
      if (std::fabs(d[k]) > dmax) dmax = std::fabs(d[k]);
    }
    for (int k = 0; k < n3; ++k) d[k] *= disp_a / dmax;
  }
}

void save(const std::string& name, const std::string& text) { write_file_in_place(name, text); }

bool all_finite(const std::vector<double>& v) {
  for (double x : v) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

// Logs that hold numbers beyond their tables' ranges can still give a
// Hessian that is not finite; such a result is reported, not written.
void require_finite_result(const CollectData& c, const CollectResult& r) {
  // The check runs before any file is written, so either all three result files appear or none
  // does.
  bool ok = all_finite(r.tddip) && all_finite(c.xa) && all_finite(c.mass);
  for (const Modes* m : {&r.plain, &r.projected}) {
    ok = ok && all_finite(m->hess.a) && all_finite(m->freq) && all_finite(m->disp);
  }
  if (!ok) {
    throw Fatal("Error: the Hessian, frequencies or modes computed from the logs are not finite"
                " numbers; numfreq-es.out, vib.xyz and vibp.xyz are not written, stop!");
  }
}

void frequencies(std::string& s, const char* title, const std::vector<double>& freq) {
  s += std::string(" ") + title + "\n";
  for (std::size_t i = 0; i < freq.size(); ++i) {
    // Frequencies are converted to cm-1 and written as an I10 index followed by an F15.8 value.
    s += edit_i(static_cast<long>(i + 1), 10) + edit_f(freq[i] * hartree_cm, 15, 8) + "\n";
  }
}

void matrix(std::string& s, const char* title, const Matrix& h) {
  s += std::string(" ") + title + "\n";
  // Each row starts with its own "line k" label and breaks after every tenth ES15.6 value and at
  // the row's end.
  for (int k = 0; k < h.rows; ++k) {
    s += " line";
    s += edit_i(k + 1, 6) + "\n";
    for (int m = 0; m < h.cols; ++m) {
      s += edit_es(h(k, m), 15, 6);
      if ((m + 1) % 10 == 0 || m + 1 == h.cols) s += '\n';
    }
  }
}

// Three dipole components in F11.4, each multiplied by the factor.
std::string dipoles(const double* d, double to_debye) {
  std::string s;
  for (int k = 0; k < 3; ++k) s += edit_f(d[k] * to_debye, 11, 4);
  return s;
}

// The equilibrium dipole on the scale of the derivative table in Debye per
// Angstrom.
std::string origin_per_angstrom(const double* d) {
  std::string s;
  // The equilibrium dipole is scaled by the same factor as the first pass of derivatives, au_debye
  // / bohr_angstrom.
  for (int k = 0; k < 3; ++k) s += edit_f(d[k] / bohr_angstrom * au_debye, 11, 4);
  return s;
}

std::string animation(const CollectData& c, const Modes& m) {
  std::string s;
  // One XYZ frame is written per mode: the atom count, a title, then for each atom its symbol, its
  // equilibrium position from the input in Angstrom, and its displacement in Angstrom times 10.
  for (int i = 0; i < c.n3; ++i) {
    s += edit_i(c.natom, 4) + "\n";
    s += " mode ";
    s += edit_i(i + 1, 4) + " / " + edit_i(c.n3, 4) + "\n";
    const double* d = &m.disp[static_cast<std::size_t>(c.n3) * i];
    for (int a = 0; a < c.natom; ++a) {
      s += "  ";
      s += c.symbol[a];
      for (int k = 0; k < 3; ++k) s += edit_f(c.x[3 * a + k] * bohr_angstrom, 16, 10);
      for (int k = 0; k < 3; ++k) s += edit_f(d[3 * a + k] * bohr_angstrom * 10, 12, 6);
      s += '\n';
    }
  }
  return s;
}

}  // namespace

CollectResult compute_modes(const CollectData& c, double disp_a) {
  const int n3 = c.n3;
  CollectResult r;
  // Coordinate k (1 to n3) has its displaced points at 2k - 1 and 2k, written out as the - and +
  // steps. Each derivative is the central difference (p(2k) - p(2k - 1)) / (2 dx), and tddip stays
  // zero when symm is true.
  r.tddip.assign(static_cast<std::size_t>(3) * n3, 0.0);
  if (!c.symm) {
    for (int k = 1; k <= n3; ++k) {
      for (int j = 0; j < 3; ++j) {
        r.tddip[3 * (k - 1) + j] =
            ((c.tdip[3 * (2 * k) + j] - c.tdip[3 * (2 * k - 1) + j]) / c.dx) / 2;
      }
    }
  }
  Matrix hess(n3, n3);
  // Row k holds the derivative of all forces along coordinate k. Example: dx = 0.01 bohr, with
  // forces -0.001 at 2k and +0.001 at 2k - 1, gives -0.1, which the negation below turns into +0.1
  // hartree/bohr^2.
  for (int k = 1; k <= n3; ++k) {
    const double* p1 = &c.force[static_cast<std::size_t>(n3) * (2 * k)];
    const double* p2 = &c.force[static_cast<std::size_t>(n3) * (2 * k - 1)];
    for (int m = 0; m < n3; ++m) hess(k - 1, m) = ((p1[m] - p2[m]) / c.dx) / 2;
  }
  // Averaging each pair of off-diagonal elements makes the matrix exactly symmetric, which the
  // tridiagonal eigensolver needs.
  for (int k = 0; k < n3; ++k) {
    for (int m = 0; m < k; ++m) {
      hess(k, m) = (hess(m, k) + hess(k, m)) / 2;
      hess(m, k) = hess(k, m);
    }
  }
  // Forces are minus the energy gradient, so the sign flip turns force derivatives into second
  // derivatives of the energy.
  for (double& v : hess.a) v = -v;

  // The plain Hessian is only mass-weighted. For the projected one, projtrm_rot acts on the
  // mass-weighted copy, and the call with -1 comes after it because hessp is what is reported as
  // the projected force constant matrix.
  Matrix hessp = hess, mhess(n3, n3), mhessp(n3, n3);
  int info = 0;
  fc_to_fcm(n3, c.sqtmass, hess, mhess, 1, info);
  fc_to_fcm(n3, c.sqtmass, hessp, mhessp, 1, info);
  projtrm_rot(c.natom, c.x, c.mass, mhessp, info);
  fc_to_fcm(n3, c.sqtmass, hessp, mhessp, -1, info);

  diagonalise(c, mhess, disp_a, r.plain);
  diagonalise(c, mhessp, disp_a, r.projected);
  r.plain.hess = std::move(hess);
  r.projected.hess = std::move(hessp);
  return r;
}

void write_collect_outputs(const CollectData& c, const CollectResult& r) {
  // The header, atom table and both frequency lists and matrices are always written; the unit
  // table and the dipole sections appear only when symm is false.
  require_finite_result(c, r);
  std::string s = " NUMERICAL FREQUENCY\n VERSION 1.0\n";
  s += " NAtoms:";
  s += edit_i(c.natom, 10) + "\n";
  s += " Diplacement (dx in Angstrom:";
  s += edit_f(c.dx * bohr_angstrom, 11, 6) + "\n";
  if (!c.symm) {
    s += " Unit conversion:\n";
    s += " 1 au        = ";
    s += edit_f(au_debye, 15, 7) + " Debye\n";
    s += " 1 au (Bohr) = ";
    s += edit_f(bohr_angstrom, 15, 7) + " Angstrom\n";
    s += " 1 au        = ";
    s += edit_f(au_debye / bohr_angstrom, 15, 7) + " Debye / Angstrom\n";
  }
  s += " Coordinate:\n";
  s += " ";
  s += edit_a("n", 8) + edit_a("nat", 8) + "  " + edit_a("mass", 12) + "  " +
       edit_a("x(A)", 11) + edit_a("y(A)", 11) + edit_a("z(A)", 11) + "\n";
  for (int a = 0; a < c.natom; ++a) {
    s += " ";
    s += edit_i(a + 1, 8) + edit_i(c.nat[a], 8) + "  " + edit_f(c.mass[a] / amu_me, 13, 8) +
         "  ";
    for (int k = 0; k < 3; ++k) s += edit_f(c.xa[3 * a + k], 13, 8);
    s += '\n';
  }
  frequencies(s, "Unprojected Frequency (cm-1)", r.plain.freq);
  matrix(s, "Unprojected Force Constant Matrix", r.plain.hess);
  frequencies(s, "Projected Frequency (cm-1)", r.projected.freq);
  matrix(s, "Projected Force Constant Matrix", r.projected.hess);
  s += '\n';
  if (!c.symm) {
    const char* cxyz6[6] = {"-dx", "+dx", "-dy", "+dy", "-dz", "+dz"};
    const char* cxyz3[3] = {"dx", "dy", "dz"};
    s += " Transition dipole moment from numfreq calculation (Debye)\n";
    for (int a = 1; a <= c.natom; ++a) {
      for (int ax = 1; ax <= 3; ++ax) {
        for (int st = 1; st <= 2; ++st) {
          // p follows the point layout: atom 2, axis y and the + step give 2 (3 + 1) + 2 = 10.
          const int p = 2 * (3 * (a - 1) + ax - 1) + st;
          s += " Atom ";
          s += edit_i(a, 6) + "  " + c.symbol[a - 1] + " " + cxyz6[2 * (ax - 1) + st - 1] +
               "    " + dipoles(&c.tdip[3 * p], au_debye) + "\n";
        }
      }
    }
    // The derivative table is written twice, first in Debye per Angstrom, then in atomic units.
    for (int pass = 0; pass < 2; ++pass) {
      s += '\n';
      s += pass == 0 ? " Transition dipole moment derivative (Debye / Angstrom)\n"
                     : " Transition dipole moment derivative (Atomic unit)\n";
      s += " Origin ";
      s += edit_i(0, 6) + edit_a("0", 4) + " 00    ";
      s += pass == 0 ? origin_per_angstrom(c.dipole0.data()) : dipoles(c.dipole0.data(), 1.0);
      s += '\n';
      for (int a = 1; a <= c.natom; ++a) {
        for (int ax = 1; ax <= 3; ++ax) {
          const double* d = &r.tddip[3 * (3 * (a - 1) + ax - 1)];
          std::string v;
          for (int k = 0; k < 3; ++k)
            v += edit_f(pass == 0 ? d[k] / bohr_angstrom * au_debye : d[k], 11, 4);
          s += " Atom   ";
          s += edit_i(a, 6) + "  " + c.symbol[a - 1] + " " + cxyz3[ax - 1] + "    " + v +
               "\n";
        }
      }
    }
  }
  save("numfreq-es.out", s);
  save("vib.xyz", animation(c, r.plain));
  save("vibp.xyz", animation(c, r.projected));
}

}  // namespace quask::numfreq
