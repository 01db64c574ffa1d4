/*
 * Writes the transition listings of one kind and the combined absorption/emission spectrum file.
 * write_trans first scans all states to find the highest quantum and the most excited modes in any
 * state. It then formats every quantum and mode-position field once and assembles each row of two
 * files in parallel: a ket listing of only the excited modes, and a column listing of every mode's
 * quantum. Rows go into RowBuffers that are written out about every megabyte. write_spec
 * interleaves the two spectrum grids row by row and then logs the broadening parameters; failures
 * to create or close a file throw Fatal.
 */
#include "quask/fcprog/listings.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"

namespace quask::fcprog {

namespace {

using fortran::Format;

// Opening with trunc replaces any existing file; a failed open throws instead of handing back a
// stream in a failed state.
std::ofstream create(const std::string& name) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out) throw Fatal(" Error! Can not create file " + name + "\n Stop!");
  return out;
}

void close_checked(std::ofstream& out, const std::string& name) {
  // Closing flushes what the stream still buffers, so a write error may only become visible here;
  // the state check after close catches it.
  out.close();
  if (!out) throw Fatal(" Error! Writing file " + name + " failed.\n Stop!");
}

// An integer right-aligned in w characters; a value too wide for the field
// is written whole, after one blank when it stands among other numbers,
// so no quantum or mode position is lost to asterisks.
void append_int(std::string& out, std::int64_t v, int w, bool blank_before_wide) {
  std::string f = fortran::edit_i(v, w);
  if (f.front() == '*') {
    if (blank_before_wide) out += ' ';
    f = fortran::edit_i(v, 0);
  }
  out += f;
}

// 1 << 20 is 1048576 bytes, the point at which a buffer is written out.
constexpr std::size_t flush_size = 1 << 20;

// An output buffer of fixed capacity; the caller flushes it after each row,
// so a row never outgrows it.
class RowBuffer {
 public:
  // The vector is sized once to its full capacity. put, put_fixed and blanks copy without any
  // bounds test, so the caller must keep n_ plus one row within the capacity.
  RowBuffer(std::ofstream& out, std::size_t capacity) : out_(out), buf_(capacity) {}
  void put(const char* s, std::size_t n) {
    std::memcpy(buf_.data() + n_, s, n);
    n_ += n;
  }
  void put(const std::string& s) { put(s.data(), s.size()); }
  // A piece of known width: copied without a length-dependent call.
  template <std::size_t N>
  void put_fixed(const char* s) {
    std::memcpy(buf_.data() + n_, s, N);
    n_ += N;
  }
  void blanks(std::size_t n) {
    std::memset(buf_.data() + n_, ' ', n);
    n_ += n;
  }
  std::size_t size() const { return n_; }
  // Writes only when at least limit bytes are held. flush_if_full(0) drains any remainder, and the
  // n_ > 0 test skips an empty write.
  void flush_if_full(std::size_t limit) {
    if (n_ >= limit && n_ > 0) {
      out_.write(buf_.data(), static_cast<std::streamsize>(n_));
      n_ = 0;
    }
  }

 private:
  std::ofstream& out_;
  std::vector<char> buf_;
  std::size_t n_ = 0;
};

}  // namespace

std::string dirac_listing_name(int kind) {
  return "spec.sums." + trim(prefix[kind]) + ".dirac.dat";
}
std::string quanta_listing_name(int kind) { return "spec.sums." + trim(prefix[kind]) + ".dat"; }

void write_trans(const Transitions& tr, const std::vector<int>& ord, int kind) {
  const int nmd = tr.cal_nmode;
  const std::int64_t npt = tr.count;

  // largest_n becomes the most modes excited in any single state, and top the highest quantum
  // anywhere; these size the ket column and the lookup tables below.
  int largest_n = 0;
  std::int32_t top = 0;
  for (std::int64_t t = 0; t < npt; ++t) {
    const std::int32_t* v = &tr.vj[static_cast<std::size_t>(t) * nmd];
    int num = 0;
    for (int k = 0; k < nmd; ++k) {
      num += (v[k] > 0);
      top = std::max(top, v[k]);
    }
    largest_n = std::max(largest_n, num);
  }
  // A listing of ground states only is laid out as one of one-mode states.
  const int width_n = std::max(largest_n, 1);

  // Every quantum and mode position field, formatted once: the rows are
  // then put together from these pieces.
  std::vector<std::string> quantum4(static_cast<std::size_t>(top) + 1);
  // Indexed by quantum value 0..top. For example, top = 3 gives "   0".."   3" in quantum4 and "
  // 0".." 3" in quantum2.
  std::vector<std::string> quantum2(static_cast<std::size_t>(top) + 1);
  for (std::int32_t q = 0; q <= top; ++q) {
    append_int(quantum4[q], q, 4, true);
    append_int(quantum2[q], q, 2, false);
  }
  // Each entry is ord[k] in a width-3 field inside parentheses, for example "(  7)", which is 5
  // characters while ord is below 1000.
  std::vector<std::string> position3(static_cast<std::size_t>(nmd));
  for (int k = 0; k < nmd; ++k) {
    std::string& field = position3[k];
    field.push_back('(');
    append_int(field, ord[k], 3, false);
    field.push_back(')');
  }

  const Format head7("(a8, 6a15)");

  // The leading columns of a row (number, energies, FC2, intensity), the
  // same in both listings: the fields of "(i8, 6es15.6)", written one by
  // one.
  auto fixed_part = [&](std::int64_t t, std::string& out) {
    const double e = tr.ene[t];
    // Converts the energy to cm-1; 1e7 / cm then gives the wavelength in nm.
    const double cm = units::au2cm * e;
    out += fortran::edit_i(t + 1, 8);
    for (double x : {e, cm, units::au2ev * e, 1e7 / cm, tr.fc2[t], tr.spec[t]})
      out += fortran::edit_es(x, 15, 6);
  };

  const std::string dirac_name = dirac_listing_name(kind);
  const std::string quanta_name = quanta_listing_name(kind);
  std::ofstream dirac = create(dirac_name);
  std::ofstream quanta = create(quanta_name);
  std::string dhead = head7.format({"n", "energy(au)", "energy(cm-1)", "energy(eV)",
                                    "energy(nm)", "FC2", "spec"});
  dhead += "  |  v(mode, original index) >\n\n";
  // The first header line is 8 + 15 + 75 = 98 characters, the same as an 8-character index plus
  // six 15-character fields. This puts the original mode order over the per-mode columns.
  std::string qhead(8, ' ');
  qhead += "Original order:";
  qhead.append(75, ' ');
  for (int k = 0; k < nmd; ++k) append_int(qhead, ord[k], 4, true);
  qhead += '\n';
  head7.write(qhead, {"n", "energy(au)", "energy(cm-1)", "energy(eV)", "energy(nm)", "FC2",
                      "spec"});
  // Drops the newline that ends the column header, so the mode numbers 1..nmd continue that same
  // line.
  qhead.pop_back();
  for (int k = 0; k < nmd; ++k) append_int(qhead, k + 1, 4, true);
  qhead += "\n\n";

  // Rows are put together in plain buffers from the pre-formatted pieces
  // and written out whenever a buffer holds a megabyte.
  std::size_t wq = 0, wp = 0;
  // wq is the widest quantum field actually produced and wp the widest position field.
  for (std::size_t q = 0; q < quantum4.size(); ++q)
    wq = std::max({wq, quantum4[q].size(), quantum2[q].size()});
  for (const std::string& p : position3) wp = std::max(wp, p.size());
  // Every field at its nominal width (quanta below 100, positions below 1000).
  const bool narrow = wq <= 4 && wp == 5 && top < 100;
  // This bounds one row: 256 covers the index, the six numbers and the separators, each mode adds
  // at most a quantum, a position and a comma, and 8 * width_n covers the ket padding. Adding
  // flush_size lets a buffer just below the flush point take one more row.
  const std::size_t row_max = 256 + static_cast<std::size_t>(nmd) * (wq + wp + 1) +
                              static_cast<std::size_t>(8 * width_n);
  RowBuffer dbuf(dirac, flush_size + row_max);
  RowBuffer qbuf(quanta, flush_size + row_max);
  dbuf.put(dhead.data(), dhead.size());
  qbuf.put(qhead.data(), qhead.size());

  std::string row;
  for (std::int64_t t = 0; t < npt; ++t) {
    row.clear();
    fixed_part(t, row);
    const std::int32_t* v = &tr.vj[static_cast<std::size_t>(t) * nmd];

    dbuf.put(row.data(), row.size());
    dbuf.put("  | ", 4);
    // start marks where the ket begins, so its padding can bring every row to 8 * width_n
    // characters. For example, with width_n = 2 the target is 16: " 1(  3)" uses 7 and gets 9
    // blanks, while two modes use 7 + 1 + 7 = 15 and get 1.
    const std::size_t start = dbuf.size();
    int m = 0;
    for (int k = 0; k < nmd; ++k) {
      if (v[k] <= 0) continue;
      if (m > 0) dbuf.put(",", 1);
      if (narrow) {
        dbuf.put_fixed<2>(quantum2[v[k]].data());
        dbuf.put_fixed<5>(position3[k].data());
      } else {
        dbuf.put(quantum2[v[k]]);
        dbuf.put(position3[k]);
      }
      ++m;
    }
    if (m == 0) {
      // A state with no excited mode is written as " 0" padded to the same width, so the closing "
      // >" stays aligned.
      dbuf.put(" 0", 2);
      dbuf.blanks(static_cast<std::size_t>(8 * width_n - 2));
    } else {
      const std::size_t used = dbuf.size() - start;
      const std::size_t target = static_cast<std::size_t>(8 * width_n);
      // A ket longer than the target, which happens with wide fields, still gets one blank before
      // " >".
      dbuf.blanks(used < target ? target - used : 1);
    }
    dbuf.put(" >\n", 3);

    qbuf.put(row.data(), row.size());
    if (narrow) {
      // Unlike the ket, this listing writes every mode's quantum, zeros included, in columns under
      // the mode numbers of the header.
      for (int k = 0; k < nmd; ++k) qbuf.put_fixed<4>(quantum4[v[k]].data());
    } else {
      for (int k = 0; k < nmd; ++k) qbuf.put(quantum4[v[k]]);
    }
    qbuf.put("\n", 1);

    // Testing after every row keeps each buffer below flush_size + row_max.
    dbuf.flush_if_full(flush_size);
    qbuf.flush_if_full(flush_size);
  }
  // A limit of 0 writes out whatever rows remain before the streams are closed.
  dbuf.flush_if_full(0);
  qbuf.flush_if_full(0);
  close_checked(dirac, dirac_name);
  close_checked(quanta, quanta_name);
}

void write_spec(const ClassSpec& se, const ClassSpec& sa, double degauss, double dw,
                std::ostream& log) {
  const std::string name = spectrum_file_name;
  std::ofstream out = create(name);
  const Format header("(a8, 12a18)");
  std::string buf = header.format({"n", "abs_ene(au)", "abs_ene(eV)", "abs_ene(cm-1)",
                                   "abs_ene(nm)", "abs_spec", "abs_spec_norm", "emi_ene(au)",
                                   "emi_ene(eV)", "emi_ene(cm-1)", "emi_ene(nm)", "emi_spec",
                                   "emi_spec_norm"});
  buf += '\n';
  const Format index("(i8)");
  const Format six("(6es18.9)");
  const std::string dashes = Format("(6a18)").format({"--", "--", "--", "--", "--", "--"});
  // Appends the six numbers of grid point i of one spectrum: energy in au, eV, cm-1 and nm, then
  // fw and fwn.
  auto grid = [&](const ClassSpec& s, int i) {
    const double w = s.w[i];
    const double cm = w * units::au2cm;
    buf += six.format({w, w * units::au2ev, cm, 1e7 / cm, s.fw[i], s.fwn[i]});
  };
  // The longer grid sets the row count; rows past the end of the shorter one get six dash fields
  // so the columns stay aligned.
  const int n = std::max(sa.n, se.n);
  for (int i = 0; i < n; ++i) {
    buf += index.format({i + 1});
    if (i < sa.n)
      grid(sa, i);
    else
      buf += dashes;
    if (i < se.n)
      grid(se, i);
    else
      buf += dashes;
    buf += '\n';
    // buf is written out and cleared once it reaches a megabyte, instead of growing with the whole
    // spectrum.
    if (buf.size() >= flush_size) {
      out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
      buf.clear();
    }
  }
  out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
  close_checked(out, name);

  log << '\n';
  static const Format f_deg(R"((2x, "Broadening degauss = ", f15.4,x,"cm-1"))");
  static const Format f_dw(R"((2x, "dw                 = ", f15.4,x,"cm-1"))");
  // degauss and dw are held in atomic units and logged in cm-1.
  f_deg.write(log, {degauss * units::au2cm});
  f_dw.write(log, {dw * units::au2cm});
  log << '\n';
}

}  // namespace quask::fcprog
