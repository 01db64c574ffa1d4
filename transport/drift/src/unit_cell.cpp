// Readers of the pruned unit-cell table, the pair couplings and the modes.
#include "unit_cell.hpp"

#include <cmath>
#include <fstream>
#include <iostream>

#include "input_files.hpp"
#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/transport/run_files.hpp"
#include "quask/fortran_format.hpp"

namespace quask::drift {

using fortran::ListReader;
using fortran::Target;

namespace {

// Applied to every coupling at the end of read_couplings, after the 0.1 meV rounding.
constexpr double mev_to_hartree = 3.675e-05;
// Turns each mode's wavenumber into the hartree frequency stored by read_modes.
constexpr double cm1_to_hartree = 4.556e-06;

// Catches NaN or infinite centres and displacements that the list reader accepted.
bool all_finite(const std::array<double, 3>& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace

UnitCell read_unit_cell(const SolverSettings& s) {
  const std::string name = "SYS_large.dat";
  std::ifstream in;
  open_input(in, name, "***** SYS_large.DAT NOT FOUND *****");
  ListReader reader(in);
  UnitCell cell;
  std::string word;
  // The first record holds a word, read and dropped, then the molecule count.
  read_values(reader, name, "the molecule count", {Target(word), Target(cell.numol)});
  if (cell.numol < 1)
    throw Fatal(" Error: " + name + " holds no molecule (count " + std::to_string(cell.numol) +
                ")");
  // Each molecule takes at least a NEIGHBOR record and an empty record.
  transport::check_record_count(cell.numol, name, 4);
  // numol may not exceed maxnuc, the per-cell count that sizes the supercell tables.
  if (cell.numol > s.maxnuc)
    throw Fatal(" Error: " + name + " holds " + std::to_string(cell.numol) +
                " molecules, more than the " + std::to_string(s.maxnuc) +
                " molecules per cell of SSYS_large.dat");
  cell.maxnei = s.maxnei;
  // Every slot table has numol * maxnei entries, laid out as UnitCell::at gives; slots beyond a
  // molecule's nnei stay 0.
  const std::size_t nslot = static_cast<std::size_t>(cell.numol) * static_cast<std::size_t>(s.maxnei);
  cell.nnei.assign(static_cast<std::size_t>(cell.numol), 0);
  cell.xumol.assign(static_cast<std::size_t>(cell.numol), {0.0, 0.0, 0.0});
  cell.dxnei.assign(nslot, {0.0, 0.0, 0.0});
  cell.v.assign(nslot, 0.0);
  cell.hopout.assign(nslot, 0.0);
  cell.hopin.assign(nslot, 0.0);

  for (int t = 1; t <= cell.numol; ++t) {
    const std::string mol = "molecule " + std::to_string(t);
    // One record before each molecule block is skipped unread; a file that ends there stops the
    // run.
    if (reader.skip(1) != fortran::ReadStatus::Ok)
      throw Fatal(" Error: " + name + " ends before the block of " + mol);
    int& nnei = cell.nnei[static_cast<std::size_t>(t - 1)];
    auto& centre = cell.xumol[static_cast<std::size_t>(t - 1)];
    // The block header is a word, the neighbour count and the centre x, y, z.
    read_values(reader, name, "the neighbour count and centre of " + mol,
                {Target(word), Target(nnei), Target(centre[0]), Target(centre[1]),
                 Target(centre[2])});
    if (!all_finite(centre)) throw Fatal(" Error: the centre of " + mol + " in " + name + " is not a number");
    // The check comes before the slots are filled, so a count above maxnei can never write past
    // the molecule's row.
    if (nnei < 0 || nnei > s.maxnei)
      throw Fatal(" Error: " + mol + " of " + name + " has " + std::to_string(nnei) +
                  " neighbours; SSYS_large.dat allows 0 to " + std::to_string(s.maxnei));
    for (int j = 1; j <= nnei; ++j) {
      // Each neighbour record starts with the neighbour's molecule number, read into other and not
      // kept, followed by the displacement.
      int other = 0;
      auto& d = cell.dxnei[cell.at(t, j)];
      read_values(reader, name, "neighbour " + std::to_string(j) + " of " + mol,
                  {Target(other), Target(d[0]), Target(d[1]), Target(d[2])});
      if (!all_finite(d))
        throw Fatal(" Error: the displacement of neighbour " + std::to_string(j) + " of " + mol +
                    " in " + name + " is not a number");
    }
  }
  return cell;
}

std::string coupling_file_name(int tag, int t) {
  // Two zero-padded digits: tag 0 and t 3 give VL03_large.dat.
  return std::string(tag == 0 ? "VL" : "VH") + fortran::edit_i(t, 2, 2) + "_large.dat";
}

void read_couplings(SolverSettings& s, UnitCell& cell) {
  // mol_limit 0 means every molecule has its own file; the value is written back into the
  // settings.
  if (s.mol_limit == 0) s.mol_limit = cell.numol;
  if (s.mol_limit < 0 || s.mol_limit > cell.numol)
    throw Fatal(" Error: mol_limit " + std::to_string(s.mol_limit) + " of config.txt must lie in 0 to " +
                std::to_string(cell.numol) + ", the molecule count of SYS_large.dat");
  // File numbers have two digits, so at most 99 files can be named.
  if (s.mol_limit > 99)
    throw Fatal(" Error: " + std::to_string(s.mol_limit) +
                " molecules with coupling files of their own; at most 99 are possible");

  // count[t-1] keeps the pair count of file t for the later check against the neighbour count of
  // each molecule that uses it.
  std::vector<int> count(static_cast<std::size_t>(s.mol_limit), 0);
  for (int t = 1; t <= s.mol_limit; ++t) {
    const std::string name = coupling_file_name(s.tag, t);
    std::ifstream in;
    open_input(in, name, "***** V_large.dat NOT FOUND *****");
    ListReader reader(in);
    int& nv = count[static_cast<std::size_t>(t - 1)];
    read_values(reader, name, "the pair count", {Target(nv)});
    if (nv < 0 || nv > s.maxnei)
      throw Fatal(" Error: " + name + " holds " + std::to_string(nv) +
                  " couplings; SSYS_large.dat allows 0 to " + std::to_string(s.maxnei));
    for (int j = 1; j <= nv; ++j) {
      double& v = cell.v[cell.at(t, j)];
      read_values(reader, name, "coupling " + std::to_string(j), {Target(v)});
      // Rounds to 0.1 meV, so 12.34 becomes 12.3. The finite check comes after the rounding, so a
      // value that overflows here is caught.
      v = std::round(v * 10.0) / 10.0;  // (1e308 meV overflows here)
      require_finite_record({v}, "coupling file", name, line_number_read(in));
    }
  }
  for (int t = 1; t <= cell.numol; ++t) {
    // Molecules beyond mol_limit reuse the files cyclically: with mol_limit 2, molecule 3 takes
    // file 1, 4 takes 2 and 5 takes 1.
    const int from = t <= s.mol_limit ? t : (t - 1) % s.mol_limit + 1;
    const int nv = count[static_cast<std::size_t>(from - 1)];
    const int nnei = cell.nnei[static_cast<std::size_t>(t - 1)];
    if (nv < nnei)
      throw Fatal(" Error: " + coupling_file_name(s.tag, from) + " holds " + std::to_string(nv) +
                  " couplings, fewer than the " + std::to_string(nnei) +
                  " neighbours of molecule " + std::to_string(t) + " in SYS_large.dat");
    if (from != t) {
      // Copies all maxnei slots of the source molecule, including those past its neighbour count.
      for (int j = 1; j <= cell.maxnei; ++j) cell.v[cell.at(t, j)] = cell.v[cell.at(from, j)];
    }
  }
  // The conversion comes after the copying, so each value is converted exactly once.
  for (double& v : cell.v) v *= mev_to_hartree;
}

ModeTable read_modes(const SolverSettings& s) {
  const std::string name = s.tag == 0 ? "NM-e.dat" : "NM-h.dat";
  std::ifstream in;
  open_input(in, name, "***** NM.DAT NOT FOUND *****");
  ListReader reader(in);
  int nnm = 0;
  read_values(reader, name, "the mode count", {Target(nnm)});
  if (nnm < 0) throw Fatal(" Error: " + name + " gives a negative mode count");
  ModeTable modes;
  for (int k = 1; k <= nnm; ++k) {
    double wavenumber = 0.0, reorganization = 0.0, huang_rhys = 0.0;
    read_values(reader, name, "mode " + std::to_string(k),
                {Target(wavenumber), Target(reorganization), Target(huang_rhys)});
    require_finite_record({wavenumber, reorganization, huang_rhys}, "mode file", name, line_number_read(in));
    // A mode at 0 cm-1 or below is skipped with a warning, so the table can hold fewer modes than
    // the file's count.
    if (!(wavenumber > 0.0) || !std::isfinite(wavenumber)) {
      std::cout << fortran::list_write("Warning: mode", k, "of " + name + " has the frequency",
                                       wavenumber, "cm-1 and is skipped")
                << '\n';
      continue;
    }
    const double freq = wavenumber * cm1_to_hartree;
    // s.kbt must already hold k_B T in hartree. A kbt of 0 makes x infinite, and the occupation is
    // then 0.
    const double x = freq / s.kbt;
    modes.freq.push_back(freq);
    modes.s.push_back(huang_rhys);
    // Bose-Einstein occupation 1/(e^x - 1), taken as 0 once x is above 500.
    modes.nba.push_back(x > 500.0 ? 0.0 : 1.0 / (std::exp(x) - 1.0));
  }
  return modes;
}

void load_energy(MePointer& mp) {
  std::ifstream in;
  // The result only chooses the message; the run goes on either way.
  const bool loaded = transport::open_input(in, "energy.dat");  // a FIFO or device is refused
  std::cout << fortran::list_write(loaded ? "Energy.dat is loaded..." : "error opening energy.dat")
            << '\n';
  // Starts at 1 because sites are numbered from 1.
  for (std::size_t m = 1; m < mp.p.size(); ++m) mp.p[m].ene = 0.0;
}

}  // namespace quask::drift
