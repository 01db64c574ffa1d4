/*
 * Tests the Fortran list-directed reading layer at three levels: parse_real and parse_int on
 * single tokens, ListReader on records from a stream, and read_from and list_read_string on a
 * string. The last test is a differential test against a gfortran-built reference program. It
 * builds two texts side by side: `script`, the commands for the reference program, and `ours`, one
 * result line per command from this reader. The command order must match on both sides, because
 * the outputs are compared line by line and `what` names each line. Reals are reported as bit
 * patterns, so sign and rounding must agree exactly.
 */
#include "quask/list_read.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "oracle/oracle_support.hpp"

namespace quask::fortran {
namespace {

// The accepted forms include the d and q exponent letters and a signed exponent with no letter
// ("0.1-120" is 0.1e-120 = 1e-121). Overflow gives infinity and underflow gives a signed zero.
// Trailing junk, a comma, an inner blank or a hex prefix makes the whole token fail.
TEST(ParseReal, AcceptsFortranFormsOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"1.5", true, 1.5},      {"-2.5e3", true, -2500.0}, {"1.0d0", true, 1.0},
      {"1.0D-3", true, 1e-3},  {"2q2", true, 200.0},      {"0.1-120", true, 1e-121},
      {"1+5", true, 1e5},      {".5", true, 0.5},         {"5.", true, 5.0},
      {"+.5e1", true, 5.0},    {"1e400", true, inf},      {"-1e-400", true, -0.0},
      {"Infinity", true, inf}, {"-inf", true, -inf},      {"0.3", true, 0.3},
      {"", false, 0},          {".", false, 0},           {"e5", false, 0},
      {"1.0e", false, 0},      {"1.5x", false, 0},        {"1,5", false, 0},
      {"- 1", false, 0},       {"0x10", false, 0},        {"infinit", false, 0},
  };
  for (const Case& c : cases) {
    // The preset -7.0 makes a success that stores nothing fail the value check.
    double x = -7.0;
    EXPECT_EQ(parse_real(c.text, x), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(x, c.value) << c.text;
      // EXPECT_EQ counts -0.0 and 0.0 as equal, so the sign is checked on its own; this catches
      // "-1e-400" coming out as +0.
      EXPECT_EQ(std::signbit(x), std::signbit(c.value)) << c.text;
    }
  }
  // NaN is checked apart because it never compares equal to itself.
  double x = 0;
  EXPECT_TRUE(parse_real("NaN", x));
  EXPECT_TRUE(std::isnan(x));
}

TEST(ParseInt, WholeSignedDecimalsOnly) {
  std::int64_t v = 0;
  EXPECT_TRUE(parse_int("-42", v));
  EXPECT_EQ(v, -42);
  // Both int64 bounds parse exactly, and one past the maximum must fail rather than wrap. A blank
  // on either side fails too, since the token must be all digits after an optional sign.
  EXPECT_TRUE(parse_int("+9223372036854775807", v));
  EXPECT_EQ(v, std::numeric_limits<std::int64_t>::max());
  EXPECT_TRUE(parse_int("-9223372036854775808", v));
  EXPECT_EQ(v, std::numeric_limits<std::int64_t>::min());
  for (const char* bad : {"", "+", "2.0", "1e3", "9223372036854775808", " 5", "5 "}) {
    EXPECT_FALSE(parse_int(bad, v)) << bad;
  }
}

TEST(ListReader, RecordSemantics) {
  std::istringstream in(
      "1.5 2.5 3.5 rest of the record\n"
      "\n"
      "4.0\n"
      "5.0 6.0\n"
      "7 / 8\n"
      "2*3, ,4 9\n"
      "x\r\n"
      "'it''s' word,\"q\"/\n");
  ListReader rd(in);
  double a = 0, b = 0, c = 0;
  // Takes the first three values of record 1; the words after 3.5 are never parsed.
  ASSERT_EQ(rd(a, b, c), ReadStatus::Ok);
  EXPECT_EQ(c, 3.5);
  // Blank records are passed over, a read continues onto the next record
  // and the rest of its last record ("6.0") is discarded.
  ASSERT_EQ(rd(a, b), ReadStatus::Ok);
  EXPECT_EQ(a, 4.0);
  EXPECT_EQ(b, 5.0);
  // Records consumed so far: "1.5 2.5 ...", the blank one, "4.0" and "5.0 6.0", which makes 4.
  EXPECT_EQ(rd.records(), 4);
  // A slash ends the read; the other targets keep their values.
  int i = -1, j = -1, k = -1, m = -1;
  ASSERT_EQ(rd(i, j), ReadStatus::Ok);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(j, -1);
  // Repeat counts and a null value.
  ASSERT_EQ(rd(i, j, k, m), ReadStatus::Ok);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(j, 3);
  EXPECT_EQ(k, -1);
  EXPECT_EQ(m, 4);
  std::string line;
  // read_line returns the next record whole, as text, not split into values.
  ASSERT_EQ(rd.read_line(line), ReadStatus::Ok);
  EXPECT_EQ(line, "x");  // CR LF ends a record
  std::string s, t, u;
  // A doubled quote inside quotes stands for one quote, a bare word ends at the comma, and the
  // slash after "q" ends the read.
  ASSERT_EQ(rd(s, t, u), ReadStatus::Ok);
  EXPECT_EQ(s, "it's");
  EXPECT_EQ(t, "word");
  EXPECT_EQ(u, "q");
  EXPECT_EQ(rd(a), ReadStatus::End);
  EXPECT_EQ(rd(a), ReadStatus::End);  // and again (no error after the end)
}

TEST(ListReader, ErrorsNameTheRecordAndItem) {
  std::istringstream in("1 2.0\n");
  ListReader rd(in);
  int i = 0, j = 0;
  // "2.0" is not an integer, so item 2 fails after item 1 has already been stored in i.
  EXPECT_EQ(rd(i, j), ReadStatus::Error);
  EXPECT_EQ(i, 1);
  EXPECT_NE(rd.message().find("item 2"), std::string::npos) << rd.message();
  EXPECT_NE(rd.message().find("record 1"), std::string::npos) << rd.message();
  EXPECT_NE(rd.message().find("2.0"), std::string::npos) << rd.message();

  // The file ends before all items: End, the items read keep their values.
  std::istringstream short_in("5\n");
  ListReader rd2(short_in);
  i = j = 0;
  EXPECT_EQ(rd2(i, j), ReadStatus::End);
  EXPECT_EQ(i, 5);

  std::istringstream skip_in("a\n\nb\n");
  ListReader rd3(skip_in);
  // skip(2) passes over "a" and the blank record, so the next read sees "b". After "b" no record
  // is left, so skip(1) reports End.
  EXPECT_EQ(rd3.skip(2), ReadStatus::Ok);
  std::string w;
  EXPECT_EQ(rd3(w), ReadStatus::Ok);
  EXPECT_EQ(w, "b");
  EXPECT_EQ(rd3.skip(1), ReadStatus::End);
}

TEST(ListReadString, InternalReads) {
  double x = 0;
  int n = 0;
  std::complex<double> z;
  bool l = false;
  // read_from takes its targets directly; leading blanks are skipped and "0.1-120" is read as
  // 1e-121, as in parse_real.
  EXPECT_EQ(read_from("  12  0.1-120", n, x), ReadStatus::Ok);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(x, 1e-121);
  EXPECT_EQ(read_from("(1.5, -2)", z), ReadStatus::Ok);
  EXPECT_EQ(z, std::complex<double>(1.5, -2.0));
  EXPECT_EQ(read_from(".true.", l), ReadStatus::Ok);
  EXPECT_TRUE(l);
  EXPECT_EQ(read_from("", x), ReadStatus::End);
  std::string msg;
  // list_read_string takes a Target list and an optional message pointer, which is filled when the
  // read fails.
  EXPECT_EQ(list_read_string("2.0", {Target(n)}, &msg), ReadStatus::Error);
  EXPECT_FALSE(msg.empty());
}

// ---------------------------------------------------------------------------
// Differential test against gfortran.

std::string report_values(char kind, int k, const double* x, const int* i, const bool* l,
                          const std::string* s, const std::complex<double>* z) {
  // Formats the targets of one read as one result line: reals and complex parts as bit patterns,
  // integers in decimal, logicals as T or F, strings in brackets with trailing blanks cut. Kind
  // 'X' prints the int, real and string triple once for each m; our_read passes k=1 for it.
  std::string out;
  const auto rtrim = [](std::string v) {
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v;
  };
  for (int m = 0; m < k; ++m) {
    switch (kind) {
      case 'R':
        out += " " + oracle::bits_of(x[m]);
        break;
      case 'I':
        out += " " + std::to_string(i[m]);
        break;
      case 'L':
        out += l[m] ? " T" : " F";
        break;
      case 'A':
        out += " [" + rtrim(s[m]) + "]";
        break;
      case 'C':
        out += " " + oracle::bits_of(z[m].real()) + " " + oracle::bits_of(z[m].imag());
        break;
      case 'X':
        out += " " + std::to_string(i[0]) + " " + oracle::bits_of(x[0]) + " [" + rtrim(s[0]) + "]";
        break;
    }
  }
  return out;
}

std::string status_word(ReadStatus st) {
  return st == ReadStatus::Ok ? "ok" : st == ReadStatus::End ? "end" : "err";
}

// Our side of one READ of k targets of a kind; `doit` runs the read.
template <class F>
std::string our_read(char kind, int k, F doit) {
  // Eight slots per kind bound k to at most 8. Every slot starts at a sentinel (-777, true,
  // "unset"), so a target the read leaves alone is reported with a known value.
  double x[8];
  int i[8];
  bool l[8];
  std::string s[8];
  std::complex<double> z[8];
  for (int m = 0; m < 8; ++m) {
    x[m] = -777.0;
    i[m] = -777;
    l[m] = true;
    s[m] = "unset";
    z[m] = {-777.0, -777.0};
  }
  // One Target is built per slot; for 'X', each m adds an int, a real and a string target, in that
  // order.
  std::vector<Target> t;
  for (int m = 0; m < k; ++m) {
    switch (kind) {
      case 'R':
        t.emplace_back(x[m]);
        break;
      case 'I':
        t.emplace_back(i[m]);
        break;
      case 'L':
        t.emplace_back(l[m]);
        break;
      case 'A':
        t.emplace_back(s[m]);
        break;
      case 'C':
        t.emplace_back(z[m]);
        break;
      case 'X':
        t.emplace_back(i[0]);
        t.emplace_back(x[0]);
        t.emplace_back(s[0]);
        break;
    }
  }
  const ReadStatus st = doit(t);
  std::string out = status_word(st);
  // After an error only "err" is written; the target values are not compared.
  if (st != ReadStatus::Error) out += report_values(kind, k, x, i, l, s, z);
  return out + "\n";
}

TEST(ListReadOracle, ValuesAndRecordsAsGfortranReadsThem) {
  const std::string exe = oracle::program("read_oracle");
  // program returns "" when QUASK_GFORTRAN is unset or the compile fails, so the test is skipped
  // rather than failed.
  if (exe.empty()) GTEST_SKIP() << "gfortran (QUASK_GFORTRAN) not available";

  std::string script, ours;
  std::vector<std::string> what;
  // Each call adds one "V kind" block to the script, exactly one line to `ours` and one entry to
  // `what`, which keeps the three aligned.
  const auto value_case = [&](char kind, const std::string& text) {
    script += std::string("V ") + kind + "\n" + text + "\n";
    ours +=
        our_read(kind, 1, [&](const std::vector<Target>& t) { return list_read_string(text, t); });
    what.push_back(std::string(1, kind) + " <- \"" + text + "\"");
  };
  for (const char* t : {"1.5",
                        "  -2.5e3 ",
                        "1.0d0",
                        "1.0D-3",
                        "1.0q2",
                        "0.1-120",
                        "0.1+5",
                        "1+5",
                        ".5",
                        "5.",
                        "+.5e1",
                        "1e400",
                        "1e-400",
                        "inf",
                        "-Infinity",
                        "NaN",
                        "nan",
                        "INF",
                        "+inf",
                        "1.5,",
                        "1.5/",
                        "/",
                        ",",
                        "  ",
                        "abc",
                        "1.5x",
                        "1.0e",
                        "e5",
                        "3*2.5",
                        "2*",
                        "1.5 2.5",
                        "'1.5'",
                        "1,5",
                        "- 1",
                        "1.e5",
                        "1.5E+",
                        "1.5d+05",
                        "0.3",
                        "1e-320",
                        "2.2250738585072011e-308",
                        "123456789012345678901234567890",
                        "1.5\t2",
                        "\t1.5",
                        "0*1",
                        "1.5;",
                        "0.1E-00",
                        "4.9406564584124654e-324",
                        "9007199254740993",
                        "1.00000000000000011102230246251565"}) {
    value_case('R', t);
  }
  for (const char* t :
       {"42",         "-42",         "+7",         "2.0", "2",   "1e3", "99999999999",
        "2147483647", "-2147483648", "2147483648", "abc", "3*5", "0",   "007",
        " 5 ",        "5,",          "/",          ",",   "2*",  "5x"}) {
    value_case('I', t);
  }
  for (const char* t : {"T", "F", ".true.", ".false.", "t", ".t", "true", "false", "1", ".x", "'T'",
                        "TRASH", ".T.", "f,", "x"}) {
    value_case('L', t);
  }
  for (const char* t : {"abc", "'it''s'", "\"dq\"\"x\"", "a b", "a,b", "a/b", "'a/b'", "  word  ",
                        "3*x", "''", "12345", "a'b", "'a b' c", "1.5"}) {
    value_case('A', t);
  }
  for (const char* t : {"(1.0,2.0)", "( 1.5 , -2.5 )", "(1,2)", "(1.0 2.0)", "(1d0,2q0)"}) {
    value_case('C', t);
  }

  // Record semantics on a file.
  const std::string data = oracle::work_dir() + "/records.dat";
  // The file mixes blank records, null values, repeat counts, semicolons, quoted text, complex
  // values split across records, CR LF endings and a record of only blanks and a tab.
  test_support::write_text(data,
               "1.5 2.5 3.5 extra stuff\n"
               "\n"
               "4.0\n"
               "5.0 6.0\n"
               "7.0, ,8.0\n"
               "1,2,3\n"
               "3*9\n"
               "2*, 4\n"
               "1 / 2 3\n"
               "/\n"
               "1,\n"
               ",2\n"
               "1\n"
               ",2\n"
               "1\n"
               "\n"
               ",2;3 ; 4;;5\n"
               "ab;cd\n"
               "'it''s' word, \"q\"\n"
               ".true. F t\n"
               "(1.0,2.0) (3,4)\n"
               "(1.0,\n"
               "2.0)\n"
               "5 2.5 name\n"
               "line one\n"
               "  line two with trailing   \n"
               "last line\n"
               "1.0d0 2.0D+1\r\n"
               "words\r\n"
               "   \t \n"
               "3.0\n");
  // "R 3" reads three reals, "IRA" reads an int, a real and a string in one read, LINE reads a
  // record as text and "SKIP 1" skips one record. They all run in order on one ListReader.
  const char* commands[] = {"R 3", "R 2",  "R 3",    "I 2",  "I 3", "I 3", "I 3", "I 2",
                            "I 2", "I 2",  "I 5",    "A 2",  "A 3", "L 3", "C 2", "C 1",
                            "IRA", "LINE", "SKIP 1", "LINE", "R 2", "A 1", "R 2"};
  // The script announces the command count and the data path before the commands that follow.
  script += "FILE " + std::to_string(std::size(commands)) + "\n" + data + "\n";
  // Binary mode passes CR LF through unchanged, so the reader itself must treat it as a record
  // end.
  std::ifstream in(data, std::ios::binary);
  ListReader rd(in);
  for (const char* c : commands) {
    script += std::string(c) + "\n";
    what.push_back(std::string("file command ") + c);
    const std::string cmd = c;
    // For "R 3", the digits after the space give k = 3. LINE and IRA do not use k.
    const int k = cmd.size() > 2 ? std::atoi(cmd.c_str() + cmd.find(' ') + 1) : 1;
    if (cmd == "LINE") {
      std::string line;
      const ReadStatus st = rd.read_line(line);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      ours += status_word(st) + "[" + (st == ReadStatus::Ok ? line : "") + "]\n";
    } else if (cmd.rfind("SKIP", 0) == 0) {
      ours += status_word(rd.skip(k)) + "\n";
    } else {
      const char kind = cmd == "IRA" ? 'X' : cmd[0];
      ours += our_read(kind, cmd == "IRA" ? 1 : k,
                       [&](const std::vector<Target>& t) { return rd.read(t); });
    }
  }

  std::string got;
  ASSERT_TRUE(oracle::run(exe, script, got));
  const std::vector<std::string> theirs = test_support::split_lines(got);
  const std::vector<std::string> mine = test_support::split_lines(ours);
  // A size mismatch would misalign every later line, so it stops the test before the per-line
  // comparison.
  ASSERT_EQ(theirs.size(), mine.size());
  for (std::size_t n = 0; n < mine.size(); ++n) {
    EXPECT_EQ(mine[n], theirs[n]) << what[n];
  }
}

}  // namespace
}  // namespace quask::fortran
