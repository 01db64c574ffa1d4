// The completed correlation functions of the two passes on the grid
// -nt..nt and the F(t) file that carries them to the spectrum programs.
#pragma once

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "quask/tvcf/core/dushindata.hpp"

namespace quask::tvcf {

// Whole-grid arrays, index itau + nt for itau = -nt..nt. Order 0 is
// Franck-Condon, 1 the FC/HT cross term, 2 Herzberg-Teller (1 and 2 are
// filled only with herz).
struct ft_data {
  int nt = 0;
  bool herz = false;
  std::vector<cplx> usqrt_abs, usqrt_emi;  // determinant factors (0..nt used)
  std::vector<cplx> ft_abs[3], ft_emi[3];

  void allocate(int nt_, bool herz_);
  cplx& abs(int order, int itau) { return ft_abs[order][static_cast<std::size_t>(itau + nt)]; }
  cplx& emi(int order, int itau) { return ft_emi[order][static_cast<std::size_t>(itau + nt)]; }
  const cplx& abs(int order, int itau) const {
    return ft_abs[order][static_cast<std::size_t>(itau + nt)];
  }
  const cplx& emi(int order, int itau) const {
    return ft_emi[order][static_cast<std::size_t>(itau + nt)];
  }
};

// Continuous square roots of both determinant series over 0..nt (stored in
// r.sqrtdone_abs / r.sqrtdone_emi), multiplication of every function by the
// root of its pass and mirroring to negative times as complex conjugates.
void complete_functions(ft_data& f, dushindata& r);

// Column titles of the F(t) file, each family's own: the time, then per
// order the real and imaginary parts of the absorption-side ("abs" pass)
// and the emission-side ("emi" pass) function.
using ft_titles = std::array<const char*, 13>;

// Writes the F(t) file: "#F(t) file", the title line (the first 5 titles,
// or all 13 with herz), one row per point -nt..nt (4 values, or 12 with
// herz). Creates or replaces the file; a file that cannot be written throws
// quask::Fatal.
void write_ftfile(const std::string& name, const ft_data& f, double dt, const ft_titles& titles);

}  // namespace quask::tvcf
