// Small hand-written charge-transport systems for the walk and mobility
// tests: the supercell system, the unit-cell table's first record and the
// pair-count and rate files, in the layouts the rate and pruning programs
// write.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "quask/test_support.hpp"

namespace walk_fixture {

struct Link {
  int site;  // 1-based
  std::array<double, 3> dx;
};

struct Site {
  int type;  // 1-based
  std::vector<Link> links;
};

inline std::string ssys_text(const std::vector<Site>& sites, int ntype) {
  std::size_t maxnei = 0;
  for (const Site& s : sites) maxnei = std::max(maxnei, s.links.size());
  char buf[128];
  std::snprintf(buf, sizeof buf, "%6zu%6d%6zu\n\n", sites.size(), ntype, maxnei);
  std::string out = buf;
  for (const Site& s : sites) {
    std::snprintf(buf, sizeof buf, "%6zu%6d%12.4f%12.4f%12.4f\n", s.links.size(), s.type, 0.0, 0.0,
                  0.0);
    out += buf;
    int row = 0;
    for (const Link& l : s.links) {
      std::snprintf(buf, sizeof buf, "%6d%6d%12.4f%12.4f%12.4f\n", l.site, ++row, l.dx[0], l.dx[1],
                    l.dx[2]);
      out += buf;
    }
    out += "\n";
  }
  return out;
}

inline std::string v_text(int npair) {
  std::string out = std::to_string(npair) + "\n";
  for (int k = 0; k < npair; ++k) out += "    10.000 meV t\n";
  return out;
}

inline std::string w_text(const std::vector<double>& rates) {
  std::string out;
  char buf[128];
  for (double r : rates) {
    std::snprintf(buf, sizeof buf, "   10.0000 meV%20.10E 1/s%20.10E ns\n", r, 1e9 / r);
    out += buf;
  }
  return out;
}

// Simple cubic lattice, spacing a, n x n x n sites of one type, six
// neighbours each (+x, -x, +y, -y, +z, -z) in the supercell's numbering.
inline std::vector<Site> simple_cubic(int n, double a) {
  std::vector<Site> sites(static_cast<std::size_t>(n * n * n));
  auto index = [n](int i, int j, int k) {
    return ((i + n) % n * n + (j + n) % n) * n + (k + n) % n + 1;
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        Site& s = sites[static_cast<std::size_t>(index(i, j, k) - 1)];
        s.type = 1;
        s.links = {{index(i + 1, j, k), {a, 0, 0}}, {index(i - 1, j, k), {-a, 0, 0}},
                   {index(i, j + 1, k), {0, a, 0}}, {index(i, j - 1, k), {0, -a, 0}},
                   {index(i, j, k + 1), {0, 0, a}}, {index(i, j, k - 1), {0, 0, -a}}};
      }
  return sites;
}

// Writes a complete walk folder: config.txt, charge.inp, SIMU.inp, the
// system files with `suffix` ("_large.dat" or ".dat") and the V and W
// files of types 1 .. `rates.size()` for the carrier letter.
inline void write_walk_folder(const quask::test_support::TempDir& dir, const std::string& config,
                              const std::vector<Site>& sites, int ntype,
                              const std::vector<std::vector<double>>& rates,
                              const std::string& suffix = "_large.dat", char carrier = 'L',
                              const std::string& simu = "1 2") {
  dir.write("config.txt", config);
  dir.write("charge.inp", carrier == 'L' ? "e\n" : "h\n");
  dir.write("SIMU.inp", simu + "\n");
  const std::string sys = suffix == ".dat" ? "SYS.dat" : "SYS" + suffix;
  dir.write(sys, "MOLECULE" + std::string(ntype < 10 ? "  " : " ") + std::to_string(ntype) + "\n");
  dir.write(suffix == ".dat" ? "SSYS.dat" : "SSYS" + suffix, ssys_text(sites, ntype));
  for (std::size_t t = 0; t < rates.size(); ++t) {
    char nn[24];
    std::snprintf(nn, sizeof nn, "%02zu", t + 1);
    dir.write(std::string("V") + carrier + nn + suffix, v_text(static_cast<int>(rates[t].size())));
    dir.write(std::string("W") + carrier + nn + suffix, w_text(rates[t]));
  }
}

// The text of every regular file of a folder (links followed), by name:
// taken before and after a run, it shows that no input was changed.
inline std::map<std::string, std::string> folder_texts(const std::string& dir) {
  std::map<std::string, std::string> texts;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file())
      texts[e.path().filename().string()] = quask::test_support::read_text(e.path().string());
  return texts;
}

}  // namespace walk_fixture
