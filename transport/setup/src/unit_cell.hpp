// The unit cell of the study: its molecules with their HOMO indices, the
// image block around it, and for every molecule its images ranked by
// closest contact and its neighbour pairs.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "quask/transport/neighbours.hpp"
#include "setup_settings.hpp"

namespace quask::ct_setup {

struct UnitCell {
  std::vector<transport::Molecule> molecules;  // unit-cell molecules 1..numol
  std::vector<int> homo;                       // HOMO orbital index of each molecule
  std::vector<transport::Image> images;        // the 343 * numol images
  // Per molecule: all images ranked by closest contact (position 0 is the
  // molecule itself) and the positions that are neighbour pairs, in ranked
  // order. A pair's neighbour rank is its position.
  std::vector<std::vector<transport::RankedImage>> ranked;
  std::vector<std::vector<std::size_t>> neighbours;
  int maxnei = 0;  // largest neighbour count over the molecules

  int numol() const { return static_cast<int>(molecules.size()); }
  int nmol() const { return static_cast<int>(images.size()); }
  // The image of molecule `im` (1-based) at ranked position `position`.
  const transport::Image& image_at(int im, std::size_t position) const;
};

// One neighbour pair: molecule `im` (1-based) and the image at ranked
// position `rank` of its list.
struct PairRef {
  int im = 0;
  std::size_t rank = 0;
};

// The pairs that get their own Gaussian calculations: molecules 1 to
// mol_limit, each with its neighbours in ranked order. Every writer that
// loops over pairs uses this list, so all agree on names and order.
std::vector<PairRef> pair_list(const SetupSettings& s, const UnitCell& cell);

// A molecule number or neighbour rank in two digits with a leading zero
// ("01"); the names of pair files and folders are built from them.
std::string two_digits(std::size_t n);

// HOMO orbital index of a molecule: half the sum of the atomic numbers of
// its elements (integer part). A symbol outside the table adds 0 and is
// reported on `err`.
int homo_index(const transport::Molecule& m, std::ostream& err);

// Finds and reads the molecule files, builds the images and ranks them for
// every molecule, with the console lines of the search on `out`. Replaces a
// mol_limit of 0 by the number of molecules. Stops the run (no file
// written) when there is no molecule file, when mol_limit exceeds the number
// of molecules, or when a molecule up to mol_limit has a neighbour rank
// above 99.
UnitCell build_unit_cell(SetupSettings& s, std::ostream& out, std::ostream& err);

}  // namespace quask::ct_setup
