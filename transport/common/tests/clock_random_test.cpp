/*
 * Tests ClockRandom's seeding and its draws. Fixed seed sources make the streams repeatable, so
 * equal sources can be compared draw by draw and different entropy values can be checked to give
 * different streams. The live system source is checked only for distinct streams and a millisecond
 * in range. In each test, init_random_seed is called before more_random and draw.
 */
#include "quask/transport/clock_random.hpp"

#include <gtest/gtest.h>

#include <array>

namespace qt = quask::transport;

TEST(ClockRandom, SeedWordsAndDiscardsFollowTheClock) {
  std::array<std::int32_t, 4> seed{};
  qt::ClockRandom::clock_seed({0, 0, 0}, seed);
  // The four seed words rise in steps of 37, from 0 for a zero clock reading.
  EXPECT_EQ(seed, (std::array<std::int32_t, 4>{0, 37, 74, 111}));
  EXPECT_EQ(qt::ClockRandom::discard_count({0, 0, 0}), 0);
  // 10:05:07.250: the hour plays no part.
  qt::ClockRandom::clock_seed({5, 7, 250}, seed);
  EXPECT_EQ(seed, (std::array<std::int32_t, 4>{250, 287, 324, 361}));
  // The expected counts equal 3600·minute + 60·second + millisecond: 5·3600 + 7·60 + 250 = 18670,
  // and 59·3600 + 59·60 + 999 = 216939.
  EXPECT_EQ(qt::ClockRandom::discard_count({5, 7, 250}), 18670);
  EXPECT_EQ(qt::ClockRandom::discard_count({59, 59, 999}), 216939);
}

// Two sources with the same entropy and clock reading must give the same draws. A third source
// differs only in entropy and must match none of 1000 draws. Every draw must lie in [0, 1).
TEST(ClockRandom, FixedSourceRepeatsAndEntropySeparatesStreams) {
  qt::FixedSeedSource a(42, {5, 7, 250});
  qt::FixedSeedSource b(42, {5, 7, 250});
  qt::FixedSeedSource c(43, {5, 7, 250});  // same millisecond, other process
  qt::ClockRandom ra(a), rb(b), rc(c);
  ra.init_random_seed();
  rb.init_random_seed();
  rc.init_random_seed();
  int same_as_c = 0;
  for (int k = 0; k < 1000; ++k) {
    ra.more_random();
    rb.more_random();
    rc.more_random();
    const double x = ra.draw();
    EXPECT_EQ(x, rb.draw());
    if (x == rc.draw()) ++same_as_c;
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
  }
  EXPECT_EQ(same_as_c, 0);
}

// r1 and r2 start from the same seed. After more_random, r1's first draw must equal r2's tenth
// plain draw, because 999 ms holds nine whole tenths of a second.
TEST(ClockRandom, MoreRandomDiscardsTheTenthsOfTheSecond) {
  // At millisecond 999 nine draws are discarded; below 100 none.
  qt::FixedSeedSource late(7, {0, 0, 999});
  qt::ClockRandom r1(late), r2(late);
  r1.init_random_seed();
  r2.init_random_seed();
  r1.more_random();
  const double used = r1.draw();
  for (int k = 0; k < 9; ++k) r2.draw();
  EXPECT_EQ(used, r2.draw());

  // At 99 ms no tenth has passed, so more_random discards nothing.
  qt::FixedSeedSource early(7, {0, 0, 99});
  qt::ClockRandom r3(early), r4(early);
  r3.init_random_seed();
  r4.init_random_seed();
  r3.more_random();
  EXPECT_EQ(r3.draw(), r4.draw());
}

// The system source mixes fresh entropy into each init_random_seed call. Two generators seeded
// back to back therefore differ, even within one millisecond.
TEST(ClockRandom, SystemSourceGivesDistinctStreams) {
  qt::SystemSeedSource s;
  qt::ClockRandom r1(s), r2(s);
  r1.init_random_seed();
  r2.init_random_seed();  // possibly within the same millisecond
  EXPECT_NE(r1.draw(), r2.draw());
  const qt::ClockReading now = s.clock();
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LT(now.millisecond, 1000);
}
