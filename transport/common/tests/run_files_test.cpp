#include "quask/transport/run_files.hpp"

#include <gtest/gtest.h>

#include <string>

#include "quask/fatal_message.hpp"
#include "quask/test_support.hpp"

namespace quask::transport {
namespace {

using quask::test_support::fatal_message;

// Values that do not make a finite number are refused where they are read,
// naming the file and the record.
TEST(InputReader, NonFiniteNumbersAreRefusedWithTheirRecord) {
  test_support::ScratchDir scratch("quask_run_files");
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"1 2.0\n2 NaN\n", " Error: W.dat record 2 holds a number that is not finite"},
      {"1 1e400\n", " Error: W.dat record 1 holds a number that is not finite"},
      {"1 -Infinity\n", " Error: W.dat record 1 holds a number that is not finite"},
      {"1 2.0\n2 3.0\n", "(no error)"},
  };
  for (const Case& c : cases) {
    test_support::write_text("W.dat", c.text);
    std::ifstream in;
    ASSERT_TRUE(open_input(in, "W.dat"));
    InputReader read(in, "W.dat");
    EXPECT_EQ(fatal_message([&] {
                int k = 0;
                double v = 0;
                while (read.try_read({k, v})) {
                }
              }),
              c.message)
        << c.text;
  }
}

}  // namespace
}  // namespace quask::transport

namespace quask::transport {
namespace {

// A count line is compared with what the file can hold before any table is
// sized by it.
TEST(CheckRecordCount, RefusesACountTheFileCannotHold) {
  test_support::ScratchDir scratch("quask_run_files");
  test_support::write_text("V.dat", "3\n 1.0\n 2.0\n 3.0\n");  // 17 bytes
  struct Case {
    long long count;
    long long min_bytes;
    const char* message;
  };
  const Case cases[] = {
      {3, 2, "(no error)"},
      {9, 2, "(no error)"},  // a short file is the reader's "ends early"
      {100000000, 2, " Error: V.dat announces 100000000 records, more than its 17 bytes can hold"},
      {7, 3, " Error: V.dat announces 7 records, more than its 17 bytes can hold"},
      {-1, 2, " Error: V.dat announces a negative count (-1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fatal_message([&] { check_record_count(c.count, "V.dat", c.min_bytes); }), c.message)
        << c.count;
  }
}

}  // namespace
}  // namespace quask::transport
