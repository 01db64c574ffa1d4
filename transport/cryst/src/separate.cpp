// Molecule growth across lattice images and the check of the rebuilt cell.
#include "separate.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "quask/strings.hpp"

namespace quask::cryst {

namespace {

constexpr double rscale = 1.1;

// Adds to the molecule every atom that can be reached through bonds, one
// atom per pass: the lowest-indexed free atom bonded to any member, the
// members tried in joining order.
void find_new_mol(int natom, int& n1, std::vector<int>& new_mol, std::vector<int>& left_mol,
                  std::vector<double>& x, const Mat3& a, const std::vector<double>& radius) {
  for (;;) {
    if (std::accumulate(left_mol.begin(), left_mol.end(), 0) <= 0) return;
    bool joined = false;
    for (int i = 1; i <= natom && !joined; ++i) {
      if (left_mol[i - 1] == 0) continue;
      for (int j = 1; j <= n1; ++j) {
        const int m = new_mol[j - 1];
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

}  // namespace

bool bond(const double* x1, double* x2, const Mat3& a, double r1, double r2) {
  double rmin = 1e99;
  double best[3] = {x2[0], x2[1], x2[2]};
  for (int i = -3; i <= 3; ++i) {
    for (int j = -3; j <= 3; ++j) {
      for (int k = -3; k <= 3; ++k) {
        double p[3];
        for (int c = 0; c < 3; ++c) p[c] = x2[c] + i * a[c] + j * a[3 + c] + k * a[6 + c];
        const double d = std::sqrt((x1[0] - p[0]) * (x1[0] - p[0]) +
                                   (x1[1] - p[1]) * (x1[1] - p[1]) +
                                   (x1[2] - p[2]) * (x1[2] - p[2]));
        if (d < rmin) {
          rmin = d;
          std::copy(p, p + 3, best);
        }
      }
    }
  }
  if (rmin <= (r1 + r2) * rscale) {
    std::copy(best, best + 3, x2);
    return true;
  }
  return false;
}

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

std::vector<molecule> separate_cell(std::vector<double>& x, const Mat3& a,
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

int compare_cell(int n, const Mat3& a, const std::vector<std::string>& s1,
                 const std::vector<double>& x1, const std::vector<std::string>& s2,
                 const std::vector<double>& x2) {
  std::vector<double> y1(x1), y2(x2);
  incell(y1);
  incell(y2);
  double rm = 0.0;
  for (int j = 0; j < 3; ++j) {
    rm = std::max(rm, std::sqrt(a[3 * j] * a[3 * j] + a[3 * j + 1] * a[3 * j + 1] +
                                a[3 * j + 2] * a[3 * j + 2]));
  }
  const double eps = 0.1 / rm;
  std::vector<bool> matched(n, false);
  for (int i = 0; i < n; ++i) {
    bool found = false;
    for (int j = 0; j < n && !found; ++j) {
      if (matched[j] || trim(s1[i]) != trim(s2[j])) continue;
      const double d = std::sqrt((y1[3 * i] - y2[3 * j]) * (y1[3 * i] - y2[3 * j]) +
                                 (y1[3 * i + 1] - y2[3 * j + 1]) * (y1[3 * i + 1] - y2[3 * j + 1]) +
                                 (y1[3 * i + 2] - y2[3 * j + 2]) * (y1[3 * i + 2] - y2[3 * j + 2]));
      if (d < eps) {
        matched[j] = true;
        found = true;
      }
    }
    if (!found) return -1;
  }
  return 0;
}

}  // namespace quask::cryst
