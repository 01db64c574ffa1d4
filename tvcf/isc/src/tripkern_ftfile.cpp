// The ISC F(t) file: reverse ISC in the first pair of value columns, ISC in
// the second, in the row layout of the optical F(t) file.
#include <fstream>
#include <vector>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"
#include "tripkern_flow.hpp"

namespace quask::tvcf::isc {

void write_isc_ftfile(const std::string& name, const ft_data& f, double dt) {
  const std::string path = trim(name);
  // Truncation replaces a longer earlier file completely, and binary mode writes the newlines
  // unchanged.
  std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out) throw Fatal(" Can not open the F(t) file " + path + " for writing, stop!");
  // Herzberg-Teller files hold three orders, the others one. Each order takes four value columns.
  const int orders = f.herz ? 3 : 1;
  const fortran::Format title(f.herz ? "(A14,12A17)" : "(A14,4A17)");
  const fortran::Format row(f.herz ? "(F14.5,12(2X,ES16.9))" : "(F14.5,4(2X,ES16.9))");
  static const char* kTitles[13] = {"#time(fs)",    "RISC_Re",      "RISC_Im",     "ISC_Re",
                                    "ISC_Im",       "RISC_FCHT_Re", "RISC_FCHT_Im", "ISC_FCHT_Re",
                                    "ISC_FCHT_Im",  "RISC_HT_Re",   "RISC_HT_Im",   "ISC_HT_Re",
                                    "ISC_HT_Im"};
  std::string text = "#F(t) file\n";
  std::vector<fortran::Item> items;
  // Writes 4 * orders + 1 titles, the time column plus 4 or 12 value titles, which matches the
  // width of the chosen format.
  for (int c = 0; c <= 4 * orders; ++c) items.emplace_back(kTitles[c]);
  title.write(text, items);
  out << text;

  std::string line;
  // Writes 2 * nt + 1 rows, from -nt to nt. Each time is itau * dt converted from atomic units to
  // femtoseconds.
  for (int itau = -f.nt; itau <= f.nt; ++itau) {
    items.clear();
    items.emplace_back(static_cast<double>(itau) * dt * units::au2fs);
    for (int k = 0; k < orders; ++k) {
      // The abs pass supplies the reverse-ISC pair and the emi pass the ISC pair, in that order
      // within each order.
      const cplx risc = f.abs(k, itau);
      const cplx isc = f.emi(k, itau);
      items.emplace_back(risc.real());
      items.emplace_back(risc.imag());
      items.emplace_back(isc.real());
      items.emplace_back(isc.imag());
    }
    line.clear();
    row.write(line, items);
    out << line;
  }
  // The flush comes before the state check, so a failed buffered write is reported as well.
  out.flush();
  if (!out) throw Fatal(" Error writing the F(t) file " + path + ", stop!");
}

}  // namespace quask::tvcf::isc
