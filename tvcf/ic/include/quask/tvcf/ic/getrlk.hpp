// Reader of the per-mode non-adiabatic couplings (the IC coupling file,
// key coulfile) in its two layouts, and of the derivative-coupling matrix
// file (key dcouplfile); builds the coupling matrix r of the IC kernel.
#pragma once

#include <istream>
#include <ostream>

#include "quask/tvcf/ic/ic_dushindata.hpp"
#include "quask/tvcf/ic/ic_inputfile.hpp"

namespace quask::tvcf::ic {

// Reads the couplings from `coupling` (open, at its first line) into
// r.rif in the mode order of the coupling file, builds r.r (and with
// if_dcoupl r.dr, r.r1, r.r2 from in.dcouplfile), writes the "ELETYP is"
// line to `log` when myid is 0. With n3all and a file that lists another
// number of modes than 3N it prints the notice on standard output and sets
// in.is_exit (the caller then ends the run with " Exit!"). Every other unreadable or inconsistent input throws
// quask::Fatal (the reader's own messages keep their texts).
void getrlk(ic_inputfile& in, ic_dushindata& r, std::istream& coupling, std::ostream& log,
            int myid);

}  // namespace quask::tvcf::ic
