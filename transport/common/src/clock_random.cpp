// Clock seeding of the random numbers.
#include "quask/transport/clock_random.hpp"

#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <ctime>

namespace quask::transport {

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

timespec now(clockid_t clock = CLOCK_REALTIME) {
  timespec ts{};
  ::clock_gettime(clock, &ts);
  return ts;
}

}  // namespace

ClockReading SystemSeedSource::clock() {
  const timespec ts = now();
  std::tm tm{};
  const std::time_t t = ts.tv_sec;
  ::localtime_r(&t, &tm);
  return ClockReading{tm.tm_min, tm.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)};
}

int SystemSeedSource::millisecond() {
  // Read before every hop of a walk: the coarse wall clock (updated every
  // few milliseconds) costs a few nanoseconds where the fine one costs tens,
  // and its tenths of a second, all the discard depends on, are the same.
  // Local time differs from UTC by whole minutes: the millisecond is the same.
  return static_cast<int>(now(CLOCK_REALTIME_COARSE).tv_nsec / 1000000);
}

std::uint64_t SystemSeedSource::entropy() {
  std::uint64_t bytes = 0;
  if (::getrandom(&bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes))
    bytes = 0;
  std::uint64_t mix = bytes;
  std::uint64_t x = static_cast<std::uint64_t>(now().tv_nsec);
  mix ^= splitmix64(x);
  x = static_cast<std::uint64_t>(::getpid());
  mix ^= splitmix64(x) << 1;
  return mix;
}

void ClockRandom::set_seed(std::span<const std::int32_t> seed) {
  std::uint64_t x = 0x243f6a8885a308d3ULL;
  for (const std::int32_t w : seed) {
    x ^= static_cast<std::uint32_t>(w);
    splitmix64(x);
  }
  for (std::uint64_t& word : s_) word = splitmix64(x);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

void ClockRandom::init_random_seed() {
  const ClockReading r = source_->clock();
  std::uint64_t extra = source_->entropy();
  std::array<std::int32_t, seed_length> seed{};
  clock_seed(r, seed);
  for (std::int32_t& w : seed) w ^= static_cast<std::int32_t>(splitmix64(extra) >> 32);
  set_seed(seed);
  for (long k = discard_count(r); k > 0; --k) next();
}

}  // namespace quask::transport
