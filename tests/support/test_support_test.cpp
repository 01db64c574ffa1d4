// The test support itself: exit statuses, output capture, time limit and
// the folders it makes and removes.
#include "quask/test_support.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace ts = quask::test_support;
namespace fs = std::filesystem;

// Each case checks one way run_files maps an outcome to a status.
TEST(TestSupport, StatusesOfRuns) {
  struct Case {
    std::vector<std::string> argv;
    int status;
  };
  const Case cases[] = {
      {{"true"}, 0},
      {{"sh", "-c", "exit 3"}, 3},
      {{"sh", "-c", "kill -TERM $$"}, 128 + 15},
      {{"/nonexistent/program"}, 127},
  };
  ts::TempDir dir;
  for (const Case& c : cases) {
    EXPECT_EQ(ts::run_in(dir.path(), c.argv).status, c.status) << c.argv.back();
  }
  // chdir into a missing folder fails in the child, which gives 126.
  EXPECT_EQ(ts::run_in(dir.file("missing-folder"), {"true"}).status, 126);
}

TEST(TestSupport, OutputTogetherOrApartAndOutsideTheFolder) {
  ts::TempDir dir;
  const std::vector<std::string> argv = {"sh", "-c", "echo out; echo err >&2; pwd"};
  const ts::RunResult together = ts::run_in(dir.path(), argv);
  // The canonical path is compared so that links in the temporary folder's path do not matter.
  EXPECT_EQ(together.out, "out\nerr\n" + fs::canonical(dir.path()).string() + "\n");
  EXPECT_EQ(together.err, "");
  const ts::RunResult apart = ts::run_in(dir.path(), argv, true);
  EXPECT_EQ(apart.out, "out\n" + fs::canonical(dir.path()).string() + "\n");
  EXPECT_EQ(apart.err, "err\n");
  // The captured output went to files outside the folder.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(TestSupport, StandardInputFromAFileOfTheFolder) {
  ts::TempDir dir;
  dir.write("in.txt", "first line\nsecond\n");
  const ts::RunResult r =
      ts::run_with({.dir = dir.path(), .input = "in.txt"}, {"sh", "-c", "read a; read b; echo $b"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "second\n");
  // An input file that cannot be opened ends the child with 126.
  EXPECT_EQ(ts::run_with({.dir = dir.path(), .input = "none.txt"}, {"true"}).status, 126);
}

TEST(TestSupport, OutputFileReplacedOrAppendedTo) {
  ts::TempDir dir;
  const std::string out = dir.file("out.txt");
  ASSERT_EQ(ts::run_to_file({"sh", "-c", "echo one"}, out), 0);
  // append keeps "one" and adds "two". The next run without it truncates the file.
  ASSERT_EQ(ts::run_to_file({"sh", "-c", "echo two"}, out, {.append = true}), 0);
  EXPECT_EQ(ts::read_text(out), "one\ntwo\n");
  ASSERT_EQ(ts::run_to_file({"sh", "-c", "echo three"}, out), 0);
  EXPECT_EQ(ts::read_text(out), "three\n");
}

TEST(TestSupport, TimeLimitEndsTheWholeProcessGroup) {
  ts::TempDir dir;
  const std::string out = dir.file("out.txt");
  // The shell's child would outlive a kill of the shell alone.
  const int status = ts::run_to_file({"sh", "-c", "sleep 30 & echo $! > child.pid; wait"}, out,
                                     {.dir = dir.path(), .timeout_seconds = 1});
  EXPECT_EQ(status, -1);
  // The shell wrote its background child's pid into the run folder before the kill.
  const pid_t child = static_cast<pid_t>(std::stol(ts::read_text(dir.file("child.pid"))));
  // Gone: no such process, or a killed one waiting to be reaped.
  auto ended = [&] {
    if (kill(child, 0) != 0) return true;
    const std::string stat = ts::read_text("/proc/" + std::to_string(child) + "/stat");
    // The state letter follows the last ")", since the command name inside the parentheses may
    // itself hold ")".
    const auto close = stat.rfind(')');
    return close != std::string::npos && stat.compare(close, 3, ") Z") == 0;
  };
  bool gone = false;
  // The child gets up to about 2 s, 100 polls of 20 ms, to disappear.
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = ended();
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(gone) << "the shell's child " << child << " still runs";
}

TEST(TestSupport, EnvironmentChangesReachTheProgramOnly) {
  ts::TempDir dir;
  std::filesystem::create_directory(dir.file("bin"));
  const std::string show = dir.file("bin/show-env");
  ts::write_program(show,
                    "#!/bin/sh\necho \"$QUASK_TS_KEEP|$QUASK_TS_NEW|$QUASK_TS_OVER|"
                    "${QUASK_TS_GONE-unset}\"\n");
  setenv("QUASK_TS_KEEP", "kept", 1);
  setenv("QUASK_TS_OVER", "old", 1);
  setenv("QUASK_TS_GONE", "there", 1);
  // The program is found only on the PATH given to it.
  ts::RunOptions options{.dir = dir.path(), .timeout_seconds = 20};
  // KEEP stays as inherited, NEW is added, OVER is replaced and GONE is unset, and PATH leads to
  // bin.
  options.env = {{"PATH", dir.file("bin") + ":/usr/bin:/bin"},
                 {"QUASK_TS_NEW", "a b;c"},
                 {"QUASK_TS_OVER", "new"},
                 {"QUASK_TS_GONE", std::nullopt}};
  const ts::RunResult r = ts::run_with(options, {"show-env"}, true);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "kept|a b;c|new|unset\n");
  // Without the changes, bin is not on PATH, so execvp fails with 127.
  EXPECT_EQ(ts::run_in(dir.path(), {"show-env"}).status, 127);
  // The changes were made only in the child's environment, so the test's own environment is as
  // before.
  EXPECT_STREQ(std::getenv("QUASK_TS_OVER"), "old");
  EXPECT_STREQ(std::getenv("QUASK_TS_GONE"), "there");
  EXPECT_EQ(std::getenv("QUASK_TS_NEW"), nullptr);
  for (const char* name : {"QUASK_TS_KEEP", "QUASK_TS_OVER", "QUASK_TS_GONE"}) unsetenv(name);
}

TEST(TestSupport, ScratchDirIsTheWorkingDirectoryForItsLifetime) {
  const fs::path before = fs::current_path();
  std::string path;
  {
    ts::ScratchDir scratch;
    path = scratch.path();
    EXPECT_EQ(fs::current_path(), fs::path(path));
    EXPECT_EQ(fs::path(scratch.previous()), before);
    // The relative path lands in the scratch folder, which is the working directory here.
    ts::write_text("a.txt", "x\ny");
    EXPECT_EQ(ts::read_lines(scratch.file("a.txt")), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(scratch.exists("a.txt"));
  }
  EXPECT_EQ(fs::current_path(), before);
  // Leaving the block restored the working directory first, then removed the folder.
  EXPECT_FALSE(ts::exists(path));
}

}  // namespace
