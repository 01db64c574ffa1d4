// Writing the track and detail files.
#include "track_files.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/transport/generated_text.hpp"

namespace quask::walk {

// Pads the walk number with zeros to at least four digits, so walk 41 gives "track0041.dat".
// read_walk_numbers refuses numbers above 9999, which would otherwise get a fifth digit.
std::string numbered_file(const char* stem, int walk) {
  char nnnn[16];
  std::snprintf(nnnn, sizeof nnnn, "%04d", walk);
  return std::string(stem) + nnnn + ".dat";
}

// Walk `index` owns rows index * ntrack up to index * ntrack + ntrack - 1 of the flat arrays. Each
// line holds six fields: time, x, y, z, r^2 as E17.8 and the hop count as I10. The reserve of 96
// characters per line is 5 * 17 + 10 + 1.
std::string track_text(const WalkRecord& rec, int index) {
  using fortran::edit_e;
  std::string out;
  out.reserve(static_cast<std::size_t>(rec.ntrack) * 96);
  const std::size_t base = static_cast<std::size_t>(index) * static_cast<std::size_t>(rec.ntrack);
  for (std::size_t j = base; j < base + static_cast<std::size_t>(rec.ntrack); ++j) {
    const auto& x = rec.xtrack[j];
    out += edit_e(rec.ttrack[j], 17, 8);
    for (double v : x) out += edit_e(v, 17, 8);
    out += fortran::edit_i(rec.nsteptrack[j], 10);
    out += '\n';
  }
  return out;
}

std::string detail_text(const WalkRecord& rec, int index) {
  using fortran::edit_e;
  // The hop count comes first, so a reader knows how many rows follow; the rows are the slice of
  // tstep and xstep starting at index * nstep.
  std::string out = fortran::edit_i(rec.nstep, 15) + "\n";
  const std::size_t base = static_cast<std::size_t>(index) * static_cast<std::size_t>(rec.nstep);
  for (std::size_t j = base; j < base + static_cast<std::size_t>(rec.nstep); ++j) {
    out += edit_e(rec.tstep[j], 17, 8);
    for (double v : rec.xstep[j]) out += edit_e(v, 17, 8);
    out += '\n';
  }
  return out;
}

// The order matches write_walk_files: every track name first, then every detail name. For example,
// simu0 = 3 and nsimu = 2 with detail gives track0003, track0004, detail0003, detail0004.
std::vector<std::string> walk_file_names(int simu0, int nsimu, bool detail) {
  std::vector<std::string> names;
  for (int i = 0; i < nsimu; ++i) names.push_back(numbered_file("track", simu0 + i));
  if (detail)
    for (int i = 0; i < nsimu; ++i) names.push_back(numbered_file("detail", simu0 + i));
  return names;
}

namespace {

bool finite(double v) { return std::isfinite(v); }
template <std::size_t n>
bool finite(const std::array<double, n>& a) {
  return std::all_of(a.begin(), a.end(), [](double v) { return std::isfinite(v); });
}

// The checks stop a walk's scan at its first non-finite value, and the first bad walk throws. Only
// the lowest failing walk number is therefore reported.
void require_finite_walks(const WalkRecord& rec, int simu0, int nsimu) {
  const auto ntrack = static_cast<std::size_t>(rec.ntrack);
  const auto nstep = static_cast<std::size_t>(rec.nstep);
  for (int i = 0; i < nsimu; ++i) {
    const auto w = static_cast<std::size_t>(i);
    bool ok = true;
    for (std::size_t j = w * ntrack; ok && j < (w + 1) * ntrack; ++j)
      ok = finite(rec.ttrack[j]) && finite(rec.xtrack[j]);
    for (std::size_t j = w * nstep; ok && j < (w + 1) * nstep; ++j)
      ok = finite(rec.tstep[j]) && finite(rec.xstep[j]);
    if (!ok)
      throw Fatal(" Error: walk " + std::to_string(simu0 + i) +
                  " reached a time or position that is not a finite number (are the hop "
                  "displacements or rates of the system sensible?); no track file is written");
  }
}

}  // namespace

void write_walk_files(const WalkRecord& rec, int simu0, int nsimu) {
  // All walks are checked before the first write, so a bad walk leaves no partial set of track
  // files behind.
  require_finite_walks(rec, simu0, nsimu);
  for (int i = 0; i < nsimu; ++i)
    transport::write_generated(numbered_file("track", simu0 + i), track_text(rec, i));
  // Detail files exist only when hops are recorded; with nstep 0 none is written, matching
  // walk_file_names called with detail false.
  if (rec.nstep > 0)
    for (int i = 0; i < nsimu; ++i)
      transport::write_generated(numbered_file("detail", simu0 + i), detail_text(rec, i));
}

}  // namespace quask::walk
