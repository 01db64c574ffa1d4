// The number of snapshots of a walk.
#include "quask/transport/snapshots.hpp"

#include <cmath>
#include <string>

#include "quask/errors.hpp"

namespace quask::transport {

// For example, tsimu 10 with tsnap 3 rounds to 3. tsimu 1 with tsnap 3 rounds to 0 and gives "no".
// tsnap 1e-300 overflows the quotient to infinity, which gives "too many".
int snapshot_count(double tsimu, double tsnap) {
  if (!(tsnap > 0.0) || !std::isfinite(tsnap) || !std::isfinite(tsimu))
    throw Fatal(" Error: tsimu and tsnap must be finite and tsnap positive (config.txt)");
  const double q = std::round(tsimu / tsnap);
  if (!(q >= 1.0) || q > 1e8)
    throw Fatal(" Error: tsimu / tsnap gives " + std::string(q < 1.0 ? "no" : "too many") +
                " snapshots per walk (config.txt)");
  return static_cast<int>(q);
}

}  // namespace quask::transport
