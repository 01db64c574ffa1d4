/*
 * Tests of the config reader and the generated-text writer. load_config loads the file, with its
 * second argument as the longest key line allowed. read_config then fills the variables bound in a
 * ConfigKey list: a later line overrides an earlier one, and set_at keeps the line number.
 * Malformed input ends in quask::Fatal. GeneratedText writes a file by name, replacing a link
 * there instead of writing through it.
 */
#include "quask/transport/config.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include "quask/errors.hpp"
#include "quask/test_support.hpp"
#include "quask/transport/generated_text.hpp"

namespace qt = quask::transport;
using quask::test_support::ScratchDir;

// Letters are lowered while digits, underscores, dots and the trailing blanks stay put, and an
// all-blank string comes back unchanged.
TEST(Lowercase, OnlyLettersUpToTheLastNonBlank) {
  std::string s = "LAT_Cutoff 5.0 Ab  ";
  qt::lowercase(s);
  EXPECT_EQ(s, "lat_cutoff 5.0 ab  ");
  std::string blank = "   ";
  qt::lowercase(blank);
  EXPECT_EQ(blank, "   ");
}

// "MOL_LIMITS" sets mol_limit because a Prefix key only needs the line to begin with its letters,
// while Word keys such as node_number take the whole word; leading blanks, commas between values,
// quotes and a CRLF end are all accepted.
TEST(ConfigReader, PrefixAndWordMatchingAndOverrides) {
  ScratchDir dir;
  dir.write("config.txt",
            "MOL_LIMITS 2\n"
            "  lat_cutoff 9.0\n"
            "lat_cutoff 4.5\n"
            "  Node_Number 3\n"
            "memory 100\n"
            "memory 2048\n"
            "vector_a 1.0, 2.0 3.0\n"
            "basis_name 'b3lyp/6-31g*'\r\n");
  qt::ConfigFile file;
  ASSERT_TRUE(qt::load_config("config.txt", 200, file));
  int mol_limit = 0, nnode = 0, mem = 1024;
  double cutoff = 0;
  double a[3] = {0, 0, 0};
  std::string basis;
  // Each key holds references to the variables above, which is how read_config delivers its
  // values; mem keeps 1024 only if no line sets it.
  std::vector<qt::ConfigKey> keys = {
      {"mol_limit", qt::Match::Prefix, {mol_limit}},
      {"lat_cutoff", qt::Match::Prefix, {cutoff}},
      {"node_number", qt::Match::Word, {nnode}},
      {"memory", qt::Match::Word, {mem}},
      {"vector_a", qt::Match::Prefix, {a[0], a[1], a[2]}},
      {"basis_name", qt::Match::Prefix, {basis}},
  };
  qt::read_config(file, keys);
  EXPECT_EQ(mol_limit, 2);
  EXPECT_DOUBLE_EQ(cutoff, 4.5);
  EXPECT_EQ(keys[1].set_at, 3);
  EXPECT_EQ(nnode, 3);
  EXPECT_EQ(mem, 2048);
  EXPECT_DOUBLE_EQ(a[2], 3.0);
  EXPECT_EQ(basis, "b3lyp/6-31g*");
  EXPECT_EQ(qt::find_key(keys, "memory")->set_at, 6);
}

TEST(ConfigReader, RefusesShortLinesBadNumbersAndOverlongKeyLines) {
  struct Case {
    std::string text;
    std::string message_part;
  };
  const Case cases[] = {
      {"vector_a 1.0 2.0\n", "needs 3 value(s)"},
      {"vector_a 1.0 x 2.0\n", "cannot read the value of key vector_a"},
      {"vector_a 1 2 3 " + std::string(120, ' ') + "4\n", "longer than 100"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("config.txt", c.text);
    qt::ConfigFile file;
    // The 120 blanks make the third text longer than the limit of 100; load_config still accepts
    // it, and read_config refuses it as a key line.
    ASSERT_TRUE(qt::load_config("config.txt", 100, file));
    double a[3] = {0, 0, 0};
    std::vector<qt::ConfigKey> keys = {{"vector_a", qt::Match::Prefix, {a[0], a[1], a[2]}}};
    try {
      qt::read_config(file, keys);
      // Reached only if read_config returned without throwing.
      ADD_FAILURE() << c.text;
    } catch (const quask::Fatal& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
}

TEST(ConfigReader, MissingFileAndNonRegularFile) {
  ScratchDir dir;
  qt::ConfigFile file;
  // A missing file is an ordinary false, but /dev/null exists without being a regular file and is
  // a Fatal.
  EXPECT_FALSE(qt::load_config("config.txt", 100, file));
  EXPECT_THROW(qt::load_config("/dev/null", 100, file), quask::Fatal);
}

TEST(GeneratedText, LinesValuesAndReplaceOfALink) {
  ScratchDir dir;
  dir.write("target", "keep me\n");
  ASSERT_EQ(::symlink("target", "job.pbs"), 0);
  {
    qt::GeneratedText t("job.pbs");
    // value("long   ") loses its trailing blanks and the int 4 is written as digits, giving "long
    // -l nodes=1:ppn=4".
    t.line({"#PBS -q ", qt::value("long   "), " -l nodes=1:ppn=", 4});
    t.line("\tcd $PBS_O_WORKDIR");
  }
  // Read after the block ends, so t has been destroyed; job.pbs now holds the text while target
  // keeps its own.
  EXPECT_EQ(dir.read("job.pbs"), "#PBS -q long -l nodes=1:ppn=4\n\tcd $PBS_O_WORKDIR\n");
  EXPECT_EQ(dir.read("target"), "keep me\n");
}
