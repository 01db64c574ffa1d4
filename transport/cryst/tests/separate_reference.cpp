// Full-scan molecule separation and cell check.
#include "separate_reference.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "quask/strings.hpp"

namespace quask::cryst::testing {

namespace {

// One atom per pass: the lowest-indexed free atom bonded to any member,
// the members tried in joining order; every pass starts again at atom 1.
void find_new_mol(int natom, int& n1, std::vector<int>& new_mol, std::vector<int>& left_mol,
                  std::vector<double>& x, const Mat3& a, const std::vector<double>& radius) {
  // A pass returns once no atom is free (entries are 0 or 1, so the sum counts them) or once no
  // free atom bonds to any member. After a join the scan restarts at atom 1, so a lower atom that
  // bonds only to the newcomer still joins. Example: members {1}, atom 5 bonds to 1 and atom 3
  // only to 5, giving the order 1, 5, 3.
  for (;;) {
    if (std::accumulate(left_mol.begin(), left_mol.end(), 0) <= 0) return;
    bool joined = false;
    for (int i = 1; i <= natom && !joined; ++i) {
      if (left_mol[i - 1] == 0) continue;
      for (int j = 1; j <= n1; ++j) {
        const int m = new_mol[j - 1];
        // The candidate goes second, so on a bond atom i is moved to its image beside member m,
        // whose own position was already moved; the members end up as one connected image.
        if (bond(&x[3 * (m - 1)], &x[3 * (i - 1)], a, radius[i - 1], radius[m - 1])) {
          ++n1;
          new_mol[n1 - 1] = i;
          left_mol[i - 1] = 0;
          joined = true;
          break;
        }
      }
    }
    if (!joined) return;
  }
}

// Seeds a molecule with the lowest-indexed free atom (1-based) and grows it; with no atom free, n1
// stays 0.
void seperate_atom(int natom, int& n1, std::vector<int>& new_mol, std::vector<int>& left_mol,
                   std::vector<double>& x, const Mat3& a, const std::vector<double>& radius) {
  std::fill(new_mol.begin(), new_mol.end(), 0);
  n1 = 0;
  for (int i = 1; i <= natom; ++i) {
    if (left_mol[i - 1] != 0) {
      new_mol[0] = i;
      left_mol[i - 1] = 0;
      n1 = 1;
      break;
    }
  }
  if (n1 == 0) return;
  find_new_mol(natom, n1, new_mol, left_mol, x, a, radius);
}

}  // namespace

// Molecules come out in order of their lowest atom, each with its atoms in joining order, and x is
// rewritten in place to the joined images.
std::vector<molecule> separate_cell_by_scan(std::vector<double>& x, const Mat3& a,
                                            const std::vector<double>& radius) {
  const int natom = static_cast<int>(radius.size());
  std::vector<int> left_mol(natom, 1), new_mol(natom, 0);
  std::vector<molecule> mols;
  int nleft = natom;
  while (nleft > 0) {
    int n1 = 0;
    seperate_atom(natom, n1, new_mol, left_mol, x, a, radius);
    molecule m;
    m.na = n1;
    m.atom.assign(new_mol.begin(), new_mol.begin() + n1);
    mols.push_back(std::move(m));
    nleft = std::accumulate(left_mol.begin(), left_mol.end(), 0);
  }
  return mols;
}

// Greedy first fit on copies passed through incell: each atom takes the first unused partner with
// the same trimmed symbol within match_distance(a), measured as a straight distance with no
// lattice wrap. Returns -1 at the first unmatched atom, else 0.
int compare_cell_by_scan(int n, const Mat3& a, const std::vector<std::string>& s1,
                         const std::vector<double>& x1, const std::vector<std::string>& s2,
                         const std::vector<double>& x2) {
  std::vector<double> y1(x1), y2(x2);
  incell(y1);
  incell(y2);
  const double eps = match_distance(a);
  std::vector<bool> matched(n, false);
  for (int i = 0; i < n; ++i) {
    bool found = false;
    for (int j = 0; j < n && !found; ++j) {
      if (matched[j] || trim(s1[i]) != trim(s2[j])) continue;
      if (distance3(&y1[3 * i], &y2[3 * j]) < eps) {
        matched[j] = true;
        found = true;
      }
    }
    if (!found) return -1;
  }
  return 0;
}

// Each fractional difference is rounded into [-0.5, 0.5], then the shortest Cartesian length over
// shifts of -2 to 2 cells is kept, row k of a being lattice vector k. The first pair i < j below
// within is returned. Example in a 10 Angstrom cube: 0.9975 - 0.0025 = 0.995, rounded to -0.005,
// gives length 0.05.
std::optional<ClosePair> first_close_pair_by_scan(const Mat3& a, const std::vector<double>& frac,
                                                  double within) {
  const int n = static_cast<int>(frac.size() / 3);
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      double d[3];
      for (int c = 0; c < 3; ++c) {
        d[c] = frac[3 * i + c] - frac[3 * j + c];
        d[c] -= std::round(d[c]);
      }
      double best = 1e300;
      for (int u = -2; u <= 2; ++u) {
        for (int v = -2; v <= 2; ++v) {
          for (int w = -2; w <= 2; ++w) {
            const double f[3] = {d[0] + u, d[1] + v, d[2] + w};
            double s = 0.0;
            for (int c = 0; c < 3; ++c) {
              const double r = a[c] * f[0] + a[3 + c] * f[1] + a[6 + c] * f[2];
              s += r * r;
            }
            best = std::min(best, std::sqrt(s));
          }
        }
      }
      if (best < within) return ClosePair{i, j, best};
    }
  }
  return std::nullopt;
}

}  // namespace quask::cryst::testing
