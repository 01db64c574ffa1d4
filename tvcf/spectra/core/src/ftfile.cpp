// Completion of the optical correlation functions and the F(t) file.
#include "quask/tvcf/core/ftfile.hpp"

#include <cstdio>
#include <fstream>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/tvcf/core/numeric.hpp"
#include "quask/units.hpp"

namespace quask::tvcf {

// Each array covers time points -nt..nt, 2 nt + 1 entries (nt = 3 gives 7). All three orders are
// allocated even without herz, and every entry starts at zero.
void ft_data::allocate(int nt_, bool herz_) {
  nt = nt_;
  herz = herz_;
  const std::size_t len = 2 * static_cast<std::size_t>(nt) + 1;
  usqrt_abs.assign(len, cplx{});
  usqrt_emi.assign(len, cplx{});
  for (int k = 0; k < 3; ++k) {
    ft_abs[k].assign(len, cplx{});
    ft_emi[k].assign(len, cplx{});
  }
}

void complete_functions(ft_data& f, dushindata& r) {
  const int nt = f.nt;
  const int orders = f.herz ? 3 : 1;
  r.sqrtdone_abs.resize(static_cast<std::size_t>(nt) + 1);
  r.sqrtdone_emi.resize(static_cast<std::size_t>(nt) + 1);
  // Offset nt is the middle of the -nt..nt grid, so dosqrt receives the nt + 1 values from time
  // point 0 upward.
  dosqrt(nt + 1, f.usqrt_abs.data() + nt, r.sqrtdone_abs.data());
  dosqrt(nt + 1, f.usqrt_emi.data() + nt, r.sqrtdone_emi.data());
  for (int k = 0; k < orders; ++k) {
    // Point 0 has no mirror, so it is scaled once, outside the loop.
    f.abs(k, 0) *= r.sqrtdone_abs[0];
    f.emi(k, 0) *= r.sqrtdone_emi[0];
  }
  for (int itau = 1; itau <= nt; ++itau) {
    for (int k = 0; k < orders; ++k) {
      cplx& h = f.abs(k, itau);
      h *= r.sqrtdone_abs[itau];
      // Negative times are not computed: each is the conjugate of its positive point, written
      // after the scaling so the mirror carries that scaling.
      f.abs(k, -itau) = std::conj(h);
    }
    for (int k = 0; k < orders; ++k) {
      cplx& h = f.emi(k, itau);
      h *= r.sqrtdone_emi[itau];
      f.emi(k, -itau) = std::conj(h);
    }
  }
}

void write_ftfile(const std::string& name, const ft_data& f, double dt, const ft_titles& titles) {
  const std::string path = trim(name);
  std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out) throw Fatal(" Can not open the F(t) file " + path + " for writing, stop!");
  // Four values per time point for each order (real and imaginary parts of absorption, then
  // emission), with one order, or three with herz.
  const int nvalues = f.herz ? 12 : 4;
  const fortran::Format title(f.herz ? "(A14,12A17)" : "(A14,4A17)");
  const fortran::Format row(f.herz ? "(F14.5,12(2X,ES16.9))" : "(F14.5,4(2X,ES16.9))");
  std::string text = "#F(t) file\n";
  std::vector<fortran::Item> items;
  // titles supplies nvalues + 1 entries, the first of them for the time column.
  for (int c = 0; c <= nvalues; ++c) items.emplace_back(titles[static_cast<std::size_t>(c)]);
  title.write(text, items);
  out << text;

  std::string line;
  for (int itau = -f.nt; itau <= f.nt; ++itau) {
    items.clear();
    // The time is itau steps of dt converted by au2fs, so rows run from -nt dt to nt dt.
    items.emplace_back(static_cast<double>(itau) * dt * units::au2fs);
    for (int k = 0; k < (f.herz ? 3 : 1); ++k) {
      const cplx a = f.abs(k, itau);
      const cplx e = f.emi(k, itau);
      items.emplace_back(a.real());
      items.emplace_back(a.imag());
      items.emplace_back(e.real());
      items.emplace_back(e.imag());
    }
    line.clear();
    row.write(line, items);
    out << line;
  }
  close_output(out, path);
}

}  // namespace quask::tvcf
