// The union of the transport programs' config.txt keys and ct-setup's
// warning about lines that no program reads.
#include "quask/transport/config_keys.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "quask/test_support.hpp"

namespace tr = quask::transport;
namespace fs = std::filesystem;

TEST(ConfigKeys, WarnsOncePerLineWhoseKeyNoProgramReads) {
  struct Case {
    std::string line;
    std::string warning;  // empty: none
  };
  const Case cases[] = {
      {"maxt 4000", ""},
      {"MaxT 4000", ""},
      {"  lat_cutoff 5.0", ""},  // a known key, though only word readers take it
      {"vector_a, 5, 0, 0", ""},
      {"super-cell 4 4 4", ""},
      {"", ""},
      {"   ", ""},
      {"# vector_x 1 2 3", ""},
      {"! a note", ""},
      {"maxtt 40000",
       "\"maxtt\" is no key of any transport program; the programs that match keys by their first "
       "letters take it for maxt"},
      {"Temperature 300",
       "\"Temperature\" is no key of any transport program; the programs that match keys by their "
       "first letters take it for temp"},
      {"ratetypes quantum", "\"ratetypes\" is no key of any transport program; the line is ignored"},
      {"  colour blue", "\"colour\" is no key of any transport program; the line is ignored"},
  };
  for (const Case& c : cases) {
    quask::test_support::ScratchDir dir;
    dir.write("config.txt", "ratetype marcus\n" + c.line + "\n");
    tr::ConfigFile file;
    ASSERT_TRUE(tr::load_config("config.txt", 200, file));
    std::ostringstream err;
    EXPECT_EQ(tr::warn_unknown_keys(file, err), c.warning.empty() ? 0 : 1) << c.line;
    EXPECT_EQ(err.str(), c.warning.empty() ? "" : " Warning: config.txt line 2: " + c.warning + "\n")
        << c.line;
  }
}

// Every key that a program of the transport road declares in its table is
// in the union, with the way that program matches it.
TEST(ConfigKeys, UnionHoldsEveryKeyOfTheProgramsTables) {
  const std::regex declared("\\{\"([a-z_-]+)\",\\s*(transport::)?Match::(Prefix|Word)");
  int seen = 0;
  for (const auto& entry : fs::recursive_directory_iterator(QUASK_TRANSPORT_SOURCE_DIR)) {
    const std::string path = entry.path().string();
    if (entry.path().extension() != ".cpp" || path.find("/tests/") != std::string::npos) continue;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator m(source.begin(), source.end(), declared), end; m != end; ++m) {
      const std::string name = (*m)[1];
      const tr::KnownConfigKey* key = tr::find_known_key(name);
      ASSERT_NE(key, nullptr) << name << " in " << path;
      EXPECT_TRUE((*m)[3] == "Prefix" ? key->by_prefix : key->by_word) << name << " in " << path;
      ++seen;
    }
  }
  EXPECT_GT(seen, 30);  // the tables were found at all
}
