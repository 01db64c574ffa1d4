// ct-setup's key table of `config.txt`, its echo lines and its checks.
#include "setup_settings.hpp"

#include <cmath>
#include <ostream>
#include <vector>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"
#include "quask/transport/config.hpp"
#include "quask/transport/config_keys.hpp"

namespace quask::ct_setup {

using transport::ConfigKey;
using transport::ConfigLine;
using transport::Match;

// Chargetype "a" counts for both carriers, so it makes this test and has_holes true together; "e"
// or "h" makes only one of them true.
bool has_electrons(const SetupSettings& s) { return s.chargetype == "e" || s.chargetype == "a"; }
bool has_holes(const SetupSettings& s) { return s.chargetype == "h" || s.chargetype == "a"; }
// Compares with the upper-case "PBS" that read_setup_settings stores after it accepts the typed
// "pbs", so it only gives a usable answer on settings that have finished reading.
bool is_pbs(const SetupSettings& s) { return s.queue_type == "PBS"; }

namespace {

constexpr int kLineLength = 200;

// Echo "(a14,a30)": the key as typed and the text value.
std::string echo_text(const ConfigLine& line, const std::string& value) {
  return fixed_length(line.key_typed, 14) + fixed_length(value, 30);
}

// The key fills 12 columns, then each value gets its own 8-wide field with 4 decimals; for
// vector_a's three values the line is 12 + 3 × 8 = 36 columns.
std::string echo_reals(const ConfigLine& line, std::initializer_list<double> values) {
  std::string s = fixed_length(line.key_typed, 12);
  for (double v : values) s += fortran::edit_f(v, 8, 4);
  return s;
}

// Same 12-column key as echo_reals, followed by the integer in a 5-wide field.
std::string echo_int(const ConfigLine& line, int value) {
  return fixed_length(line.key_typed, 12) + fortran::edit_i(value, 5);
}

// Every entry has six letters because the typed ratetype is cut to its first six characters before
// it is compared with this table.
const char* const kRateTypes[] = {"marcus", "quantu", "harmon", "schofi", "standa", "egelst"};

// The refusal of a word, then on standard error the words that are valid.
[[noreturn]] void stop(const std::string& message, const std::string& valid) {
  // Exit status 1, with the message and then the line of valid words sent to standard error.
  throw Fatal("STOP " + message + "\n" + valid, 1, /*to_stderr=*/true);
}

// The list of valid words is written and flushed on `err` before the throw, so it appears ahead of
// whatever the handler of Fatal prints.
[[noreturn]] void ratetype_not_valid(std::ostream& err) {
  err << transport::valid_words_line(
             "ratetype (its first six letters, lower case)",
             {"marcus", "quantu", "harmon", "schofi", "standa", "egelst"})
      << '\n';
  err.flush();
  throw Fatal(" ***** RATETYPE IS NOT VALID *****", 1);
}

// A count that the scripts and jobs use must be at least 1.
void require_count(const std::vector<ConfigKey>& keys, const std::string& path, const char* name,
                   int value, int smallest) {
  const ConfigKey* key = transport::find_key(keys, name);
  if (key->set_at == 0 || value >= smallest) return;
  throw Fatal(" Error: " + path + " line " + std::to_string(key->set_at) + ": " + name +
              " must be at least " + std::to_string(smallest) + " (it is " +
              std::to_string(value) + ")");
}

// A queue name goes into every job header: letters, digits and _ . @ -.
bool safe_queue_name(const std::string& q) {
  if (q.empty()) return false;
  for (char c : q) {
    // Only ASCII letters, digits and the four listed marks are accepted, so a name with a blank,
    // such as "short q", is refused.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.' || c == '@' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The method and basis text goes into the Gaussian route lines; it may hold
// "/" but nothing that a shell would act on.
bool safe_basis_name(const std::string& b) {
  if (b.empty()) return false;
  for (char c : b) {
    // Slashes, parentheses and blanks pass, so "B3LYP/6-31G(d)" is accepted; quotes, backquotes,
    // $, ; and line breaks are refused.
    if (c == '\'' || c == '"' || c == '`' || c == '$' || c == ';' || c == '\n' || c == '\r') {
      return false;
    }
  }
  return true;
}

// The coupling threshold is handed to ct-prune on its command line as typed.
bool is_number(const std::string& t) {
  // The parsed value is thrown away and the text is kept as typed; a value that parses but is not
  // finite is refused.
  double v = 0.0;
  return fortran::parse_real(t, v) && std::isfinite(v);
}

}  // namespace

// Loads the file, warns about unknown keys, fills the settings through the key table, then checks
// them in a fixed order: ratetype, queue_type, required keys, text values, the cell, and counts.
// The first failed check throws.
SetupSettings read_setup_settings(const std::string& path, std::ostream& out, std::ostream& err) {
  transport::ConfigFile file;
  if (!transport::load_config(path, kLineLength, file)) {
    throw Fatal("***** CONFIG.TXT NOT FOUND *****", 1);
  }
  // Unknown keys only produce warnings; reading goes on.
  transport::warn_unknown_keys(file, err);
  SetupSettings s;
  // These counts are read into plain ints first and copied into the optional fields only when
  // their key was set, so an unset key leaves the optional empty rather than 0.
  int nnode = 0, psimu = 0, startt = 0, endt = 0, deltat = 0, delta_angle = 0;
  std::string rate_word;
  // These are references, so vector_a, vector_b and vector_c write straight into the three cell
  // vectors.
  transport::Vec3& a = s.cell.vectors[0];
  transport::Vec3& b = s.cell.vectors[1];
  transport::Vec3& c = s.cell.vectors[2];

  // Wraps a line-making lambda into a key action that prints that line on `out`. `make` is copied
  // into the action and `out` is held by reference.
  auto echo_with = [&out](auto make) {
    return [&out, make](const ConfigLine& line) { out << make(line) << '\n'; };
  };
  // Each entry gives the key name, how it is matched, the variables it fills and its action.
  // Entries whose action is {} print no echo line.
  std::vector<ConfigKey> keys = {
      {"mater_name", Match::Prefix, {s.mater_name},
       echo_with([&](const ConfigLine& l) { return echo_text(l, s.mater_name); })},
      {"queue_name", Match::Prefix, {s.queue_name},
       echo_with([&](const ConfigLine& l) { return echo_text(l, s.queue_name); })},
      {"queue_type", Match::Prefix, {s.queue_type},
       echo_with([&](const ConfigLine& l) { return echo_text(l, s.queue_type); })},
      {"node_number", Match::Word, {nnode}, {}},
      {"memory", Match::Word, {s.mem}, {}},
      {"processors_per_node", Match::Word, {s.ppn}, {}},
      {"simulations_per_core", Match::Word, {psimu}, {}},
      {"start_temp", Match::Word, {startt}, {}},
      {"end_temp", Match::Word, {endt}, {}},
      {"delta_temp", Match::Word, {deltat}, {}},
      {"integral_threshold", Match::Word, {s.integral_threshold}, {}},
      {"vibcouple_type", Match::Prefix, {s.vibcouple_type},
       echo_with([&](const ConfigLine& l) { return echo_text(l, s.vibcouple_type); })},
      {"basis_name", Match::Prefix, {s.basis_name},
       echo_with([&](const ConfigLine& l) { return echo_text(l, s.basis_name); })},
      {"chargetype", Match::Prefix, {s.chargetype},
       [&](const ConfigLine& l) {
         // The echo comes before the check, so a refused value is still shown. `out` is flushed so
         // the echo lines come before the error on standard error.
         out << echo_text(l, s.chargetype) << '\n';
         if (s.chargetype != "e" && s.chargetype != "h" && s.chargetype != "a") {
           out.flush();
           stop("***** Warning: chargetype is not correctly set *****",
                transport::valid_words_line("chargetype", {"e", "h", "a"}));
         }
       }},
      {"vector_a", Match::Prefix, {a[0], a[1], a[2]},
       echo_with([&](const ConfigLine& l) { return echo_reals(l, {a[0], a[1], a[2]}); })},
      {"vector_b", Match::Prefix, {b[0], b[1], b[2]},
       echo_with([&](const ConfigLine& l) { return echo_reals(l, {b[0], b[1], b[2]}); })},
      {"vector_c", Match::Prefix, {c[0], c[1], c[2]},
       echo_with([&](const ConfigLine& l) { return echo_reals(l, {c[0], c[1], c[2]}); })},
      {"lat_cutoff", Match::Prefix, {s.discutoff},
       echo_with([&](const ConfigLine& l) { return echo_reals(l, {s.discutoff}); })},
      {"mol_limit", Match::Prefix, {s.mol_limit},
       echo_with([&](const ConfigLine& l) { return echo_int(l, s.mol_limit); })},
      {"delta_angle", Match::Word, {delta_angle},
       echo_with([&](const ConfigLine& l) { return echo_int(l, delta_angle); })},
      {"ratetype", Match::Word, {rate_word},
       [&](const ConfigLine&) {
         // Shorter words are kept whole. For example, "harmonic" becomes "harmon", with folders
         // "MC-harmon" and "ME-harmon". The comparison is case-sensitive, so "Marcus" is refused.
         s.ratetype = rate_word.substr(0, std::min<std::size_t>(6, rate_word.size()));
         s.mcname = "MC-" + s.ratetype;
         s.mename = "ME-" + s.ratetype;
         for (const char* r : kRateTypes) {
           if (s.ratetype == r) return;
         }
         out.flush();
         ratetype_not_valid(err);
       }},
  };
  // Fills every target and records in set_at the line on which each key was set; 0 means the key
  // never appeared.
  transport::read_config(file, keys);
  auto was_set = [&](const char* name) { return transport::find_key(keys, name)->set_at > 0; };

  // A run without a rate model would name its Monte Carlo and
  // master-equation folders by a blank word.
  if (!was_set("ratetype")) {
    out.flush();
    ratetype_not_valid(err);
  }
  // Only the lower-case words are accepted; "pbs" becomes flagc "#PBS" and queue_type "PBS". An
  // unset queue_type stays empty and stops here too.
  if (s.queue_type == "pbs") {
    s.flagc = "#PBS";
    s.queue_type = "PBS";
  } else if (s.queue_type == "sge") {
    s.flagc = "#$";
    s.queue_type = "SGE";
  } else {
    out.flush();
    stop("***** Warning: queue_type is not correctly set *****",
         transport::valid_words_line("queue_type", {"pbs", "sge"}));
  }
  // These keys are checked only after the ratetype and queue_type refusals, so those refusals come
  // first when several keys are wrong.
  for (const char* key : {"queue_name", "basis_name", "chargetype", "vector_a", "vector_b",
                          "vector_c", "lat_cutoff"}) {
    if (!was_set(key)) transport::missing_key(file, key);
  }
  if (!safe_queue_name(s.queue_name)) {
    throw Fatal(" Error: queue_name \"" + s.queue_name +
                "\" may hold only letters, digits and the characters _ . @ -");
  }
  if (!safe_basis_name(s.basis_name)) {
    throw Fatal(" Error: basis_name \"" + s.basis_name +
                "\" must not be blank nor hold quotes, backquotes, $ or ;");
  }
  // An unset key keeps the default "1.0", which passes this check.
  if (!is_number(s.integral_threshold)) {
    throw Fatal(" Error: integral_threshold \"" + s.integral_threshold + "\" is not a number");
  }
  transport::require_unit_cell(s.cell, path);
  if (!std::isfinite(s.discutoff)) throw Fatal(" Error: lat_cutoff is not a finite number");
  // 0 means all molecules; build_unit_cell later replaces it with the molecule count.
  if (s.mol_limit < 0) throw Fatal(" Error: mol_limit must not be negative");
  // Gaussian memory, processors, job folders and walks are counts; the
  // angle step of the direction scan must move on.
  require_count(keys, path, "memory", s.mem, 1);
  require_count(keys, path, "processors_per_node", s.ppn, 1);
  require_count(keys, path, "node_number", nnode, 1);
  require_count(keys, path, "simulations_per_core", psimu, 1);
  require_count(keys, path, "delta_angle", delta_angle, 1);

  // Any value other than "cart", including an unset, empty one, selects the dint file.
  s.fvibcouple = s.vibcouple_type == "cart" ? "vibcouple.cart.dat" : "vibcouple.dint.dat";
  // Stores the value only when its key was set; otherwise it warns and leaves the optional empty.
  // For example, with no start_temp line, s.startt stays empty and the scripts that need it get a
  // refusal.
  auto optional_key = [&](const char* name, int value, std::optional<int>& target) {
    if (was_set(name)) {
      target = value;
    } else {
      err << " Warning: key " << name << " is not set in " << path
          << "; the scripts that need it will stop\n";
    }
  };
  // node_number, simulations_per_core and delta_angle have already passed require_count when set,
  // so any value stored here is at least 1; the three temperatures are not checked.
  optional_key("node_number", nnode, s.nnode);
  optional_key("simulations_per_core", psimu, s.psimu);
  optional_key("start_temp", startt, s.startt);
  optional_key("end_temp", endt, s.endt);
  optional_key("delta_temp", deltat, s.deltat);
  optional_key("delta_angle", delta_angle, s.delta_angle);
  return s;
}

}  // namespace quask::ct_setup
