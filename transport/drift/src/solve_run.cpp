#include "solve_run.hpp"

#include <chrono>
#include <cmath>
#include <iostream>

#include "hop_rate.hpp"
#include "me_pointer.hpp"
#include "occupation.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/run_outputs.hpp"
#include "solve_outputs.hpp"
#include "solver_settings.hpp"
#include "supercell.hpp"
#include "unit_cell.hpp"

namespace quask::drift {

namespace {

// The applied field: strength from the settings, unit vector of the
// direction read.
Field field_of(const SolverSettings& s) {
  Field f{s.efstr, s.efdirx, s.efdiry, s.efdirz};
  const double length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
  if (length == 0.0 || !std::isfinite(length)) throw Fatal(" Field direction is not valid!");
  f.x /= length;
  f.y /= length;
  f.z /= length;
  return f;
}

// The outputs of a run are checked against its inputs and removed before
// anything is read: a failed run leaves no earlier run's mobility behind.
void clear_outputs() {
  std::vector<std::string> inputs = {"SSYS_large.dat", "charge.inp", "direction.inp", "config.txt",
                                     "temp.inp",       "SYS_large.dat", "NM-e.dat", "NM-h.dat",
                                     "energy.dat"};
  for (int tag = 0; tag <= 1; ++tag)
    for (int t = 1; t <= 99; ++t) inputs.push_back(coupling_file_name(tag, t));
  clear_run_outputs({"exp_data.dat", "exp_supercell.dat", "exp_cordinate.dat", "exp_neighbor.dat",
                     "exp_density.dat", "exp_ma.dat", "exp_jhop.dat", "myiter.dat"},
                    inputs);
}

// A pair rate that overflowed (a coupling of 1e308 meV) is reported with
// its pair, never carried into the occupations.
void check_pair_rates(const UnitCell& cell) {
  for (int t = 1; t <= cell.numol; ++t)
    for (int j = 1; j <= cell.nnei[static_cast<std::size_t>(t - 1)]; ++j) {
      const std::size_t at = cell.at(t, j);
      if (std::isfinite(cell.hopout[at]) && std::isfinite(cell.hopin[at])) continue;
      throw Fatal(" Error: the hop rate of neighbour " + std::to_string(j) + " of molecule " +
                  std::to_string(t) + " is not a finite number (coupling" +
                  fortran::list_write(cell.v[at] / 3.675e-05) + " meV)");
    }
}

// The mobility, current and density must be numbers before they are
// written as the result.
void check_result(const DriftResult& r) {
  if (std::isfinite(r.mu) && std::isfinite(r.current) && std::isfinite(r.density)) return;
  throw Fatal(" Error: the drift mobility is not a finite number (mu=" + fortran::list_write(r.mu * 1e4) +
              " cm^{2}/Vs, density=" + fortran::list_write(r.density) + " m^{-3}); no result is written");
}

}  // namespace

int run_solve() {
  clear_outputs();

  SolverSettings s;
  read_ssys(s);
  read_charge(s);
  read_field(s);
  read_config(s);
  read_scan_temperature(s);
  check_system_size(s);

  MePointer mp;
  allocate_pointer(s, mp);
  init_pointer(mp);
  s.kbt = s.t * 1.38066e-23 / 4.35974520064e-18;
  const auto start = std::chrono::steady_clock::now();

  UnitCell cell = read_unit_cell(s);
  mp.f = field_of(s);
  read_couplings(s, cell);
  const ModeTable modes = read_modes(s);
  load_energy(mp);
  build_supercell(s, cell, mp);
  match_neighbours(s, cell, mp);
  pair_rates(cell, modes, HopSettings{mp.f, s.tag, s.maxt, s.sta});
  check_pair_rates(cell);
  copy_rates(cell, mp);

  const DriftResult r = sub_mu(s, mp);
  check_result(r);

  std::string result = result_text(r, cell);
  const float sec = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
  const double hour = static_cast<double>(sec / 3600.0f);
  result += timing_line(hour);
  bool ok = write_output("exp_data.dat", result);
  std::cout << mobility_line(r) << '\n' << density_line(r) << '\n';
  ok = write_tables(mp) && ok;
  ok = r.log_written && ok;
  deallocate_pointer(mp);
  return ok ? 0 : 1;
}

}  // namespace quask::drift
