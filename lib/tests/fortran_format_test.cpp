/*
 * Tests the Fortran-style formatted and list-directed output of quask::fortran in two ways:
 * hand-written cases with exact expected strings, and differential runs against a gfortran
 * program. For the differential runs, Script collects the reference program's input text and, row
 * by row, the records that Format or list_directed produce for the same items; check then runs the
 * program once and compares its output line by line, chunk by chunk. Values come from test_values,
 * test_ints and near_halfway, and formats from random_format and random_int_format, all with fixed
 * seeds so every run sees the same data. FormatOracle skips its tests when no reference program is
 * available.
 */
#include "quask/fortran_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>

#include "oracle/oracle_support.hpp"

namespace quask::fortran {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------
// Hand-written cases: the layouts the programs depend on most.

struct FieldCase {
  // Format text, including the outer parentheses.
  const char* format;
  double value;
  const char* expected;
};

TEST(Format, RealFieldsAsFortranWritesThem) {
  // With a three-digit exponent Ew.d drops the "E" (0.100000000000000-120), and a value too wide
  // for its field prints all asterisks. The optional leading zero goes when there is no room, so
  // (F3.1) of -0.5 is "-.5", and the sign of negative zero, or of a value that rounds to zero,
  // stays. kP scales the digits, so (2PE12.4) of 1.5 is 15.000E-01. G uses F layout plus four
  // trailing blanks inside its range: 0.099996 rounds to 0.1000 and takes F, while 0.09999 lies
  // below 0.099995 and takes E. Infinity is spelled out only when it fits.
  const FieldCase cases[] = {
      {"(E25.15)", 300.0, "    0.300000000000000E+03"},
      {"(E25.15)", -1.0, "   -0.100000000000000E+01"},
      {"(E25.15)", 1e-121, "    0.100000000000000-120"},
      {"(E25.15)", 0.0, "    0.000000000000000E+00"},
      {"(f17.8)", 300.0, "     300.00000000"},
      {"(f17.8)", 1e8, "*****************"},
      {"(f17.8)", -1e7, "*****************"},
      {"(f17.8)", -9999999.0, "-9999999.00000000"},
      {"(F5.2)", -0.0, "-0.00"},
      {"(F5.2)", -0.001, "-0.00"},
      {"(F3.1)", -0.5, "-.5"},
      {"(F3.1)", 0.5, "0.5"},
      {"(F0.3)", 0.5, ".500"},
      {"(F0.3)", 123.4567, "123.457"},
      {"(F4.0)", 2.5, "  2."},  // ties go to even on the exact value
      {"(F4.0)", 0.4, "  0."},
      {"(F1.0)", 0.4, "*"},
      {"(E9.3)", 0.5, "0.500E+00"},
      {"(E8.3)", 0.5, ".500E+00"},
      {"(E8.3)", -0.5, "********"},
      {"(ES10.3)", 1e-100, " 1.000-100"},
      {"(ES16.9)", 9.99999999995, " 1.000000000E+01"},
      {"(E12.3E3)", 0.5, "  0.500E+000"},
      {"(E10.3E1)", 1e12, "**********"},
      {"(1PE12.4E2)", 1e100, "************"},
      {"(D12.3)", 1e300, "   0.100+301"},
      {"(2PE12.4)", 1.5, "  15.000E-01"},
      {"(-2PE12.4)", 1.5, "  0.0015E+03"},
      {"(3PF10.2)", 1.23456, "   1234.56"},
      {"(EN12.3)", 999.95, " 999.950E+00"},
      {"(EN10.2)", 999.999, "  1.00E+03"},
      {"(G12.4)", 0.0, "   0.000    "},
      {"(G12.4)", 9.9996, "   10.00    "},
      {"(G12.4)", 0.09999, "  0.9999E-01"},
      {"(G12.4)", 0.099996, "  0.1000    "},
      {"(G12.4)", 9999.6, "  0.1000E+05"},
      {"(G8.4)", 1.5, "********"},
      {"(G14.4E3)", 1.5e-20, "   0.1500E-019"},
      {"(2PG12.4)", -1.5e-3, " -15.000E-04"},
      {"(F5.2)", kNaN, "  NaN"},
      {"(F5.2)", kInf, "  Inf"},
      {"(F5.2)", -kInf, " -Inf"},
      {"(F3.0)", -kInf, "***"},
      {"(F2.0)", kNaN, "**"},
      {"(E9.3)", -kInf, "-Infinity"},
      {"(E8.3)", -kInf, "    -Inf"},
      {"(E8.3)", kInf, "Infinity"},
      {"(F0.3)", -kInf, "-Inf"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(Format(c.format)(c.value), c.expected) << c.format << " of " << c.value;
  }
}

TEST(Format, IntegerLogicalAndTextFields) {
  EXPECT_EQ(Format("(I5.3)")(7), "  007");
  EXPECT_EQ(Format("(I5.3)")(-7), " -007");
  EXPECT_EQ(Format("(I0)")(-1234), "-1234");
  EXPECT_EQ(Format("(I3.0)")(0), "   ");
  EXPECT_EQ(Format("(I3)")(-1234), "***");
  EXPECT_EQ(Format("(I0.3)")(7), "007");
  EXPECT_EQ(Format("(I21)")(std::numeric_limits<std::int64_t>::min()), " -9223372036854775808");
  EXPECT_EQ(Format("(L3,L1)")(true, false), "  TF");
  EXPECT_EQ(Format("(A3,'|',A5,'|',A)")("abcdef", "ab", "xyz"), "abc|   ab|xyz");
  EXPECT_EQ(Format("(G12.4)")(1), "           1");
  EXPECT_EQ(Format("(G4.1,G4.1)")(true, "ab"), "   T  ab");
}

TEST(Format, SingleDescriptorHelpersMatchTheFormatEngine) {
  // The helpers take the width and digits as arguments. Width 0 means minimal width, the fourth
  // edit_es argument gives the exponent digits, and edit_a without a width writes the text
  // unchanged.
  EXPECT_EQ(edit_e(300.0, 25, 15), "    0.300000000000000E+03");
  EXPECT_EQ(edit_f(1e8, 17, 8), "*****************");
  EXPECT_EQ(edit_f(0.5, 0, 3), ".500");
  EXPECT_EQ(edit_es(-1.5, 10, 3), "-1.500E+00");
  EXPECT_EQ(edit_es(1.5e-300, 11, 3, 3), " 1.500E-300");
  EXPECT_EQ(edit_g(1.5, 9, 4), "1.500    ");
  EXPECT_EQ(edit_i(42, 0), "42");
  EXPECT_EQ(edit_i(42, 6, 4), "  0042");
  EXPECT_EQ(edit_a("abcdef", 3), "abc");
  EXPECT_EQ(edit_a("ab", 4), "  ab");
  EXPECT_EQ(edit_a("ab"), "ab");
}

TEST(Format, LayoutRecordsReversionAndTermination) {
  // The conversion-report line of a key with a unit word.
  const Format key("(2x,a30,x,\"=\",x,E25.15,x,\"au\",x,\"=\",f17.8,x,a)");
  // The name is a blank-padded 30-character text; a shorter one would be
  // right-justified as Aw does with any text.
  const std::string name = "temp" + std::string(26, ' ');
  const std::string line = key(name, 300.0, 300.0, "K");
  EXPECT_EQ(key("temp", 1.0, 1.0, "K").substr(0, 32), std::string(28, ' ') + "temp");
  EXPECT_EQ(line,
            "  temp                           =     0.300000000000000E+03 au =     "
            "300.00000000 K");
  // 2X, A30, X, "=", X, E25.15, X, "au", X, "=", F17.8, X and A of "K" add up to
  // 2+30+1+1+1+25+1+2+1+1+17+1+1 = 84 columns.
  EXPECT_EQ(line.size(), 84u);
  // Literals with doubled quotes; positioning; trailing blanks never written.
  EXPECT_EQ(Format("('it''s',3X,\"q\"\"q\")")(), "it's   q\"q");
  // T5 writes 'a' in column 5; TL2 goes back to column 4, where 'b' is written; TR3 moves from
  // column 5 to column 8 for 'c'. Skipped columns become blanks.
  EXPECT_EQ(Format("(T5,'a',TL2,'b',TR3,'c',/,'d')")(), "   ba  c\nd");
  // Tab positions are absolute, so T3 after T10 writes 'b' inside the gap that was filled with
  // blanks earlier.
  EXPECT_EQ(Format("(I2,T10,'a',T3,'b')")(1), " 1b      a");
  EXPECT_EQ(Format("(I2,5X)")(1), " 1");
  EXPECT_EQ(Format("('abcdef',TL7,'X')")(), "Xbcdef");  // TL stops at the record start
  // The second item reverts to a new record, where 3X and T6 apply again. T6 makes the 3X
  // irrelevant, so each I2 lands in columns 6-7.
  EXPECT_EQ(Format("(3X,T6,I2)")(1, 2), "      1\n      2");
  // Output stops at the first data descriptor without an item, or at ':'.
  EXPECT_EQ(Format("(I3,'x',I3)")(1), "  1x");
  EXPECT_EQ(Format("(I3,:,'x',I3)")(1), "  1");
  EXPECT_EQ(Format("(I3)")(), "");
  EXPECT_EQ(Format("(/)")(), "\n");
  EXPECT_EQ(Format("(I1,/)")(1), "1\n");
  // Reversion restarts at the last top-level group with its repeat count.
  EXPECT_EQ(Format("(I3,2(I2,'x'),I4)")(1, 2, 3, 4, 5, 6, 7, 8), "  1 2x 3x   4\n 5x 6x   7\n 8x");
  // The first record takes 1 and 2 in I2 and 3, 4, 5 in the group, and the trailing 1X blank is
  // dropped. Reversion gives "6 7 8", then a record with 9 and 10, where 10 overflows I1 into "*".
  EXPECT_EQ(Format("(2(I2),3(I1,1X))")(1, 2, 3, 4, 5, 6, 7, 8, 9, 10), " 1 23 4 5\n6 7 8\n9 *");
  EXPECT_EQ(Format("(I2)")(1, 2, 3), " 1\n 2\n 3");
  // A format without outer parentheses is accepted; the second item fills one ES16.9 and output
  // stops at the next one.
  EXPECT_EQ(Format("F14.5,4(2X,ES16.9)")(1.0, 2.0), "       1.00000   2.000000000E+00");
  std::string out;
  // write ends the last record with a newline, unlike operator(), which returns the records
  // without one.
  Format("(I2)").write(out, {1, 2});
  EXPECT_EQ(out, " 1\n 2\n");
  // "$" leaves the record open for the next write, also across reversion.
  out.clear();
  Format("(2x, i4, i4, i15, x, \"|\", $)").write(out, {1, 2, 3});
  Format("(i9,$)").write(out, {4});
  Format("(f9.2,$)").write(out, {5.0, 6.0});
  out += '\n';
  Format("(i3,$)").write(out, {7, 8});
  Format("(a)").write(out, {"x"});
  EXPECT_EQ(out, "     1   2              3 |        4     5.00     6.00\n  7  8x\n");
  std::ostringstream os;
  // Writing to a stream also ends the record with a newline.
  Format("(A)").write(os, {"x"});
  EXPECT_EQ(os.str(), "x\n");
}

TEST(Format, RejectsBadFormatsAndMismatchedItems) {
  // Each text breaks one rule: a missing d, an unclosed parenthesis, an unknown descriptor, an
  // unterminated literal, a zero E width, a missing comma, a negative or zero repeat count, more
  // minimum digits than width, or a width, exponent digit count or scale factor out of range.
  for (const char* bad :
       {"(F10)", "(I3", "(Q5)", "('abc)", "(E0.3)", "(I3 I4)", "(-2I3)", "(0(I3))", "(0I3)",
        "(I2.3)", "(E12.4E101)", "(200PF8.2)", "(F1001.2)", "(A100001)"}) {
    EXPECT_THROW(Format{bad}, std::invalid_argument) << bad;
  }
  // An item must match its descriptor: no integer for F, no double for I, and no item at all when
  // the format has no data descriptor.
  EXPECT_THROW(Format("(F10.3)")(1), std::invalid_argument);
  EXPECT_THROW(Format("(I10)")(1.0), std::invalid_argument);
  EXPECT_THROW(Format("('x')")(1), std::invalid_argument);
  // Reversion to a group without data descriptors would never end.
  EXPECT_EQ(Format("(I3,2('x'))")(1), "  1xx");
  EXPECT_THROW(Format("(I3,2('x'))")(1, 2), std::invalid_argument);
}

TEST(ListDirected, RecordLayout) {
  // Texts are written next to their neighbours without a separator ("a", "b" gives "ab"), while
  // numbers take fixed fields, and a value like 1e-5 shows 17 significant digits with a
  // three-digit exponent.
  EXPECT_EQ(list_write("nt = ", 5, 1.0, 1e-5, true),
            " nt =            5   1.0000000000000000        1.0000000000000001E-005 T");
  EXPECT_EQ(list_write("a", "b", 3, "c"), " ab           3 c");
  // A 64-bit integer gets a wider field than an int.
  EXPECT_EQ(list_write(std::int64_t{5}), "                    5");
  EXPECT_EQ(list_write(-0.0), "  -0.0000000000000000     ");
  EXPECT_EQ(list_write(-kInf), "                 -Infinity");
  // Both 1e16 and 1e15 still take F layout, the larger one ending in a bare point.
  EXPECT_EQ(list_write(1e16, 1e15), "   10000000000000000.        1000000000000000.0     ");
  // No items give an empty string, with no record at all.
  EXPECT_EQ(list_directed({}), "");
}

// ---------------------------------------------------------------------------
// Differential tests against gfortran.

// Deterministic values that stress rounding, carries, exponent widths and
// special values, followed by pseudo-random ones.
std::vector<double> test_values(std::size_t random_count, unsigned seed) {
  // Signed zeros, the smallest subnormal, the smallest normal, a subnormal, the largest finite
  // value, NaN and the infinities, ties that are exact in binary (2.5, 0.125), values just below a
  // rounding carry (9.99995, 99999.5), and large integers near the limit of exact doubles.
  std::vector<double> v = {0.0,
                           -0.0,
                           5e-324,
                           -5e-324,
                           2.2250738585072014e-308,
                           1e-310,
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max(),
                           kNaN,
                           kInf,
                           -kInf,
                           1.0,
                           -1.0,
                           0.5,
                           0.05,
                           0.125,
                           0.375,
                           2.5,
                           -2.5,
                           0.0625,
                           9.9999,
                           9.99995,
                           99999.5,
                           0.099999999999999995,
                           0.99999999999999995,
                           1e16,
                           1e17,
                           9999999999999999.0,
                           123456789012345678.0};
  // strtod of the decimal text gives the correctly rounded power of ten. Each multiplier times
  // that power, together with the neighbour toward zero (negated) and the neighbour above, lands
  // on or next to a place where rounding carries into a new digit. Products that overflow are
  // skipped.
  for (int k = -325; k <= 309; ++k) {
    char text[32];
    std::snprintf(text, sizeof text, "1e%d", k);
    const double p = std::strtod(text, nullptr);
    for (double m : {1.0, 9.5, 9.9999999995, 5.0, 0.999999995}) {
      const double x = p * m;
      if (!std::isfinite(x)) continue;
      v.push_back(x);
      v.push_back(-std::nextafter(x, 0.0));
      v.push_back(std::nextafter(x, kInf));
    }
  }
  std::mt19937_64 rng(seed);
  for (std::size_t i = 0; i < random_count; ++i) {
    // The top 53 bits scaled by 2^-53 give a uniform double in [0, 1).
    const double u = std::ldexp(static_cast<double>(rng() >> 11), -53);
    switch (i % 5) {
      case 0: {  // any finite bit pattern
        std::uint64_t b = rng();
        double x;
        std::memcpy(&x, &b, sizeof x);
        // NaN and infinity patterns are replaced by u, so only finite values enter.
        if (!std::isfinite(x)) x = u;
        v.push_back(x);
        break;
      }
      case 1:  // ordinary magnitudes
        v.push_back((u - 0.5) * std::pow(10.0, static_cast<int>(rng() % 31) - 15));
        break;
      case 2:  // exact halfway values: odd multiples of a power of two
        // An odd numerator up to 4000001 divided by 2^0 to 2^11 is exact in binary and ends in a
        // decimal 5, so it lands on a tie.
        v.push_back(static_cast<double>((rng() % 2000001) * 2 + 1) /
                    std::ldexp(1.0, static_cast<int>(rng() % 12)));
        break;
      case 3:  // short decimals, often ties after rounding
        // Integers in [-1000000, 999999] divided by 10^0 to 10^7.
        v.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % 2000000) - 1000000) /
                    std::pow(10.0, static_cast<int>(rng() % 8)));
        break;
      default:  // near powers of ten
        // One step above or below a power of ten from 1e-20 to 1e19.
        v.push_back(std::nextafter(std::pow(10.0, static_cast<int>(rng() % 40) - 20),
                                   (rng() & 1) ? kInf : 0.0));
        break;
    }
  }
  return v;
}

std::vector<std::int64_t> test_ints(std::size_t random_count, unsigned seed) {
  std::vector<std::int64_t> v = {
      0,    1,     -1,    7,        -7,       99,       -99,      100,        -100,
      9999, 99999, -9999, 12345678, -1234567, 99999999, -9999999, 2147483647, -2147483647 - 1};
  std::mt19937_64 rng(seed);
  for (std::size_t i = 0; i < random_count; ++i) {
    // Draws 1 to 10 digits and caps the result at the largest 32-bit int, since the rows narrow
    // each value to int.
    const int digits = static_cast<int>(rng() % 10) + 1;
    std::int64_t x =
        static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(std::pow(10.0, digits)));
    if (x > 2147483647) x = 2147483647;
    v.push_back((rng() & 1) ? -x : x);
  }
  return v;
}

// Writes a Fortran string literal, doubling each quote: it's becomes 'it''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    q += c;
    if (c == '\'') q += '\'';
  }
  return q + "'";
}

// Builds the reference program's input and our own output side by side,
// one chunk of our output per row.
struct Script {
  // Text fed to the reference program on standard input.
  std::string input;
  std::vector<std::string> chunks;  // our records for each row
  std::vector<std::string> rows;    // the row, for messages

  void block(const std::string& fmt, const std::string& sig, std::size_t n) {
    // The block header is the format line, then the item kinds of each row and the number of rows
    // that follow.
    input += fmt + "\n" + sig + " " + std::to_string(n) + "\n";
  }
  void row(const std::string& fmt, const std::string& line, const std::vector<Item>& items,
           std::string what) {
    // The same items are formatted here; "*" selects list-directed output, and the added newline
    // makes each chunk end every record with one, as write already does.
    input += line + "\n";
    std::string out;
    if (fmt == "*") {
      out = list_directed(items) + "\n";
    } else {
      Format(fmt).write(out, items);
    }
    chunks.push_back(out);
    rows.push_back(fmt + " <- " + what);
  }
  // All rows of reals, n per WRITE.
  void reals(const std::string& fmt, const std::vector<double>& v, std::size_t n) {
    // Integer division drops values that do not fill a whole row: 300 values in rows of 7 give 42
    // rows and leave 6 unused.
    const std::size_t rows_n = v.size() / n;
    block(fmt, "R", rows_n);
    for (std::size_t r = 0; r < rows_n; ++r) {
      std::string line = std::to_string(n), what;
      std::vector<Item> items;
      for (std::size_t k = 0; k < n; ++k) {
        const double x = v[r * n + k];
        // bits_of gives the form the reference program reads, so it sees the same double, and
        // hex_of gives the form shown in failure messages.
        line.append(" ").append(oracle::bits_of(x));
        what.append(" ").append(oracle::hex_of(x));
        items.emplace_back(x);
      }
      row(fmt, line, items, what);
    }
  }
  void ints(const std::string& fmt, const std::vector<std::int64_t>& v, std::size_t n) {
    const std::size_t rows_n = v.size() / n;
    block(fmt, "I", rows_n);
    for (std::size_t r = 0; r < rows_n; ++r) {
      std::string line = std::to_string(n), what;
      std::vector<Item> items;
      for (std::size_t k = 0; k < n; ++k) {
        // Values are narrowed to int; test_ints caps them to keep them in range.
        const int x = static_cast<int>(v[r * n + k]);
        line.append(" ").append(std::to_string(x));
        what.append(" ").append(std::to_string(x));
        items.emplace_back(x);
      }
      row(fmt, line, items, what);
    }
  }

  // The reference program runs once for the whole script. Each row then takes as many output lines
  // as its own chunk has records, so rows that write several records through "/" or reversion line
  // up. Missing lines show as "<missing>", and reporting stops after 10 failing rows. Extra output
  // is checked only when every row matched, since a count mismatch would already have shifted
  // later rows.
  void check(const std::string& exe) {
    std::string got;
    ASSERT_TRUE(oracle::run(exe, input, got));
    const std::vector<std::string> lines = test_support::split_lines(got);
    std::size_t at = 0;
    int failures = 0;
    for (std::size_t r = 0; r < chunks.size() && failures < 10; ++r) {
      const std::vector<std::string> ours = test_support::split_lines(chunks[r]);
      std::string theirs;
      for (std::size_t k = 0; k < ours.size(); ++k) {
        theirs += (at < lines.size() ? lines[at] : std::string("<missing>")) + "\n";
        ++at;
      }
      if (theirs != chunks[r]) {
        ADD_FAILURE() << rows[r] << "\n gfortran: [" << theirs << "]\n ours:     [" << chunks[r]
                      << "]";
        ++failures;
      }
    }
    if (failures == 0) {
      EXPECT_EQ(at, lines.size()) << "gfortran wrote more records";
    }
  }
};

class FormatOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty path means no reference program; skipping in SetUp also skips the test body.
    exe_ = oracle::program("format_oracle");
    if (exe_.empty()) GTEST_SKIP() << "gfortran (QUASK_GFORTRAN) not available";
  }
  std::string exe_;
};

TEST_F(FormatOracle, SingleRealDescriptors) {
  const std::vector<double> v = test_values(3000, 1);
  Script s;
  for (const char* f :
       {"(E20.10E3)", "(G20.10)",   "(F0.3)",    "(ES16.9)",  "(E25.15)",   "(f17.8)",
        "(F5.2)",     "(F3.1)",     "(F8.0)",    "(E9.3)",    "(E8.3)",     "(G12.4)",
        "(G9.4)",     "(G14.4E3)",  "(1PE12.4)", "(2PE12.4)", "(-2PE12.4)", "(3PF12.2)",
        "(-1PF12.6)", "(-8PF12.6)", "(-3PF8.2)", "(1PG12.4)", "(D12.3)",    "(E12.4E1)",
        "(ES12.4E3)", "(F30.20)",   "(ES30.22)"}) {
    // One value per row, so each value is its own WRITE of one record.
    s.reals(f, v, 1);
  }
  // EN: gfortran writes subnormal values with digits that are not the
  // correctly rounded ones; we keep the exact digits and leave them out.
  std::vector<double> normal;
  for (double x : v) {
    // The negated test keeps zeros, normal values, NaN and the infinities; only nonzero magnitudes
    // below the smallest normal are dropped.
    if (!(std::fabs(x) > 0.0 && std::fabs(x) < std::numeric_limits<double>::min())) {
      normal.push_back(x);
    }
  }
  s.reals("(EN12.3)", normal, 1);
  s.reals("(EN16.6)", normal, 1);
  s.check(exe_);
}

// Values next to the rounding boundaries of a field with `digits`
// significant digits: the doubles nearest to the decimal halfway points
// d.ddd5 x 10^k and their neighbours, over a wide range of exponents.
std::vector<double> near_halfway(int digits, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::vector<double> v;
  // 41 exponents times 12 draws times 3 neighbours give 1476 values. Draw 0 is 9.99…95, where
  // rounding carries into the next exponent, and odd draws are negated.
  for (int k = -60; k <= 60; k += 3) {
    for (int r = 0; r < 12; ++r) {
      std::string text = std::to_string(rng() % 9 + 1) + ".";
      for (int i = 1; i < digits; ++i) text += static_cast<char>('0' + rng() % 10);
      if (r == 0) text = "9." + std::string(static_cast<std::size_t>(digits - 1), '9');
      text += "5e" + std::to_string(k);
      const double x = std::strtod(text.c_str(), nullptr);
      for (double y : {x, std::nextafter(x, 0.0), std::nextafter(x, kInf)}) {
        v.push_back(r % 2 ? -y : y);
      }
    }
  }
  return v;
}

TEST_F(FormatOracle, ValuesNextToRoundingBoundaries) {
  Script s;
  // Each digit count matches the significant digits the field shows: ES15.6 shows 7, E12.4 4,
  // ES20.11 12, ES22.12 13, G14.6 6, and 1PE14.6 7.
  s.reals("(ES15.6)", near_halfway(7, 11), 1);
  s.reals("(E12.4)", near_halfway(4, 12), 1);
  s.reals("(ES20.11)", near_halfway(12, 13), 1);
  s.reals("(ES22.12)", near_halfway(13, 14), 1);
  s.reals("(G14.6)", near_halfway(6, 15), 1);
  s.reals("(1PE14.6)", near_halfway(7, 16), 1);
  s.check(exe_);
}

TEST_F(FormatOracle, ProgramLayouts) {
  const std::vector<double> v = test_values(2000, 2);
  const std::vector<std::int64_t> iv = test_ints(2000, 3);
  Script s;
  // Five items per row match the format's five data descriptors exactly.
  s.reals("(F14.5,4(2X,ES16.9))", v, 5);
  // Reversion with every count of items.
  std::vector<double> few(v.begin(), v.begin() + 300);
  // The format has three data descriptors, so counts of 1 to 9 stop mid-record at ':' or revert to
  // 2(1X,F5.1) any number of times.
  for (std::size_t n = 1; n <= 9; ++n) s.reals("(F6.2,2(1X,F5.1),:,'|')", few, n);
  // Four integer descriptors, mixed with T, TL and TR positioning that overwrite earlier columns.
  for (std::size_t n = 1; n <= 9; ++n) s.ints("(3(I3),T2,'#',TL1,'$',TR2,I2)", iv, n);
  for (const char* f : {"(I5.3)", "(I0)", "(I3)", "(I8)", "(I0.4)"}) s.ints(f, iv, 1);

  // The texts cover empty and one-character text, one longer than A30 so that it is cut, and a
  // quote that quoted must double.
  const char* texts[] = {"temp", "", "K", "a_key_name_longer_than_thirty_columns", "it's"};
  {
    const std::string fmt = "(2x,a30,x,\"=\",x,E25.15,x,\"au\",x,\"=\",f17.8,x,a)";
    const std::size_t n = v.size() / 2;
    // One row per pair of reals; the texts cycle with offset 2, so name and unit usually differ.
    // Each text is sent as its length followed by its quoted form.
    s.block(fmt, "ARRA", n);
    for (std::size_t r = 0; r < n; ++r) {
      const std::string a = texts[r % 5], b = texts[(r + 2) % 5];
      const double x = v[2 * r], y = v[2 * r + 1];
      s.row(fmt,
            std::to_string(a.size()) + " " + quoted(a) + " " + oracle::bits_of(x) + " " +
                oracle::bits_of(y) + " " + std::to_string(b.size()) + " " + quoted(b),
            {a, x, y, b}, oracle::hex_of(x) + " " + oracle::hex_of(y));
    }
  }
  {
    const std::string fmt = "(i8,6es15.6)";
    const std::size_t n = v.size() / 6;
    s.block(fmt, "IR", n);
    for (std::size_t r = 0; r < n; ++r) {
      // The integers are reused cyclically, so every row gets one regardless of how many there
      // are.
      std::string line = std::to_string(static_cast<int>(iv[r % iv.size()])) + " 6", what;
      std::vector<Item> items{static_cast<int>(iv[r % iv.size()])};
      for (int k = 0; k < 6; ++k) {
        line += " " + oracle::bits_of(v[6 * r + k]);
        what += " " + oracle::hex_of(v[6 * r + k]);
        items.emplace_back(v[6 * r + k]);
      }
      s.row(fmt, line, items, what);
    }
  }
  {
    const std::string fmt = "(a12,3f8.4)";
    const std::size_t n = v.size() / 3;
    s.block(fmt, "AR", n);
    for (std::size_t r = 0; r < n; ++r) {
      const std::string a = texts[r % 5];
      std::string line = std::to_string(a.size()) + " " + quoted(a) + " 3", what;
      std::vector<Item> items{a};
      for (int k = 0; k < 3; ++k) {
        line += " " + oracle::bits_of(v[3 * r + k]);
        what += " " + oracle::hex_of(v[3 * r + k]);
        items.emplace_back(v[3 * r + k]);
      }
      s.row(fmt, line, items, what);
    }
  }
  {
    const std::string fmt = "(5e17.8,i10)";
    // Each row has five reals for the five E fields and then one integer for I10.
    const std::size_t n = v.size() / 5;
    s.block(fmt, "RI", n);
    for (std::size_t r = 0; r < n; ++r) {
      std::string line = "5", what;
      std::vector<Item> items;
      for (int k = 0; k < 5; ++k) {
        line += " " + oracle::bits_of(v[5 * r + k]);
        what += " " + oracle::hex_of(v[5 * r + k]);
        items.emplace_back(v[5 * r + k]);
      }
      const int i = static_cast<int>(iv[r % iv.size()]);
      line += " " + std::to_string(i);
      items.emplace_back(i);
      s.row(fmt, line, items, what);
    }
  }
  s.check(exe_);
}

// Random formats of real descriptors and positioning, with every count of
// items: records, skips, scale factors, reversion and termination. T and TL
// are left out: in some chains of them (consecutive TL past the record
// start, T in a repeated group after a reversion) gfortran's positions are
// not the standard's, which we keep; plain uses agree and are covered by the
// hand-written cases.
std::string random_format(std::mt19937_64& rng, int depth) {
  // rn(n) draws from 0 to n-1.
  const auto rn = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int count = rn(4) + 1;
  std::string f;
  for (int i = 0; i < count; ++i) {
    if (i > 0) f += ",";
    // The last choice, a nested group, can only be drawn below depth 2, so groups nest at most two
    // levels deep.
    switch (rn(depth < 2 ? 12 : 11)) {
      case 0:
        f += "F" + std::to_string(rn(14) + 1) + "." + std::to_string(rn(6));
        break;
      case 1:
        // E, G and D fields are often narrower than their digits need, giving asterisks, or
        // formats that the caller rejects and replaces.
        f += "E" + std::to_string(rn(16) + 1) + "." + std::to_string(rn(6) + 3);
        break;
      case 2:
        f += "ES" + std::to_string(rn(16) + 1) + "." + std::to_string(rn(6) + 1);
        break;
      case 3:
        f += "G" + std::to_string(rn(16) + 1) + "." + std::to_string(rn(6) + 3);
        break;
      case 4:
        f += "D" + std::to_string(rn(16) + 1) + "." + std::to_string(rn(6) + 3);
        break;
      case 5:
        f += std::to_string(rn(4) + 1) + "X";
        break;
      case 6:
        f += "TR" + std::to_string(rn(20) + 1);
        break;
      case 7:
        // Scale factors from -1 to 2.
        f += std::to_string(rn(4) - 1) + "P";
        break;
      case 8:
        f += rn(2) ? "/" : ":";
        break;
      case 9:
        // The second literal is a double-quoted string holding one doubled quote, so it writes a
        // single '"'.
        f += rn(2) ? "'ab'" : "\"\"\"\"";
        break;
      case 10:
        f += std::to_string(rn(3) + 1) + "F8.3";
        break;
      default:
        f += std::to_string(rn(3) + 1) + "(" + random_format(rng, depth + 1) + ")";
        break;
    }
  }
  return f;
}

std::string random_int_format(std::mt19937_64& rng, int depth) {
  const auto rn = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int count = rn(4) + 1;
  std::string f;
  for (int i = 0; i < count; ++i) {
    if (i > 0) f += ",";
    switch (rn(depth < 2 ? 8 : 7)) {
      case 0:
        f += "I" + std::to_string(rn(12) + 1);
        break;
      case 1:
        // Minimum digits of 0 to 13 can exceed the width, which Format rejects, as with (I2.3).
        f += "I" + std::to_string(rn(12) + 1) + "." + std::to_string(rn(14));
        break;
      case 2:
        f += rn(2) ? "I0" : "I0." + std::to_string(rn(6));
        break;
      case 3:
        f += std::to_string(rn(3) + 1) + "X";
        break;
      case 4:
        f += rn(2) ? "/" : ":";
        break;
      case 5:
        f += "'x'";
        break;
      case 6:
        f += std::to_string(rn(3) + 1) + "I4";
        break;
      default:
        f += std::to_string(rn(3) + 1) + "(" + random_int_format(rng, depth + 1) + ")";
        break;
    }
  }
  return f;
}

TEST_F(FormatOracle, RandomFormatsOfIntegers) {
  std::mt19937_64 rng(8);
  const std::vector<std::int64_t> iv = test_ints(500, 9);
  Script s;
  // cases counts only accepted formats, so a rejected format is redrawn with fresh random choices
  // until 1000 are accepted.
  for (int cases = 0; cases < 1000;) {
    const std::string fmt = "(" + random_int_format(rng, 0) + ")";
    const std::size_t n = rng() % 6 + 1;
    std::vector<std::int64_t> values;
    std::vector<Item> items;
    for (std::size_t k = 0; k < n; ++k) {
      values.push_back(iv[rng() % iv.size()]);
      items.emplace_back(static_cast<int>(values.back()));
    }
    try {
      // Formatting once shows whether the format is accepted before it goes into the script.
      Format(fmt).format(items);
    } catch (const std::invalid_argument&) {
      continue;
    }
    ++cases;
    s.ints(fmt, values, n);
  }
  s.check(exe_);
}

TEST_F(FormatOracle, RandomFormatsOfReals) {
  std::mt19937_64 rng(6);
  const std::vector<double> v = test_values(200, 7);
  Script s;
  int cases = 0;
  while (cases < 1500) {
    const std::string fmt = "(" + random_format(rng, 0) + ")";
    const std::size_t n = rng() % 7 + 1;
    std::vector<double> values;
    std::vector<Item> items;
    for (std::size_t k = 0; k < n; ++k) {
      values.push_back(v[rng() % v.size()]);
      items.emplace_back(values.back());
    }
    try {
      Format(fmt).format(items);
    } catch (const std::invalid_argument&) {
      continue;  // no data descriptor to revert to, as gfortran also refuses
    }
    ++cases;
    s.reals(fmt, values, n);
  }
  s.check(exe_);
}

TEST_F(FormatOracle, ListDirectedOutput) {
  const std::vector<double> v = test_values(3000, 4);
  const std::vector<std::int64_t> iv = test_ints(500, 5);
  Script s;
  s.reals("*", v, 1);
  // The first 600 values again, three items to a row.
  s.reals("*", std::vector<double>(v.begin(), v.begin() + 600), 3);
  s.ints("*", iv, 1);
  s.ints("*", iv, 4);
  const std::int64_t wide[] = {0,
                               5,
                               -5,
                               std::numeric_limits<std::int64_t>::max(),
                               std::numeric_limits<std::int64_t>::min(),
                               12345678901234};
  // 64-bit values, both extremes included, each in a row of its own.
  s.block("*", "I8", std::size(wide));
  for (std::int64_t w : wide) s.row("*", std::to_string(w), {w}, std::to_string(w));
  const char* texts[] = {"nt = ", "", "x", "a b"};
  const std::size_t n = 400;
  // Each row mixes a text, an integer, two reals and a logical, which is true in every third row.
  s.block("*", "AIRRL", n);
  for (std::size_t r = 0; r < n; ++r) {
    const std::string a = texts[r % 4];
    const int i = static_cast<int>(iv[r % iv.size()]);
    const double x = v[2 * r], y = v[2 * r + 1];
    const bool l = (r % 3) == 0;
    s.row("*",
          std::to_string(a.size()) + " " + quoted(a) + " " + std::to_string(i) + " " +
              oracle::bits_of(x) + " " + oracle::bits_of(y) + (l ? " T" : " F"),
          {a, i, x, y, l}, oracle::hex_of(x) + " " + oracle::hex_of(y));
  }
  s.check(exe_);
}

}  // namespace
}  // namespace quask::fortran
