// Uniform random numbers of the walk and mobility programs: one generator
// per process, seeded from the wall clock at the start of each stream of
// draws and pushed forward by a clock-dependent number of discarded draws
// before every number that is used.
//
// The seed array holds the clock's millisecond, + 37, + 74, ..., and each
// seeding first discards minute*3600 + second*60 + millisecond draws. So
// that jobs started in the same millisecond on different nodes never repeat
// each other's walks, every seed word is also mixed with the nanoseconds of
// the clock, the process id and bytes from the system's entropy source.
//
// Where the clock and the extra entropy come from is a SeedSource: the
// programs use the system one; tests hand in a fixed one and so fix the
// whole stream.
#pragma once

#include <cstdint>
#include <span>

namespace quask::transport {

// The clock as the seeding reads it (local time; the hour plays no part).
struct ClockReading {
  int minute = 0;       // 0..59
  int second = 0;       // 0..59
  int millisecond = 0;  // 0..999
};

class SeedSource {
 public:
  virtual ~SeedSource() = default;
  // The clock at a seeding.
  virtual ClockReading clock() = 0;
  // The millisecond alone, read before every draw.
  virtual int millisecond() = 0;
  // Further entropy mixed into the seed words at a seeding.
  virtual std::uint64_t entropy() = 0;
};

// Wall clock, nanoseconds, process id and the system's entropy source.
class SystemSeedSource final : public SeedSource {
 public:
  ClockReading clock() override;
  int millisecond() override;
  std::uint64_t entropy() override;
};

// A clock that stands still and a fixed entropy word: a repeatable stream.
class FixedSeedSource final : public SeedSource {
 public:
  explicit FixedSeedSource(std::uint64_t seed, ClockReading reading = {})
      : seed_(seed), reading_(reading) {}
  ClockReading clock() override { return reading_; }
  int millisecond() override { return reading_.millisecond; }
  std::uint64_t entropy() override { return seed_; }

 private:
  std::uint64_t seed_;
  ClockReading reading_;
};

class ClockRandom {
 public:
  // Number of 32-bit words of the generator's seed.
  static constexpr int seed_length = 8;

  explicit ClockRandom(SeedSource& source) : source_(&source) {}

  // Starts a stream: seed from the clock (mixed with the source's entropy),
  // then discard minute*3600 + second*60 + millisecond draws.
  void init_random_seed();
  // Before each used draw: discard millisecond / 100 draws (0..9).
  void more_random() {
    for (int k = source_->millisecond() / 100; k > 0; --k) next();
  }
  // The next uniform number in [0, 1) (never 1).
  double draw() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  // Sets the whole state from a seed array (any length; all zeros allowed).
  void set_seed(std::span<const std::int32_t> seed);

  // Number of draws the seeding discards for a clock reading.
  static long discard_count(const ClockReading& r) {
    return r.minute * 3600L + r.second * 60L + r.millisecond;
  }
  // The seed words of a clock reading before the entropy is mixed in.
  static void clock_seed(const ClockReading& r, std::span<std::int32_t> seed) {
    for (std::size_t i = 0; i < seed.size(); ++i)
      seed[i] = static_cast<std::int32_t>(r.millisecond + 37 * static_cast<int>(i));
  }

 private:
  std::uint64_t next() {
    // xoshiro256**
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  SeedSource* source_;
  std::uint64_t s_[4] = {1, 2, 3, 4};
};

}  // namespace quask::transport
