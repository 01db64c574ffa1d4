// Snapshots of a walk: the simulated time `tsimu` and the interval `tsnap`
// (ns, from config.txt) fix how many track rows a walk has. The walk
// programs and the track analysers agree on the count through this one rule.
#pragma once

namespace quask::transport {

// round(tsimu / tsnap); a Fatal naming config.txt when tsnap is not
// positive, either value is not finite, or the count is below 1 or above
// 1e8.
int snapshot_count(double tsimu, double tsnap);

}  // namespace quask::transport
