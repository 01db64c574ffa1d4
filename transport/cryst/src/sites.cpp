// Pairs of atoms at the same place, lattice images included, found through
// bins as wide as the distance sought.
#include "sites.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "cell_bins.hpp"

namespace quask::cryst {

namespace {

// The fractional difference p - q moved by whole cells into [-0.5, 0.5].
void nearest_fractions(const double* p, const double* q, double* d) {
  for (int c = 0; c < 3; ++c) {
    d[c] = p[c] - q[c];
    d[c] -= std::nearbyint(d[c]);
  }
}

double length2(const Mat3& a, const double* f) {
  double s = 0.0;
  for (int c = 0; c < 3; ++c) {
    const double r = a[c] * f[0] + a[3 + c] * f[1] + a[6 + c] * f[2];
    s += r * r;
  }
  return s;
}

}  // namespace

double image_distance(const Mat3& a, const double* p, const double* q) {
  double d[3];
  nearest_fractions(p, q, d);
  // In a strongly skewed cell the nearest image need not be the one with
  // the smallest fractions: try the cells around it as well.
  double best = HUGE_VAL;
  for (int i = -1; i <= 1; ++i) {
    for (int j = -1; j <= 1; ++j) {
      for (int k = -1; k <= 1; ++k) {
        const double f[3] = {d[0] + i, d[1] + j, d[2] + k};
        best = std::fmin(best, length2(a, f));
      }
    }
  }
  return std::sqrt(best);
}

std::optional<ClosePair> first_close_pair(const Mat3& a, const std::vector<double>& frac,
                                          double within) {
  const int natom = static_cast<int>(frac.size() / 3);
  std::vector<double> f(frac);
  for (double& v : f) v -= std::floor(v);
  // A pair closer than `within` through some image lies in neighbouring
  // bins: each bin is at least that wide across its lattice planes (with a
  // margin for the rounding of the wrapped fractions).
  const std::array<double, 3> spacing = plane_spacings(a);
  const Bins bins(bin_counts(spacing, within * 1.01 + 1e-9, frac.size() / 3), f, true);
  // Where every lattice plane spacing is at least twice the distance
  // sought, an image that close differs by less than half a cell along
  // each axis: it is the image of the smallest fractions, and no other
  // image can be nearer.
  const bool nearest_only = *std::min_element(spacing.begin(), spacing.end()) >= 2.0 * within;
  const auto distance = [&](const double* p, const double* q) {
    if (!nearest_only) return image_distance(a, p, q);
    double d[3];
    nearest_fractions(p, q, d);
    return std::sqrt(length2(a, d));
  };
  for (int i = 0; i < natom; ++i) {
    ClosePair found{i, natom, 0.0};
    bins.neighbours(i, [&](int j) {
      if (j <= i || j >= found.j) return;
      const double d = distance(&f[3 * i], &f[3 * j]);
      if (d < within) {
        found.j = j;
        found.distance = d;
      }
    });
    if (found.j < natom) return found;
  }
  return std::nullopt;
}

}  // namespace quask::cryst
