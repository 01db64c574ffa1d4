// Writing the track and detail files.
#include "track_files.hpp"

#include <cstdio>

#include "quask/fortran_format.hpp"
#include "quask/transport/generated_text.hpp"

namespace quask::walk {

std::string numbered_file(const char* stem, int walk) {
  char nnnn[16];
  std::snprintf(nnnn, sizeof nnnn, "%04d", walk);
  return std::string(stem) + nnnn + ".dat";
}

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
  std::string out = fortran::edit_i(rec.nstep, 15) + "\n";
  const std::size_t base = static_cast<std::size_t>(index) * static_cast<std::size_t>(rec.nstep);
  for (std::size_t j = base; j < base + static_cast<std::size_t>(rec.nstep); ++j) {
    out += edit_e(rec.tstep[j], 17, 8);
    for (double v : rec.xstep[j]) out += edit_e(v, 17, 8);
    out += '\n';
  }
  return out;
}

void write_walk_files(const WalkRecord& rec, int simu0, int nsimu) {
  for (int i = 0; i < nsimu; ++i)
    transport::write_generated(numbered_file("track", simu0 + i), track_text(rec, i));
  if (rec.nstep > 0)
    for (int i = 0; i < nsimu; ++i)
      transport::write_generated(numbered_file("detail", simu0 + i), detail_text(rec, i));
}

}  // namespace quask::walk
