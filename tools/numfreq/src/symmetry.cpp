// Symmetry operations of D2h, point groups, standard orientation and the
// computed and generated displaced geometries.
#include "symmetry.hpp"

#include <cmath>

namespace quask::numfreq {

namespace {

using linalg::from_rows;

// Entry 0 only fills a slot so that indices 1 to 11 match the numbering of the operations and of
// the enum below.
const std::array<Mat3, 12>& ops() {
  static const std::array<Mat3, 12> m = {
      Mat3{},
      from_rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
      from_rows({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}),
      from_rows({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}),
      from_rows({1, 0, 0}, {0, -1, 0}, {0, 0, -1}),
      from_rows({-1, 0, 0}, {0, -1, 0}, {0, 0, -1}),
      from_rows({1, 0, 0}, {0, 1, 0}, {0, 0, -1}),
      from_rows({1, 0, 0}, {0, -1, 0}, {0, 0, 1}),
      from_rows({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
      from_rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}),
      from_rows({0, 0, -1}, {0, 1, 0}, {1, 0, 0}),
      from_rows({1, 0, 0}, {0, 0, 1}, {0, -1, 0})};
  return m;
}

// E = 1, so each name is the index of its matrix in ops().
enum : int { E = 1, C2z, C2y, C2x, I, Sxy, Szx, Syz, C4z, C4y, C4x };

void turn(std::vector<double>& x, int k) { linalg::rotn(ops()[k], x); }

// Whether every atom has its component c (0 x, 1 y, 2 z) within 1e-6 of 0.
bool all_zero(const std::vector<double>& x, int c) {
  // Steps through the coordinates by 3 from component c, so only that axis of each atom is
  // checked.
  for (std::size_t i = c; i < x.size(); i += 3) {
    if (std::fabs(x[i]) > 1.0e-6) return false;
  }
  return true;
}

}  // namespace

const Mat3& symm_op(int k) { return ops()[k]; }

const char* op_name(int k) {
  static const char* names[12] = {"",    "  E", "C2z", "C2y", "C2x", "  I",
                                  "Sxy", "Szx", "Syz", "C4z", "C4y", "C4x"};
  return names[k];
}

const char* pg_name(int g) {
  static const char* names[9] = {"", " C1", " CS", " C2", "C2V", "D2H", " CI", "C2H", " D2"};
  return names[g];
}

// Each value is the count of operations of group g: 8 for D2H (5) and 2 for CS (2).
int nrep(int g) {
  static const int r[9] = {0, 1, 2, 2, 4, 8, 2, 4, 4};
  return r[g];
}

// Each atom i is moved by r and compared with every atom j, and the first one within tol with the
// same mass and element is its partner. The pair is stored with 1-based numbers both ways. One
// atom with no partner clears the whole table.
bool search_op(const std::vector<double>& x, const std::vector<int>& nat,
               const std::vector<double>& mass, const Mat3& r, std::vector<int>& col, double tol) {
  const int n = static_cast<int>(nat.size());
  col.assign(n, 0);
  std::vector<double> rx(x);
  linalg::rotn(r, rx);
  for (int i = 0; i < n; ++i) {
    int found = -1;
    for (int j = 0; j < n && found < 0; ++j) {
      const double d = std::sqrt((rx[3 * i] - x[3 * j]) * (rx[3 * i] - x[3 * j]) +
                                 (rx[3 * i + 1] - x[3 * j + 1]) * (rx[3 * i + 1] - x[3 * j + 1]) +
                                 (rx[3 * i + 2] - x[3 * j + 2]) * (rx[3 * i + 2] - x[3 * j + 2]));
      if (d <= tol && mass[j] == mass[i] && nat[j] == nat[i]) found = j;
    }
    if (found < 0) {
      col.assign(n, 0);
      return false;
    }
    col[i] = found + 1;
    col[found] = i + 1;
  }
  return true;
}

// nop counts the operations found, E included. The chosen quarter turn brings a single mirror
// plane to xy and a single or unique C2 axis to z. For example, Syz becomes Sxy after C4y, because
// C4y gives the old x to the new z.
void std_orient(std::vector<double>& x, int nop, int& nptg, const std::array<bool, 9>& op,
                bool std) {
  auto t = [&](int k) {
    if (std) turn(x, k);
  };
  if (nop == 1) {
    nptg = 1;
  } else if (nop == 8) {
    nptg = 5;
  } else if (nop == 2) {
    if (op[Syz]) {
      nptg = 2;
      t(C4y);
    } else if (op[Szx]) {
      nptg = 2;
      t(C4x);
    } else if (op[Sxy]) {
      nptg = 2;
    } else if (op[I]) {
      nptg = 6;
    } else if (op[C2x]) {
      nptg = 3;
      t(C4y);
    } else if (op[C2y]) {
      nptg = 3;
      t(C4x);
    } else {
      nptg = 3;
    }
  } else if (op[I]) {
    nptg = 7;
    if (op[C2y]) {
      t(C4x);
    } else if (op[C2x]) {
      t(C4y);
    }
  } else if (op[Szx] || op[Syz]) {
    nptg = 4;
    if (op[C2y]) {
      t(C4x);
    } else if (op[C2x]) {
      t(C4y);
    }
    // Both tests run before either turn. C4z gives x' = y, so atoms with y = 0 end with x = 0; C4y
    // gives x' = -z, so atoms with z = 0 do too.
    if (std) {
      // A planar molecule ends with its plane in yz.
      for (int pass = 0; pass < 2; ++pass) {
        const bool in_zx = all_zero(x, 1);
        const bool in_xy = all_zero(x, 2);
        if (in_zx) turn(x, C4z);
        if (in_xy) turn(x, C4y);
      }
    }
  } else {
    nptg = 8;
  }
}

// Every point starts as computed and as its own source with operation 1. Points are visited in
// increasing i6, and each still-computed point i6 is moved by every found operation 2 to 8. An
// untouched point j6 of an image atom at or after iat whose displacement matches within tol is
// then marked as generated from i6. unit() gives disp_sign * (2 step - 3): with disp_sign 1, step
// 1 is -1 and step 2 is +1.
void search_symm_xyz(int disp_sign, int n, double tol, PointGroupResult& pg) {
  const int n6 = 6 * n;
  pg.f_calc.assign(n6 + 1, true);
  pg.m_calc.assign(n6 + 1, 0);
  pg.m_symm.assign(n6 + 1, 1);
  pg.n_calc = 0;
  for (int i6 = 1; i6 <= n6; ++i6) pg.m_calc[i6] = i6;
  auto unit = [&](int axis, int step) {
    linalg::Vec3 v{0, 0, 0};
    v[axis - 1] = static_cast<double>(disp_sign * (2 * step - 3));
    return v;
  };
  for (int iat = 1; iat <= n; ++iat) {
    for (int ixyz = 1; ixyz <= 3; ++ixyz) {
      for (int istep = 1; istep <= 2; ++istep) {
        // Example: atom 2, axis y, step 2 gives i6 = 6 + 2 + 2 = 10.
        const int i6 = 6 * (iat - 1) + 2 * (ixyz - 1) + istep;
        if (!pg.f_calc[i6]) continue;
        ++pg.n_calc;
        for (int ip = 2; ip <= 8; ++ip) {
          if (!pg.op[ip]) continue;
          linalg::Vec3 rv = unit(ixyz, istep);
          linalg::rotn(1, symm_op(ip), rv.data());
          for (int jat = iat; jat <= n; ++jat) {
            // jrels[jat - 1][ip] == iat means operation ip carries atom jat onto iat; search_op
            // stores each pair both ways.
            if (pg.jrels[jat - 1][ip] != iat) continue;
            for (int jxyz = 1; jxyz <= 3; ++jxyz) {
              for (int jstep = 1; jstep <= 2; ++jstep) {
                const int j6 = 6 * (jat - 1) + 2 * (jxyz - 1) + jstep;
                if (!pg.f_calc[j6] || j6 == i6) continue;
                const linalg::Vec3 vj = unit(jxyz, jstep);
                const double d = std::sqrt((rv[0] - vj[0]) * (rv[0] - vj[0]) +
                                           (rv[1] - vj[1]) * (rv[1] - vj[1]) +
                                           (rv[2] - vj[2]) * (rv[2] - vj[2]));
                if (d <= tol) {
                  pg.f_calc[j6] = false;
                  pg.m_calc[j6] = i6;
                  pg.m_symm[j6] = ip;
                  break;
                }
              }
            }
          }
        }
      }
    }
  }
}

PointGroupResult point_group(int disp_sign, std::vector<double>& x, const std::vector<int>& nat,
                             const std::vector<double>& mass, double tol, bool std) {
  const int n = static_cast<int>(nat.size());
  PointGroupResult pg;
  pg.jrels.assign(n, std::array<int, 9>{});
  auto search_all = [&] {
    int nop = 0;
    std::vector<int> col;
    for (int k = 1; k <= 8; ++k) {
      pg.op[k] = search_op(x, nat, mass, symm_op(k), col, tol);
      for (int i = 0; i < n; ++i) pg.jrels[i][k] = col[i];
      if (pg.op[k]) ++nop;
    }
    return nop;
  };
  // The search runs a second time because the turn moves the atoms and the operations to other
  // axes; the flags and image tables must then describe the new orientation.
  const int nop = search_all();
  std_orient(x, nop, pg.nptg, pg.op, std);
  search_all();
  search_symm_xyz(disp_sign, n, tol, pg);
  return pg;
}

}  // namespace quask::numfreq
