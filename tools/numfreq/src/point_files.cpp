// Listing the files of the displaced points.
#include "point_files.hpp"

#include <algorithm>
#include <filesystem>

namespace quask::numfreq {

std::vector<std::string> point_files_in(const std::string& dir,
                                        const std::vector<std::string>& extensions) {
  std::vector<std::string> names;
  std::error_code ec;
  // If the folder cannot be opened, the error_code form sets ec and gives an empty range instead
  // of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("coord-", 0) != 0) continue;
    for (const std::string& ext : extensions) {
      // The extension must be strictly shorter than the name, and the first matching extension
      // adds the name once.
      if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
        names.push_back(dir == "." ? name : dir + "/" + name);
        break;
      }
    }
  }
  // Sorting makes the order independent of the unspecified directory order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quask::numfreq
