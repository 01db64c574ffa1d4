// Images, centres, closest contacts and the neighbour ranking. Built without
// floating-point contraction: the sums below are evaluated exactly in the
// order written, so equal contacts stay equal and ties rank the same way.
#include "quask/transport/neighbours.hpp"

#include <cmath>
#include <utility>

#include "quask/errors.hpp"
#include "quask/transport/lattice_vector.hpp"

namespace quask::transport {

// Each vector is checked and then scaled to unit length. The triple product of the unit vectors
// equals the cell volume divided by the product of the three lengths. Long but nearly parallel
// vectors are therefore judged the same as short ones.
void require_unit_cell(const Lattice& lattice, const std::string& file) {
  static const char* const kKeys[3] = {"vector_a", "vector_b", "vector_c"};
  std::array<Vec3, 3> unit{};
  for (std::size_t k = 0; k < 3; ++k) {
    const Vec3& v = lattice.vectors[k];
    require_vector_length(v, kKeys[k], file);
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (std::size_t j = 0; j < 3; ++j) unit[k][j] = v[j] / length;
  }
  // Volume of the cell of the unit vectors: the cell volume over the
  // product of the three lengths.
  const Vec3& a = unit[0];
  const Vec3& b = unit[1];
  const Vec3& c = unit[2];
  const double volume = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                        a[2] * (b[0] * c[1] - b[1] * c[0]);
  // Written negated so that a NaN volume is also refused. For example, a=(1,0,0), b=(0,1,0) and
  // c=(1,1,0) give 0.
  if (!(std::fabs(volume) >= 1e-6)) {
    throw Fatal(" Error: " + file +
                ": vector_a, vector_b and vector_c span no volume (two are parallel or all three "
                "lie in one plane); give three independent lattice vectors");
  }
}

// Shifts each cell offset into 0..2·kImageReach, with i3 varying fastest, then multiplies by numol
// and adds the molecule. With a molecule counted from 0, this equals an image's index in
// build_images' output, which is pushed in the same nesting order.
int image_number(int i1, int i2, int i3, int molecule, int numol) {
  const int side = 2 * kImageReach + 1;
  return ((i1 + kImageReach) * side * side + (i2 + kImageReach) * side + (i3 + kImageReach)) *
             numol +
         molecule;
}

// An unweighted mean of the atom positions. An empty list gives NaN components. Molecules read by
// read_molecule_file always hold at least one atom.
Vec3 centre_of(const std::vector<Vec3>& atoms) {
  Vec3 sum{0.0, 0.0, 0.0};
  for (const Vec3& a : atoms) {
    for (int j = 0; j < 3; ++j) sum[j] = sum[j] + a[j];
  }
  const double n = static_cast<double>(atoms.size());
  return {sum[0] / n, sum[1] / n, sum[2] / n};
}

double distance(const Vec3& p, const Vec3& q) {
  const double dx = p[0] - q[0];
  const double dy = p[1] - q[1];
  const double dz = p[2] - q[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Starts at 999.9, so empty lists, or lists whose atoms are all farther apart than that, return
// 999.9.
double closest_contact(const std::vector<Vec3>& first, const std::vector<Vec3>& second) {
  double best = 999.9;
  for (const Vec3& p : first) {
    for (const Vec3& q : second) {
      const double d = distance(p, q);
      if (best >= d) best = d;
    }
  }
  return best;
}

// Every atom of every molecule is moved by i1·a + i2·b + i3·c for each cell in reach. Images get a
// type numbered from 1 and are stored in the order image_number computes.
std::vector<Image> build_images(const std::vector<Molecule>& molecules, const Lattice& lattice) {
  std::vector<Image> images;
  images.reserve(static_cast<std::size_t>(kImageCells) * molecules.size());
  const Vec3& a = lattice.vectors[0];
  const Vec3& b = lattice.vectors[1];
  const Vec3& c = lattice.vectors[2];
  for (int i1 = -kImageReach; i1 <= kImageReach; ++i1) {
    for (int i2 = -kImageReach; i2 <= kImageReach; ++i2) {
      for (int i3 = -kImageReach; i3 <= kImageReach; ++i3) {
        for (std::size_t m = 0; m < molecules.size(); ++m) {
          Image image;
          image.type = static_cast<int>(m) + 1;
          image.cell = {i1, i2, i3};
          image.atoms.reserve(molecules[m].atoms.size());
          for (const Vec3& x : molecules[m].atoms) {
            Vec3 y;
            for (int j = 0; j < 3; ++j) {
              y[j] = x[j] + static_cast<double>(i1) * a[j] + static_cast<double>(i2) * b[j] +
                     static_cast<double>(i3) * c[j];
            }
            image.atoms.push_back(y);
          }
          image.centre = centre_of(image.atoms);
          images.push_back(std::move(image));
        }
      }
    }
  }
  return images;
}

// Records each image's centre distance and closest contact, then sorts by contact with a pairwise
// exchange. It swaps only on a strictly larger contact, so the order of ties depends only on the
// input order and is repeatable.
std::vector<RankedImage> rank_images(const Molecule& molecule, const std::vector<Image>& images) {
  const Vec3 home = centre_of(molecule.atoms);
  std::vector<RankedImage> ranked(images.size());
  for (std::size_t k = 0; k < images.size(); ++k) {
    ranked[k].image = static_cast<int>(k);
    ranked[k].centre_distance = distance(home, images[k].centre);
    ranked[k].contact = closest_contact(molecule.atoms, images[k].atoms);
  }
  const std::size_t n = ranked.size();
  // When the molecule is one of those the images were built from, its own copy in cell (0,0,0) has
  // contact 0 and ends at position 0.
  for (std::size_t p = 0; p + 1 < n; ++p) {
    for (std::size_t q = p + 1; q < n; ++q) {
      if (ranked[p].contact > ranked[q].contact) std::swap(ranked[p], ranked[q]);
    }
  }
  return ranked;
}

// Position 0 is the closest image, normally the molecule itself. A contact of 0.1 or less marks an
// overlapping copy. With cutoff 4, a contact of 3.5 at position 2 counts, while 0.05 does not.
bool is_neighbour(std::size_t position, double contact, double cutoff) {
  return position >= 1 && contact < cutoff && std::fabs(contact) > 0.1;
}

// Returns positions into `ranked`, in ascending order of contact.
std::vector<std::size_t> neighbour_positions(const std::vector<RankedImage>& ranked,
                                             double cutoff) {
  std::vector<std::size_t> out;
  for (std::size_t p = 0; p < ranked.size(); ++p) {
    if (is_neighbour(p, ranked[p].contact, cutoff)) out.push_back(p);
  }
  return out;
}

}  // namespace quask::transport
