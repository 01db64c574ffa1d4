#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "kmc.hpp"
#include "quask/errors.hpp"
#include "quask/fatal_message.hpp"
#include "quask/test_support.hpp"
#include "track_files.hpp"
#include "walk_fixture.hpp"
#include "walk_system.hpp"

namespace wk = quask::walk;
namespace qt = quask::transport;
using quask::test_support::read_lines;
using quask::test_support::run_in;
using quask::test_support::TempDir;

namespace {

// A system from (type, [(target, dx)]) lists, 1-based as in the files.
wk::SiteSystem make_system(const std::vector<walk_fixture::Site>& sites, int ntype) {
  wk::SiteSystem s;
  s.nmol = static_cast<int>(sites.size());
  s.nmoltyp = ntype;
  for (const auto& site : sites) {
    s.type.push_back(site.type - 1);
    s.first.push_back(static_cast<int>(s.target.size()));
    for (const auto& l : site.links) {
      s.target.push_back(l.site - 1);
      s.dx.push_back(l.dx);
    }
    s.maxnei = std::max(s.maxnei, static_cast<int>(site.links.size()));
  }
  s.first.push_back(static_cast<int>(s.target.size()));
  return s;
}

double hop_rate(const wk::SiteSystem& s, const wk::BondTable& b, int site, int k) {
  return b.rate[b.bond_of_hop[s.first[site - 1] + k - 1]];
}

}  // namespace

TEST(Bonds, OneRateServesBothDirectionsFromTheLowerSite) {
  // Sites 2 and 7 of an 8-site chain; site 2 (type 1) reads 1e12 for its
  // hop, site 7 (type 2) reads 3e12: both directions hop with 1e12.
  std::vector<walk_fixture::Site> sites(8, {1, {}});
  sites[1] = {1, {{7, {5, 0, 0}}}};
  sites[6] = {2, {{2, {-5, 0, 0}}}};
  const auto sys = make_system(sites, 2);
  const auto bonds = wk::build_bonds(sys, {{1e12}, {3e12}});
  EXPECT_EQ(bonds.rate.size(), 1u);
  EXPECT_EQ(hop_rate(sys, bonds, 2, 1), 1e12);
  EXPECT_EQ(hop_rate(sys, bonds, 7, 1), 1e12);
}

TEST(Bonds, ImagesOfOnePairAreMatchedByOppositeDisplacement) {
  // Two sites in a ring of two cells: each reaches the other along +x and
  // -x, as two pairs with their own rates.
  const std::vector<walk_fixture::Site> sites = {
      {1, {{2, {5, 0, 0}}, {2, {-5, 0, 0}}}},
      {1, {{1, {5, 0, 0}}, {1, {-5, 0, 0}}}},
  };
  const auto sys = make_system(sites, 1);
  const auto bonds = wk::build_bonds(sys, {{1e12, 2e12}});
  EXPECT_EQ(hop_rate(sys, bonds, 1, 1), 1e12);
  EXPECT_EQ(hop_rate(sys, bonds, 1, 2), 2e12);
  EXPECT_EQ(hop_rate(sys, bonds, 2, 2), 1e12);  // -x, the reverse of site 1's +x
  EXPECT_EQ(hop_rate(sys, bonds, 2, 1), 2e12);
  // A site whose neighbours include itself (one cell along x).
  const auto self = make_system({{1, {{1, {5, 0, 0}}, {1, {-5, 0, 0}}}}}, 1);
  const auto b2 = wk::build_bonds(self, {{4e12, 4e12}});
  EXPECT_EQ(b2.rate.size(), 1u);
}

TEST(Bonds, RefusesOneWayPairsAndMissingRateRecords) {
  struct Case {
    std::vector<walk_fixture::Site> sites;
    std::vector<std::vector<double>> rates;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{{1, {{2, {5, 0, 0}}}}, {1, {}}}, {{1e12}}, "in one direction only"},
      {{{1, {{2, {5, 0, 0}}, {2, {-5, 0, 0}}}}, {1, {{1, {-5, 0, 0}}, {1, {5, 0, 0}}}}},
       {{1e12}},
       "holds 1 pairs"},
  };
  for (const Case& c : cases) {
    try {
      wk::build_bonds(make_system(c.sites, 1), c.rates);
      ADD_FAILURE() << c.message;
    } catch (const quask::Fatal& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(HopTable, ProbabilitiesWaitingTimeAndChoice) {
  const auto sys = make_system(
      {{1, {{2, {5, 0, 0}}, {2, {-5, 0, 0}}}}, {1, {{1, {-5, 0, 0}}, {1, {5, 0, 0}}}}}, 1);
  const auto table = wk::build_hop_table(sys, wk::build_bonds(sys, {{1e12, 3e12}}));
  const wk::HopSlot* h = table.hops(0);
  EXPECT_DOUBLE_EQ(h[0].value, 0.25);
  EXPECT_DOUBLE_EQ(h[1].value, 1.0);
  EXPECT_DOUBLE_EQ(table.first_slot(0).value, 2.5e-4);
  const int last = table.first_slot(0).site;
  EXPECT_EQ(wk::choose_hop(h, last, 0.0), 0);
  EXPECT_EQ(wk::choose_hop(h, last, 0.2499999), 0);
  EXPECT_EQ(wk::choose_hop(h, last, 0.25), 1);  // equal to the sum: the next hop
  EXPECT_EQ(wk::choose_hop(h, last, 0.9999999), 1);
  // A trailing hop of zero rate is never taken, not even by rounding.
  const auto zero = make_system(
      {{1, {{2, {5, 0, 0}}, {2, {-5, 0, 0}}}}, {1, {{1, {-5, 0, 0}}, {1, {5, 0, 0}}}}}, 1);
  const auto t2 = wk::build_hop_table(zero, wk::build_bonds(zero, {{1e12, 0.0}}));
  EXPECT_EQ(wk::choose_hop(t2.hops(0), t2.first_slot(0).site, 1.0), 0);
}

namespace {

// A ring of two sites whose hops all last `hop_ns` (the total rate of a
// site is 1 / hop_ns).
wk::HopTable fixed_step_ring(double hop_ns) {
  const double rate = 0.5 / (hop_ns * 1e-9);
  const auto sys = make_system(
      {{1, {{2, {5, 0, 0}}, {2, {-5, 0, 0}}}}, {1, {{1, {5, 0, 0}}, {1, {-5, 0, 0}}}}}, 1);
  return wk::build_hop_table(sys, wk::build_bonds(sys, {{rate, rate}}));
}

wk::WalkRecord walk(const wk::HopTable& t, double tsimu, double tsnap, int nstep, int nsimu = 1) {
  qt::FixedSeedSource seeds(11);
  qt::ClockRandom rng(seeds);
  rng.init_random_seed();
  const int ntrack = static_cast<int>(std::round(tsimu / tsnap));
  return wk::run_walks(t, {tsimu, tsnap, ntrack, nstep, nsimu, 1}, rng);
}

}  // namespace

TEST(Walk, SnapshotsFallOnTheHopsThatCrossTsnap) {
  const auto rec = walk(fixed_step_ring(0.375), 3.0, 1.0, 0);
  ASSERT_EQ(rec.ntrack, 3);
  EXPECT_DOUBLE_EQ(rec.ttrack[0], 1.125);
  EXPECT_DOUBLE_EQ(rec.ttrack[1], 2.25);
  EXPECT_DOUBLE_EQ(rec.ttrack[2], 3.375);
  EXPECT_EQ(rec.nsteptrack[0], 3);
  EXPECT_EQ(rec.nsteptrack[2], 9);
  for (int j = 0; j < 3; ++j) {
    const auto& x = rec.xtrack[j];
    EXPECT_EQ(x[3], (x[0] * x[0] + x[1] * x[1]) + x[2] * x[2]);
    EXPECT_EQ(std::fmod(std::abs(x[0]), 10.0), rec.nsteptrack[j] % 2 ? 5.0 : 0.0);
  }
}

TEST(Walk, EveryTrackRowIsFilledEvenWhenHopsAreLong) {
  // Hops of 2.5 ns with tsnap 1: one snapshot per hop, so the walk runs on
  // past tsimu = 3 until its three rows are taken.
  const auto rec = walk(fixed_step_ring(2.5), 3.0, 1.0, 0);
  EXPECT_EQ(rec.ttrack, (std::vector<double>{2.5, 5.0, 7.5}));
  // tsimu 10 and tsnap 4: three rows (2.5 goes to 3), the last past tsimu.
  const auto rec2 = walk(fixed_step_ring(0.375), 10.0, 4.0, 0, 2);
  ASSERT_EQ(rec2.ntrack, 3);
  for (int w = 0; w < 2; ++w) EXPECT_GT(rec2.ttrack[w * 3 + 2], 10.0);
}

// Rates that do not fit the clock stop the walk with a message that says
// which way they miss: too small (waiting times past the largest number)
// or too large (a waiting time lost in the rounding of the clock, or rates
// that add up past the largest number).
TEST(Walk, RatesThatDoNotFitTheClockAreNamedTooSmallOrTooLarge) {
  const std::vector<walk_fixture::Site> ring = {{1, {{2, {5, 0, 0}}, {2, {-5, 0, 0}}}},
                                                {1, {{1, {5, 0, 0}}, {1, {-5, 0, 0}}}}};
  // Site 1 waits 1 s; site 2, with a hop of 1e30 1/s to site 3, waits
  // 1e-21 ns, below the rounding of a clock at 1e9 ns.
  const std::vector<walk_fixture::Site> slow_then_fast = {
      {1, {{2, {5, 0, 0}}}}, {2, {{1, {-5, 0, 0}}, {3, {5, 0, 0}}}}, {3, {{2, {-5, 0, 0}}}}};
  struct Case {
    const char* name;
    std::vector<walk_fixture::Site> sites;
    wk::TypeRates rates;
    std::string message;
  };
  const Case cases[] = {
      {"rates of 1e-300", ring, {{1e-300, 1e-300}},
       " Error: the clock of walk 1 no longer advances at site 2: it has run past the largest "
       "number (the hop rates are too small for tsimu)"},
      {"a waiting time below the clock's rounding", slow_then_fast, {{1.0}, {1.0, 1e30}, {1e30}},
       " Error: the clock of walk 1 no longer advances at site 2 (its hop rates are too large for "
       "tsimu: its waiting time is lost in the rounding of the clock)"},
      {"rates that add up past the largest number", ring, {{1e308, 1e308}},
       " Error: walk 1 reached site 1, whose hop rates add up past the largest number (they are "
       "too large for tsimu)"},
      {"no hop of positive rate", ring, {{0.0, 0.0}},
       " Error: walk 1 reached site 1, which has no hop with a positive rate"},
  };
  for (const Case& c : cases) {
    const auto sys = make_system(c.sites, static_cast<int>(c.rates.size()));
    const auto table = wk::build_hop_table(sys, wk::build_bonds(sys, c.rates));
    qt::FixedSeedSource seeds(3);
    qt::ClockRandom rng(seeds);
    rng.init_random_seed();
    EXPECT_EQ(quask::test_support::fatal_message(
                  [&] { wk::run_walks(table, {1e12, 1e11, 10, 0, 1, 1}, rng); }),
              c.message)
        << c.name;
  }
}

TEST(Walk, DetailRowsHoldTheStateBeforeEachHop) {
  const auto rec = walk(fixed_step_ring(0.375), 0.5, 0.25, 3);
  ASSERT_EQ(rec.nstep, 3);
  EXPECT_EQ(rec.tstep[0], 0.0);
  EXPECT_EQ(rec.xstep[0], (wk::Vec3{0, 0, 0}));
  EXPECT_DOUBLE_EQ(rec.tstep[1], 0.375e6);
  EXPECT_DOUBLE_EQ(rec.tstep[2], 0.75e6);
  EXPECT_EQ(std::abs(rec.xstep[1][0]), 5.0);
  const auto text = quask::test_support::split_lines(wk::detail_text(rec, 0));
  ASSERT_EQ(text.size(), 4u);
  EXPECT_EQ(text[0], "              3");
  EXPECT_EQ(text[2].substr(0, 17), "   0.37500000E+06");
  EXPECT_EQ(text[2].size(), 68u);
}

TEST(Walk, TrackRecordsAreNinetyFiveColumns) {
  const auto rec = walk(fixed_step_ring(0.375), 3.0, 1.0, 0);
  const auto lines = quask::test_support::split_lines(wk::track_text(rec, 0));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 95u);
  EXPECT_EQ(lines[0].substr(0, 17), "   0.11250000E+01");
  EXPECT_EQ(lines[0].substr(85), "         3");
  EXPECT_EQ(wk::numbered_file("track", 41), "track0041.dat");
}

TEST(Walk, ASiteWithoutWayOutStopsTheRun) {
  const auto sys = make_system({{1, {{2, {5, 0, 0}}}}, {2, {{1, {-5, 0, 0}}}}}, 2);
  const auto t = wk::build_hop_table(sys, wk::build_bonds(sys, {{0.0}, {0.0}}));
  EXPECT_THROW(walk(t, 1.0, 0.1, 0), quask::Fatal);
}

// ---- Seeded walks against the walk rules written out step by step ----

namespace {

// One walk after another as the rules read: the rates of the current
// site's hops, their sum, the probabilities, one draw after the discard,
// the scan for the first cumulative probability above the draw (the last
// hop of positive rate when rounding leaves none), the mean waiting time,
// the move and the snapshot test. A walk goes on until its snapshots and
// detailed hops are all taken.
wk::WalkRecord walks_step_by_step(const wk::SiteSystem& sys, const wk::BondTable& bonds,
                                  const wk::WalkPlan& plan, qt::ClockRandom& rng) {
  wk::WalkRecord rec;
  rec.ntrack = plan.ntrack;
  rec.nstep = plan.nstep;
  for (int isimu = 0; isimu < plan.nsimu; ++isimu) {
    int icenter = 0, istep = 0, itrack = 0;
    double x[3] = {0, 0, 0}, time = 0, time0 = 0;
    std::vector<double> w, p;
    for (;;) {
      ++istep;
      if (istep <= plan.nstep) {
        rec.tstep.push_back(time * 1e6);
        rec.xstep.push_back({x[0], x[1], x[2]});
      }
      const int n = sys.nnei(icenter);
      w.assign(static_cast<std::size_t>(n), 0.0);
      for (int k = 0; k < n; ++k) w[k] = bonds.rate[bonds.bond_of_hop[sys.first[icenter] + k]];
      double flagd = 0;
      for (int k = 0; k < n; ++k) flagd = flagd + w[k];
      const double totw = flagd;
      p.assign(static_cast<std::size_t>(n), 0.0);
      for (int k = 0; k < n; ++k) p[k] = w[k] / totw;
      rng.more_random();
      const double r = rng.draw();
      int flagi = -1;
      double flagd1 = p[0];
      for (int k = 0; k < n; ++k) {
        if (flagd1 > r) {
          flagi = k;
          break;
        }
        if (k < n - 1) flagd1 = flagd1 + p[k + 1];
      }
      if (flagi < 0)
        for (int k = 0; k < n; ++k)
          if (w[k] > 0) flagi = k;
      const double dt = (1 / totw) * 1e9;
      time = time + dt;
      time0 = time0 + dt;
      const int hop = sys.first[icenter] + flagi;
      for (int c = 0; c < 3; ++c) x[c] = x[c] + sys.dx[hop][c];
      icenter = sys.target[hop];
      if (time0 > plan.tsnap && itrack < plan.ntrack) {
        ++itrack;
        time0 = time0 - plan.tsnap;
        rec.ttrack.push_back(time);
        rec.xtrack.push_back({x[0], x[1], x[2], (x[0] * x[0] + x[1] * x[1]) + x[2] * x[2]});
        rec.nsteptrack.push_back(istep);
      }
      if (time > plan.tsimu && itrack == plan.ntrack && istep >= plan.nstep) break;
    }
  }
  return rec;
}

// A ring of eight sites of two types: the odd sites (type 1) reach their
// two nearest neighbours, the even ones (type 2) also the next even sites,
// so the sites have different neighbour counts; one pair never hops.
std::vector<walk_fixture::Site> mixed_chain() {
  std::vector<walk_fixture::Site> s(8);
  for (int i = 0; i < 8; ++i) {
    const int site = i + 1;
    auto at = [](int j) { return (j + 8) % 8 + 1; };
    s[i].type = site % 2 ? 1 : 2;
    s[i].links = {{at(i + 1), {4, 0, 0}}, {at(i - 1), {-4, 0, 0}}};
    if (site % 2 == 0) {
      s[i].links.push_back({at(i + 2), {8, 0.5, 0}});
      s[i].links.push_back({at(i - 2), {-8, -0.5, 0}});
    }
  }
  return s;
}

}  // namespace

TEST(Walk, SeededWalksFollowTheRulesDrawForDraw) {
  struct Case {
    std::string name;
    std::vector<walk_fixture::Site> sites;
    int ntype;
    wk::TypeRates rates;
    qt::ClockReading clock;
  };
  const std::vector<Case> cases = {
      {"cubic, still clock", walk_fixture::simple_cubic(3, 5.0), 1,
       {{1e12, 2e12, 3e12, 4e12, 5e12, 6e12}}, {}},
      {"cubic, discards before draws", walk_fixture::simple_cubic(3, 5.0), 1,
       {{1e12, 2e12, 3e12, 4e12, 5e12, 6e12}}, {12, 34, 550}},
      {"mixed chain", mixed_chain(), 2, {{1e12, 3e12}, {2e12, 5e11, 0.0, 7e12}}, {1, 2, 970}},
  };
  for (const Case& c : cases) {
    const auto sys = make_system(c.sites, c.ntype);
    const auto bonds = wk::build_bonds(sys, c.rates);
    const wk::WalkPlan plan{0.02, 0.001, 20, 7, 3, 1};
    qt::FixedSeedSource s1(7, c.clock), s2(7, c.clock);
    qt::ClockRandom r1(s1), r2(s2);
    r1.init_random_seed();
    r2.init_random_seed();
    const auto got = wk::run_walks(wk::build_hop_table(sys, bonds), plan, r1);
    const auto want = walks_step_by_step(sys, bonds, plan, r2);
    EXPECT_EQ(got.ttrack, want.ttrack) << c.name;
    EXPECT_EQ(got.xtrack, want.xtrack) << c.name;
    EXPECT_EQ(got.nsteptrack, want.nsteptrack) << c.name;
    EXPECT_EQ(got.tstep, want.tstep) << c.name;
    EXPECT_EQ(got.xstep, want.xstep) << c.name;
    // The walks moved: the comparison is not between two empty tracks.
    EXPECT_GT(got.nsteptrack.back(), 100) << c.name;
    EXPECT_EQ(r1.draw(), r2.draw()) << c.name;  // the same number of draws used
  }
}

// ---- The programs ----

namespace {

const std::string kConfig = "TSIMU 2\nTsnap 0.5\nnstep 0\n temp 1\n";

std::vector<walk_fixture::Site> ring4() {
  std::vector<walk_fixture::Site> s;
  for (int i = 1; i <= 4; ++i)
    s.push_back({i, {{i % 4 + 1, {5, 0, 0}}, {(i + 2) % 4 + 1, {-5, 0, 0}}}});
  return s;
}

}  // namespace

TEST(WalkProgram, EchoesSettingsAndWritesNumberedTracks) {
  TempDir dir("ct-walk");
  walk_fixture::write_walk_folder(dir, kConfig + "temperature 300\nmol_limit 2\n", ring4(), 4,
                                  {{1e10, 1e10}, {2e10, 2e10}}, "_large.dat", 'L', "41 10");
  // The rate unit written without its slash reads the same.
  dir.write("WL02_large.dat",
            "   10.0000 meV  0.2000000000E+011 1s  0.5000000000E-001 ns\n"
            "   10.0000 meV  0.2000000000E+011 1s  Infinity ns\n");
  const auto res = run_in(dir.path(), {QUASK_CT_WALK_EXE});
  ASSERT_EQ(res.status, 0) << res.out;
  EXPECT_EQ(res.out,
            "TSIMU            2.000\n"
            "Tsnap            0.500\n"
            "nstep                0\n"
            "temperature   300.0000\n"
            "mol_limit            2\n"
            "nmoltyp/mol_limit    2\n");
  for (int w = 41; w <= 50; ++w) {
    const auto lines = read_lines(dir.file(wk::numbered_file("track", w)));
    EXPECT_EQ(lines.size(), 4u);
  }
  EXPECT_FALSE(dir.exists("track0040.dat"));
  EXPECT_FALSE(dir.exists("track0051.dat"));
  EXPECT_FALSE(dir.exists("detail0041.dat"));
}

TEST(WalkProgram, HolesAndTheScanTwinReadTheirOwnFiles) {
  TempDir dir("ct-walk-tscan");
  walk_fixture::write_walk_folder(dir, kConfig + "temp 300\nnstep 2\n", ring4(), 4,
                                  {{1e10, 1e10}, {1e10, 1e10}, {1e10, 1e10}, {1e10, 1e10}}, ".dat",
                                  'H', "1 1");
  dir.write("temp.inp", "250 K\n");
  dir.write("SYS_large.dat", "MOLECULE  0\n");  // pruned files are not read
  const auto res = run_in(dir.path(), {QUASK_CT_WALK_TSCAN_EXE});
  ASSERT_EQ(res.status, 0) << res.out;
  EXPECT_EQ(res.out.find("temp"), std::string::npos);
  EXPECT_NE(res.out.find("nmoltyp/mol_limit    1"), std::string::npos);
  EXPECT_EQ(read_lines(dir.file("track0001.dat")).size(), 4u);
  EXPECT_EQ(read_lines(dir.file("detail0001.dat")).size(), 3u);
}

TEST(WalkProgram, RefusalsGiveTheirMessageAndWriteNoTrack) {
  struct Case {
    std::string name;
    std::function<void(const TempDir&)> spoil;
    std::string message;
    bool on_stderr = false;
  };
  const std::vector<Case> cases = {
      {"no config", [](const TempDir& d) { std::remove(d.file("config.txt").c_str()); },
       "***** CONFIG.TXT NOT FOUND *****"},
      {"no charge", [](const TempDir& d) { std::remove(d.file("charge.inp").c_str()); },
       "***** CHARGE.INP NOT FOUND *****"},
      {"hole word", [](const TempDir& d) { d.write("charge.inp", "hole\n"); },
       "STOP ***** Warning: chargetype is not correctly set *****", true},
      {"capital", [](const TempDir& d) { d.write("charge.inp", "E\n"); },
       "STOP ***** Warning: chargetype is not correctly set *****", true},
      {"no V file", [](const TempDir& d) { std::remove(d.file("VL03_large.dat").c_str()); },
       "***** V*.DAT NOT FOUND *****\nVL03_large.dat\n"},
      {"no W file", [](const TempDir& d) { std::remove(d.file("WL02_large.dat").c_str()); },
       "***** W*.DAT NOT FOUND *****\nWL02_large.dat\n"},
      {"no SYS", [](const TempDir& d) { std::remove(d.file("SYS_large.dat").c_str()); },
       "***** SYS_large.DAT NOT FOUND *****"},
      {"zero molecules", [](const TempDir& d) { d.write("SYS_large.dat", "MOLECULE  0\n"); },
       "***** SYS_large.DAT NOT FOUND *****"},
      {"no SSYS", [](const TempDir& d) { std::remove(d.file("SSYS_large.dat").c_str()); },
       "***** SSYS_large.DAT NOT FOUND *****"},
      {"no tsimu", [](const TempDir& d) { d.write("config.txt", "tsnap 1\nnstep 0\n"); },
       "key tsimu is not set"},
      {"no snapshot",
       [](const TempDir& d) { d.write("config.txt", "tsimu 0.4\ntsnap 1\nnstep 0\n"); },
       "no snapshots"},
      {"walk 10000", [](const TempDir& d) { d.write("SIMU.inp", "9999 2\n"); },
       "do not fit the four digits"},
      {"negative rate",
       [](const TempDir& d) {
         d.write("WL02_large.dat", walk_fixture::w_text({1e10, -1e10}));
       },
       "WL02_large.dat record 2"},
      {"NaN rate",
       [](const TempDir& d) {
         d.write("WL01_large.dat",
                 "   10.0000 meV NaN 1/s  0.1E+01 ns\n   10.0000 meV 1.0 1/s 1 ns\n");
       },
       "WL01_large.dat record 1"},
      {"mol_limit above types",
       [](const TempDir& d) { d.write("config.txt", kConfig + "mol_limit 5\n"); },
       "mol_limit 5 exceeds"},
      {"no SIMU", [](const TempDir& d) { std::remove(d.file("SIMU.inp").c_str()); },
       "SIMU.inp cannot be opened"},
  };
  for (const Case& c : cases) {
    TempDir dir("ct-walk");
    walk_fixture::write_walk_folder(dir, kConfig, ring4(), 4,
                                    {{1e10, 1e10}, {1e10, 1e10}, {1e10, 1e10}, {1e10, 1e10}});
    c.spoil(dir);
    const auto res = run_in(dir.path(), {QUASK_CT_WALK_EXE}, true);
    EXPECT_NE(res.status, 0) << c.name;
    EXPECT_NE((c.on_stderr ? res.err : res.out).find(c.message), std::string::npos)
        << c.name << ": " << res.out << res.err;
    EXPECT_FALSE(dir.exists("track0001.dat")) << c.name;
  }
}

// Numbers that are not finite or cannot be right, counts beyond what their
// file holds, inputs that are not files and outputs that are inputs: each
// is refused with its message, leaves every input as it was and leaves no
// track of an earlier run.
TEST(WalkProgram, UnsoundInputsAreRefusedAndLeaveNoStaleTrack) {
  namespace fs = std::filesystem;
  struct Case {
    std::string name;
    std::function<void(const TempDir&)> spoil;
    std::string message;
    bool before_walk_numbers = false;  // refused before SIMU.inp names the tracks
  };
  // Every displacement of the ring replaced by a larger one.
  auto ssys_with = [](const TempDir& d, const std::string& dx) {
    std::string t = d.read("SSYS_large.dat");
    for (std::size_t at; (at = t.find("5.0000")) != std::string::npos;) t.replace(at, 6, dx);
    d.write("SSYS_large.dat", t);
  };
  const std::vector<Case> cases = {
      {"displacement 1e309",
       [&](const TempDir& d) { ssys_with(d, "1e309 "); },
       "SSYS_large.dat record 4 holds a number that is not finite"},
      {"displacements that add up past the largest number",
       [&](const TempDir& d) { ssys_with(d, "1e300 "); },
       "reached a time or position that is not a finite number"},
      {"NaN tsimu", [](const TempDir& d) { d.write("config.txt", "tsimu nan\ntsnap 0.5\nnstep 0\n"); },
       "key tsimu of config.txt (line 1) is not a finite number", true},
      {"infinite temp", [](const TempDir& d) { d.write("config.txt", kConfig + "temp inf\n"); },
       "key temp of config.txt (line 5) is not a finite number", true},
      {"negative tsnap",
       [](const TempDir& d) { d.write("config.txt", "tsimu 2\ntsnap -0.5\nnstep 0\n"); },
       "key tsnap of config.txt must be a number above 0", true},
      {"detailed hops beyond the memory",
       [](const TempDir& d) { d.write("config.txt", "tsimu 2\ntsnap 0.5\nnstep 2000000000\n"); },
       "the tracks of the walks needs"},
      {"huge pair count", [](const TempDir& d) { d.write("VL02_large.dat", "100000000\n t\n t\n"); },
       "VL02_large.dat announces 100000000 records"},
      {"huge site count",
       [](const TempDir& d) {
         std::string t = d.read("SSYS_large.dat");
         d.write("SSYS_large.dat", "100000000     4     2" + t.substr(t.find('\n')));
       },
       "SSYS_large.dat announces 100000000 records"},
      {"more types than sites",
       [](const TempDir& d) {
         std::string t = d.read("SSYS_large.dat");
         d.write("SSYS_large.dat", "4 999999 2" + t.substr(t.find('\n')));
       },
       "more molecule types (999999) than sites (4)"},
      {"FIFO as the supercell system",
       [](const TempDir& d) {
         fs::remove(d.file("SSYS_large.dat"));
         ASSERT_EQ(::mkfifo(d.file("SSYS_large.dat").c_str(), 0600), 0);
       },
       "SSYS_large.dat is not a regular file"},
      {"track file a link to an input",
       [](const TempDir& d) {
         fs::remove(d.file("track0002.dat"));
         fs::create_symlink("SSYS_large.dat", d.file("track0002.dat"));
       },
       "the output track0002.dat is the input SSYS_large.dat"},
      {"track file a hard link to a rate file",
       [](const TempDir& d) {
         fs::remove(d.file("track0001.dat"));
         fs::create_hard_link(d.file("WL03_large.dat"), d.file("track0001.dat"));
       },
       "the output track0001.dat is the input WL03_large.dat"},
  };
  for (const Case& c : cases) {
    TempDir dir("ct-walk");
    walk_fixture::write_walk_folder(dir, kConfig, ring4(), 4,
                                    {{1e10, 1e10}, {1e10, 1e10}, {1e10, 1e10}, {1e10, 1e10}});
    // The tracks of an earlier run of walks 1 and 2.
    dir.write("track0001.dat", "old\n");
    dir.write("track0002.dat", "old\n");
    c.spoil(dir);
    const auto before = walk_fixture::folder_texts(dir.path());
    const auto res = run_in(dir.path(), {QUASK_CT_WALK_EXE}, false, 20);
    EXPECT_EQ(res.status, 1) << c.name;
    EXPECT_NE(res.out.find(c.message), std::string::npos) << c.name << ": " << res.out;
    auto after = walk_fixture::folder_texts(dir.path());
    // A refused link is left alone; the tracks of an earlier run go as soon
    // as SIMU.inp names them.
    const bool refused_link = c.name.find("link") != std::string::npos;
    if (!refused_link && !c.before_walk_numbers) {
      EXPECT_FALSE(dir.exists("track0001.dat")) << c.name;
      EXPECT_FALSE(dir.exists("track0002.dat")) << c.name;
      for (const char* old : {"track0001.dat", "track0002.dat"}) after[old] = before.at(old);
    }
    EXPECT_EQ(after, before) << c.name;
  }
}

// Both walk programs name rates of 1e-300 1/s too small, not too large.
TEST(WalkProgram, BothProgramsCallTinyRatesTooSmall) {
  for (const bool scan : {false, true}) {
    TempDir dir("ct-walk");
    walk_fixture::write_walk_folder(dir, kConfig, ring4(), 4,
                                    {{1e-300, 1e-300}, {1e-300, 1e-300}, {1e-300, 1e-300},
                                     {1e-300, 1e-300}},
                                    scan ? ".dat" : "_large.dat");
    if (scan) dir.write("temp.inp", "300 K\n");
    const auto res = run_in(dir.path(), {scan ? QUASK_CT_WALK_TSCAN_EXE : QUASK_CT_WALK_EXE}, false, 20);
    EXPECT_EQ(res.status, 1) << scan;
    // The site is the walk's first draw: 2 or 4.
    EXPECT_NE(res.out.find(" Error: the clock of walk 1 no longer advances at site "), std::string::npos)
        << scan << ": " << res.out;
    EXPECT_NE(res.out.find(": it has run past the largest number (the hop rates are too small for tsimu)\n"),
              std::string::npos)
        << scan << ": " << res.out;
    EXPECT_EQ(res.out.find("too large"), std::string::npos) << scan;
    EXPECT_FALSE(dir.exists("track0001.dat")) << scan;
  }
}

TEST(WalkProgram, TscanStopsAtAMissingTempInpBeforeSimuInp) {
  TempDir dir("ct-walk-tscan");
  walk_fixture::write_walk_folder(dir, kConfig, ring4(), 4, {{1e10, 1e10}}, ".dat");
  std::remove(dir.file("SIMU.inp").c_str());
  const auto res = run_in(dir.path(), {QUASK_CT_WALK_TSCAN_EXE});
  EXPECT_NE(res.status, 0);
  EXPECT_NE(res.out.find("***** TEMP.INP NOT FOUND *****"), std::string::npos) << res.out;
}

TEST(WalkProgram, NoWalksWriteNoFile) {
  TempDir dir("ct-walk");
  walk_fixture::write_walk_folder(dir, kConfig + "mol_limit 1\n", ring4(), 4, {{1e10, 1e10}},
                                  "_large.dat", 'L', "1 0");
  const auto res = run_in(dir.path(), {QUASK_CT_WALK_EXE});
  EXPECT_EQ(res.status, 0) << res.out;
  EXPECT_FALSE(dir.exists("track0001.dat"));
}
