// Bonds and per-site hop tables of the walk.
#include "walk_system.hpp"

#include <sys/mman.h>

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

// A walk visits the sites of a large table in no order the memory system
// can foresee; with huge pages its address translations stay cached. Asked
// for before the pages are first touched; where the system declines, the
// table simply stays on ordinary pages.
void advise_huge_pages(const void* data, std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) / kPage * kPage;
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) / kPage * kPage;
  if (end > begin)
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

HopTable build_hop_table(const SiteSystem& sys, const BondTable& bonds) {
  HopTable t;
  std::unordered_map<Vec3, int, Vec3Bits> index;
  int maxnei = 0;
  for (int i = 0; i < sys.nmol; ++i) maxnei = std::max(maxnei, sys.nnei(i));
  const std::size_t stride = static_cast<std::size_t>(maxnei) + 1;
  t.stride = static_cast<int>(stride);
  // Slots past a site's hops are never read; their sums lie above any draw.
  const std::size_t nslot = static_cast<std::size_t>(sys.nmol) * stride;
  t.slots.reserve(nslot);
  advise_huge_pages(t.slots.data(), nslot * sizeof(HopSlot));
  t.slots.assign(nslot, {2.0, 0, 0});
  HopSlot* records = t.slots.data();
  auto rate = [&](int h) { return bonds.rate[bonds.bond_of_hop[h]]; };
  for (int i = 0; i < sys.nmol; ++i) {
    const int first = sys.first[i];
    const int end = sys.first[i + 1];
    double total = 0.0;
    for (int h = first; h < end; ++h) total += rate(h);
    HopSlot* rec = records + static_cast<std::size_t>(i) * stride;
    // A total that overflowed is marked by a negative waiting time.
    const double wait = std::isinf(total) ? -1.0 : total > 0.0 ? (1.0 / total) * 1e9 : 0.0;
    rec[0] = {wait, 0, end - first};
    double cum = 0.0;
    for (int h = first; h < end; ++h) {
      const int k = h - first;
      const double w = rate(h);
      cum = k == 0 ? w / total : cum + w / total;
      const Vec3& d = sys.dx[h];
      const auto [at, added] = index.try_emplace(d, static_cast<int>(t.displacements.size()));
      if (added) t.displacements.push_back(d);
      rec[1 + k] = {cum, sys.target[h], at->second};
      if (w > 0.0) rec[0].site = k;
    }
  }
  return t;
}

}  // namespace quask::walk
