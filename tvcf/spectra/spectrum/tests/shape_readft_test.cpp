// Reading F(t) files back onto the time grid.
#include <sstream>
#include <gtest/gtest.h>

#include <cmath>

#include "quask/errors.hpp"
#include "quask/tvcf/spectrum/spectrum_ft.hpp"
#include "quask/fatal_message.hpp"
#include "quask/shape_files.hpp"

using namespace quask::tvcf;
using cplx = std::complex<double>;

namespace {

// Value k of row itau is (0.5 + itau + 10k, -0.25·itau + k), so every row and column differs. The
// reader puts value 2k into abs order k and value 2k + 1 into emi order k.
std::vector<cplx> sample_row(int itau) {
  std::vector<cplx> v;
  for (int k = 0; k < 6; ++k) v.emplace_back(0.5 + itau + 10 * k, -0.25 * itau + k);
  return v;
}

using quask::test_support::fatal_message;

}  // namespace

// Without herz each row holds two complex values (order 0). With herz it holds six, for orders 0
// to 2, matching nh = 2.
TEST(ReadFt, BothLayoutsIntoTheirOrders) {
  shape_test::TempDir dir;
  const int nt = 4;
  const double dt = 3.0;
  const broaden_settings none;
  for (bool herz : {false, true}) {
    const std::string name = dir.file(herz ? "ft12.dat" : "ft4.dat");
    shape_test::write_ft_file(name, nt, dt, herz, sample_row);
    correlation_array abs, emi;
    const int nh = herz ? 2 : 0;
    readft(herz, nh, name, nt, dt, abs, emi, none);
    ASSERT_EQ(abs.nt(), nt);
    ASSERT_EQ(abs.nh(), nh);
    for (int itau = -nt; itau <= nt; ++itau) {
      const auto row = sample_row(itau);
      for (int k = 0; k <= nh; ++k) {
        EXPECT_EQ(abs(itau, k), row[static_cast<std::size_t>(2 * k)]);
        EXPECT_EQ(emi(itau, k), row[static_cast<std::size_t>(2 * k + 1)]);
      }
    }
  }
  // A 12-value file read without herz gives the Franck-Condon columns.
  correlation_array abs, emi;
  // Reading the six-value file without herz keeps only the first two values of each row.
  readft(false, 0, dir.file("ft12.dat"), nt, dt, abs, emi, none);
  EXPECT_EQ(abs(2, 0), sample_row(2)[0]);
  EXPECT_EQ(emi(-1, 0), sample_row(-1)[1]);
}

// Exponents of three digits are written with no E, as in 2.000000000-120, and readft must still
// parse them. The row itau = 0 holds 1e-120·2 = 2e-120.
TEST(ReadFt, ThreeDigitExponentsWithoutTheLetter) {
  shape_test::TempDir dir;
  const std::string name = dir.file("ft.dat");
  shape_test::write_ft_file(name, 1, 1.0, false, [](int itau) {
    return std::vector<cplx>{cplx(1e-120 * (itau + 2), -3e150), cplx(0.0, 1.0)};
  });
  EXPECT_NE(shape_test::read_text(name).find("2.000000000-120"), std::string::npos);
  correlation_array abs, emi;
  readft(false, 0, name, 1, 1.0, abs, emi, broaden_settings{});
  EXPECT_NEAR(abs(0, 0).real(), 2e-120, 1e-128);
  EXPECT_NEAR(abs(0, 0).imag(), -3e150, 1e141);
}

TEST(ReadFt, RefusesMissingShortMalformedAndForeignFiles) {
  shape_test::TempDir dir;
  const int nt = 5;
  const double dt = 2.0;
  correlation_array abs, emi;
  const broaden_settings none;

  // Each failure is checked by a phrase in the Fatal message, starting with a missing file.
  EXPECT_NE(fatal_message([&] { readft(false, 0, dir.file("none.dat"), nt, dt, abs, emi, none); }).find("Can not open"),
            std::string::npos);

  // herz with a 4-value file: each row takes three lines and the file runs out.
  shape_test::write_ft_file(dir.file("ft4.dat"), nt, dt, false, sample_row);
  EXPECT_NE(fatal_message([&] { readft(true, 2, dir.file("ft4.dat"), nt, dt, abs, emi, none); }).find("ends at row"),
            std::string::npos);

  // Fewer rows than the grid: the last line is missing.
  {
    const auto whole = shape_test::read_text(dir.file("ft4.dat"));
    // rfind('\n', size - 2) finds the newline before the last line. The substring therefore drops
    // that line and leaves 2nt rows where 2nt + 1 are needed.
    shape_test::write_text(dir.file("short.dat"), whole.substr(0, whole.rfind('\n', whole.size() - 2) + 1));
  }
  EXPECT_NE(fatal_message([&] { readft(false, 0, dir.file("short.dat"), nt, dt, abs, emi, none); }).find("ends at row"),
            std::string::npos);

  // A value that is not a number.
  auto text = shape_test::read_text(dir.file("ft4.dat"));
  const auto pos = text.find("E+00", text.find('\n', text.find('\n') + 1));
  text.replace(pos, 4, "E+x0");
  shape_test::write_text(dir.file("bad.dat"), text);
  EXPECT_NE(fatal_message([&] { readft(false, 0, dir.file("bad.dat"), nt, dt, abs, emi, none); }).find("Error reading"),
            std::string::npos);

  // A NaN or infinity (which would spread over the whole spectrum), and a
  // device in place of the file.
  for (const char* word : {"NaN", "-Infinity", "1.0E+999"}) {
    auto text2 = shape_test::read_text(dir.file("ft4.dat"));
    const auto third = text2.find('\n', text2.find('\n', text2.find('\n') + 1) + 1) + 1;
    const auto end = text2.find('\n', third);
    std::istringstream row(text2.substr(third, end - third));
    std::string time, first, rest;
    row >> time >> first;
    std::getline(row, rest);
    text2.replace(third, end - third, time + "  " + word + rest);
    shape_test::write_text(dir.file("nan.dat"), text2);
    EXPECT_EQ(fatal_message([&] { readft(false, 0, dir.file("nan.dat"), nt, dt, abs, emi, none); }),
              " Error: line 4 of the F(t) file " + dir.file("nan.dat") + " holds a number that is not finite")
        << word;
  }
  // /dev/zero opens but is refused as not a regular file.
  EXPECT_NE(fatal_message([&] { readft(false, 0, "/dev/zero", nt, dt, abs, emi, none); }).find("is not a regular file"),
            std::string::npos);

  // Written on another grid: other dt (same row count), or other tmin/tmax
  // read with a smaller nt (the middle row is not time 0).
  shape_test::write_ft_file(dir.file("other_dt.dat"), nt, 2.5, false, sample_row);
  // The file has the same 11 rows but a dt of 2.5, so its times do not match this grid.
  EXPECT_NE(fatal_message([&] { readft(false, 0, dir.file("other_dt.dat"), nt, dt, abs, emi, none); })
                .find("does not belong to this time grid"),
            std::string::npos);
  // The file holds rows -7..7. Read with nt = 5, the 11 rows taken are -7..3, and the middle one
  // is itau = -2 (t = -4), not 0.
  shape_test::write_ft_file(dir.file("longer.dat"), nt + 2, dt, false, sample_row);
  EXPECT_NE(fatal_message([&] { readft(false, 0, dir.file("longer.dat"), nt, dt, abs, emi, none); })
                .find("does not belong to this time grid"),
            std::string::npos);
}

// Lorentzian damping with degauss = 0.5 multiplies the unit values by exp(-0.5 |t|): t = 2 gives
// exp(-1) and t = -3 gives exp(-1.5). readft also writes gfile.
TEST(ReadFt, TimeDampingIsAppliedAfterReading) {
  shape_test::TempDir dir;
  const int nt = 3;
  const double dt = 1.0;
  shape_test::write_ft_file(dir.file("ft.dat"), nt, dt, false, [](int) { return std::vector<cplx>{1.0, 1.0}; });
  broaden_settings s;
  s.isgauss = true;
  s.broadenfunc = "time";
  s.broadentype = "lorentzian";
  s.degauss = 0.5;
  s.gfile = dir.file("g.dat");
  correlation_array abs, emi;
  readft(false, 0, dir.file("ft.dat"), nt, dt, abs, emi, s);
  EXPECT_DOUBLE_EQ(abs(2, 0).real(), std::exp(-1.0));
  EXPECT_DOUBLE_EQ(emi(-3, 0).real(), std::exp(-1.5));
  EXPECT_TRUE(shape_test::exists(s.gfile));
}
