// NEIGHBOR.dat and SYS.dat.
#include "neighbour_table.hpp"

#include "quask/fortran_format.hpp"
#include "quask/transport/generated_text.hpp"

namespace quask::ct_setup {

using fortran::edit_f;
using fortran::edit_i;
using transport::GeneratedText;

// Centres of the unit-cell molecules are computed once; then, for each image numbered from 1, one
// line per molecule gives the image number, the image centre, the molecule number and the centre
// distance, so n images and m molecules give n x m lines in fields of width 10 with 4 decimals.
void write_neighbor_listing(const UnitCell& cell) {
  GeneratedText f("NEIGHBOR.dat");
  f.line("mol, mol cordinates, averaged distance with mol, is");
  std::vector<transport::Vec3> centres;
  for (const transport::Molecule& m : cell.molecules) centres.push_back(transport::centre_of(m.atoms));
  for (std::size_t k = 0; k < cell.images.size(); ++k) {
    const transport::Vec3& c2 = cell.images[k].centre;
    for (std::size_t im = 0; im < centres.size(); ++im) {
      f.line({edit_i(static_cast<std::int64_t>(k + 1), 4), edit_f(c2[0], 10, 4),
              edit_f(c2[1], 10, 4), edit_f(c2[2], 10, 4),
              edit_i(static_cast<std::int64_t>(im + 1), 4),
              edit_f(transport::distance(centres[im], c2), 10, 4)});
    }
  }
  f.close();
}

void write_sys_table(const UnitCell& cell) {
  GeneratedText f("SYS.dat");
  f.line({"MOLECULE", edit_i(cell.numol(), 3)});
  f.line({"MAXNEI", edit_i(cell.maxnei, 3)});
  f.line(" ");
  // im counts molecules from 1, as image_at takes them, while m indexes the vectors from 0.
  for (int im = 1; im <= cell.numol(); ++im) {
    const std::size_t m = static_cast<std::size_t>(im - 1);
    const transport::Vec3 c1 = transport::centre_of(cell.molecules[m].atoms);
    const std::vector<std::size_t>& nb = cell.neighbours[m];
    f.line({"NEIGHBOR", edit_i(static_cast<std::int64_t>(nb.size()), 4), edit_f(c1[0], 10, 4),
            edit_f(c1[1], 10, 4), edit_f(c1[2], 10, 4)});
    for (std::size_t p : nb) {
      const transport::Image& image = cell.image_at(im, p);
      // Each neighbour line gives the image type, the image centre minus the molecule centre, and
      // the distance stored for that rank in ranked[m][p], in the order of neighbours[m].
      f.line({edit_i(image.type, 2), edit_f(image.centre[0] - c1[0], 10, 4),
              edit_f(image.centre[1] - c1[1], 10, 4), edit_f(image.centre[2] - c1[2], 10, 4),
              edit_f(cell.ranked[m][p].centre_distance, 10, 4)});
    }
    // A blank line ends each molecule's block.
    f.line("");
  }
  f.close();
}

}  // namespace quask::ct_setup
