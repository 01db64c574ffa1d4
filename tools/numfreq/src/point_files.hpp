// The files of the displaced points in a folder: the inputs
// "coord-<point>.com" that hess-displace writes and the logs
// "coord-<point>.log" that Gaussian writes beside them.
#pragma once

#include <string>
#include <vector>

namespace quask::numfreq {

// Names in folder dir (given with the folder, "dir/name", unless dir is
// ".") that begin with "coord-" and end with one of the extensions, in
// sorted order; a folder that cannot be read gives none.
std::vector<std::string> point_files_in(const std::string& dir,
                                        const std::vector<std::string>& extensions = {".com", ".log"});

}  // namespace quask::numfreq
