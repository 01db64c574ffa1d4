// Molecule growth across lattice images and the check of the rebuilt cell.
//
// Both work through bins over the fractional coordinates, so that an atom
// is only ever tested against the atoms of its own and the neighbouring
// bins: a cell of N atoms is split in a time that grows as N. The bins are
// at least as wide as the longest possible bond (or the match distance of
// the check), so no pair that the full image search would join is missed;
// every pair found is then decided by the full test, which keeps the
// molecules, their joining order and the joined positions unchanged.
#include "separate.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

#include "cell_bins.hpp"
#include "quask/strings.hpp"

namespace quask::cryst {

namespace {

constexpr double rscale = 1.1;

// One molecule in the making: its atoms in joining order, and the free
// atoms already known to bond to one of them, lowest index first, each with
// the position next to the earliest member it bonds to.
struct Growth {
  std::vector<int> members;  // 0-based
  std::priority_queue<int, std::vector<int>, std::greater<int>> bonded;
};

// Joins atom m and queues every free atom near it that bonds to it and to
// no earlier member.
void join(int m, Growth& g, const Bins& bins, std::vector<char>& left, std::vector<char>& queued,
          std::vector<double>& image, const std::vector<double>& x, const Mat3& a,
          const std::vector<double>& radius) {
  left[m] = 0;
  g.members.push_back(m);
  bins.neighbours(m, [&](int c) {
    if (!left[c] || queued[c]) return;
    double p[3] = {x[3 * c], x[3 * c + 1], x[3 * c + 2]};
    if (bond(&x[3 * m], p, a, radius[c], radius[m])) {
      queued[c] = 1;
      std::copy(p, p + 3, &image[3 * c]);
      g.bonded.push(c);
    }
  });
}

// Adds to the molecule every atom that can be reached through bonds: one
// atom per step, always the lowest-indexed free atom that bonds to any
// member, moved to its image next to the earliest member it bonds to.
void find_new_mol(Growth& g, const Bins& bins, std::vector<char>& left, std::vector<char>& queued,
                  std::vector<double>& image, std::vector<double>& x, const Mat3& a,
                  const std::vector<double>& radius) {
  while (!g.bonded.empty()) {
    const int c = g.bonded.top();
    g.bonded.pop();
    std::copy(&image[3 * c], &image[3 * c] + 3, &x[3 * c]);
    join(c, g, bins, left, queued, image, x, a, radius);
  }
}

// A new molecule grown completely from the free atom seed, which keeps its
// position; its atoms (0-based) in joining order.
std::vector<int> seperate_atom(int seed, const Bins& bins, std::vector<char>& left,
                               std::vector<char>& queued, std::vector<double>& image,
                               std::vector<double>& x, const Mat3& a,
                               const std::vector<double>& radius) {
  Growth g;
  join(seed, g, bins, left, queued, image, x, a, radius);
  find_new_mol(g, bins, left, queued, image, x, a, radius);
  return g.members;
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

std::vector<molecule> separate_cell(std::vector<double>& x, const Mat3& a,
                                    const std::vector<double>& radius) {
  const int natom = static_cast<int>(radius.size());
  std::vector<molecule> mols;
  if (natom == 0) return mols;

  // The longest bond any pair can make, widened against rounding: positions
  // far from the origin carry larger rounding in their fractions.
  double rmax = 0.0, far = 0.0;
  for (double r : radius) rmax = std::max(rmax, r);
  for (double v : x) {
    if (std::isfinite(v)) far = std::max(far, std::fabs(v));
  }
  const double reach = 2.0 * rmax * rscale * (1.0 + 1e-9) + 1e-9 + 1e-10 * far;
  const Bins bins(bin_counts(plane_spacings(a), reach, radius.size()), wrapped_fractions(a, x),
                  true);

  std::vector<char> left(natom, 1), queued(natom, 0);
  std::vector<double> image(3 * static_cast<std::size_t>(natom), 0.0);
  for (int seed = 0; seed < natom; ++seed) {
    if (!left[seed]) continue;
    molecule m;
    for (int k : seperate_atom(seed, bins, left, queued, image, x, a, radius)) m.atom.push_back(k + 1);
    m.na = static_cast<int>(m.atom.size());
    mols.push_back(std::move(m));
  }
  return mols;
}

RebuiltCell rebuilt_cell(const std::vector<molecule>& mols, const std::vector<std::string>& symbol,
                         const std::vector<double>& x) {
  RebuiltCell c;
  for (const molecule& m : mols) {
    for (int k : m.atom) {
      c.sout.push_back(symbol[k - 1]);
      c.xout.insert(c.xout.end(), x.begin() + 3 * (k - 1), x.begin() + 3 * k);
    }
  }
  return c;
}

double match_distance(const Mat3& a) {
  double rm = 0.0;
  for (int j = 0; j < 3; ++j) {
    rm = std::max(rm, std::sqrt(a[3 * j] * a[3 * j] + a[3 * j + 1] * a[3 * j + 1] +
                                a[3 * j + 2] * a[3 * j + 2]));
  }
  return 0.1 / rm;
}

double distance3(const double* p, const double* q) {
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                   (p[2] - q[2]) * (p[2] - q[2]));
}

int compare_cell(int n, const Mat3& a, const std::vector<std::string>& s1,
                 const std::vector<double>& x1, const std::vector<std::string>& s2,
                 const std::vector<double>& x2) {
  if (n <= 0) return 0;
  std::vector<double> y1(x1.begin(), x1.begin() + 3 * n), y2(x2.begin(), x2.begin() + 3 * n);
  incell(y1);
  incell(y2);
  const double eps = match_distance(a);
  std::vector<std::string> t1(n), t2(n);
  for (int i = 0; i < n; ++i) {
    t1[i] = trim(s1[i]);
    t2[i] = trim(s2[i]);
  }
  // Partners lie in the same or a neighbouring bin (the distance does not
  // wrap across the faces); of those, the lowest-indexed unmatched one is
  // taken, as a scan of the whole list in order would take it.
  const Bins bins(bin_counts({1.0, 1.0, 1.0}, eps * (1.0 + 1e-9), static_cast<std::size_t>(n)), y2,
                  false);
  std::vector<char> matched(n, 0);
  for (int i = 0; i < n; ++i) {
    const double* p = &y1[3 * i];
    int best = n;
    const auto test = [&](int j) {
      if (j >= best || matched[j] || t1[i] != t2[j]) return;
      if (distance3(p, &y2[3 * j]) < eps) best = j;
    };
    bins.neighbours_of(p, test);
    if (best == n) return -1;
    matched[best] = 1;
  }
  return 0;
}

}  // namespace quask::cryst
