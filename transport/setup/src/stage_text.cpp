#include "stage_text.hpp"

#include <cstdio>

namespace quask::transport::setup {

const char* const kReadMpiDat =
    "read nnode psimu < mpi.dat && [ \"$nnode\" -ge 0 ] 2>/dev/null || "
    "{ echo \"***** No job count in mpi.dat *****\"; exit 1; }";

std::vector<Carrier> chosen(const Carriers& carriers) {
  std::vector<Carrier> out;
  if (carriers.electrons) out.push_back({"elec", "e", "L", "anion", "electron"});
  if (carriers.holes) out.push_back({"hole", "h", "H", "cation", "hole"});
  return out;
}

std::string in_dir(const std::string& dir, const std::string& name) {
  return dir.empty() ? name : dir + "/" + name;
}

void announce(std::ostream& out, const std::string& name) { out << "  " << name << '\n'; }

std::string two_digits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string refusal(const std::vector<NeededKey>& needed, const char* step_key) {
  for (const NeededKey& k : needed) {
    if (!k.value) return std::string("***** ") + k.key + " is not set in config.txt *****";
  }
  if (step_key) {
    for (const NeededKey& k : needed) {
      if (std::string(k.key) == step_key && *k.value < 1) {
        return std::string("***** ") + step_key + " must be at least 1 *****";
      }
    }
  }
  return {};
}

void write_refusal(GeneratedText& text, const std::string& message) {
  text.line({"echo \"", message, "\""});
  text.line("exit 1");
}

}  // namespace quask::transport::setup
