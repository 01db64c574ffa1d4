// Bins over fractional coordinates and the lattice-plane spacings that size
// them.
#include "cell_bins.hpp"

#include <algorithm>
#include <cmath>

namespace quask::cryst {

// A counting sort. Each atom adds one to start_ at its flat bin plus one. The running sum then
// makes start_[k] the first slot of bin k in atoms_ and start_[k+1] its end, and fill walks each
// bin's slots. Atoms go in by ascending index, so each bin lists them in ascending order.
Bins::Bins(const std::array<int, 3>& n, const std::vector<double>& f, bool periodic)
    : n_(n), periodic_(periodic), start_(static_cast<std::size_t>(n[0]) * n[1] * n[2] + 1, 0) {
  const std::size_t natom = f.size() / 3;
  bin_.resize(natom);
  for (std::size_t i = 0; i < natom; ++i) {
    std::array<int, 3> b{};
    for (int c = 0; c < 3; ++c) b[c] = index_of(f[3 * i + c], n_[c]);
    bin_[i] = b;
    ++start_[flat(b) + 1];
  }
  for (std::size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
  atoms_.resize(natom);
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < natom; ++i) atoms_[fill[flat(bin_[i])]++] = static_cast<int>(i);
}

// Non-finite and non-positive values go to bin 0; values whose scaled value reaches n-1 or more
// clamp to the last bin. Example with n = 4: 0.6 scales to 2.4, bin 2; 0.99 scales to 3.96, bin 3;
// 1.2 also gives bin 3.
int Bins::index_of(double v, int n) {
  if (!std::isfinite(v)) return 0;  // never within reach of anything
  const double s = v * n;
  if (!(s > 0.0)) return 0;
  return s >= n - 1 ? n - 1 : static_cast<int>(s);
}

std::vector<int> Bins::near_bins(int b, int n) const {
  // With two bins, periodic steps of -1 and +1 would both land on the other bin and visit its
  // atoms twice.
  if (n < 3) {
    std::vector<int> all(n);
    for (int k = 0; k < n; ++k) all[k] = k;
    return all;
  }
  std::vector<int> near;
  for (int d = -1; d <= 1; ++d) {
    int k = b + d;
    if (periodic_) {
      k = (k + n) % n;
    } else if (k < 0 || k >= n) {
      continue;
    }
    near.push_back(k);
  }
  return near;
}

std::array<int, 3> bin_counts(const std::array<double, 3>& extent, double width, std::size_t natom) {
  std::array<int, 3> n{1, 1, 1};
  if (!(width > 0.0) || !std::isfinite(width)) return n;
  for (int c = 0; c < 3; ++c) {
    const double k = std::floor(extent[c] / width);
    if (std::isfinite(k) && k >= 1.0) n[c] = static_cast<int>(std::min(k, 1024.0));
  }
  const double most = 2.0 * static_cast<double>(natom) + 8.0;
  // Example: extent (10, 10, 10), width 2 and 10 atoms give 5 x 5 x 5 = 125 bins, more than 28.
  // The first largest count halves in turn: 2 x 5 x 5 = 50, then 2 x 2 x 5 = 20.
  while (static_cast<double>(n[0]) * n[1] * n[2] > most) {
    int& big = *std::max_element(n.begin(), n.end());
    big = std::max(1, big / 2);
  }
  return n;
}

std::array<double, 3> plane_spacings(const Mat3& a) {
  auto col = [&](int j) { return linalg::Vec3{a[3 * j], a[3 * j + 1], a[3 * j + 2]}; };
  auto cross = [](const linalg::Vec3& u, const linalg::Vec3& v) {
    return linalg::Vec3{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                        u[0] * v[1] - u[1] * v[0]};
  };
  auto norm = [](const linalg::Vec3& u) { return std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]); };
  const linalg::Vec3 a1 = col(0), a2 = col(1), a3 = col(2);
  const linalg::Vec3 n1 = cross(a2, a3), n2 = cross(a3, a1), n3 = cross(a1, a2);
  const double volume = std::fabs(a1[0] * n1[0] + a1[1] * n1[1] + a1[2] * n1[2]);
  std::array<double, 3> d{};
  const linalg::Vec3 areas[3] = {n1, n2, n3};
  for (int c = 0; c < 3; ++c) {
    const double s = volume / norm(areas[c]);
    // A flat cell gives a zero volume, or 0/0 when an area is zero too; a non-finite quotient
    // becomes 0.
    d[c] = std::isfinite(s) ? s : 0.0;
  }
  return d;
}

std::vector<double> wrapped_fractions(const Mat3& a, const std::vector<double>& x) {
  std::vector<double> f(x);
  coord_cart_to_crys(a, f);
  for (double& v : f) v -= std::floor(v);
  return f;
}

}  // namespace quask::cryst
