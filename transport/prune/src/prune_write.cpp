// Writing the pruned neighbour table, supercell system, couplings and rates.
#include <fstream>

#include "prune_system.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/run_outputs.hpp"

namespace quask::prune {

namespace {

using fortran::Format;

// An output written to a work file and put in place whole when `commit`
// is called; a run that stops before leaves nothing under the name.
class Output {
 public:
  explicit Output(std::string path) : file_(std::move(path)) {}
  std::ofstream& operator*() { return file_.stream(); }
  void commit() { file_.commit(); }

 private:
  OutputFile file_;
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
  out.commit();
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
  out.commit();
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
    out.commit();
  }
  // A type without rates gets no pruned rates (an earlier run's were
  // removed with the other outputs before the inputs were read).
  if (!t.if_fw) return;
  Output out(pair_file('W', p, type, true));
  for (int j = 0; j < t.nnei; ++j)
    if (t.cal[j]) rate.write(*out, {t.w[j], " meV", t.rate[j], " 1/s", t.ltime[j], " ns"});
  out.commit();
}

}  // namespace

void clear_system_outputs() {
  clear_run_outputs({"SYS_large.dat", "SSYS_large.dat"}, {"charge.inp", "SYS.dat", "SSYS.dat"});
}

void clear_type_outputs(char p, int numol) {
  std::vector<std::string> outputs, inputs = {"charge.inp", "SYS.dat", "SSYS.dat"};
  for (int i = 1; i <= numol; ++i) {
    outputs.push_back(pair_file('V', p, i, true));
    outputs.push_back(pair_file('W', p, i, true));
    inputs.push_back(pair_file('V', p, i, false));
    inputs.push_back(pair_file('W', p, i, false));
  }
  clear_run_outputs(outputs, inputs);
}

void write_pruned(const PruneSystem& sys) {
  write_sys(sys);
  write_ssys(sys);
  for (std::size_t i = 0; i < sys.mol.size(); ++i)
    write_type(sys.mol[i], sys.p, static_cast<int>(i) + 1);
}

}  // namespace quask::prune
