// The hopping-rate run shared by ct-jumpfreq and ct-jumpfreq-tscan.
#pragma once

#include "rate_settings.hpp"

namespace quask::transport::rates {

// Reads the inputs of the working directory, writes the sampling and rate
// files of every molecule type and carrier; returns the exit status.
int run_jumpfreq(RateVariant variant);

}  // namespace quask::transport::rates
