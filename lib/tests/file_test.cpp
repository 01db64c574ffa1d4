/*
 * Tests the file helpers of quask inside a scratch directory fixture: reading text lines, counting
 * lines and word matches, splitting names into folder, base, main part and extension, byte copies,
 * deletion, moves, folder creation, same-file checks, running processes and counting marker files.
 * Each TEST_F writes its inputs with write_file and checks results with read_file and exists.
 * Relative names resolve inside the fixture's folder, as the same_file check against dir_ / "a"
 * shows. The tests show three ways of handling failure: file_copy, file_delete and the "missing"
 * read stay silent; file::del and file::copy_old throw Fatal; file::mv and file::mkdir write to
 * stderr.
 */
#include "quask/file.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "quask/errors.hpp"
#include "scratch_dir.hpp"

namespace fs = std::filesystem;

namespace quask {
namespace {

using FileModule = testing_support::ScratchDir;

TEST_F(FileModule, TextLinesWithoutTheirEnds) {
  // A CR LF and a bare LF both end a line, a last line without an end still counts, and empty text
  // gives no lines. In the third case the text splits at its two LFs into "a\rb\r\r" and "\r", and
  // dropping only the CR right before each LF leaves "a\rb\r" and "".
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"a\rb\r\r\n\r\n", {"a\rb\r", ""}},  // only the CR before a line end goes
      {"", {}},
  };
  for (const auto& [text, expected] : cases) {
    write_file("f", text);
    // The vector starts non-empty, so the check also proves that read_text_lines replaces its
    // contents rather than appending to them.
    std::vector<std::string> lines = {"left from before"};
    ASSERT_TRUE(read_text_lines("f", lines)) << text;
    EXPECT_EQ(lines, expected) << text;
  }
  std::vector<std::string> lines;
  // A missing file gives false instead of throwing.
  EXPECT_FALSE(read_text_lines("missing", lines));
}

TEST(FreeHandle, IsTheFirstHandleAboveTheReservedOnes) {
  EXPECT_EQ(get_free_fid(), 100);
}

TEST_F(FileModule, NumFileLines) {
  // A trailing newline adds no line ("one\ntwo\n" is 2), yet each newline ends one, so "\n\n"
  // counts 2 empty lines; text with no newline at all still counts 1.
  const std::pair<const char*, int> cases[] = {
      {"one\ntwo", 2}, {"one\ntwo\n", 2}, {"", 0}, {"\n\n", 2}, {"x", 1}};
  for (const auto& [text, n] : cases) {
    write_file("f", text);
    EXPECT_EQ(file::num_file_lines("f"), n) << text;
  }
  fs::create_directory("d");
  // A missing path and a folder must both raise Fatal with the same message and a nonzero status.
  for (const char* name : {"missing", "d"}) {
    try {
      file::num_file_lines(name);
      ADD_FAILURE() << name;
    } catch (const Fatal& e) {
      EXPECT_STREQ(e.what(), " Error in opening file in function num_file_lines, stop!");
      EXPECT_NE(e.status, 0);
    }
  }
}

TEST_F(FileModule, NumFileLinesWord) {
  write_file("f", "alpha beta\ngamma\nbeta\n");
  // Counts lines that contain the word: "alpha beta" and "beta" give 2. A missing file gives -1
  // instead of throwing.
  EXPECT_EQ(file::num_file_lines_word("f", "beta"), 2);
  EXPECT_EQ(file::num_file_lines_word("f", "delta"), 0);
  EXPECT_EQ(file::num_file_lines_word("missing", "beta"), -1);
}

TEST(FileNames, PartsOfAName) {
  struct Case {
    const char* name;
    const char* dir;
    const char* base;
    const char* main;
    const char* ext;
  };
  // The extension is taken after the last dot anywhere in the name, not only in the base, so
  // "a.b/c" gives "b/c". ".bashrc" has an empty main part. Surrounding blanks are trimmed first,
  // and a leading "/" leaves the folder empty.
  const Case cases[] = {
      {"x.tar.gz", "", "x.tar.gz", "x.tar", "gz"},
      {"dir/run", "dir", "run", "run", ""},
      {"run", "", "run", "run", ""},
      {"dir/", "dir", "", "", ""},
      {"a/b/c", "a/b", "c", "c", ""},
      {"/x", "", "x", "x", ""},
      {"a/b/x.tar.gz", "a/b", "x.tar.gz", "x.tar", "gz"},
      {".bashrc", "", ".bashrc", "", "bashrc"},
      {"a.b/c", "a.b", "c", "c", "b/c"},
      {"  dir/mol1.gjf  ", "dir", "mol1.gjf", "mol1", "gjf"},
      {"   ", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file::name_dir(c.name), c.dir) << c.name;
    EXPECT_EQ(file::name_base(c.name), c.base) << c.name;
    EXPECT_EQ(file::name_main(c.name), c.main) << c.name;
    EXPECT_EQ(file::name_ext(c.name), c.ext) << c.name;
  }
  std::string name = "../x/y.inp";
  // Works in place and keeps only the part after the last folder separator; a name without one is
  // left unchanged.
  full_to_short_name(name);
  EXPECT_EQ(name, "y.inp");
  name = "plain.inp";
  full_to_short_name(name);
  EXPECT_EQ(name, "plain.inp");
  EXPECT_TRUE(fs::is_directory(file::get_exe_dir()));
}

TEST_F(FileModule, ByteCopyIsExact) {
  // The length 14 is passed so that the embedded NUL byte is kept; each copy must reproduce the
  // NUL, the CR and the blanks exactly.
  const std::string bytes("a \0b\r\n  tail  ", 14);
  write_file("src", bytes);
  file_copy("src", "dst");
  EXPECT_EQ(read_file("dst"), bytes);
  // The target is longer than the source, so a copy that did not truncate would leave a tail of
  // old bytes.
  write_file("dst2", "old longer content\n");
  file::copy("src", "dst2");
  EXPECT_EQ(read_file("dst2"), bytes);
  file::cp("src", "dst3");
  EXPECT_EQ(read_file("dst3"), bytes);
}

TEST_F(FileModule, ByteCopyEdgeCases) {
  // a missing source leaves an empty target
  write_file("dst", "old");
  file_copy("missing", "dst");
  EXPECT_TRUE(exists("dst"));
  EXPECT_EQ(read_file("dst"), "");
  // a copy onto itself (also through another path) keeps the file
  write_file("self", "keep me\n");
  // "./self" names the same file by another path; a copy that emptied its target first would also
  // destroy the source.
  file_copy("self", "./self");
  EXPECT_EQ(read_file("self"), "keep me\n");
  // a folder as target receives nothing and nothing is reported
  fs::create_directory("d");
  file_copy("self", "d");
  EXPECT_TRUE(fs::is_directory("d"));
}

TEST_F(FileModule, Delete) {
  file_delete("missing");  // silent
  fs::create_directory("d");
  // file_delete neither removes a folder nor fails on one.
  file_delete("d");
  EXPECT_TRUE(fs::is_directory("d"));
  write_file("f", "x");
  file_delete("f");
  EXPECT_FALSE(exists("f"));

  // file::del is the strict variant: a missing path or a folder throws Fatal.
  EXPECT_THROW(file::del("missing"), Fatal);
  EXPECT_THROW(file::del("d"), Fatal);
  write_file("g", "x");
  file::del("g");
  EXPECT_FALSE(exists("g"));
}

TEST_F(FileModule, CopyOldPadsLines) {
  write_file("a", "x\nyy");
  file::copy_old("a", "b");
  // copy_old pads each line with blanks to 500 characters and ends it with a newline: "x" gains
  // 499 blanks, "yy" gains 498, and the last line gains the newline it lacked.
  EXPECT_EQ(read_file("b"), "x" + std::string(499, ' ') + "\nyy" + std::string(498, ' ') + "\n");
  EXPECT_THROW(file::copy_old("missing", "b"), Fatal);
}

TEST_F(FileModule, SameFile) {
  write_file("a", "x");
  fs::create_directory("sub");
  fs::create_symlink("a", "link");
  // Paths are compared after resolving ".", "..", absolute form and symbolic links.
  EXPECT_TRUE(same_file("a", "./a"));
  EXPECT_TRUE(same_file("a", "sub/../a"));
  EXPECT_TRUE(same_file("a", (dir_ / "a").string()));
  EXPECT_TRUE(same_file("link", "a"));
  EXPECT_TRUE(same_file("new", "./new"));  // not yet existing, same path
  // a hard link, a chain of links, a folder reached through a link
  fs::create_hard_link("a", "hard");
  fs::create_symlink("link", "link2");
  fs::create_directory_symlink("sub", "sublink");
  // A hard link shares its file with "a", so it counts as the same even though no path resolves to
  // the other.
  EXPECT_TRUE(same_file("hard", "a"));
  EXPECT_TRUE(same_file("link2", "hard"));
  // The folder part resolves through the link while the last part need not exist.
  EXPECT_TRUE(same_file("sublink/new", "sub/new"));
  write_file("b", "x");
  EXPECT_FALSE(same_file("a", "b"));
  // An existing file and a missing one differ, and two empty names never count as the same.
  EXPECT_FALSE(same_file("a", "new"));
  EXPECT_FALSE(same_file("", ""));
}

TEST_F(FileModule, MoveIntoFolderAndRename) {
  write_file("re-ef-neutral.com", "job");
  file::mv("re-ef-neutral.com", "RE-EF");  // no folder RE-EF: a new name
  EXPECT_EQ(read_file("RE-EF"), "job");
  EXPECT_FALSE(exists("re-ef-neutral.com"));

  fs::create_directory("out dir");
  write_file("a b;touch pwned", "x");
  file::mv("a b;touch pwned", "out dir");  // into the folder, names taken literally
  EXPECT_EQ(read_file("out dir/a b;touch pwned"), "x");
  // The absence of "pwned" shows that no shell interpreted the name.
  EXPECT_FALSE(exists("pwned"));

  fs::create_directory("sub");
  fs::create_directory("dest");
  write_file("sub/inner", "y");
  // A trailing slash on the target still means "into this folder", and a whole tree moves with its
  // contents.
  file::mv("sub", "dest/");
  EXPECT_EQ(read_file("dest/sub/inner"), "y");
}

TEST_F(FileModule, MoveFailureIsReportedNotFatal) {
  ::testing::internal::CaptureStderr();
  // A failed move writes a message naming the source to stderr instead of throwing.
  EXPECT_NO_THROW(file::mv("missing", "elsewhere"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("missing"), std::string::npos);
  EXPECT_FALSE(exists("elsewhere"));
}

TEST_F(FileModule, MoveAcrossFileSystems) {
  // /dev/shm is usually another file system than the temporary folder.
  std::error_code ec;
  struct stat here {};
  struct stat shm {};
  // Runs only when the current folder and /dev/shm lie on different devices and /dev/shm is
  // writable, because only then does a plain rename fail and the cross-device path of file::mv
  // run.
  if (::stat(".", &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
      ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system";
  }
  // The scratch folder's name keeps the target distinct for each run.
  const fs::path target = fs::path("/dev/shm") / ("quask_mv_" + dir_.filename().string());
  fs::create_directory("tree");
  write_file("tree/f", "data");
  file::mv("tree", target.string());
  EXPECT_FALSE(exists("tree"));
  EXPECT_EQ(read_file((target / "f").string()), "data");
  fs::remove_all(target, ec);
}

TEST_F(FileModule, MakeFolder) {
  file::mkdir("a/b/c");
  EXPECT_TRUE(fs::is_directory("a/b/c"));
  file::mkdir("a/b/c");  // existing: no error
  // A name containing shell syntax and ending in a slash is created literally, without the slash.
  file::mkdir("$(touch pwned) x/");
  EXPECT_TRUE(fs::is_directory("$(touch pwned) x"));
  EXPECT_FALSE(exists("pwned"));
  write_file("plain", "x");
  ::testing::internal::CaptureStderr();
  file::mkdir("plain");  // a file of that name: reported, not fatal
  EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
  EXPECT_EQ(read_file("plain"), "x");
}

TEST_F(FileModule, RunProcessStatuses) {
  // run_process returns the exit code, 128 plus the signal number for a killed child (137 for
  // SIGKILL), and 127 when the program cannot start or the argument list is empty.
  EXPECT_EQ(run_process({"true"}), 0);
  EXPECT_EQ(run_process({"sh", "-c", "exit 3"}), 3);
  EXPECT_EQ(run_process({"sh", "-c", "kill -9 $$"}), 128 + SIGKILL);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run_process({"no-such-program-quask"}), 127);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run_process({}), 127);
}

TEST_F(FileModule, ShellScriptArgumentsStayWhole) {
  // The script writes each argument followed by "|", so the file shows where each argument starts
  // and ends.
  write_file("job.sh", "printf '%s|' \"$@\" > args.txt\nexit 4\n");
  const std::vector<std::string> args = {"a b", "$(touch pwned)", "x;y", "*"};
  EXPECT_EQ(file::sh("job.sh", args), 4);
  EXPECT_EQ(read_file("args.txt"), "a b|$(touch pwned)|x;y|*|");
  EXPECT_FALSE(exists("pwned"));
  write_file("-c", "echo ran > ran.txt\n");  // a script name is never an option
  // Even with no arguments the script runs and its exit status 0 comes back.
  EXPECT_EQ(file::sh("-c"), 0);
  EXPECT_EQ(read_file("ran.txt"), "ran\n");
}

TEST_F(FileModule, CountMarkerFiles) {
  write_file("running.a", "");
  write_file("running.b", "");
  fs::create_directory("running.d");
  fs::create_symlink("running.a", "running.l");
  write_file("other", "");
  write_file("xrunning.c", "");
  write_file("running", "");
  // Only regular files whose names start with the prefix count: the folder, the symlink,
  // "xrunning.c" and "running" itself are left out, giving 2. A trailing "*" counts the same as
  // none.
  EXPECT_EQ(file::nfile_dir("running."), 2);
  EXPECT_EQ(file::nfile_dir("running.*"), 2);
  write_file("running.c", "");
  EXPECT_EQ(file::nfile_dir("running.*"), 3);
  EXPECT_EQ(file::nfile_dir("absent."), 0);
  // No temporary listing file may be left behind in the folder.
  EXPECT_FALSE(exists(".tmp.nfile_dir"));
}

}  // namespace
}  // namespace quask
