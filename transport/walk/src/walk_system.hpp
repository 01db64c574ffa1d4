// What a walk runs on: the supercell sites with their hops, the hop rate of
// every bond (one rate for both directions of a pair), and the table of
// cumulative hop probabilities and waiting times per site.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quask::walk {

using Vec3 = std::array<double, 3>;

// The supercell system as read: site k's hops are first[k] .. first[k+1]-1,
// in the order of its neighbour lines (the row of the pair in its type's
// rate file).
struct SiteSystem {
  int nmol = 0;
  int nmoltyp = 0;
  int maxnei = 0;
  std::vector<int> type;    // molecule type of each site, 0-based
  std::vector<int> first;   // nmol + 1 offsets
  std::vector<int> target;  // site reached by each hop, 0-based
  std::vector<Vec3> dx;     // displacement of each hop, Angstrom
  int nnei(int site) const { return first[site + 1] - first[site]; }
};

// Hop rates (1/s) per molecule type, one per pair record of its rate file.
using TypeRates = std::vector<std::vector<double>>;

struct BondTable {
  std::vector<int> bond_of_hop;  // per hop
  std::vector<double> rate;      // per bond, 1/s
};

// Pairs the two directions of every bond: hop k of site i (taken in site
// order, then hop order) opens a bond with the rate of record k of site i's
// type, and the reverse hop is the not yet paired hop of the neighbour back
// to site i with the opposite displacement (any not yet paired hop back to
// site i when no displacement matches). A hop without a reverse, or a site
// with more hops than its type has rate records, stops the run with a
// message.
BondTable build_bonds(const SiteSystem& sys, const TypeRates& rates);

// Where a hop leads: the site reached and its displacement, as an index
// into the table of distinct displacements (the sites of one molecule type
// share theirs, so the table is small and the hop record compact).
struct HopMove {
  int target;  // site reached, 0-based
  int dx;      // index into HopTable::displacements
};

struct SiteHops {
  double dt = 0;  // waiting time at the site, ns; not positive: no way out
  int last = 0;   // hop chosen when the draw is not below any cumulative sum
};

// Every site has `stride` slots (the largest neighbour count), so the hops
// of a site are found from its number alone and its sums and moves can be
// fetched from memory at the same time.
struct HopTable {
  int stride = 0;
  std::vector<SiteHops> sites;
  std::vector<double> cum;     // [site * stride + k]: probability up to and including hop k
  std::vector<HopMove> moves;  // [site * stride + k]
  std::vector<Vec3> displacements;
};

// Per site: probabilities p(k) = rate(k) / total in hop order, their running
// sum, and the mean waiting time (1 / total) * 1e9 ns.
HopTable build_hop_table(const SiteSystem& sys, const BondTable& bonds);

}  // namespace quask::walk
