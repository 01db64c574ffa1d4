// The golden-rule integrand with every 128-bit step evaluated by
// libquadmath as written: the reference that the fast integrand of the rate
// programs must match double for double. For tests and benchmarks only.
#pragma once

#include "quask/transport/golden_rule.hpp"

namespace quask::transport {

using ReferenceGoldenRuleIntegrand = BasicGoldenRuleIntegrand<QuadSteps>;

}  // namespace quask::transport
