// Point groups among the subgroups of D2h with their elements on the fixed
// Cartesian axes and planes through the origin, the optional turn into the
// standard orientation, and the split of the 6 N displaced geometries into
// computed ones and ones generated from an earlier computed one by an
// operation. Points are numbered i6 = 6 (atom - 1) + 2 (axis - 1) + step
// from 1 (step 1: -dx, step 2: +dx); operation and group numbers from 1.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "quask/linalg/matrix3.hpp"

namespace quask::numfreq {

using linalg::Mat3;

// Operations 1..8: E, C2z, C2y, C2x, I, Sxy, Szx, Syz; 9..11: the quarter
// turns C4z, C4y, C4x of the standard orientation.
const Mat3& symm_op(int k);
const char* op_name(int k);   // three characters, right-adjusted
const char* pg_name(int g);   // " C1", " CS", " C2", "C2V", "D2H", " CI", "C2H", " D2"
int nrep(int g);

// The tolerance hess-displace passes: 0.001 held as a 4-byte real.
inline constexpr double symmetry_tol = static_cast<double>(0.001f);

struct PointGroupResult {
  std::array<bool, 9> op{};                     // op[k], k = 1..8
  std::vector<std::array<int, 9>> jrels;        // jrels[atom - 1][k]: image atom (1-based), 0
  int nptg = 1;
  int n_calc = 0;
  std::vector<bool> f_calc;  // index i6 = 1..6 N (entry 0 unused)
  std::vector<int> m_calc;
  std::vector<int> m_symm;
};

// Tests one operation: col[i] = the atom onto which r carries atom i (both
// ways), all 0 when some atom has no partner of the same element and mass
// within tol.
bool search_op(const std::vector<double>& x, const std::vector<int>& nat,
               const std::vector<double>& mass, const Mat3& r, std::vector<int>& col, double tol);

// Sets nptg from the operations found (nop of them) and, when std is true,
// turns x by quarter turns into the standard orientation.
void std_orient(std::vector<double>& x, int nop, int& nptg, const std::array<bool, 9>& op,
                bool std);

void search_symm_xyz(int disp_sign, int n, double tol, PointGroupResult& pg);

// The whole analysis (x may be turned).
PointGroupResult point_group(int disp_sign, std::vector<double>& x, const std::vector<int>& nat,
                             const std::vector<double>& mass, double tol, bool std);

}  // namespace quask::numfreq
