// The normal-mode table of one carrier: the modes of both electronic states
// that carry reorganization, each state in decreasing order of Huang-Rhys
// factor, the state with the larger largest factor first.
#pragma once

#include <istream>
#include <ostream>
#include <vector>

namespace quask::modes {

// Frequency (cm-1), Huang-Rhys factor, reorganization energy (cm-1) of one
// mode in one state.
struct StateMode {
  double freq = 0.0;
  double hrf = 0.0;
  double lamb = 0.0;
};

struct VibcoupleModes {
  std::vector<StateMode> state1, state2;  // nmode entries each
};

// Reads the mode records of a vibcouple coupling file; `name` is used in
// messages.
VibcoupleModes read_vibcouple_modes(std::istream& in, const std::string& name);

// The kept modes of a state (frequency above 1 cm-1, positive
// reorganization energy and factor), in input order.
std::vector<StateMode> kept_modes(const std::vector<StateMode>& state);

// The rows of the table.
std::vector<StateMode> table_rows(const VibcoupleModes& modes);

// Writes the table (header and rows).
void write_table(std::ostream& out, const std::vector<StateMode>& rows);

}  // namespace quask::modes
