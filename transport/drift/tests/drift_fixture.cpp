/*
 * Writes the input files of a drift run from a DriftCase and reads back the mobility the run
 * reports, for the tests. cubic_case builds a one-molecule cubic cell. Each text function renders
 * one input file in the layout the solver's readers take. write_case writes them all under their
 * plain names, relative to the working folder. tiling_system_text gives a system file that lists
 * every site of a larger tiling, and mobility_of parses the first line of a run folder's
 * exp_data.dat.
 */
#include "drift_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "quask/fortran_format.hpp"
#include "quask/test_support.hpp"

namespace quask::drift::testing {

using fortran::Format;
namespace ts = quask::test_support;

// Six neighbours, one at plus and one at minus a along each axis, all with the same coupling; the
// centre keeps its default.
DriftCase cubic_case(double a, double coupling) {
  DriftCase c;
  c.lattice = {{{a, 0.0, 0.0}, {0.0, a, 0.0}, {0.0, 0.0, a}}};
  Molecule m;
  for (int axis = 0; axis < 3; ++axis) {
    for (double sign : {1.0, -1.0}) {
      Neighbour n;
      n.d[static_cast<std::size_t>(axis)] = sign * a;
      n.coupling = coupling;
      m.neighbours.push_back(n);
    }
  }
  c.molecules.push_back(m);
  return c;
}

std::string config_text(const DriftCase& c) {
  std::ostringstream out;
  const char* names[3] = {"vector_a", "vector_b", "vector_c"};
  // 17 significant digits, so each double is read back unchanged.
  out.precision(17);
  for (int i = 0; i < 3; ++i)
    out << names[i] << ' ' << c.lattice[i][0] << ' ' << c.lattice[i][1] << ' ' << c.lattice[i][2] << '\n';
  out << "super-cell " << c.supercell[0] << ' ' << c.supercell[1] << ' ' << c.supercell[2] << '\n'
      << "mol_limit " << c.mol_limit << '\n'
      << "maxt " << c.maxt << '\n'
      << "temp " << c.temp << '\n'
      << "sta " << c.sta << '\n'
      << "efstr " << c.efstr << '\n'
      << "density " << c.density << '\n'
      << "iterlimit " << c.iterlimit << '\n'
      << "converge " << c.converge << '\n'
      << "frequency " << c.frequency << '\n';
  // extra_config lines are appended unchanged after the standard keys.
  for (const std::string& line : c.extra_config) out << line << '\n';
  return out.str();
}

std::string sys_large_text(const DriftCase& c) {
  std::size_t maxnei = 0;
  // MAXNEI is the largest neighbour count among the molecules.
  for (const Molecule& m : c.molecules) maxnei = std::max(maxnei, m.neighbours.size());
  std::string text = Format("('MOLECULE',i3)")(static_cast<int>(c.molecules.size())) + "\n" +
                     Format("('MAXNEI',i3)")(static_cast<int>(maxnei)) + "\n\n";
  for (const Molecule& m : c.molecules) {
    text += Format("('NEIGHBOR',i4,3f10.4)")(static_cast<int>(m.neighbours.size()), m.centre[0],
                                             m.centre[1], m.centre[2]) + "\n";
    for (const Neighbour& n : m.neighbours) {
      const double r = std::sqrt(n.d[0] * n.d[0] + n.d[1] * n.d[1] + n.d[2] * n.d[2]);
      // The last column is the neighbour distance; read_unit_cell reads only the first four values
      // of this record.
      text += Format("(i2,4f10.4)")(n.molecule, n.d[0], n.d[1], n.d[2], r) + "\n";
    }
    text += "\n";
  }
  return text;
}

std::string coupling_text(const Molecule& m) {
  std::string text = std::to_string(m.neighbours.size()) + "\n";
  // Couplings are written with three decimals, which read_couplings then rounds to one.
  for (const Neighbour& n : m.neighbours) text += Format("(f10.3,' meV t')")(n.coupling) + "\n";
  return text;
}

std::string modes_text(const std::vector<Mode>& modes) {
  // Of this header read_modes uses only the count.
  std::string text = Format("(i10,3a30)")(static_cast<int>(modes.size()), "Frequency(cm-1)",
                                          "Reorganization_Energy(cm-1)", "Huang-Rhys_factor") + "\n";
  for (const Mode& m : modes)
    text += Format("(10x,2f30.2,f30.5)")(m.wavenumber, m.wavenumber * m.huang_rhys, m.huang_rhys) + "\n";
  return text;
}

std::string tiling_system_text(const DriftCase& c, const std::array<int, 3>& tiling) {
  using Point = std::array<double, 3>;
  const int numol = static_cast<int>(c.molecules.size());
  std::vector<Point> position;
  std::vector<int> type;
  // Sites run with l fastest, then k, j, i, the order site_number gives for a supercell equal to
  // the tiling.
  for (int i = 0; i < tiling[0]; ++i)
    for (int j = 0; j < tiling[1]; ++j)
      for (int k = 0; k < tiling[2]; ++k)
        for (int l = 0; l < numol; ++l) {
          Point p = c.molecules[static_cast<std::size_t>(l)].centre;
          for (int r = 0; r < 3; ++r) p[r] += i * c.lattice[0][r] + j * c.lattice[1][r] + k * c.lattice[2][r];
          position.push_back(p);
          type.push_back(l + 1);
        }
  // The site at `target`, directly or through an image of the tiling.
  auto site_at = [&](const Point& target) {
    // Exhaustive search, by site and then by image shift along the tiling edges; returns the
    // 1-based site number of the first match within 0.1 Angstrom.
    for (std::size_t n = 0; n < position.size(); ++n)
      for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b)
          for (int e = -1; e <= 1; ++e) {
            double d2 = 0.0;
            for (int r = 0; r < 3; ++r) {
              const double x = position[n][r] + a * tiling[0] * c.lattice[0][r] +
                               b * tiling[1] * c.lattice[1][r] + e * tiling[2] * c.lattice[2][r];
              d2 += (x - target[r]) * (x - target[r]);
            }
            if (d2 < 0.01) return static_cast<int>(n) + 1;
          }
    throw std::runtime_error("tiling_system_text: a neighbour has no site");
  };
  std::size_t maxnei = 0;
  for (const Molecule& m : c.molecules) maxnei = std::max(maxnei, m.neighbours.size());
  const Format row("(2i6,3f12.4)");
  // The first record holds the three counts read_ssys reads, site count, molecule count and
  // largest neighbour count, followed by an empty record.
  std::string text =
      Format("(3i6)")(static_cast<int>(position.size()), numol, static_cast<int>(maxnei)) + "\n\n";
  for (std::size_t site = 0; site < position.size(); ++site) {
    const Point& p = position[site];
    const Molecule& m = c.molecules[static_cast<std::size_t>(type[site] - 1)];
    // Site record: neighbour count, molecule type and position; each neighbour row below gives the
    // matched site, the slot number and the displacement.
    text += row(static_cast<int>(m.neighbours.size()), type[site], p[0], p[1], p[2]) + "\n";
    int l = 0;
    for (const Neighbour& n : m.neighbours) {
      Point target = p;
      for (int r = 0; r < 3; ++r) target[r] += n.d[r];
      text += row(site_at(target), ++l, n.d[0], n.d[1], n.d[2]) + "\n";
    }
    text += "\n";
  }
  return text;
}

void write_case(const DriftCase& c) {
  int maxnei = 0;
  for (const Molecule& m : c.molecules) maxnei = std::max(maxnei, static_cast<int>(m.neighbours.size()));
  const int numol = static_cast<int>(c.molecules.size());
  // A total, maxnuc or maxnei of 0 is derived from the case; non-zero values let a test write
  // other counts.
  const int total = c.total ? c.total : numol * c.supercell[0] * c.supercell[1] * c.supercell[2];
  ts::write_text("SSYS_large.dat", Format("(3i6)")(total, c.maxnuc ? c.maxnuc : numol,
                                                   c.maxnei ? c.maxnei : maxnei) + "\n");
  ts::write_text("SYS_large.dat", sys_large_text(c));
  // mol_limit 0 means one file per molecule, and never more files than molecules are written.
  const int files = c.mol_limit == 0 ? numol : c.mol_limit;
  for (int t = 1; t <= files && t <= numol; ++t) {
    // (i2.2) zero-pads the number, as coupling_file_name does.
    const std::string name = std::string(c.carrier == 'h' ? "VH" : "VL") + Format("(i2.2)")(t) + "_large.dat";
    ts::write_text(name, coupling_text(c.molecules[static_cast<std::size_t>(t - 1)]));
  }
  ts::write_text(c.carrier == 'h' ? "NM-h.dat" : "NM-e.dat", modes_text(c.modes));
  ts::write_text("charge.inp", std::string(1, c.carrier) + "\n");
  std::ostringstream dir;
  dir.precision(17);
  dir << c.direction[0] << ' ' << c.direction[1] << ' ' << c.direction[2] << '\n';
  ts::write_text("direction.inp", dir.str());
  ts::write_text("config.txt", config_text(c));
  // Written empty; load_energy only checks that it opens.
  ts::write_text("energy.dat", "");
}

std::string solve_exe() { return CT_DRIFT_SOLVE_EXE; }
std::string setup_exe() { return CT_DRIFT_SETUP_EXE; }
std::string setup_tscan_exe() { return CT_DRIFT_SETUP_TSCAN_EXE; }

// The first line must be "mu=", a number and "cm^{2}/Vs". Any other layout throws, and std::stod
// throws on a value that is not a number.
double mobility_of(const std::string& dir) {
  const std::vector<std::string> lines = ts::read_lines(dir + "/exp_data.dat");
  const std::vector<std::string> w = ts::words(lines.at(0));
  if (w.size() != 3 || w[0] != "mu=" || w[2] != "cm^{2}/Vs")
    throw std::runtime_error("unexpected first line of exp_data.dat: " + lines.at(0));
  return std::stod(w[1]);
}

}  // namespace quask::drift::testing
