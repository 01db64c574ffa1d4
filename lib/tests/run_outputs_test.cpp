/*
 * Tests clear_run_outputs, OutputFile and OutputSet, each in a fresh scratch directory supplied by
 * the RunOutputs fixture. fatal_message runs a callable and yields the fatal error's message,
 * which is compared with the exact text. The tests check file contents and also count directory
 * entries, so any work file left behind would show up.
 */
#include "quask/run_outputs.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "quask/fatal_message.hpp"
#include "scratch_dir.hpp"

namespace fs = std::filesystem;

namespace quask {
namespace {

using RunOutputs = testing_support::ScratchDir;
using quask::test_support::fatal_message;

// The same input is reached three ways: through a symlink, a hard link and another spelling of its
// path. old.dat surviving each refusal shows the check comes before any removal.
TEST_F(RunOutputs, AnOutputThatIsAnInputIsRefusedAndNothingIsRemoved) {
  write_file("VL02.dat", "1 2 3\n");
  write_file("old.dat", "earlier result\n");
  fs::create_symlink("VL02.dat", "soft.dat");
  ASSERT_EQ(::link("VL02.dat", "hard.dat"), 0);
  for (const char* out : {"soft.dat", "hard.dat", "./VL02.dat"}) {
    EXPECT_EQ(fatal_message([&] { clear_run_outputs({"old.dat", out}, {"VL02.dat"}); }),
              " Error: the output " + std::string(out) +
                  " is the input VL02.dat; give the output another name");
    EXPECT_EQ(read_file("VL02.dat"), "1 2 3\n");
    EXPECT_TRUE(exists("old.dat"));
  }
}

// An output that is a symlink is removed as a link while its target stays. A missing output is no
// error, and a folder in an output's place is refused.
TEST_F(RunOutputs, EarlierOutputsAreRemovedAndLinksNotFollowed) {
  write_file("target.dat", "kept\n");
  write_file("result.dat", "stale\n");
  fs::create_symlink("target.dat", "link.dat");
  clear_run_outputs({"result.dat", "link.dat", "absent.dat"}, {"input.dat"});
  EXPECT_FALSE(exists("result.dat"));
  EXPECT_FALSE(fs::is_symlink("link.dat"));
  EXPECT_EQ(read_file("target.dat"), "kept\n");
  fs::create_directory("folder.dat");
  EXPECT_NE(fatal_message([&] { clear_run_outputs({"folder.dat"}, {}); })
                .find("cannot remove the earlier output folder.dat"),
            std::string::npos);
}

// Before commit the old link still points at target.dat. Commit replaces the link with a regular
// file, and an OutputFile dropped without commit leaves nothing. The count of 2 is target.dat and
// out.dat.
TEST_F(RunOutputs, AnOutputFileAppearsOnlyWhenCommitted) {
  write_file("target.dat", "kept\n");
  fs::create_symlink("target.dat", "out.dat");
  {
    OutputFile out("out.dat");
    out.stream() << "new text\n";
    EXPECT_EQ(read_file("out.dat"), "kept\n");  // still the old link's target
    out.commit();
  }
  EXPECT_FALSE(fs::is_symlink("out.dat"));
  EXPECT_EQ(read_file("out.dat"), "new text\n");
  EXPECT_EQ(read_file("target.dat"), "kept\n");
  {
    OutputFile out("never.dat");
    out.stream() << "half\n";
  }
  EXPECT_FALSE(exists("never.dat"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator{}), 2);
}

// A set of outputs replaces the earlier files only as a whole: nothing is
// touched until commit(), a set given up halfway leaves no work file, and a
// folder in the way of one output is refused before any file is replaced.
TEST_F(RunOutputs, AnOutputSetReplacesTheEarlierFilesOnlyAsAWhole) {
  write_file("a.dat", "old a\n");
  write_file("b.dat", "old b\n");
  write_file("target.dat", "kept\n");
  fs::create_symlink("target.dat", "c.dat");
  {
    OutputSet set;
    set.add("a.dat", "new a\n");
    set.add("b.dat", "new b\n");
    EXPECT_EQ(read_file("a.dat"), "old a\n");
  }
  EXPECT_EQ(read_file("a.dat"), "old a\n");
  EXPECT_EQ(read_file("b.dat"), "old b\n");
  // The 4 entries are a.dat, b.dat, target.dat and c.dat, so the abandoned set left no work file.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator{}), 4);

  fs::create_directory("d.dat");
  {
    OutputSet set;
    set.add("a.dat", "new a\n");
    set.add("d.dat", "new d\n");
    // The folder d.dat is refused before a.dat is replaced, so a.dat keeps its old text.
    EXPECT_EQ(fatal_message([&] { set.commit(); }),
              " Error: cannot create the file d.dat (a folder of that name is in the way)");
  }
  EXPECT_EQ(read_file("a.dat"), "old a\n");
  fs::remove("d.dat");

  OutputSet set;
  set.add("a.dat", "new a\n");
  set.add("c.dat", "new c\n");
  set.add("e.dat", "");
  set.commit();
  EXPECT_EQ(read_file("a.dat"), "new a\n");
  EXPECT_EQ(read_file("b.dat"), "old b\n");
  EXPECT_FALSE(fs::is_symlink("c.dat"));
  EXPECT_EQ(read_file("c.dat"), "new c\n");
  EXPECT_EQ(read_file("target.dat"), "kept\n");
  EXPECT_EQ(read_file("e.dat"), "");
  // Now 5 entries: a.dat, b.dat, c.dat, target.dat and the empty e.dat. b.dat was not in this set
  // and keeps its old text.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator{}), 5);
}

}  // namespace
}  // namespace quask
