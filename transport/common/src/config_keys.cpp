// The keys of config.txt over all programs of the transport road.
#include "quask/transport/config_keys.hpp"

namespace quask::transport {

// Built once on the first call and returned by reference afterwards. Each entry holds a key's
// name, two flags and the programs that read it as one space-separated string. One of the flags is
// the `by_prefix` tested in warn_unknown_keys.
const std::vector<KnownConfigKey>& all_config_keys() {
  static const std::vector<KnownConfigKey> keys = {
      {"mater_name", true, false, "ct-setup"},
      {"queue_name", true, false, "ct-setup"},
      {"queue_type", true, false, "ct-setup"},
      {"node_number", false, true, "ct-setup"},
      {"memory", false, true, "ct-setup"},
      {"processors_per_node", false, true, "ct-setup"},
      {"simulations_per_core", false, true, "ct-setup"},
      {"start_temp", false, true, "ct-setup"},
      {"end_temp", false, true, "ct-setup"},
      {"delta_temp", false, true, "ct-setup"},
      {"integral_threshold", false, true, "ct-setup"},
      {"vibcouple_type", true, false, "ct-setup"},
      {"basis_name", true, false, "ct-setup"},
      {"chargetype", true, true, "ct-setup ct-jumpfreq ct-jumpfreq-tscan"},
      {"vector_a", true, true,
       "ct-setup ct-pairs ct-tiling ct-axismob ct-axismob-tscan ct-anglemob ct-drift-setup "
       "ct-drift-setup-tscan ct-drift-solve"},
      {"vector_b", true, true,
       "ct-setup ct-pairs ct-tiling ct-axismob ct-axismob-tscan ct-anglemob ct-drift-setup "
       "ct-drift-setup-tscan ct-drift-solve"},
      {"vector_c", true, true,
       "ct-setup ct-pairs ct-tiling ct-axismob ct-axismob-tscan ct-anglemob ct-drift-setup "
       "ct-drift-setup-tscan ct-drift-solve"},
      {"lat_cutoff", true, false, "ct-setup ct-pairs"},
      {"mol_limit", true, true,
       "ct-setup ct-walk ct-walk-tscan ct-drift-setup ct-drift-setup-tscan ct-jumpfreq "
       "ct-jumpfreq-tscan ct-drift-solve"},
      {"delta_angle", false, true, "ct-setup"},
      {"ratetype", false, true, "ct-setup ct-jumpfreq ct-jumpfreq-tscan"},
      {"temp", true, true, "ct-walk ct-axismob ct-anglemob ct-msdmob ct-drift-setup ct-jumpfreq "
                           "ct-drift-solve"},
      {"maxt", true, true,
       "ct-drift-setup ct-drift-setup-tscan ct-jumpfreq ct-jumpfreq-tscan ct-drift-solve"},
      {"tsimu", true, false,
       "ct-walk ct-walk-tscan ct-axismob ct-axismob-tscan ct-anglemob ct-msdmob ct-msdmob-tscan"},
      {"tsnap", true, false,
       "ct-walk ct-walk-tscan ct-axismob ct-axismob-tscan ct-anglemob ct-msdmob ct-msdmob-tscan"},
      {"nstep", true, false, "ct-walk ct-walk-tscan"},
      {"dimen", true, false, "ct-msdmob ct-msdmob-tscan"},
      {"super-cell", true, true, "ct-tiling ct-drift-setup ct-drift-setup-tscan ct-drift-solve"},
      {"density", true, true, "ct-drift-setup ct-drift-setup-tscan ct-drift-solve"},
      {"iterlimit", true, true, "ct-drift-setup ct-drift-setup-tscan ct-drift-solve"},
      {"frequency", true, true, "ct-drift-setup ct-drift-setup-tscan ct-drift-solve"},
      {"converge", true, true, "ct-drift-setup ct-drift-setup-tscan ct-drift-solve"},
      {"efstr", true, true, "ct-drift-setup ct-drift-setup-tscan ct-drift-solve"},
      {"sta", true, true, "ct-drift-setup ct-drift-setup-tscan ct-drift-solve"},
  };
  return keys;
}

// A linear, case-sensitive search. Callers pass the already lowercased first word of a line.
// Returns nullptr for a word not in the table.
const KnownConfigKey* find_known_key(std::string_view word) {
  for (const KnownConfigKey& k : all_config_keys()) {
    if (k.name == word) return &k;
  }
  return nullptr;
}

// Writes one warning per unknown key line and returns how many it wrote. It never throws. Blank
// lines, lines without a readable first item, and comment lines are skipped.
int warn_unknown_keys(const ConfigFile& file, std::ostream& err) {
  int warned = 0;
  for (const ConfigLine& line : file.lines) {
    const std::size_t first = line.lower.find_first_not_of(' ');
    if (first == std::string::npos || line.first_word.empty()) continue;
    // Lines whose first non-blank character is '#' or '!' are comments.
    if (line.lower[first] == '#' || line.lower[first] == '!') continue;
    if (find_known_key(line.first_word)) continue;
    err << " Warning: " << file.path << " line " << line.number << ": \"" << line.key_typed
        << "\" is no key of any transport program";
    // Looks for a prefix-matched key that would still read this line. For example, "temperature
    // 300" is unknown as a word, but it starts with "temp". If that entry is marked `by_prefix`,
    // the warning names temp.
    const KnownConfigKey* taken = nullptr;
    for (const KnownConfigKey& k : all_config_keys()) {
      // There is no break here, so when several prefix keys match, the last one in table order is
      // named.
      if (k.by_prefix && key_matches(line, k.name, Match::Prefix)) taken = &k;
    }
    if (taken) {
      err << "; the programs that match keys by their first letters take it for " << taken->name
          << "\n";
    } else {
      err << "; the line is ignored\n";
    }
    ++warned;
  }
  return warned;
}

}  // namespace quask::transport
