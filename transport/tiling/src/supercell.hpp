// The periodic supercell built from the unit-cell neighbour table: sites,
// their positions and, for every neighbour pair of every site, the site
// that lies at the neighbour's position.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quask::tiling {

using Vec3 = std::array<double, 3>;

// One unit-cell molecule of `SYS.dat`: its centre and the displacement to
// each of its neighbours, in the order of its neighbour records (the row).
struct UnitMolecule {
  Vec3 centre{};
  std::vector<Vec3> dx;
};

struct UnitCell {
  int maxnei = 0;
  std::vector<UnitMolecule> mol;  // type 1 .. numol
  int numol() const { return static_cast<int>(mol.size()); }
};

// Lattice vectors a, b, c (Angstrom) and the number of cells along each.
struct Lattice {
  std::array<Vec3, 3> vec{};
  std::array<int, 3> scell{1, 1, 1};
};

struct Supercell {
  Lattice lattice;
  std::array<Vec3, 3> dcell{};  // supercell vectors: scell(k) * vector k
  int numol = 0;
  int nmol = 0;
  std::vector<Vec3> xmol;                // position of each site (0-based index)
  std::vector<int> type;                 // unit-cell molecule of each site (0-based)
  std::vector<std::array<int, 3>> cell;  // cell indices of each site (0-based)

  // 0-based site of molecule `m` (0-based) in cell c (0-based indices).
  int site(int m, const std::array<int, 3>& c) const {
    const auto& s = lattice.scell;
    return m + numol * (c[2] + s[2] * (c[1] + s[1] * c[0]));
  }
};

// Sites in numbering order (type fastest, then c, b, a) with their positions.
Supercell build_supercell(const UnitCell& uc, const Lattice& lattice);

// The neighbour site (0-based) of every link, site by site, links in row
// order: links[first[i] + k] is neighbour k of site i. A link whose target
// position has no site within 0.1 Angstrom (the supercell images reaching
// one supercell in each direction) stops the run with a message naming the
// site and the row.
struct LinkTable {
  std::vector<int> first;  // size nmol + 1
  std::vector<int> links;
};

// The neighbour of a link is the first site, in ascending site order and
// then image shifts -1, 0, 1 along a, b and c (c fastest), whose image lies
// closer than 0.1 Angstrom to the target position.
//
// find_links computes the candidate cell of each link from exact integer
// cell and molecule indices and so runs in time proportional to the number
// of links; search_links tries every site and image and serves as the
// reference (and for lattices too degenerate to invert).
LinkTable find_links(const UnitCell& uc, const Supercell& sc);
LinkTable search_links(const UnitCell& uc, const Supercell& sc);

// The text of `SSYS.dat`.
std::string ssys_text(const UnitCell& uc, const Supercell& sc, const LinkTable& links);

}  // namespace quask::tiling
