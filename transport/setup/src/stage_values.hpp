// What the stage scripts and job templates of a transport study are built
// from: the run settings that reach their lines, and the pair ranks of the
// unit-cell molecules. Every value that lands in a generated line is a
// number, a folder name made from the rate model, or a text checked when
// config.txt was read, so none of them can change what the shell does.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quask::transport::setup {

// Which carriers the study follows (chargetype e, h or a).
struct Carriers {
  bool electrons = false;
  bool holes = false;
};

// The batch system of the job files.
struct BatchSystem {
  bool sge = false;        // false: PBS
  std::string queue;       // queue_name
};

struct StageValues {
  Carriers carriers;
  BatchSystem batch;
  std::string mcname;               // "MC-" + rate model: the Monte Carlo folder
  std::string mename;               // "ME-" + rate model: the master-equation folder
  std::string threshold = "1.0";    // integral_threshold as typed (meV), for ct-prune
  std::string fvibcouple;           // vibcouple output read by exp-re.sh
  int ppn = 1;                      // processors_per_node
  std::optional<int> nodes;         // node_number
  std::optional<int> walks_per_job; // simulations_per_core
  std::optional<int> start_temp;    // start_temp, K
  std::optional<int> end_temp;      // end_temp, K
  std::optional<int> delta_temp;    // delta_temp, K
  std::optional<int> delta_angle;   // delta_angle, degrees
  // Neighbour ranks of the pairs of molecules 1..mol_limit, in neighbour
  // order: ranks[im - 1] lists MM for molecule NN = im.
  std::vector<std::vector<int>> ranks;
};

}  // namespace quask::transport::setup
