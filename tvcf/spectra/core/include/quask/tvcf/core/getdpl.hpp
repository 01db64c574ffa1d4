// Reader of the dipole file (Herzberg-Teller terms): the transition dipole
// and its derivative along every mode, turned into the a-set (derivatives
// as given) and the b-set (derivatives turned by s2) of the mode record.
#pragma once

#include "quask/tvcf/core/dushindata.hpp"
#include "quask/tvcf/core/inputfile.hpp"

namespace quask::tvcf {

// Reads in.ddplfile: record 1 the dipole, with herz records 1 + k the
// derivative of the mode whose first symmetry index is k. Sets mu0, mua0,
// mub0 and, with herz, mu1/mua1/mub1 and mu2/mua2/mub2. A missing file, a
// short file, a non-number, or a symmetry index outside 1..nmode throws
// quask::Fatal naming the file.
void getdpl(const inputfile& in, dushindata& r);

}  // namespace quask::tvcf
