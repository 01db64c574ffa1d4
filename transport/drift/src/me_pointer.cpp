#include "me_pointer.hpp"

#include <algorithm>

namespace quask::drift {

void allocate_pointer(const SolverSettings& s, MePointer& mp) {
  const std::size_t total = static_cast<std::size_t>(s.total);
  if (mp.jhop.empty()) mp.jhop.assign(total + 1, 0.0);
  if (mp.p.empty()) {
    mp.p.assign(total + 1, Particle{});
    const std::size_t nslot = total * static_cast<std::size_t>(s.maxnei);
    mp.slots.maxnei = s.maxnei;
    mp.slots.snei.assign(nslot, -1);
    mp.slots.hopin.assign(nslot, 0.0);
    mp.slots.hopout.assign(nslot, 0.0);
    mp.slots.dnx.assign(nslot, 0.0);
    mp.slots.dny.assign(nslot, 0.0);
    mp.slots.dnz.assign(nslot, 0.0);
  }
  // A supercell of more cells than there are sites cannot be built (the run
  // stops on it once the molecule count is known); its cells are not sized.
  const __int128 cells = static_cast<__int128>(s.sc[0]) * s.sc[1] * s.sc[2];
  if (mp.ma.empty() && cells <= s.total) {
    mp.sc = s.sc;
    const std::size_t ncell = static_cast<std::size_t>(cells);
    mp.ma.assign(ncell, Index{-1, std::vector<int>(static_cast<std::size_t>(s.maxnuc), -1)});
  }
}

void init_pointer(MePointer& mp) {
  for (Index& c : mp.ma) {
    c.num = -1;
    std::fill(c.ser.begin(), c.ser.end(), -1);
  }
  std::fill(mp.p.begin(), mp.p.end(), Particle{});
  std::fill(mp.slots.snei.begin(), mp.slots.snei.end(), -1);
  for (auto* v : {&mp.slots.hopin, &mp.slots.hopout, &mp.slots.dnx, &mp.slots.dny, &mp.slots.dnz})
    std::fill(v->begin(), v->end(), 0.0);
}

void deallocate_pointer(MePointer& mp) { mp = MePointer{}; }

}  // namespace quask::drift
