// The IC F(t) file read by the IC rate program: text (a title line and one
// row per time point -nt..nt) or unformatted (length-framed sequential
// records: nt, dt, then one complex value per point).
#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace quask::tvcf::ic {

using cplx = std::complex<double>;

// ft holds F at points -nt..nt (element i + nt). Creates or replaces the
// file; a file that cannot be written throws quask::Fatal.
void write_ic_ftfile(const std::string& name, const std::vector<cplx>& ft, std::int64_t nt,
                     double dt, bool ftbin);

}  // namespace quask::tvcf::ic
