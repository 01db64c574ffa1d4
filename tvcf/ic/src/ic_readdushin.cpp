/*
 * Reads the dushin file in the vibcouple or fixed-column layout into coupling_modes, runs the
 * shared settings step with the IC options, sets order, allocates the IC arrays and checks the
 * frequencies at the first time point. read_f_field applies Fortran F input editing to the
 * fixed-column records. The first-point check and the allocations use in.nt and in.dt, so
 * prepare_data must run first.
 */
#include "quask/tvcf/ic/ic_readdushin.hpp"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"

namespace quask::tvcf::ic {

namespace {

using fortran::ListReader;
using fortran::ReadStatus;

// Exponent letters E, D and Q in either case.
bool exponent_letter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}

// Columns first..last (1-based) of a record; short records read as blanks.
std::string_view columns(const std::string& rec, int first, int last) {
  // A field starting past the record's end is empty and reads as 0; one cut off by the end keeps
  // only the columns present.
  const std::size_t b = static_cast<std::size_t>(first - 1);
  if (b >= rec.size()) return {};
  return std::string_view(rec).substr(b, static_cast<std::size_t>(last - first + 1));
}

[[noreturn]] void bad_record(const ic_inputfile& in, const std::string& what) {
  throw Fatal(" Error: the dushin file " + trim(in.dsfile) + " " + what + ", stop!");
}

}  // namespace

bool read_f_field(std::string_view field, int decimals, double& out) {
  std::string s;
  for (char c : field) {
    if (c != ' ' && c != '\t' && c != '\r') s += c;
  }
  if (s.empty()) {
    out = 0.0;
    return true;
  }
  // With a decimal point the value is read as written and `decimals` is ignored.
  if (s.find('.') != std::string::npos) return fortran::parse_real(s, out);
  // No decimal point: split off the exponent (a letter, or a sign after the
  // first character) and place the point `decimals` digits from the end.
  std::size_t e = std::string::npos;
  // The search starts at 1, so a leading sign stays with the mantissa.
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (exponent_letter(s[i]) || s[i] == '+' || s[i] == '-') {
      e = i;
      break;
    }
  }
  std::int64_t mant = 0, expo = 0;
  const std::string m = s.substr(0, e);
  // A mantissa that is not an integer, such as a lone sign, is refused.
  if (!fortran::parse_int(m, mant)) return false;
  if (e != std::string::npos) {
    std::string x = s.substr(exponent_letter(s[e]) ? e + 1 : e);
    if (x.empty() || !fortran::parse_int(x, expo)) return false;
  }
  // "123456" with 6 decimals gives 123456e-6 = 0.123456; "12345-2" with 2 gives 12345e-4 = 1.2345;
  // "12E3" with 0 gives 12e3.
  return fortran::parse_real(m + "e" + std::to_string(expo - decimals), out);
}

coupling_modes read_fixed_column_file(ic_inputfile& in, std::istream& file) {
  if (in.n3all) {
    throw Fatal(" Error: n3all = .true. can not be used with the fixed-column dushin file "
                "(dushtype other than 1), stop!");
  }
  std::string line;
  // The mode count is read from the start of the line holding "num of modes".
  if (!search_word(file, 9, 20, "num of modes", line)) {
    throw Fatal(" Can not find 'num of modes' in dushin file!");
  }
  coupling_modes m;
  if (fortran::read_from(line, m.n3) != ReadStatus::Ok) bad_record(in, "has no mode count before 'num of modes'");
  in.n3 = m.n3;
  // The six rigid-body modes are dropped: n3 = 12 leaves 6.
  m.nmode = m.n3 - 6;
  if (m.nmode <= 0) {
    throw Fatal(" Error: the dushin file " + trim(in.dsfile) + " has " + std::to_string(m.n3) +
                " modes, no vibration is left, stop!");
  }
  if (in.mode < 0 || in.mode > m.nmode) throw Fatal(" mode should be 0,1,...,3n-6 ! Stop!");

  const int n = m.nmode;
  const auto un = static_cast<std::size_t>(n);
  m.omegag.resize(un);
  m.omegae.resize(un);
  m.d1.resize(un);
  m.d2.resize(un);
  m.sym1.resize(un);
  m.sym2.resize(un);
  // Without dushin the states are not rotated against each other.
  m.s1 = identity_matrix(n);
  m.s2 = identity_matrix(n);

  ListReader rd(file);
  if (rd.skip(9) != ReadStatus::Ok) bad_record(in, "ends before its mode records");
  for (int i = 1; i <= n; ++i) {
    std::string rec;
    if (rd.read_line(rec) != ReadStatus::Ok) bad_record(in, "ends inside its mode records");
    double wg = 0.0, we = 0.0, delta = 0.0;
    // Columns 7-13, 28-34 and 52-66 are the three F fields of the format; the displacement has six
    // implied decimals.
    if (!read_f_field(columns(rec, 7, 13), 0, wg) || !read_f_field(columns(rec, 28, 34), 0, we) ||
        !read_f_field(columns(rec, 52, 66), 6, delta)) {
      bad_record(in, "has an unreadable mode record " + std::to_string(i));
    }
    if (!std::isfinite(wg) || !std::isfinite(we) || !std::isfinite(delta)) {
      require_finite_record({wg, we, delta}, "dushin file", trim(in.dsfile), line_number_read(file));
    }
    if (!(we > 0.0)) {
      bad_record(in, "gives the state-2 frequency " + std::to_string(we) + " cm-1 for mode " +
                         std::to_string(i) + "; it must be positive");
    }
    const auto k = static_cast<std::size_t>(i - 1);
    m.omegag[k] = wg;
    m.omegae[k] = we;
    // Uses the state-2 frequency in au, positive by the check above.
    m.d1[k] = delta / std::sqrt(we / units::au2cm);
    m.d2[k] = m.d1[k];
    // The fields i + 6 number modes after the six rigid-body ones, so the coupling reader's
    // minus-six gives position i.
    m.sym1[k] = i + 6;
    m.sym2[k] = i + 6;
  }

  if (in.dushin) {
    if (!search_word(file, 1, 15, "Dushin Matrix S", line)) {
      bad_record(in, "has no 'Dushin Matrix S' record");
    }
    if (rd.skip(1) != ReadStatus::Ok) bad_record(in, "ends before its Duschinsky matrix");
    const int n3 = m.n3;
    std::vector<double> row(static_cast<std::size_t>(n3));
    std::vector<fortran::Target> targets;
    for (double& v : row) targets.emplace_back(v);
    for (int rr = 1; rr <= n3; ++rr) {
      std::string label;
      // Each row is a label followed by n3 values.
      if (rd(label) != ReadStatus::Ok || rd.read(targets) != ReadStatus::Ok) {
        bad_record(in, "ends or is unreadable in row " + std::to_string(rr) + " of its Duschinsky matrix");
      }
      for (double x : row) {
        if (!std::isfinite(x)) {
          // A row may run over several lines.
          require_finite_values({x}, "row " + std::to_string(rr) +
                                         " of the Duschinsky matrix (ending on line " +
                                         std::to_string(line_number_read(file)) +
                                         ") of the dushin file " + trim(in.dsfile));
        }
      }
      // The first six rows and columns are rigid-body; for n3 = 12, row 7 and column 9 go to
      // s1(1,3).
      if (rr <= 6) continue;
      for (int c = 7; c <= n3; ++c) at(m.s1, n, rr - 6, c - 6) = row[static_cast<std::size_t>(c - 1)];
    }
  }
  return m;
}

void readdushinout(ic_inputfile& in, ic_dushindata& r, std::ostream& log) {
  const std::string name = trim(in.dsfile);
  refuse_irregular_input(name, "dushin file");
  std::ifstream file(name);
  if (!file) throw Fatal(" Error: can not open the dushin file " + name + ", stop!");
  coupling_modes modes;
  if (in.dushtype == 1) {
    modes = read_coupling_file(in, file, /*label_item=*/true);
    // In this layout a negative frequency is taken as its absolute value.
    for (double& w : modes.omegag) w = std::abs(w);
    for (double& w : modes.omegae) w = std::abs(w);
  } else {
    modes = read_fixed_column_file(in, file);
  }
  file.close();
  r.n3 = modes.n3;

  // samefreq and samed act on the values as read, before freqscale and
  // dscale (the shared settings step would scale the displacements first).
  if (in.samefreq) equalise_states(in.samemode, modes.omegag, modes.omegae);
  if (in.samed) equalise_states(in.samemode, modes.d1, modes.d2);
  ic_inputfile settings = in;
  settings.samefreq = false;
  settings.samed = false;

  ReadDushinOptions opt;
  opt.scalemode = 3;
  opt.convention_keys = "d12, dush12";
  opt.absolute_frequencies = false;
  opt.apply_dd = false;
  opt.shift_symmetry = false;
  opt.working_pair = true;
  opt.d12 = in.d12;
  opt.dush12 = in.dush12;
  apply_coupling_settings(settings, std::move(modes), r, log, opt);

  const int n = r.nmode;
  // The index fields the coupling reader maps through come from sym_order.
  r.order = r.sym_order;
  // Sizes rif, r, dr, r1, r2 and sqrtdone from nmode and nt.
  allocate_ic_fields(r, in.nt);

  // The first time point lies at 1e-5 dt: every frequency must be positive
  // and large enough that omega t / 2 is a normal number there.
  const double t0 = 1e-5 * in.dt;
  for (int i = 0; i < n; ++i) {
    for (const double w : {r.omegag[static_cast<std::size_t>(i)], r.omegae[static_cast<std::size_t>(i)]}) {
      // For dt = 10 au, t0 = 1e-4, and omega × 5e-5 must reach DBL_MIN; zero, negative, infinite
      // and NaN values are refused too.
      if (!(w > 0.0) || !std::isfinite(w) || !(w * t0 * 0.5 >= DBL_MIN)) {
        throw Fatal(" Error: mode " + std::to_string(i + 1) + " has the frequency " +
                    std::to_string(w * units::au2cm) +
                    " cm-1 (after freqscale); frequencies must be positive, stop!");
      }
    }
  }
}

// Zeroes every IC array, so values from a previous model are never kept; getrlk and
// read_dcouplfile write into these n by n arrays by index.
void allocate_ic_fields(ic_dushindata& r, int nt) {
  const auto n = static_cast<std::size_t>(r.nmode);
  r.rif.assign(n, 0.0);
  r.r.assign(n * n, 0.0);
  r.dr.assign(n * n, 0.0);
  r.r1.assign(n * n, 0.0);
  r.r2.assign(n * n, 0.0);
  r.sqrtdone.assign(static_cast<std::size_t>(nt) + 1, cplx{});
}

}  // namespace quask::tvcf::ic
