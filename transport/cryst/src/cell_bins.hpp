// Atoms of a cell sorted into bins over their fractional coordinates, so
// that a search for the atoms near one atom looks only at its own bin and
// the bins next to it: the pair searches of the molecule separation, the
// cell check and the site check take a time that grows as the atom count.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "cell.hpp"

namespace quask::cryst {

// Atoms sorted into nx x ny x nz bins by one coordinate triple each in
// [0, 1); periodic or not across the faces of the box.
class Bins {
 public:
  Bins(const std::array<int, 3>& n, const std::vector<double>& f, bool periodic);

  // Calls visit(j) for every atom j (0-based, ascending within a bin) in
  // the bin of atom i and in the bins next to it.
  template <class Visit>
  void neighbours(int i, Visit&& visit) const {
    around(bin_[i], visit);
  }

  // The same around a position f (3 coordinates in [0, 1)).
  template <class Visit>
  void neighbours_of(const double* f, Visit&& visit) const {
    std::array<int, 3> b{};
    for (int c = 0; c < 3; ++c) b[c] = index_of(f[c], n_[c]);
    around(b, visit);
  }

 private:
  template <class Visit>
  void around(const std::array<int, 3>& b, Visit& visit) const {
    std::array<std::vector<int>, 3> near;
    for (int c = 0; c < 3; ++c) near[c] = near_bins(b[c], n_[c]);
    for (int bx : near[0]) {
      for (int by : near[1]) {
        for (int bz : near[2]) {
          const std::size_t k = flat({bx, by, bz});
          for (int p = start_[k]; p < start_[k + 1]; ++p) visit(atoms_[p]);
        }
      }
    }
  }

  static int index_of(double v, int n);
  // Each bin once: all of them when there are fewer than three.
  std::vector<int> near_bins(int b, int n) const;
  std::size_t flat(const std::array<int, 3>& b) const {
    return (static_cast<std::size_t>(b[0]) * n_[1] + b[1]) * n_[2] + b[2];
  }

  std::array<int, 3> n_;
  bool periodic_;
  std::vector<int> start_;
  std::vector<int> atoms_;
  std::vector<std::array<int, 3>> bin_;
};

// Bins of at least width (in the units of extent) along each axis, no more
// in all than about twice the atom count.
std::array<int, 3> bin_counts(const std::array<double, 3>& extent, double width, std::size_t natom);

// Distance between neighbouring lattice planes across each lattice vector:
// the volume over the area spanned by the other two. 0 for a flat cell.
std::array<double, 3> plane_spacings(const Mat3& a);

// Fractional coordinates of the Cartesian positions x brought into [0, 1)
// by whole cells.
std::vector<double> wrapped_fractions(const Mat3& a, const std::vector<double>& x);

}  // namespace quask::cryst
