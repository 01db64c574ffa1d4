// The walk's output: per walk a track file of snapshots, "(5e17.8,i10)"
// records of time (ns), x, y, z (Angstrom), squared displacement
// (Angstrom^2) and hops made, and, when hops are recorded in detail, a
// detail file: the hop count "(i15)", then "(4e17.8)" records of time (fs)
// and position (Angstrom) before each hop.
#pragma once

#include <string>
#include <vector>

#include "kmc.hpp"

namespace quask::walk {

// "track0041.dat" for walk 41.
std::string numbered_file(const char* stem, int walk);

std::string track_text(const WalkRecord& rec, int index);
std::string detail_text(const WalkRecord& rec, int index);

// The files of walks simu0 .. simu0 + nsimu - 1: the track files, then the
// detail files when `detail`.
std::vector<std::string> walk_file_names(int simu0, int nsimu, bool detail);

// Writes trackNNNN.dat for every walk, then detailNNNN.dat for every walk
// when nstep > 0; each file is written whole and renamed into place. A
// walk whose time or position is not a finite number (displacements too
// large to add up) stops the run before any file is written.
void write_walk_files(const WalkRecord& rec, int simu0, int nsimu);

}  // namespace quask::walk
