// Times the master-equation solver on supercells of a two-molecule cell
// (ten neighbours per site, two kinds of pair, field along a + b): the pair
// rates, the supercell with its neighbour matching, and the occupation
// iteration to convergence. Usage: bench_drift [n ...] (default 5 10 15 20:
// n x n x n supercells).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

#include "hop_rate.hpp"
#include "me_pointer.hpp"
#include "occupation.hpp"
#include "supercell.hpp"
#include "unit_cell.hpp"

using namespace quask::drift;
using clk = std::chrono::steady_clock;

static double since(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int k = 1; k < argc; ++k) sizes.push_back(std::atoi(argv[k]));
  if (sizes.empty()) sizes = {5, 10, 15, 20};
  const auto dir = std::filesystem::temp_directory_path() / "quask-bench-drift";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);

  std::printf("%8s %8s %10s %10s %8s %12s %12s %14s\n", "cells", "sites", "rates(s)", "build(s)",
              "iters", "iterate(s)", "us/sweep", "mu(cm2/Vs)");
  for (int n : sizes) {
    SolverSettings s;
    const double a = 7.0, b = 6.0, c = 9.0;
    s.latt[0][0] = a;
    s.latt[1][1] = b;
    s.latt[2][2] = c;
    s.sc = {n, n, n};
    s.t = 300.0;
    s.kbt = s.t * 1.38066e-23 / 4.35974520064e-18;
    s.c0 = 1e-2;
    s.converge = 1e-13;
    s.frequency = 10;
    s.timeforiter = 1000000;
    s.maxt = 20000.0;
    s.sta = 1;
    s.efstr = 1e6;
    s.maxnuc = 2;
    s.maxnei = 10;
    s.total = 2 * n * n * n;

    UnitCell cell;
    cell.numol = 2;
    cell.maxnei = 10;
    cell.nnei = {10, 10};
    cell.xumol = {{0.0, 0.0, 0.0}, {a / 2, b / 2, 0.0}};
    cell.dxnei.assign(20, {0.0, 0.0, 0.0});
    cell.v.assign(20, 0.0);
    cell.hopout.assign(20, 0.0);
    cell.hopin.assign(20, 0.0);
    const std::array<std::array<double, 3>, 10> d = {{{a, 0, 0}, {-a, 0, 0}, {0, b, 0}, {0, -b, 0},
                                                      {0, 0, c}, {0, 0, -c}, {a / 2, b / 2, 0},
                                                      {-a / 2, b / 2, 0}, {a / 2, -b / 2, 0},
                                                      {-a / 2, -b / 2, 0}}};
    // Each diagonal pair has its own coupling, seen from both ends, so the
    // two molecules hold different occupations in the steady state.
    const double v1[10] = {30, 30, 12, 12, 2, 2, 45, 20, 30, 10};
    const double v2[10] = {25, 25, 15, 15, 1, 1, 10, 30, 20, 45};
    for (int j = 0; j < 10; ++j) {
      cell.dxnei[cell.at(1, j + 1)] = d[static_cast<std::size_t>(j)];
      cell.dxnei[cell.at(2, j + 1)] = d[static_cast<std::size_t>(j)];
      cell.v[cell.at(1, j + 1)] = v1[j] * 3.675e-05;
      cell.v[cell.at(2, j + 1)] = v2[j] * 3.675e-05;
    }
    ModeTable modes;
    for (double w : {10.0, 120.0, 600.0, 1600.0}) {
      modes.freq.push_back(w * 4.556e-06);
      modes.s.push_back(w < 50.0 ? 50.0 : 0.3);
      const double x = modes.freq.back() / s.kbt;
      modes.nba.push_back(x > 500.0 ? 0.0 : 1.0 / (std::exp(x) - 1.0));
    }

    MePointer mp;
    allocate_pointer(s, mp);
    init_pointer(mp);
    mp.f = {s.efstr, std::sqrt(0.5), std::sqrt(0.5), 0.0};

    auto t0 = clk::now();
    pair_rates(cell, modes, HopSettings{mp.f, 0, s.maxt, s.sta});
    const double t_rates = since(t0);

    t0 = clk::now();
    build_supercell(s, cell, mp);
    match_neighbours(s, cell, mp);
    copy_rates(cell, mp);
    const double t_build = since(t0);

    // The iteration's own summary line goes to a scratch stream.
    std::ostringstream quiet;
    auto* old = std::cout.rdbuf(quiet.rdbuf());
    t0 = clk::now();
    const DriftResult r = sub_mu(s, mp);
    const double t_iter = since(t0);
    std::cout.rdbuf(old);

    std::printf("%5dx%-2d %8d %10.3f %10.3f %8d %12.3f %12.1f %14.6g\n", n, n, mp.nmol, t_rates, t_build,
                r.iter_time, t_iter, 1e6 * t_iter / r.iter_time, r.mu * 1e4);
  }
  return 0;
}
