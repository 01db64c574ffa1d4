// The keys of the hopping-rate programs: matched as the whole first word of
// a line, echoed with the key word as typed, checked at their line.
#include "rate_settings.hpp"

#include <cmath>
#include <fstream>
#include <vector>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"
#include "quask/transport/run_files.hpp"

namespace quask::transport::rates {

namespace {

using fortran::Format;

// The key word as typed, held like the program's 100-character buffer, so
// an A field shows it left-aligned.
std::string key_field(const ConfigLine& line) { return fixed_length(line.key_typed, 100); }

}  // namespace

// Chargetype "a" selects both carriers, so electrons and holes can both be true.
bool electrons(const RateSettings& s) { return s.chargetype == "e" || s.chargetype == "a"; }
bool holes(const RateSettings& s) { return s.chargetype == "h" || s.chargetype == "a"; }
bool marcus(const RateSettings& s) { return s.ratetype == "marcus"; }

// Each key binds its target and an echo callback that receives the ConfigLine of the key. The
// callbacks capture s and out by reference and live only in the local key list used by
// read_config, before s is returned.
RateSettings read_rate_settings(const ConfigFile& file, RateVariant variant, std::ostream& out) {
  RateSettings s;
  std::string ratetype_word;
  std::string chargetype_word;
  std::vector<ConfigKey> keys;
  // Only the standard program reads temp from config.txt; the scan takes it from temp.inp.
  if (variant == RateVariant::Standard) {
    keys.push_back({"temp", Match::Word, {s.temp}, [&](const ConfigLine& line) {
                      // The format is parsed once, on the first echo, and kept across calls.
                      static const Format f("(a14,f8.4)");
                      f.write(out, {key_field(line), s.temp});
                    }});
  }
  keys.push_back({"maxt", Match::Word, {s.maxt}, [&](const ConfigLine& line) {
                    static const Format f("(a14,f8.0)");
                    f.write(out, {key_field(line), s.maxt});
                  }});
  keys.push_back({"ratetype", Match::Word, {ratetype_word}, [&](const ConfigLine& line) {
                    // The model is named by the first six characters
                    // ("quantum" is "quantu", "egelstaff" is "egelst").
                    s.ratetype = fixed_length(ratetype_word, 6);
                    static const Format f("(a12,a10)");
                    f.write(out, {key_field(line), s.ratetype});
                    // The check follows the echo, so a wrong word is echoed in its six-character
                    // form before the run stops with status 1.
                    if (s.ratetype != "marcus" && s.ratetype != "quantu" && s.ratetype != "egelst")
                      throw Fatal("STOP ***** RATETYPE IS NOT VALID *****\n" +
                                      valid_words_line("ratetype (its first six letters, lower case)",
                                                       {"marcus", "quantu", "egelst"}),
                                  1, true);
                  }});
  keys.push_back({"chargetype", Match::Word, {chargetype_word}, [&](const ConfigLine& line) {
                    // The carrier word is kept whole, not cut, so "ab" or "elec" fails the check
                    // below.
                    s.chargetype = chargetype_word;
                    static const Format f("(a21,a8)");
                    f.write(out, {key_field(line), fixed_length(chargetype_word, 100)});
                    if (s.chargetype != "e" && s.chargetype != "h" && s.chargetype != "a")
                      throw Fatal("STOP ***** Warning: chargetype is not correctly set *****\n" +
                                      valid_words_line("chargetype", {"e", "h", "a"}),
                                  1, true);
                  }});
  keys.push_back({"mol_limit", Match::Word, {s.mol_limit}, [&](const ConfigLine& line) {
                    static const Format f("(a19,i3)");
                    f.write(out, {key_field(line), s.mol_limit});
                  }});
  read_config(file, keys);
  // The variant test comes first because in a temperature scan no temp key was added, so find_key
  // is not asked for it. A set_at of 0 means the key never appeared.
  s.temp_set = variant == RateVariant::Standard && find_key(keys, "temp")->set_at != 0;
  s.maxt_set = find_key(keys, "maxt")->set_at != 0;
  return s;
}

// Checks run in a fixed order, so with several faults the first one in this order is the one
// reported.
void check_rate_settings(const RateSettings& s, const ConfigFile& file, RateVariant variant) {
  if (s.ratetype.empty()) missing_key(file, "ratetype");
  if (s.chargetype.empty()) missing_key(file, "chargetype");
  // Marcus rates take no time integral, so maxt is neither required nor checked for them.
  if (!marcus(s)) {
    if (!s.maxt_set) missing_key(file, "maxt");
    // The test !(maxt > 0) also refuses NaN, and isfinite refuses infinity.
    if (!std::isfinite(s.maxt) || !(s.maxt > 0.0))
      throw Fatal(" Error: key maxt of " + file.path + " must be a finite time above 0; it is" +
                  fortran::list_write(s.maxt));
  }
  if (variant == RateVariant::Standard) {
    if (!s.temp_set) missing_key(file, "temp");
    // The scan variant's temperature is checked by read_scan_temperature instead.
    check_temperature(s.temp, "key temp of " + file.path);
  }
}

double read_scan_temperature(const std::string& path) {
  std::ifstream in;
  if (!transport::open_input(in, path)) throw Fatal("***** TEMP.INP NOT FOUND *****");
  fortran::ListReader reader(in);
  double temp = 0.0;
  // Only one value is read, the first of temp.inp.
  const fortran::ReadStatus st = reader(temp);
  if (st == fortran::ReadStatus::End) throw Fatal(" Error: " + path + " holds no temperature", 2, true);
  if (st == fortran::ReadStatus::Error)
    throw Fatal(" Error: cannot read the temperature of " + path + ": " + reader.message(), 2, true);
  check_temperature(temp, path);
  return temp;
}

void check_temperature(double temp, const std::string& source) {
  // Written as !(temp > 0) so that NaN fails here as well; isfinite refuses +infinity.
  if (!(temp > 0.0) || !std::isfinite(temp)) {
    throw Fatal(" Error: the temperature (" + source + ") must be above 0 K; it is" +
                fortran::list_write(temp));
  }
}

}  // namespace quask::transport::rates
