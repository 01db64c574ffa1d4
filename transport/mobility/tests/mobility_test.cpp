/*
 * Tests the mobility estimate and the slope-to-mobility conversions directly, then runs each
 * analyser executable in a temporary folder and checks its printed line, its result files and its
 * refusals. write_tracks and write_linear_tracks build the track/trackNNNN.dat inputs, so each
 * walk's expected slope is known exactly. The Case tables pair an executable with a spoiling step,
 * applied after a valid folder is set up, and the message it must produce. f20 and g20 give the
 * Fortran edit fields that the analysers' lines are compared against character by character.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "analysers.hpp"
#include "estimate.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/test_support.hpp"
#include "walk_fixture.hpp"

namespace mb = quask::mobility;
namespace qt = quask::transport;
using quask::test_support::read_lines;
using quask::test_support::run_in;
using quask::test_support::TempDir;

namespace {

// Writes track/trackNNNN.dat for walks 1 .. n: M records each, record j at
// time 0.1 * j with position pos(walk, j).
// The r^2 column is x^2 + y^2 + z^2 unless `r2` gives it.
void write_tracks(const TempDir& dir, int n, int M,
                  const std::function<std::array<double, 3>(int, int)>& pos,
                  const std::function<double(int)>& r2 = {}) {
  // The track folder must exist before the per-walk files are written into it.
  std::filesystem::create_directories(dir.file("track"));
  for (int w = 1; w <= n; ++w) {
    std::string text;
    char buf[256];
    for (int j = 1; j <= M; ++j) {
      const auto x = pos(w, j);
      // Columns: time, x, y, z, the r^2 value and the record number; %.17g keeps every double
      // exact through the text.
      std::snprintf(buf, sizeof buf, "%.17g %.17g %.17g %.17g %.17g %d\n", 0.1 * j, x[0], x[1],
                    x[2], r2 ? r2(j) : x[0] * x[0] + x[1] * x[1] + x[2] * x[2], j);
      text += buf;
    }
    // The walk number is padded to four digits, e.g. walk 2 goes to track/track0002.dat.
    std::snprintf(buf, sizeof buf, "track/track%04d.dat", w);
    dir.write(buf, text);
  }
}

// Tracks along x whose squared displacement is c * t exactly in every walk.
void write_linear_tracks(const TempDir& dir, double c, int n = 3) {
  // Ten records per walk. For c = 2 and j = 1: t = 0.1, x = sqrt(0.2) and r2 = 0.2, so both the
  // squared x and the r^2 column grow with slope c.
  write_tracks(
      dir, n, 10,
      [c](int, int j) {
        return std::array<double, 3>{std::sqrt(c * 0.1 * j), 0, 0};
      },
      [c](int j) { return c * (0.1 * j); });
}

// Fixed-point field of width 20 with 10 decimals, as ct-axismob writes it.
std::string f20(double v) { return quask::fortran::edit_f(v, 20, 10); }
std::string g20(double v) { return quask::fortran::Format("(g20.10)")(v); }

}  // namespace

TEST(Estimate, OneWalkHasNoSpreadAndTheSlopeGoesThroughTheOrigin) {
  // With a single walk every resample draws that walk, so the mean is the walk itself and the
  // spread is 0.
  mb::Curves c{4, 1, {1, 2, 3, 4}, {2, 4, 6, 9}};
  qt::FixedSeedSource seeds(5);
  qt::ClockRandom rng(seeds);
  const auto e = mb::estimate_mobility(
      c, [](double s) { return s; }, rng);
  // Identity conversion, so the mobility is the slope itself: sum a*t = 64 over sum t^2 = 30.
  EXPECT_DOUBLE_EQ(e.mobility, (2 + 8 + 18 + 36) / 30.0);
  EXPECT_EQ(e.error, 0.0);
  EXPECT_EQ(e.mean, (std::vector<double>{2, 4, 6, 9}));
  // All times zero leave the slope undefined and must raise Fatal.
  mb::Curves zero{2, 1, {0, 0}, {1, 2}};
  EXPECT_THROW(mb::estimate_mobility(
                   zero, [](double s) { return s; }, rng),
               quask::Fatal);
}

TEST(Estimate, ConversionsFollowTheEinsteinRelation) {
  // mu = slope * 1e-7 / (2 n kB T)
  const double slope = 1234.5, T = 250.0;
  // axis_mobility is the one-dimensional form, 2 x 1 x kB in the denominator.
  EXPECT_NEAR(mb::axis_mobility(slope, T), slope * 1e-7 / (2 * 8.62e-5 * T), 1e-15);
  for (int n : {1, 2, 3})
    EXPECT_NEAR(mb::msd_mobility(slope, T, n), slope * 1e-7 / (2 * n * 8.62e-5 * T), 1e-15);
  // msd_mobility scales as 1/dimen, so one dimension gives three times the three-dimensional
  // value.
  EXPECT_NEAR(mb::msd_mobility(slope, T, 1), 3 * mb::msd_mobility(slope, T, 3), 1e-15);
  EXPECT_NEAR(mb::msd_mobility(slope, T, 2), 1.5 * mb::msd_mobility(slope, T, 3), 1e-15);
}

// Each dimension runs in its own fresh folder.
TEST(MsdMob, LinearTracksGiveTheExactMobilityInEachDimension) {
  for (int dimen : {1, 2, 3}) {
    TempDir dir("ct-msdmob");
    dir.write("config.txt",
              "tsimu 1\nTSNAP 0.1\ntemperature 250\ndimen " + std::to_string(dimen) + "\n");
    dir.write("SIMU.dat", "5 3\n");
    write_linear_tracks(dir, 2.0);
    const auto res = run_in(dir.path(), {QUASK_CT_MSDMOB_EXE});
    ASSERT_EQ(res.status, 0) << res.out;
    const double mu = mb::msd_mobility(2.0, 250.0, dimen);
    EXPECT_NEAR(mu, 2.0 * 1e-7 / (2 * dimen * 8.62e-5 * 250), 1e-18);
    // All three walks are the same, so every resample equals the mean and the error field shows
    // exactly 0.
    const std::string line = "mob-av/error[cm**2/Vs]:" + g20(mu) + g20(0.0);
    EXPECT_EQ(res.out, line + "\n");
    EXPECT_EQ(dir.read("mob.dat"), line + "\n");
    const auto mean = read_lines(dir.file("aver-track.dat"));
    ASSERT_EQ(mean.size(), 10u);
    // First row: time 0.1 and the mean of three values of 0.2, added in the same order as
    // mean_curve, so the text matches bit for bit.
    EXPECT_EQ(mean[0], quask::fortran::list_write(0.1, ((0.2 + 0.2) + 0.2) / 3.0));
  }
}

TEST(MsdMob, DefaultsAndGeneralEditingOfTheResult) {
  // Without temp and dimen: 300 K, three dimensions. Slopes chosen for the
  // mobilities 1.5 (fixed point) and 0.05 (exponent form).
  struct Case {
    double mu;
    std::string field;
  };
  // Under g20.10, 1.5 is written in fixed point and 0.05 in exponent form.
  for (const Case& c : {Case{1.5, "     1.500000000    "}, Case{0.05, "    0.5000000000E-01"}}) {
    TempDir dir("ct-msdmob");
    dir.write("config.txt", "tsimu 1\ntsnap 0.1\n");
    dir.write("SIMU.dat", "1 1\n");
    // Inverts msd_mobility at the defaults, three dimensions and 300 K, so the run must report
    // c.mu.
    const double slope = c.mu / 1e-7 * (6 * 8.62e-5 * 300);
    write_linear_tracks(dir, slope, 1);
    const auto res = run_in(dir.path(), {QUASK_CT_MSDMOB_EXE});
    ASSERT_EQ(res.status, 0) << res.out;
    // 64 characters: the 23-character label, two 20-character fields and the newline; substr(23,
    // 20) is the mobility field.
    ASSERT_EQ(res.out.size(), 64u) << res.out;
    EXPECT_EQ(res.out.substr(23, 20), c.field);
  }
}

TEST(MsdMob, ScanTwinTakesTempInpAndLabelsItsFile) {
  TempDir dir("ct-msdmob-tscan");
  // The temp in config.txt is 100 and must be ignored; the scan twin takes 250 from temp.inp.
  dir.write("config.txt", "temp 100\ntsimu 1\ntsnap 0.1\n");
  dir.write("temp.inp", "250 K\n");
  dir.write("SIMU.dat", "1 2\n");
  write_linear_tracks(dir, 2.0, 2);
  const auto res = run_in(dir.path(), {QUASK_CT_MSDMOB_TSCAN_EXE});
  ASSERT_EQ(res.status, 0) << res.out;
  const double mu = mb::msd_mobility(2.0, 250.0, 3);
  EXPECT_EQ(res.out, "mob-av/error[cm**2/Vs]:" + g20(mu) + g20(0.0) + "\n");
  // Only the file carries the RW prefix; stdout keeps the plain label.
  EXPECT_EQ(dir.read("mob.dat"), "RWmob-av/error[cm**2/Vs]:" + g20(mu) + g20(0.0) + "\n");
}

TEST(AxisMob, MobilityAlongEachLatticeVector) {
  // Walks along x; a along -x with length 3, b at 60 degrees from a in the
  // x-y plane, c along z.
  TempDir dir("ct-axismob");
  dir.write("config.txt",
            "vector_a -3 0 0\nvector_b 1 1.7320508075688772 0\nvector_c 0 0 9\ntemp 300\n"
            "tsimu 1\ntsnap 0.1\n");
  dir.write("charge.inp", "h\n");
  dir.write("temp.inp", "100 K\n");  // not read by ct-axismob
  dir.write("SIMU.dat", "1 3\n");
  write_linear_tracks(dir, 2.0);
  const auto res = run_in(dir.path(), {QUASK_CT_AXISMOB_EXE});
  ASSERT_EQ(res.status, 0) << res.out;
  const auto lines = quask::test_support::split_lines(res.out);
  ASSERT_EQ(lines.size(), 4u) << res.out;
  // The one-letter word is padded with blanks to eight characters after the fixed prefix.
  EXPECT_EQ(lines[0], "chargetype    h       ");
  const double mu = mb::axis_mobility(2.0, 300.0);
  EXPECT_EQ(lines[1], "mob-a/error[cm^2/Vs]:" + f20(mu) + f20(0.0));
  // b lies at 60 degrees from the motion, cos^2 60 = 0.25; only the 21-character label and the
  // mobility field (41 characters) are compared.
  EXPECT_EQ(lines[2].substr(0, 41), "mob-b/error[cm^2/Vs]:" + f20(0.25 * mu));
  // c along z is across the motion, so both the mobility and its error are 0.
  EXPECT_EQ(lines[3], "mob-c/error[cm^2/Vs]:" + f20(0.0) + f20(0.0));
  EXPECT_EQ(dir.read("mob-b.dat"), lines[2] + "\n");
  EXPECT_EQ(read_lines(dir.file("aver-track-c.dat")).size(), 10u);
}

TEST(AxisMob, ScanTwinWritesNoChargeLineAndUsesTempInp) {
  TempDir dir("ct-axismob-tscan");
  dir.write("config.txt", "vector_a 3 0 0\nvector_b 0 3 0\nvector_c 0 0 3\ntsimu 1\ntsnap 0.1\n");
  dir.write("charge.inp", "e\n");
  dir.write("temp.inp", "300 K\n");
  dir.write("SIMU.dat", "1 1\n");
  write_linear_tracks(dir, 2.0, 1);
  const auto res = run_in(dir.path(), {QUASK_CT_AXISMOB_TSCAN_EXE});
  ASSERT_EQ(res.status, 0) << res.out;
  // With no charge line, the first line is mob-a; 61 is the 21-character label plus two
  // 20-character fields.
  EXPECT_EQ(res.out.substr(0, 61),
            "mob-a/error[cm^2/Vs]:" + f20(mb::axis_mobility(2.0, 300.0)) + f20(0.0));
}

TEST(Analysers, RefusalsGiveAMessageAndANonZeroStatus) {
  struct Case {
    const char* exe;
    std::string name;
    std::function<void(const TempDir&)> spoil;
    std::string message;
    bool on_stderr = false;
  };
  // Each case spoils one input of an otherwise valid folder and names the message that must
  // appear.
  const std::vector<Case> cases = {
      {QUASK_CT_MSDMOB_EXE, "no config",
       [](const TempDir& d) { std::remove(d.file("config.txt").c_str()); },
       "***** CONFIG.TXT NOT FOUND *****"},
      {QUASK_CT_MSDMOB_EXE, "no tsnap",
       [](const TempDir& d) { d.write("config.txt", "tsimu 1\n"); }, "key tsnap is not set"},
      {QUASK_CT_MSDMOB_EXE, "M below 1",
       [](const TempDir& d) { d.write("config.txt", "tsimu 0.04\ntsnap 0.1\n"); }, "no snapshots"},
      {QUASK_CT_MSDMOB_EXE, "dimen 4",
       [](const TempDir& d) { d.write("config.txt", "tsimu 1\ntsnap 0.1\ndimen 4\n"); },
       "dimen must be 1, 2 or 3"},
      {QUASK_CT_MSDMOB_EXE, "no SIMU.dat",
       [](const TempDir& d) { std::remove(d.file("SIMU.dat").c_str()); },
       "***** SIMU.DAT NOT FOUND *****"},
      {QUASK_CT_MSDMOB_EXE, "no walks", [](const TempDir& d) { d.write("SIMU.dat", "1 0\n"); },
       "gives 0 walks"},
      {QUASK_CT_MSDMOB_EXE, "missing track",
       [](const TempDir& d) { std::remove(d.file("track/track0002.dat").c_str()); },
       "track/track0002.dat cannot be opened"},
      {QUASK_CT_MSDMOB_EXE, "short track",
       [](const TempDir& d) { d.write("track/track0003.dat", "0.1 0 0 0 0 1\n"); },
       "track/track0003.dat ends early"},
      {QUASK_CT_MSDMOB_TSCAN_EXE, "no temp.inp",
       [](const TempDir& d) { std::remove(d.file("temp.inp").c_str()); },
       "***** TEMP.INP NOT FOUND *****"},
      {QUASK_CT_AXISMOB_EXE, "no charge",
       [](const TempDir& d) { std::remove(d.file("charge.inp").c_str()); },
       "***** CHARGE.INP NOT FOUND *****"},
      {QUASK_CT_AXISMOB_EXE, "capital E", [](const TempDir& d) { d.write("charge.inp", "E\n"); },
       "STOP ***** Warning: chargetype is not correctly set *****", true},
      {QUASK_CT_AXISMOB_EXE, "no temp",
       [](const TempDir& d) {
         d.write("config.txt",
                 "vector_a 1 0 0\nvector_b 0 1 0\nvector_c 0 0 1\ntsimu 1\ntsnap 0.1\n");
       },
       "key temp is not set"},
      {QUASK_CT_AXISMOB_EXE, "zero vector",
       [](const TempDir& d) {
         d.write("config.txt",
                 "vector_a 1 0 0\nvector_b 0 0 0\nvector_c 0 0 1\ntemp 300\ntsimu 1\ntsnap 0.1\n");
       },
       "vector_b of config.txt has no length"},
      {QUASK_CT_AXISMOB_EXE, "no vector_c",
       [](const TempDir& d) {
         d.write("config.txt", "vector_a 1 0 0\nvector_b 0 1 0\ntemp 300\ntsimu 1\ntsnap 0.1\n");
       },
       "key vector_c is not set"},
      {QUASK_CT_ANGLEMOB_EXE, "electron",
       [](const TempDir& d) { d.write("charge.inp", "electron\n"); },
       "STOP ***** Warning: chargetype is not correctly set *****", true},
      {QUASK_CT_ANGLEMOB_EXE, "no delta",
       [](const TempDir& d) { std::remove(d.file("delta.inp").c_str()); },
       "***** DELTA.INP NOT FOUND *****"},
      {QUASK_CT_ANGLEMOB_EXE, "zero step", [](const TempDir& d) { d.write("delta.inp", "0\n"); },
       "STOP ct-anglemob canceled!", true},
      {QUASK_CT_ANGLEMOB_EXE, "step 7.5", [](const TempDir& d) { d.write("delta.inp", "7.5\n"); },
       "cannot read delta.inp"},
  };
  // A fresh, valid folder for every case before the spoiling step runs.
  for (const Case& c : cases) {
    TempDir dir("ct-mob");
    dir.write("config.txt",
              "vector_a 1 0 0\nvector_b 0 1 0\nvector_c 0 0 1\ntemp 300\ntsimu 1\ntsnap 0.1\n");
    dir.write("charge.inp", "e\n");
    dir.write("temp.inp", "300 K\n");
    dir.write("delta.inp", "90\n");
    dir.write("SIMU.dat", "1 3\n");
    write_linear_tracks(dir, 2.0);
    // A stale mob.dat is planted to see which analysers remove it before reading their inputs.
    dir.write("mob.dat", "old\n");
    c.spoil(dir);
    // Messages flagged on_stderr are looked for in stderr, the others in stdout.
    const auto res = run_in(dir.path(), {c.exe}, true);
    EXPECT_NE(res.status, 0) << c.name;
    EXPECT_NE((c.on_stderr ? res.err : res.out).find(c.message), std::string::npos)
        << c.name << ": " << res.out << res.err;
    // The result of an earlier run goes before the inputs are read; another
    // analyser's result stays.
    const bool msd = std::string(c.exe).find("msdmob") != std::string::npos;
    // ct-msdmob removes its mob.dat even when it is refused; the other analysers leave that file
    // alone.
    EXPECT_EQ(dir.exists("mob.dat"), !msd) << c.name;
    if (!msd) {
      EXPECT_EQ(dir.read("mob.dat"), "old\n") << c.name;
    }
    EXPECT_FALSE(dir.exists("mob-a.dat")) << c.name;
    if (c.name == "missing track") {
      EXPECT_FALSE(dir.exists("track/track0002.dat"));  // never created
    }
  }
}

namespace {

// Runs ct-anglemob with the given step, expects silent stdout and the header line, and returns
// each data row split into words.
std::vector<std::vector<std::string>> angle_rows(const TempDir& dir, int step) {
  dir.write("delta.inp", std::to_string(step) + "\n");
  const auto res = run_in(dir.path(), {QUASK_CT_ANGLEMOB_EXE});
  EXPECT_EQ(res.status, 0) << res.out;
  EXPECT_EQ(res.out, "");
  const auto lines = read_lines(dir.file("mob-direction-all.dat"));
  EXPECT_EQ(lines.at(0), "fai thet xx yy zz mob error[cm^2/Vs]:");
  std::vector<std::vector<std::string>> rows;
  for (std::size_t k = 1; k < lines.size(); ++k)
    rows.push_back(quask::test_support::words(lines[k]));
  return rows;
}

}  // namespace

TEST(AngleMob, GridOfDirections) {
  TempDir dir("ct-anglemob");
  dir.write("config.txt", "temp 300\ntsimu 1\ntsnap 0.1\n");
  dir.write("charge.inp", "e\n");
  dir.write("SIMU.dat", "1 2\n");
  // Walks along z only.
  write_tracks(dir, 2, 10, [](int, int j) {
    return std::array<double, 3>{0, 0, std::sqrt(0.2 * j)};
  });

  // Step 90 gives five rows: the pole 0, the circle fai = 90 at thet 0, 90 and 180, and the pole
  // 180.
  auto rows = angle_rows(dir, 90);
  ASSERT_EQ(rows.size(), 5u);
  const std::vector<std::pair<std::string, std::string>> angles = {
      {"0", "0"}, {"90", "0"}, {"90", "90"}, {"90", "180"}, {"180", "0"}};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(rows[k][0], angles[k].first);
    EXPECT_EQ(rows[k][1], angles[k].second);
    ASSERT_EQ(rows[k].size(), 7u);
  }
  // zz at fai = 0 is cos 0 = 1.
  EXPECT_EQ(rows[0][4], "0.1000000000E+01");
  // Each walk's z squared grows as 0.2 * 10 * t, slope 2, and the pole fai = 0 lies along z, so
  // its mobility is axis_mobility(2, 300).
  EXPECT_EQ(rows[0][5], quask::fortran::edit_e(mb::axis_mobility(2.0, 300.0), 16, 10));
  EXPECT_LT(std::stod(rows[1][5]), 1e-12);     // the circle fai = 90 is across the motion
  EXPECT_EQ(rows[4][3], "-0.0000000000E+00");  // the pole fai = 180 carries the error of pi
  EXPECT_EQ(rows[4][2], "-0.8742278000E-07");

  // Step 180 keeps only the two poles, step 200 only fai = 0, and a negative step leaves the
  // header alone.
  EXPECT_EQ(angle_rows(dir, 180).size(), 2u);
  EXPECT_EQ(angle_rows(dir, 200).size(), 1u);
  EXPECT_EQ(angle_rows(dir, -5).size(), 0u);
  rows = angle_rows(dir, 7);
  // Step 7 runs fai through 0, 7, ..., 175 (26 values, never 180): one pole row plus 25 circles,
  // each with thet 0..175 in 26 steps, 651 rows.
  EXPECT_EQ(rows.size(), 1u + 25u * 26u);  // the pole 0 and 25 circles of 26 azimuths
  EXPECT_EQ(rows.back()[0], "175");
  EXPECT_EQ(rows.back()[1], "175");
}

TEST(AngleMob, ACancelledGridLeavesTheHeaderAloneAndARejectedCarrierNoOldTable) {
  TempDir dir("ct-anglemob");
  dir.write("config.txt", "temp 300\ntsimu 1\ntsnap 0.1\n");
  dir.write("charge.inp", "e\n");
  dir.write("SIMU.dat", "1 1\n");
  write_linear_tracks(dir, 2.0, 1);
  // A zero step cancels after the header is written, replacing the old table.
  dir.write("delta.inp", "0\n");
  dir.write("mob-direction-all.dat", "old\n");
  auto res = run_in(dir.path(), {QUASK_CT_ANGLEMOB_EXE}, true);
  EXPECT_NE(res.status, 0);
  EXPECT_EQ(res.err, "STOP ct-anglemob canceled!\n");
  EXPECT_EQ(dir.read("mob-direction-all.dat"), "fai thet xx yy zz mob error[cm^2/Vs]:\n");
  dir.write("mob-direction-all.dat", "old\n");
  // A rejected carrier stops before the header is written, and the table was already cleared at
  // start, so no file remains.
  dir.write("charge.inp", "electron\n");
  res = run_in(dir.path(), {QUASK_CT_ANGLEMOB_EXE}, true);
  EXPECT_NE(res.status, 0);
  EXPECT_FALSE(dir.exists("mob-direction-all.dat"));
}

TEST(Estimate, TwoIdenticalWalksAtAHighMobilityHaveNoError) {
  // Every resample is the same walk twice: the error is 0 at any size.
  for (double mu : {5.0, 999999.0, 2e6, 5e9}) {
    TempDir dir("ct-msdmob");
    dir.write("config.txt", "tsimu 1\ntsnap 0.1\ntemp 300\n");
    dir.write("SIMU.dat", "1 2\n");
    // The slope that gives mobility mu in three dimensions at 300 K; the large values check that
    // the error stays exactly 0 at any size.
    write_linear_tracks(dir, mu / 1e-7 * (6 * 8.62e-5 * 300), 2);
    const auto res = run_in(dir.path(), {QUASK_CT_MSDMOB_EXE});
    ASSERT_EQ(res.status, 0) << res.out;
    const auto w = quask::test_support::words(res.out);
    ASSERT_EQ(w.size(), 3u) << res.out;
    // Relative tolerance of 1e-9 against the printed mobility.
    EXPECT_NEAR(std::stod(w[1]), mu, mu * 1e-9);
    EXPECT_EQ(std::stod(w[2]), 0.0) << mu;
  }
}

// Numbers that are not finite or cannot be right, inputs that are not
// files, outputs that are inputs and tables beyond the machine's memory:
// each refused with its message, every input left as it was, and no result
// of an earlier run left under the result's names.
TEST(Analysers, UnsoundInputsAreRefusedAndLeaveNoStaleResult) {
  namespace fs = std::filesystem;
  struct Case {
    const char* exe;
    std::string name;
    std::function<void(const TempDir&)> spoil;
    std::string message;
  };
  const std::string vectors = "vector_a 1 0 0\nvector_b 0 1 0\nvector_c 0 0 1\n";
  const std::string rest = "temp 300\ntsimu 1\ntsnap 0.1\n";
  // file makes a spoiling step that overwrites one input; config applies it to config.txt.
  auto file = [](const std::string& name, const std::string& text) {
    return [name, text](const TempDir& d) { d.write(name, text); };
  };
  auto config = [&](const std::string& text) { return file("config.txt", text); };
  const std::vector<Case> cases = {
      {QUASK_CT_AXISMOB_EXE, "infinite vector component",
       config("vector_a 1 0 0\nvector_b 0 5.6 inf\nvector_c 0 0 1\n" + rest),
       "key vector_b of config.txt (line 2) is not a finite number"},
      {QUASK_CT_AXISMOB_EXE, "vector whose square overflows",
       config("vector_a 1 0 0\nvector_b 0 1e200 0\nvector_c 0 0 1\n" + rest),
       "the lattice vector vector_b of config.txt is too long"},
      {QUASK_CT_AXISMOB_EXE, "tiny temperature", config(vectors + "temp 1e-310\ntsimu 1\ntsnap 0.1\n"),
       "the mobility or its error is not a finite number"},
      {QUASK_CT_MSDMOB_EXE, "negative temperature", config("temp -300\ntsimu 1\ntsnap 0.1\n"),
       "key temp of config.txt must be a number above 0"},
      {QUASK_CT_MSDMOB_EXE, "NaN tsnap", config("tsimu 1\ntsnap nan\n"),
       "key tsnap of config.txt (line 2) is not a finite number"},
      {QUASK_CT_MSDMOB_TSCAN_EXE, "NaN in temp.inp",
       file("temp.inp", "NaN K\n"),
       "temp.inp record 1 holds a number that is not finite"},
      {QUASK_CT_AXISMOB_EXE, "track coordinate 1e309",
       file("track/track0002.dat", "0.1 1e309 0 0 0 1\n"),
       "track/track0002.dat record 1 holds a number that is not finite"},
      {QUASK_CT_AXISMOB_EXE, "track coordinate 1e308",
       [](const TempDir& d) {
         // Only the first record is replaced; the remaining records keep their text, so the file
         // stays full length.
         std::string t = d.read("track/track0002.dat");
         d.write("track/track0002.dat", "0.1 1e308 0 0 0 1" + t.substr(t.find('\n')));
       },
       "the mobility or its error is not a finite number"},
      {QUASK_CT_ANGLEMOB_EXE, "NaN track time",
       file("track/track0001.dat", "nan 0 0 0 0 1\n"),
       "track/track0001.dat record 1 holds a number that is not finite"},
      {QUASK_CT_MSDMOB_EXE, "FIFO as SIMU.dat",
       [](const TempDir& d) {
         fs::remove(d.file("SIMU.dat"));
         // The FIFO takes the place of SIMU.dat; the case is meaningless if it cannot be created.
         ASSERT_EQ(::mkfifo(d.file("SIMU.dat").c_str(), 0600), 0);
       },
       "SIMU.dat is not a regular file"},
      {QUASK_CT_MSDMOB_EXE, "result a link to a track",
       [](const TempDir& d) {
         fs::remove(d.file("mob.dat"));
         // mob.dat is made a symbolic link to a track input, which must be refused without
         // touching the track.
         fs::create_symlink("track/track0001.dat", d.file("mob.dat"));
       },
       "the output mob.dat is the input track/track0001.dat"},
      {QUASK_CT_AXISMOB_EXE, "mean curve a hard link to config.txt",
       [](const TempDir& d) {
         fs::remove(d.file("aver-track-b.dat"));
         // A hard link makes aver-track-b.dat the same file as config.txt.
         fs::create_hard_link(d.file("config.txt"), d.file("aver-track-b.dat"));
       },
       "the output aver-track-b.dat is the input config.txt"},
      {QUASK_CT_MSDMOB_EXE, "tracks beyond the memory",
       [](const TempDir& d) {
         d.write("config.txt", "tsimu 1e7\ntsnap 0.1\n");
         d.write("SIMU.dat", "1 9999\n");
       },
       "the track tables needs"},
  };
  // Every result name of all three analysers, each planted as "old" before the case runs.
  const std::vector<std::string> results = {"mob.dat",         "aver-track.dat",  "mob-a.dat",
                                            "mob-b.dat",       "mob-c.dat",       "aver-track-a.dat",
                                            "aver-track-b.dat", "aver-track-c.dat", "mob-direction-all.dat"};
  for (const Case& c : cases) {
    TempDir dir("ct-mob");
    dir.write("config.txt", vectors + rest);
    dir.write("charge.inp", "e\n");
    dir.write("temp.inp", "300 K\n");
    dir.write("delta.inp", "90\n");
    dir.write("SIMU.dat", "1 3\n");
    write_linear_tracks(dir, 2.0);
    for (const std::string& r : results) dir.write(r, "old\n");
    c.spoil(dir);
    // Snapshots are taken after spoiling, so the comparison checks only what the run itself
    // changed.
    const auto inputs_before = walk_fixture::folder_texts(dir.path());
    const auto tracks_before = walk_fixture::folder_texts(dir.file("track"));
    const auto res = run_in(dir.path(), {c.exe}, false, 20);
    // Every refusal here must end with status 1 and its message on stdout.
    EXPECT_EQ(res.status, 1) << c.name;
    EXPECT_NE(res.out.find(c.message), std::string::npos) << c.name << ": " << res.out;
    EXPECT_EQ(walk_fixture::folder_texts(dir.file("track")), tracks_before) << c.name;
    // For the link cases the refused output is an input, so it must stay exactly as it was.
    const bool refused_link = c.name.find("link") != std::string::npos;
    auto after = walk_fixture::folder_texts(dir.path());
    // This analyser's results are gone (a refused link stays as it was);
    // the other analysers' are untouched.
    const std::string exe = c.exe;
    const std::vector<std::string> own =
        exe == QUASK_CT_AXISMOB_EXE
            ? std::vector<std::string>{"mob-a.dat", "mob-b.dat", "mob-c.dat", "aver-track-a.dat",
                                       "aver-track-b.dat", "aver-track-c.dat"}
        : exe == QUASK_CT_ANGLEMOB_EXE ? std::vector<std::string>{"mob-direction-all.dat"}
                                       : std::vector<std::string>{"mob.dat", "aver-track.dat"};
    if (!refused_link) {
      for (const std::string& r : own) {
        // ct-anglemob writes the table's header before it reads the tracks.
        if (r == "mob-direction-all.dat" && dir.exists(r)) {
          EXPECT_EQ(dir.read(r), "fai thet xx yy zz mob error[cm^2/Vs]:\n") << c.name;
        } else {
          EXPECT_FALSE(dir.exists(r)) << c.name << " " << r;
        }
        // The run's own results are set back to their planted text, so the final comparison covers
        // every other file.
        after[r] = inputs_before.at(r);
      }
    }
    // Everything else, including the other analysers' old results, must be unchanged.
    EXPECT_EQ(after, inputs_before) << c.name;
  }
}
