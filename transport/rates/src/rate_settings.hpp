// Settings of the hopping-rate programs from `config.txt` (and, in a
// temperature scan, the temperature from `temp.inp`).
#pragma once

#include <ostream>
#include <string>

#include "quask/transport/config.hpp"

namespace quask::transport::rates {

// ct-jumpfreq, or its twin for one folder of a temperature scan.
enum class RateVariant { Standard, TemperatureScan };

struct RateSettings {
  double temp = 0.0;       // K
  double maxt = 0.0;       // upper limit of the time integral, atomic time units
  std::string ratetype;    // "marcus", "quantu" or "egelst"
  std::string chargetype;  // "e", "h" or "a"
  int mol_limit = 0;       // molecule types processed; 0: all
  bool temp_set = false;   // the keys were given
  bool maxt_set = false;
};

bool electrons(const RateSettings& s);
bool holes(const RateSettings& s);
bool marcus(const RateSettings& s);

// Reads the keys of `file` with their echo lines on `out`; an invalid rate
// type or carrier stops at its line.
RateSettings read_rate_settings(const ConfigFile& file, RateVariant variant, std::ostream& out);

// Refuses settings the run cannot use: a missing key that it needs (temp in
// the standard program, ratetype, chargetype, and maxt for the integral
// types), a maxt that is not a finite time above 0 and a temperature that
// is not above 0 K. Called once the run's earlier outputs are cleared.
void check_rate_settings(const RateSettings& s, const ConfigFile& file, RateVariant variant);

// The scan folder's temperature: the first value of `temp.inp`.
double read_scan_temperature(const std::string& path);

// Refuses a temperature that is not a finite value above 0 K.
void check_temperature(double temp, const std::string& source);

}  // namespace quask::transport::rates
