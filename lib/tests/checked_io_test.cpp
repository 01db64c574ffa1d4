/*
 * Tests the checked input and output helpers in a scratch folder fixture. They cover the refusal
 * of inputs that are not regular files, the checks for finite values, the line count of a read
 * stream, write errors that surface on close or copy, unique work files that leave nothing behind,
 * in-place writes and the memory ceiling. fatal_message yields the text of the Fatal that a
 * callable throws.
 */
#include "quask/checked_io.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "quask/errors.hpp"
#include "quask/fatal_message.hpp"
#include "quask/work_file.hpp"
#include "scratch_dir.hpp"

namespace fs = std::filesystem;

namespace quask {
namespace {

using CheckedIo = testing_support::ScratchDir;

using quask::test_support::fatal_message;

TEST_F(CheckedIo, IrregularInputsAreRefused) {
  write_file("plain", "x");
  fs::create_symlink("plain", "link");
  fs::create_directory("folder");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  EXPECT_NO_THROW(refuse_irregular_input("plain", "dipole file"));
  EXPECT_NO_THROW(refuse_irregular_input("link", "dipole file"));
  // A name that does not exist passes, because existence is left to the caller, as
  // open_control_file checks it first.
  EXPECT_NO_THROW(refuse_irregular_input("absent", "dipole file"));  // the caller's case
  // Folders, FIFOs and devices are refused, with a message that names the role passed in.
  for (const char* name : {"folder", "fifo", "/dev/zero", "/dev/null"}) {
    EXPECT_EQ(fatal_message([&] { refuse_irregular_input(name, "dipole file"); }),
              " Error: the dipole file " + std::string(name) + " is not a regular file");
  }
}

TEST_F(CheckedIo, NonFiniteValues) {
  EXPECT_NO_THROW(require_finite(1e308, "x"));
  // The optional third argument is echoed in parentheses.
  EXPECT_EQ(fatal_message([] { require_finite(std::nan(""), "line 3 of dipole.dat", "NaN"); }),
            " Error: line 3 of dipole.dat is not a finite number (NaN)");
  EXPECT_EQ(fatal_message([] { require_finite(-HUGE_VAL, "the value of key dscale"); }),
            " Error: the value of key dscale is not a finite number");
  // A record is refused under the line number that the caller passes.
  EXPECT_NO_THROW(require_finite_record({1.0, -1e300}, "dipole file", "d.dat", 2));
  EXPECT_EQ(fatal_message([] { require_finite_record({1.0, HUGE_VAL}, "dipole file", "d.dat", 7); }),
            " Error: line 7 of the dipole file d.dat holds a number that is not finite");
}

TEST_F(CheckedIo, LineNumberOfTheRecordRead) {
  std::istringstream in("a\nb c\nd\n");
  std::string w;
  std::getline(in, w);
  std::getline(in, w);
  // Two getline calls have consumed two lines, so the count follows the stream and not the last
  // text read.
  EXPECT_EQ(line_number_read(in), 2);
  std::getline(in, w);
  EXPECT_EQ(w, "d");
  EXPECT_EQ(line_number_read(in), 3);
}

TEST_F(CheckedIo, FailedWritesAreReportedWhenClosing) {
  std::ofstream ok("out.txt");
  ok << "text\n";
  EXPECT_NO_THROW(close_output(ok, "out.txt"));
  EXPECT_EQ(read_file("out.txt"), "text\n");

  // /dev/full opens, but its writes fail, so the fault surfaces only at close; only the message
  // prefix is fixed.
  std::ofstream full("/dev/full");
  full << "text\n";
  EXPECT_EQ(fatal_message([&] { close_output(full, "/dev/full"); }).rfind(
                " Error: writing the file /dev/full failed", 0),
            0u);
  // Closing a stream that never opened also throws.
  std::ofstream never("folder/none.txt");  // could not be opened
  EXPECT_NE(fatal_message([&] { close_output(never, "folder/none.txt"); }), "(no error)");

  // The source holds a NUL byte, which must be copied unchanged.
  write_file("src", std::string("a\0b", 3));
  copy_file_checked("src", "dst");
  EXPECT_EQ(read_file("dst"), std::string("a\0b", 3));
  EXPECT_NE(fatal_message([] { copy_file_checked("src", "/dev/full"); }), "(no error)");
  EXPECT_NE(fatal_message([] { copy_file_checked("absent", "dst"); }), "(no error)");
}

TEST_F(CheckedIo, WorkFilesAreUniqueAndGoAway) {
  std::string first;
  {
    WorkFile a(".input.convert");
    WorkFile b(".input.convert");
    first = a.name();
    EXPECT_NE(a.name(), b.name());
    // A name is the stem, a dot and a unique suffix; leaving the scope removes both files.
    EXPECT_EQ(a.name().rfind(".input.convert.", 0), 0u);
    EXPECT_TRUE(exists(a.name()));
    EXPECT_TRUE(exists(b.name()));
  }
  EXPECT_FALSE(exists(first));
  {
    WorkFile c("kept");
    write_file(c.name(), "report");
    c.keep_as("kept.txt");
  }
  EXPECT_EQ(read_file("kept.txt"), "report");
  // Only kept.txt remains, since keep_as leaves no work file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// A fixed-name file that outlives the run replaces a link of its name
// rather than writing through it.
TEST_F(CheckedIo, FilesWrittenInPlaceNeverFollowALink) {
  write_file("input.dat", "precious\n");
  fs::create_symlink("input.dat", "nodefile");
  write_file_in_place("nodefile", "localhost\n");
  EXPECT_EQ(read_file("input.dat"), "precious\n");
  EXPECT_FALSE(fs::is_symlink("nodefile"));
  EXPECT_EQ(read_file("nodefile"), "localhost\n");
  // Only input.dat and nodefile remain, and the work file is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST_F(CheckedIo, MemoryCeiling) {
  EXPECT_GT(machine_memory_bytes(), 1e6);
  EXPECT_NO_THROW(check_memory(1024.0, "the grid", "dt"));
  // A size of 2.8e16 is refused with a message naming what needs it and the keys to reduce; a NaN
  // size is refused too.
  const std::string m = fatal_message([] { check_memory(2.8e10 * 1e6, "the time grid", "tmax, dt"); });
  EXPECT_EQ(m.rfind(" Error: the time grid needs ", 0), 0u) << m;
  EXPECT_NE(m.find("; reduce tmax, dt"), std::string::npos) << m;
  EXPECT_NE(fatal_message([] { check_memory(std::nan(""), "x", "y"); }), "(no error)");
}

}  // namespace
}  // namespace quask
