// Bonds and per-site hop tables of the walk.
#include "walk_system.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "quask/errors.hpp"

namespace quask::walk {

namespace {

bool opposite(const Vec3& a, const Vec3& b) {
  constexpr double tol = 1e-3;  // the tables carry four decimals
  return std::abs(a[0] + b[0]) < tol && std::abs(a[1] + b[1]) < tol && std::abs(a[2] + b[2]) < tol;
}

}  // namespace

BondTable build_bonds(const SiteSystem& sys, const TypeRates& rates) {
  BondTable t;
  t.bond_of_hop.assign(sys.target.size(), -1);
  t.rate.reserve(sys.target.size() / 2 + 1);
  for (int i = 0; i < sys.nmol; ++i) {
    const int type = sys.type[i];
    const std::vector<double>& type_rates = rates[type];
    if (static_cast<std::size_t>(sys.nnei(i)) > type_rates.size())
      throw Fatal(" Error: site " + std::to_string(i + 1) + " has " + std::to_string(sys.nnei(i)) +
                  " neighbours, but the rate file of its molecule type " +
                  std::to_string(type + 1) + " holds " + std::to_string(type_rates.size()) +
                  " pairs");
    for (int h = sys.first[i], k = 0; h < sys.first[i + 1]; ++h, ++k) {
      if (t.bond_of_hop[h] >= 0) continue;
      const int b = static_cast<int>(t.rate.size());
      t.rate.push_back(type_rates[k]);
      t.bond_of_hop[h] = b;
      const int j = sys.target[h];
      int reverse = -1, fallback = -1;
      for (int l = sys.first[j]; l < sys.first[j + 1]; ++l) {
        if (sys.target[l] != i || t.bond_of_hop[l] >= 0) continue;
        if (opposite(sys.dx[l], sys.dx[h])) {
          reverse = l;
          break;
        }
        if (fallback < 0) fallback = l;
      }
      if (reverse < 0) reverse = fallback;
      if (reverse < 0)
        throw Fatal(" Error: the hop from site " + std::to_string(i + 1) + " (neighbour " +
                    std::to_string(k + 1) + ") to site " + std::to_string(j + 1) +
                    " has no reverse hop: the pair is listed in one direction only");
      t.bond_of_hop[reverse] = b;
    }
  }
  return t;
}

namespace {

// The exact bits of a displacement, for finding equal ones.
struct Vec3Bits {
  std::size_t operator()(const Vec3& v) const {
    std::uint64_t h = 0;
    for (double d : v) {
      std::uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      h = (h ^ bits) * 0x100000001b3ULL + (h >> 29);
    }
    return static_cast<std::size_t>(h);
  }
};

}  // namespace

HopTable build_hop_table(const SiteSystem& sys, const BondTable& bonds) {
  HopTable t;
  std::unordered_map<Vec3, int, Vec3Bits> index;
  for (int i = 0; i < sys.nmol; ++i) t.stride = std::max(t.stride, sys.nnei(i));
  const std::size_t stride = static_cast<std::size_t>(t.stride);
  t.sites.resize(static_cast<std::size_t>(sys.nmol));
  t.cum.assign(static_cast<std::size_t>(sys.nmol) * stride, 2.0);
  t.moves.assign(static_cast<std::size_t>(sys.nmol) * stride, {0, 0});
  auto rate = [&](int h) { return bonds.rate[bonds.bond_of_hop[h]]; };
  for (int i = 0; i < sys.nmol; ++i) {
    const int first = sys.first[i];
    const int end = sys.first[i + 1];
    double total = 0.0;
    for (int h = first; h < end; ++h) total += rate(h);
    SiteHops& s = t.sites[i];
    s.dt = total > 0.0 ? (1.0 / total) * 1e9 : 0.0;
    s.last = 0;
    const std::size_t base = i * stride;
    double cum = 0.0;
    for (int h = first; h < end; ++h) {
      const int k = h - first;
      const double w = rate(h);
      cum = k == 0 ? w / total : cum + w / total;
      t.cum[base + k] = cum;
      const Vec3& d = sys.dx[h];
      const auto [at, added] = index.try_emplace(d, static_cast<int>(t.displacements.size()));
      if (added) t.displacements.push_back(d);
      t.moves[base + k] = {sys.target[h], at->second};
      if (w > 0.0) s.last = k;
    }
  }
  return t;
}

}  // namespace quask::walk
