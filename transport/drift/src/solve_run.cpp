#include "solve_run.hpp"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <iostream>

#include "hop_rate.hpp"
#include "me_pointer.hpp"
#include "occupation.hpp"
#include "quask/errors.hpp"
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

}  // namespace

int run_solve() {
  // A failed run must not leave an earlier run's mobility behind.
  ::unlink("exp_data.dat");

  SolverSettings s;
  read_ssys(s);
  read_charge(s);
  read_field(s);
  read_config(s);
  read_scan_temperature(s);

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
  copy_rates(cell, mp);

  const DriftResult r = sub_mu(s, mp);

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
