// Writing the pruned neighbour table, supercell system, couplings and rates.
#include <fstream>

#include "prune_system.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/fortran_format.hpp"

namespace quask::prune {

namespace {

using fortran::Format;

class Output {
 public:
  explicit Output(std::string path) : path_(std::move(path)), out_(path_, std::ios::trunc) {
    if (!out_) throw Fatal(" Error: cannot create " + path_, 2, true);
  }
  std::ofstream& operator*() { return out_; }
  ~Output() noexcept(false) {
    out_.close();
    if (!out_ && std::uncaught_exceptions() == 0)
      throw Fatal(" Error: writing " + path_ + " failed", 2, true);
  }

 private:
  std::string path_;
  std::ofstream out_;
};

void write_sys(const PruneSystem& sys) {
  static const Format header("(a,i3)");
  static const Format neighbor("(a,i4,3f10.4)");
  static const Format pair("(i2,4f10.4)");
  Output out("SYS_large.dat");
  header.write(*out, {"MOLECULE", static_cast<int>(sys.mol.size())});
  header.write(*out, {"MAXNEI", sys.maxnei1});
  *out << '\n';
  for (const MoleculeType& t : sys.mol) {
    neighbor.write(*out, {"NEIGHBOR", t.nnei1, t.xumol[0], t.xumol[1], t.xumol[2]});
    for (int j = 0; j < t.nnei; ++j) {
      if (!t.cal[j]) continue;
      pair.write(*out, {t.imolnei[j], t.dxnei[j][0], t.dxnei[j][1], t.dxnei[j][2], t.dis[j]});
    }
    *out << '\n';
  }
}

void write_ssys(const PruneSystem& sys) {
  static const Format header("(3i6)");
  static const Format record("(2i6, 3f12.4)");
  Output out("SSYS_large.dat");
  header.write(*out, {static_cast<int>(sys.smol.size()), static_cast<int>(sys.mol.size()),
                      sys.maxnei1});
  *out << '\n';
  for (const Site& s : sys.smol) {
    const MoleculeType& t = sys.mol[s.is - 1];
    record.write(*out, {t.nnei1, s.is, s.xumol[0], s.xumol[1], s.xumol[2]});
    int l = 0;
    for (int j = 0; j < t.nnei; ++j) {
      if (!t.cal[j]) continue;
      ++l;  // the pair's row among the kept pairs of the type
      record.write(*out, {s.issys[j], l, s.dxnei[j][0], s.dxnei[j][1], s.dxnei[j][2]});
    }
    *out << '\n';
  }
}

void write_type(const MoleculeType& t, char p, int type) {
  static const Format count("(i0)");
  static const Format coupling("(f10.3,a)");
  static const Format rate("(f10.4,a,e20.10e3,a,e20.10e3,a)");
  {
    Output out(pair_file('V', p, type, true));
    count.write(*out, {t.nnei1});
    for (int j = 0; j < t.nnei; ++j)
      if (t.cal[j]) coupling.write(*out, {t.v[j], " meV t"});
  }
  const std::string wname = pair_file('W', p, type, true);
  if (!t.if_fw) {
    file_delete(wname);  // no rates for this type: no stale pruned rates either
    return;
  }
  Output out(wname);
  for (int j = 0; j < t.nnei; ++j)
    if (t.cal[j]) rate.write(*out, {t.w[j], " meV", t.rate[j], " 1/s", t.ltime[j], " ns"});
}

}  // namespace

void write_pruned(const PruneSystem& sys) {
  write_sys(sys);
  write_ssys(sys);
  for (std::size_t i = 0; i < sys.mol.size(); ++i)
    write_type(sys.mol[i], sys.p, static_cast<int>(i) + 1);
}

}  // namespace quask::prune
