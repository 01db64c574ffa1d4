// The displaced-geometry generator.
#include "hess_displace.hpp"

#include <cmath>

#include "control.hpp"
#include "elements.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/fortran_format.hpp"
#include "quask/list_read.hpp"
#include "quask/run_outputs.hpp"
#include "quask/strings.hpp"
#include "quask/work_file.hpp"
#include "point_files.hpp"
#include "symmetry.hpp"
#include "template_input.hpp"

namespace quask::numfreq {

namespace {

using fortran::edit_a;
using fortran::edit_f;
using fortran::edit_i;

// All inputs and files.out are written into this folder.
const std::string folder = "PES-0";

// Holds the symmetry analysis together with two maps between operation numbers 1 to 8 and their
// listing order; index 0 of each array is unused.
struct Points {
  PointGroupResult pg;
  int nops = 0;
  std::vector<int> ops;      // 1-based list of present operations
  // opr is the inverse of ops. For example, if ops = {1,4}, then opr[4] = 2.
  std::array<int, 9> opr{};  // column of operation k, 0 when absent
  std::array<std::string, 9> names;
};

void save(const std::string& name, const std::string& text) { write_file_in_place(name, text); }

// The text is built as the head lines, then one line per atom, then the trailer lines, followed by
// a final blank line. Each atom line holds three blanks, the symbol, eleven blanks and three
// coordinates of width 14 with 8 decimals.
std::string input_text(const TemplateInput& t, const std::vector<double>& x) {
  std::string s;
  for (const std::string& l : t.head) s += trim(l) + "\n";
  for (std::size_t a = 0; a < t.symbol.size(); ++a) {
    s += "   ";
    s += t.symbol[a];
    s += std::string(11, ' ');
    for (int c = 0; c < 3; ++c) s += edit_f(x[3 * a + c], 14, 8);
    s += '\n';
  }
  for (const std::string& l : t.trailer) s += trim(l) + "\n";
  return s + "\n";
}

// The step must print in the point list as the value the inputs use.
void check_step(double dx) {
  // For example, the default dx (0.001 as a float, about 0.0010000000475) prints as "  0.001000",
  // and the read-back value differs by about 5e-11, well under the 1e-9 limit. A dx of 1e-7 prints
  // as zero and is rejected.
  const std::string printed = edit_f(dx, 10, 6);
  double back = 0.0;
  if (!std::isfinite(dx) || dx <= 0.0 || !fortran::parse_real(trim_both(printed), back) ||
      back <= 0.0 || std::fabs(back - dx) > 1e-6 * dx) {
    throw Fatal("Error: the step dx = " + trim_both(fortran::list_write(dx)) +
                " cannot be written as a positive number with 6 decimals in files.out, stop!");
  }
}

// x is passed by reference into point_group, and the caller checks it for finiteness afterwards.
// Without symm, the code builds a result with only the identity: each atom maps to itself, and all
// 6n points are calculated, each with its own index in m_calc and operation 1.
Points analyse(const DisplaceSettings& s, std::vector<double>& x, const std::vector<int>& nat,
               const std::vector<double>& mass) {
  Points p;
  const int n = static_cast<int>(nat.size());
  for (int k = 1; k <= 8; ++k) p.names[k] = op_name(k);
  if (s.symm) {
    p.pg = point_group(s.disp_sign, x, nat, mass, symmetry_tol, s.std_orient);
    for (int k = 1; k <= 8; ++k) {
      if (p.pg.op[k]) {
        p.ops.push_back(k);
        p.opr[k] = static_cast<int>(p.ops.size());
      }
    }
  } else {
    PointGroupResult& pg = p.pg;
    pg.nptg = 1;
    pg.op = {};
    pg.op[1] = true;
    pg.jrels.assign(n, std::array<int, 9>{});
    for (int a = 0; a < n; ++a) pg.jrels[a][1] = a + 1;
    // n_calc leaves out the equilibrium point, which the callers add back as n_calc + 1.
    pg.n_calc = 6 * n;
    pg.f_calc.assign(6 * n + 1, true);
    pg.m_symm.assign(6 * n + 1, 1);
    pg.m_calc.resize(6 * n + 1);
    for (int i = 0; i <= 6 * n; ++i) pg.m_calc[i] = i;
    p.ops = {1};
    // Every operation number maps to column 1, so each point's operation column in the info block
    // is 1.
    p.opr.fill(1);
    for (int k = 1; k <= 8; ++k) p.names[k] = "E  ";
  }
  p.nops = static_cast<int>(p.ops.size());
  return p;
}

std::string info_block(const Points& p, const std::vector<std::string>& symbol,
                       const std::vector<int>& nat, const std::vector<std::string>& fnames) {
  const int n = static_cast<int>(nat.size());
  std::string s = "Begin_numf_info\n";
  s += "Point          group:" + edit_a(pg_name(p.pg.nptg), 10) + "\n";
  s += "Number of operations:" + edit_i(p.nops, 10) + "\n";
  s += "Operation     matrix:\n";
  for (int k = 1; k <= p.nops; ++k) {
    const int op = p.ops[k - 1];
    s += "Operation" + edit_i(k, 10) + edit_a(p.names[op], 10) + "\n";
    for (int j = 0; j < 3; ++j) {
      // The 3x3 matrix of each present operation is written row by row, with width 15 and 9
      // decimals.
      for (int c = 0; c < 3; ++c) s += edit_f(linalg::at(symm_op(op), j, c), 15, 9);
      s += '\n';
    }
  }
  s += "Atom correspondance:\n";
  s += edit_a("n", 8) + edit_a("symbol", 8) + edit_a("nat", 8);
  for (int op : p.ops) s += edit_a(p.names[op], 8);
  s += '\n';
  for (int a = 1; a <= n; ++a) {
    s += edit_i(a, 8) + edit_a(symbol[a - 1], 8) + edit_i(nat[a - 1], 8);
    for (int op : p.ops) s += edit_i(p.pg.jrels[a - 1][op], 8);
    s += '\n';
  }
  s += "Total         points:" + edit_i(6 * n + 1, 10) + "\n";
  s += "Calculated    points:" + edit_i(p.pg.n_calc + 1, 10) + "\n";
  s += edit_a("n", 8) + "  " + edit_a("file", 8) + edit_a("is_calc", 8) + edit_a("m", 8) +
       edit_a("num(op)", 8) + edit_a("op", 8) + "\n";
  auto left8 = [](std::string t) {
    t.resize(std::max<std::size_t>(t.size(), 8), ' ');
    return t;
  };
  // Point 0, the equilibrium, is always listed as calculated, with m 0 and operation E.
  s += edit_i(0, 8) + "  " + left8(fnames[0]) + edit_a("T", 8) + edit_i(0, 8) + edit_i(1, 8) +
       edit_a("E", 8) + "\n";
  for (int i6 = 1; i6 <= 6 * n; ++i6) {
    // Every displaced point is listed, including ones that are not calculated. The operation
    // column is found through opr from the point's m_symm.
    s += edit_i(i6, 8) + "  " + left8(fnames[i6]) + edit_a(p.pg.f_calc[i6] ? "T" : "F", 8) +
         edit_i(p.pg.m_calc[i6], 8) + edit_i(p.opr[p.pg.m_symm[i6]], 8) +
         edit_a(p.names[p.pg.m_symm[i6]], 8) + "\n";
  }
  return s + "End_numf_info\n";
}

}  // namespace

int run_hess_displace(int argc, char** argv) {
  if (argc < 2 || trim_both(argv[1]).empty())
    throw Fatal("Error: no control file given.\nUsage: hess-displace.exe control-file");
  DisplaceSettings s;
  read_control(argv[1], displace_keys(s));
  if (trim_both(s.fxyz).empty())
    throw Fatal("Error: the key fxyz (the template input) is not set in the group &control, stop!");
  // disp_sign is passed to point_group only when symm is set, so 0 is refused only in that case.
  if (s.symm && s.disp_sign == 0)
    throw Fatal("Error: disp_sign = 0 gives no displacement direction; use -1 or 1, stop!");
  check_step(s.dx);
  // The point list and the inputs of an earlier run go before the template
  // is read, so that a run that fails leaves none of them behind.
  std::vector<std::string> earlier = point_files_in(folder, {".com"});
  earlier.push_back(folder + "/files.out");
  clear_run_outputs(earlier, {std::string(argv[1]), trim(s.fxyz)});

  const TemplateInput t = read_template(trim(s.fxyz));
  const int natom = static_cast<int>(t.symbol.size());
  // nat starts at -1 so that a symbol with no match stays negative and is caught below; "X" gives
  // 0 and passes.
  std::vector<int> nat(natom, -1);
  std::vector<double> mass(natom, 0.0);
  std::vector<std::string> symbol = t.symbol;
  get_element_name(nat, symbol, "sym->nat");
  for (int a = 0; a < natom; ++a) {
    if (nat[a] < 0) {
      throw Fatal("Error: atom " + std::to_string(a + 1) + " of the template input " + trim(s.fxyz) +
                  " has the unknown element symbol " + trim(t.symbol[a]) + ", stop!");
    }
  }
  nat_to_mass(nat, mass);
  std::vector<double> x = t.x;
  const Points p = analyse(s, x, nat, mass);
  for (double v : x) {
    if (!std::isfinite(v))
      throw Fatal("Error: the oriented coordinates of the template input " + trim(s.fxyz) +
                  " are not finite numbers; no input is written, stop!");
  }

  // Atom indices in file names are zero-padded to the digit count of natom. For 12 atoms, latom is
  // 2, point 0 is "00-00", and point i6 = 6(iat-1) + 2(ixyz-1) + istep; atom 2, y, istep 2 gives 6
  // + 2 + 2 = 10.
  const int latom = static_cast<int>(std::to_string(natom).size());
  const char* cxyz[3] = {"dx", "dy", "dz"};
  // The first step of each pair is labelled "+" only when disp_sign is 1; otherwise it is labelled
  // "-".
  const char* cstep[2] = {s.disp_sign == 1 ? "+" : "-", s.disp_sign == 1 ? "-" : "+"};
  std::vector<std::string> fnames(6 * natom + 1);
  fnames[0] = std::string(latom, '0') + "-00";

  for (int iat = 1; iat <= natom; ++iat) {
    for (int ixyz = 1; ixyz <= 3; ++ixyz) {
      for (int istep = 1; istep <= 2; ++istep) {
        fnames[6 * (iat - 1) + 2 * (ixyz - 1) + istep] =
            edit_i(iat, latom, latom) + cstep[istep - 1] + cxyz[ixyz - 1];
      }
    }
  }
  file::mkdir(folder);
  std::string list = "Number of atoms: " + edit_i(natom, 6) + "\n";
  // The count includes the equilibrium point, so it matches the number of names listed after the
  // step line.
  list += "Number of files: " + edit_i(p.pg.n_calc + 1, 6) + "\n";
  list += "dx=" + edit_f(s.dx, 10, 6) + "\n";
  list += edit_a("coord-" + fnames[0], 30) + "\n";
  save(folder + "/coord-" + fnames[0] + ".com", input_text(t, x));
  for (int iat = 1; iat <= natom; ++iat) {
    for (int ixyz = 1; ixyz <= 3; ++ixyz) {
      for (int istep = 1; istep <= 2; ++istep) {
        const int i6 = 6 * (iat - 1) + 2 * (ixyz - 1) + istep;
        // A point that is not calculated gets no input and no list line, but it keeps its name in
        // fnames for the info block.
        if (!p.pg.f_calc[i6]) continue;
        list += edit_a("coord-" + fnames[i6], 30) + "\n";
        std::vector<double> xd = x;
        // istep 1 subtracts dx and istep 2 adds it. Each input is a copy of the oriented x with
        // exactly one coordinate changed.
        xd[3 * (iat - 1) + ixyz - 1] += (2 * istep - 3) * s.dx;
        save(folder + "/coord-" + fnames[i6] + ".com", input_text(t, xd));
      }
    }
  }
  list += info_block(p, symbol, nat, fnames);
  save(folder + "/files.out", list);
  return 0;
}

}  // namespace quask::numfreq
