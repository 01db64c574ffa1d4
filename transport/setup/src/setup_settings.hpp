// ct-setup's run settings: the values read from `config.txt` and the ones
// derived from them, under the names the rest of the program uses.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "quask/transport/neighbours.hpp"

namespace quask::ct_setup {

struct SetupSettings {
  std::string mater_name;          // material name, echoed only
  std::string queue_name;          // batch queue of the job files
  std::string queue_type;          // "PBS" or "SGE" once the file is read
  std::string flagc;               // directive prefix: "#PBS" or "#$"
  std::optional<int> nnode;        // node_number: nodes of a Monte Carlo run
  int mem = 1024;                  // memory: Gaussian memory in MB
  int ppn = 1;                     // processors_per_node
  std::optional<int> psimu;        // simulations_per_core: walks per job folder
  std::optional<int> startt;       // start_temp (K)
  std::optional<int> endt;         // end_temp (K)
  std::optional<int> deltat;       // delta_temp (K)
  std::string integral_threshold = "1.0";  // coupling threshold (meV), as typed
  std::string vibcouple_type;      // kind of the vibcouple coupling file
  std::string fvibcouple;          // "vibcouple.cart.dat" or "vibcouple.dint.dat"
  std::string basis_name;          // method and basis of the Gaussian route lines
  std::string chargetype;          // "e", "h" or "a"
  transport::Lattice cell;         // vector_a, vector_b, vector_c (Angstrom)
  double discutoff = 0.0;          // lat_cutoff (Angstrom)
  int mol_limit = 0;               // molecules with pair jobs; 0: all
  std::optional<int> delta_angle;  // angle step of the direction scan (degrees)
  std::string ratetype;            // first six characters of the rate model
  std::string mcname;              // "MC-" + ratetype
  std::string mename;              // "ME-" + ratetype
};

// Electrons are studied with chargetype "e" or "a", holes with "h" or "a".
bool has_electrons(const SetupSettings& s);
bool has_holes(const SetupSettings& s);
bool is_pbs(const SetupSettings& s);

// Reads `path` (the project's config.txt) into the settings, printing the
// echo lines of the keys on `out` and warnings on `err`. Every refusal (no
// file, an invalid chargetype, ratetype or queue_type, a missing key that
// every run needs, a value that would be unsafe in a generated command
// line) throws Fatal before any file is written.
SetupSettings read_setup_settings(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace quask::ct_setup
