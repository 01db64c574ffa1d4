// Building the periodic supercell and finding the site behind every link.
#include "supercell.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <tuple>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"

namespace quask::tiling {

namespace {

// Strict bound on the squared distance between a link's target and a site image: a site counts
// only when it lies closer than 0.1 Angstrom.
constexpr double kMatch2 = 0.01;  // squared match distance, Angstrom^2

// Where the neighbour should lie: the site's position plus the link's displacement, with no
// wrapping back into the supercell.
Vec3 target_of(const Supercell& sc, int imol, const Vec3& dx) {
  const Vec3& x = sc.xmol[imol];
  return {x[0] + dx[0], x[1] + dx[1], x[2] + dx[2]};
}

// Squared distance between the image (j1, j2, j3) of site jmol and t.
double image_distance2(const Supercell& sc, int jmol, const std::array<int, 3>& j, const Vec3& t) {
  // Each image is shifted by whole supercell vectors dcell, so j = {-1, 0, 0} moves the site back
  // one full supercell along a; the result stays squared, so callers compare it with kMatch2
  // directly.
  const Vec3& x = sc.xmol[jmol];
  double d2 = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double p =
        ((x[k] + j[0] * sc.dcell[0][k]) + j[1] * sc.dcell[1][k]) + j[2] * sc.dcell[2][k];
    const double d = p - t[k];
    d2 += d * d;
  }
  return d2;
}

// Thrown by both lookups when a link finds no site; site, row, type and cell are printed 1-based,
// so type 0 in cell (0, 0, 0) reads as molecule 1 of cell 1 1 1.
[[noreturn]] void not_found(const Supercell& sc, int imol, int inei) {
  const auto& c = sc.cell[imol];
  throw Fatal(" Error: no site of the supercell lies at neighbour " + std::to_string(inei + 1) +
              " of site " + std::to_string(imol + 1) + " (molecule " +
              std::to_string(sc.type[imol] + 1) + " of cell " + std::to_string(c[0] + 1) + " " +
              std::to_string(c[1] + 1) + " " + std::to_string(c[2] + 1) +
              "): the super-cell is too small for this neighbour, or SYS.dat does not belong "
              "to the lattice vectors of config.txt. SSYS.dat is not written.");
}

// Lays out the table as prefix sums of the neighbour counts: two sites of a type with 8 rows give
// first = {0, 8, 16}, so site i owns links[first[i]] up to links[first[i + 1] - 1]. Every entry
// starts at -1, and the lookups overwrite each one or throw.
LinkTable empty_table(const UnitCell& uc, const Supercell& sc) {
  LinkTable t;
  t.first.resize(static_cast<std::size_t>(sc.nmol) + 1);
  std::size_t n = 0;
  for (int i = 0; i < sc.nmol; ++i) {
    t.first[i] = static_cast<int>(n);
    n += uc.mol[sc.type[i]].dx.size();
  }
  // The total is summed in size_t and checked before it is narrowed, since first holds int
  // offsets.
  if (n > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw Fatal(" Error: the supercell has too many neighbour links");
  t.first.back() = static_cast<int>(n);
  t.links.assign(n, -1);
  return t;
}

// A possible neighbour of a link: unit-cell molecule m in the cell offset dn
// from the linking molecule's cell.
struct Candidate {
  int m;
  std::array<int, 3> dn;
};

// Inverse of the matrix whose columns are the lattice vectors; empty when
// the lattice is too close to degenerate to locate cells by it.
std::optional<std::array<Vec3, 3>> inverse_rows(const Lattice& l) {
  const Vec3& a = l.vec[0];
  const Vec3& b = l.vec[1];
  const Vec3& c = l.vec[2];
  // The rows bxc, cxa and axb divided by det form the inverse of the matrix with columns a, b, c,
  // so row r dotted with a position gives its fractional coordinate along lattice vector r.
  const Vec3 bxc = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2],
                    b[0] * c[1] - b[1] * c[0]};
  const Vec3 cxa = {c[1] * a[2] - c[2] * a[1], c[2] * a[0] - c[0] * a[2],
                    c[0] * a[1] - c[1] * a[0]};
  const Vec3 axb = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                    a[0] * b[1] - a[1] * b[0]};
  const double det = a[0] * bxc[0] + a[1] * bxc[1] + a[2] * bxc[2];
  auto norm = [](const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
  const double scale = norm(a) * norm(b) * norm(c);
  // The volume det is compared with |a||b||c|, so the test does not depend on the lattice's scale;
  // a zero or NaN length fails !(scale > 0.0), and the caller then falls back to search_links.
  if (!(scale > 0.0) || !std::isfinite(det) || std::abs(det) < 1e-8 * scale) return std::nullopt;
  std::array<Vec3, 3> inv{};
  for (int k = 0; k < 3; ++k) {
    inv[0][k] = bxc[k] / det;
    inv[1][k] = cxa[k] / det;
    inv[2][k] = axb[k] / det;
  }
  return inv;
}

// Every lattice offset at which some unit-cell molecule lies within the
// match distance (with a margin) of the end of neighbour `inei` of type
// `iumol`; empty optional when the cell ranges would be too wide.
std::optional<std::vector<Candidate>> candidates(const UnitCell& uc, const Lattice& l,
                                                 const std::array<Vec3, 3>& inv, int iumol,
                                                 int inei) {
  // Slightly above the 0.1 Angstrom match distance, so every lattice offset that can pass the
  // final kMatch2 test is kept.
  const double reach = 0.1 + 1e-6;
  const UnitMolecule& from = uc.mol[iumol];
  const Vec3& dx = from.dx[inei];
  std::vector<Candidate> out;
  for (int m = 0; m < uc.numol(); ++m) {
    const Vec3& to = uc.mol[m].centre;
    Vec3 rel{};
    // rel is the target seen from molecule m's centre in the home cell; a lattice point n with n0
    // a + n1 b + n2 c close to rel puts an image of m at the target.
    for (int k = 0; k < 3; ++k) rel[k] = from.centre[k] + dx[k] - to[k];
    std::array<int, 3> lo{}, hi{};
    for (int r = 0; r < 3; ++r) {
      const double f = inv[r][0] * rel[0] + inv[r][1] * rel[1] + inv[r][2] * rel[2];
      // Within reach, the fractional coordinate moves by at most reach times the length of inverse
      // row r, which gives the integer window lo..hi. Example: with a = (6, 0, 0) and rel = (6, 0,
      // 0), f = 1 and w is about 0.0167, so only n0 = 1 is tried.
      const double w =
          reach * std::sqrt(inv[r][0] * inv[r][0] + inv[r][1] * inv[r][1] + inv[r][2] * inv[r][2]);
      // A window wider than three cells, or a coordinate beyond 1e9 that could not be cast to int,
      // gives up on this lattice.
      if (!std::isfinite(f) || std::abs(f) > 1e9 || w > 3.0) return std::nullopt;
      // The 1e-9 slack keeps an offset whose coordinate lands exactly on a window edge from being
      // lost to rounding.
      lo[r] = static_cast<int>(std::ceil(f - w - 1e-9));
      hi[r] = static_cast<int>(std::floor(f + w + 1e-9));
    }
    for (int n0 = lo[0]; n0 <= hi[0]; ++n0)
      for (int n1 = lo[1]; n1 <= hi[1]; ++n1)
        for (int n2 = lo[2]; n2 <= hi[2]; ++n2) {
          double d2 = 0.0;
          for (int k = 0; k < 3; ++k) {
            const double d = n0 * l.vec[0][k] + n1 * l.vec[1][k] + n2 * l.vec[2][k] - rel[k];
            d2 += d * d;
          }
          if (d2 < reach * reach) out.push_back({m, {n0, n1, n2}});
        }
  }
  return out;
}

// Rounds toward minus infinity for s > 0, where / rounds toward zero: floor_div(-1, 3) is -1 and
// floor_div(5, 3) is 1.
int floor_div(int n, int s) { return n >= 0 ? n / s : -((-n + s - 1) / s); }

}  // namespace

// Each position is the unit-cell centre plus i1 a + i2 b + i3 c, added in that order; dcell holds
// the whole supercell edge along each vector, which the lookups use for image shifts.
Supercell build_supercell(const UnitCell& uc, const Lattice& lattice) {
  Supercell sc;
  sc.lattice = lattice;
  sc.numol = uc.numol();
  const auto& s = lattice.scell;
  for (int k = 0; k < 3; ++k)
    for (int r = 0; r < 3; ++r) sc.dcell[k][r] = s[k] * lattice.vec[k][r];
  // The count is formed in double, so a product past the int range is still measured before the
  // limit checks below.
  const double sites = static_cast<double>(s[0]) * sc.numol * s[1] * s[2];
  // Per site its position, type, cell, links and about 50 characters of
  // text per record of SSYS.dat.
  double links = 0;
  for (const UnitMolecule& m : uc.mol) links += static_cast<double>(m.dx.size());
  // The estimate counts per-site data and text plus, for every cell, each unit-cell link with its
  // table entry and text, and goes to check_memory before anything is allocated.
  check_memory(sites * (sizeof(Vec3) + 4 * sizeof(int) + 64) +
                   links * (sites / sc.numol) * (sizeof(int) + 64),
               "the supercell", "super-cell");
  // Above a 64th of the int maximum the supercell is refused; the count is printed with %.0f
  // because it is a double.
  if (sites > std::numeric_limits<int>::max() / 64) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", sites);
    throw Fatal(std::string(" Error: the supercell of ") + text + " sites is too large");
  }
  const long long n = static_cast<long long>(sites);
  sc.nmol = static_cast<int>(n);
  sc.xmol.resize(static_cast<std::size_t>(n));
  sc.type.resize(static_cast<std::size_t>(n));
  sc.cell.resize(static_cast<std::size_t>(n));
  // The loop nest matches the numbering of Supercell::site, with m innermost, so imol rises by one
  // at each step.
  for (int i1 = 0; i1 < s[0]; ++i1)
    for (int i2 = 0; i2 < s[1]; ++i2)
      for (int i3 = 0; i3 < s[2]; ++i3)
        for (int m = 0; m < sc.numol; ++m) {
          const std::array<int, 3> c{i1, i2, i3};
          const auto imol = static_cast<std::size_t>(sc.site(m, c));
          const Vec3& u = uc.mol[m].centre;
          for (int k = 0; k < 3; ++k)
            sc.xmol[imol][k] =
                ((u[k] + i1 * lattice.vec[0][k]) + i2 * lattice.vec[1][k]) + i3 * lattice.vec[2][k];
          sc.type[imol] = m;
          sc.cell[imol] = c;
        }
  return sc;
}

// Tries every site and every image shift -1, 0, 1 along each supercell vector, stopping at the
// first match, so it yields the lowest site and then the lowest shifts. It costs 27 distance tests
// per site per link, so time grows with the square of the site count.
LinkTable search_links(const UnitCell& uc, const Supercell& sc) {
  LinkTable t = empty_table(uc, sc);
  for (int imol = 0; imol < sc.nmol; ++imol) {
    const UnitMolecule& u = uc.mol[sc.type[imol]];
    for (std::size_t inei = 0; inei < u.dx.size(); ++inei) {
      const Vec3 tpos = target_of(sc, imol, u.dx[inei]);
      int found = -1;
      for (int jmol = 0; jmol < sc.nmol && found < 0; ++jmol)
        for (int j1 = -1; j1 <= 1 && found < 0; ++j1)
          for (int j2 = -1; j2 <= 1 && found < 0; ++j2)
            for (int j3 = -1; j3 <= 1 && found < 0; ++j3)
              if (image_distance2(sc, jmol, {j1, j2, j3}, tpos) < kMatch2) found = jmol;
      if (found < 0) not_found(sc, imol, static_cast<int>(inei));
      t.links[static_cast<std::size_t>(t.first[imol]) + inei] = found;
    }
  }
  return t;
}

// Gives the same result as search_links: candidate offsets are found once per type and row, then
// shifted by each site's cell. When the lattice cannot be inverted or a candidate window is too
// wide, all the work goes to search_links instead.
LinkTable find_links(const UnitCell& uc, const Supercell& sc) {
  const auto inv = inverse_rows(sc.lattice);
  if (!inv) return search_links(uc, sc);
  // Candidates per molecule type and row, from the unit cell alone.
  std::vector<std::vector<std::vector<Candidate>>> cand(static_cast<std::size_t>(uc.numol()));
  for (int m = 0; m < uc.numol(); ++m) {
    const auto nnei = uc.mol[m].dx.size();
    cand[m].resize(nnei);
    for (std::size_t k = 0; k < nnei; ++k) {
      auto c = candidates(uc, sc.lattice, *inv, m, static_cast<int>(k));
      if (!c) return search_links(uc, sc);
      cand[m][k] = std::move(*c);
    }
  }
  LinkTable t = empty_table(uc, sc);
  const auto& s = sc.lattice.scell;
  for (int imol = 0; imol < sc.nmol; ++imol) {
    const auto m = static_cast<std::size_t>(sc.type[imol]);
    const auto& c = sc.cell[imol];
    const UnitMolecule& u = uc.mol[m];
    for (std::size_t inei = 0; inei < u.dx.size(); ++inei) {
      const Vec3 tpos = target_of(sc, imol, u.dx[inei]);
      // Among the images that match, the search takes the lowest site and
      // then the lowest shifts.
      std::tuple<int, int, int, int> best{-1, 0, 0, 0};
      for (const Candidate& cd : cand[m][inei]) {
        std::array<int, 3> j{}, cj{};
        bool reachable = true;
        for (int k = 0; k < 3; ++k) {
          // n is the target's cell along k; floor_div splits it into the image shift j and the
          // cell cj inside the supercell. Example: scell 2, cell 1 and dn +1 give n = 2, j = 1, cj
          // = 0.
          const int n = c[k] + cd.dn[k];
          j[k] = floor_div(n, s[k]);
          cj[k] = n - j[k] * s[k];
          // Shifts beyond one supercell are skipped, matching the -1..1 range of search_links.
          if (j[k] < -1 || j[k] > 1) reachable = false;
        }
        if (!reachable) continue;
        const int jmol = sc.site(cd.m, cj);
        // Candidates were kept with the wider reach, so each is tested again with kMatch2 exactly
        // as search_links tests it.
        if (!(image_distance2(sc, jmol, j, tpos) < kMatch2)) continue;
        const std::tuple<int, int, int, int> key{jmol, j[0], j[1], j[2]};
        // A -1 in best means no match yet; the first match is taken unconditionally, later ones
        // only when their key compares smaller.
        if (std::get<0>(best) < 0 || key < best) best = key;
      }
      if (std::get<0>(best) < 0) not_found(sc, imol, static_cast<int>(inei));
      t.links[static_cast<std::size_t>(t.first[imol]) + inei] = std::get<0>(best);
    }
  }
  return t;
}

// A header of site count, type count and maxnei in 6-wide integer fields and a blank line; per
// site a record of its row count, 1-based type and position (12 wide, 4 decimals), one record per
// link with the 1-based target site, 1-based row and displacement, and a blank line.
std::string ssys_text(const UnitCell& uc, const Supercell& sc, const LinkTable& links) {
  using fortran::edit_f;
  using fortran::edit_i;
  std::string out;
  out.reserve(static_cast<std::size_t>(sc.nmol) * 64 + links.links.size() * 50);
  out += edit_i(sc.nmol, 6) + edit_i(sc.numol, 6) + edit_i(uc.maxnei, 6) + "\n\n";
  for (int imol = 0; imol < sc.nmol; ++imol) {
    const int m = sc.type[imol];
    const UnitMolecule& u = uc.mol[m];
    const Vec3& x = sc.xmol[imol];
    out += edit_i(static_cast<long>(u.dx.size()), 6) + edit_i(m + 1, 6) + edit_f(x[0], 12, 4) +
           edit_f(x[1], 12, 4) + edit_f(x[2], 12, 4) + "\n";
    const int first = links.first[imol];
    for (std::size_t k = 0; k < u.dx.size(); ++k) {
      const Vec3& d = u.dx[k];
      out += edit_i(links.links[static_cast<std::size_t>(first) + k] + 1, 6) +
             edit_i(static_cast<long>(k + 1), 6) + edit_f(d[0], 12, 4) + edit_f(d[1], 12, 4) +
             edit_f(d[2], 12, 4) + "\n";
    }
    out += "\n";
  }
  return out;
}

}  // namespace quask::tiling
