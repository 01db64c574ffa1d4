// Reading the vibcouple mode block, selecting and ordering the modes, and
// writing the table.
#include "mode_table.hpp"

#include <string>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/list_read.hpp"
#include "quask/sort_array.hpp"
#include "quask/strings.hpp"
#include "quask/transport/run_files.hpp"

namespace quask::modes {

namespace {

using fortran::ListReader;
using fortran::ReadStatus;

// Throws a Fatal naming the marker and the file when search_word_free finds no line holding the
// marker; the reads that follow continue from wherever the search left the stream.
void find_marker(std::istream& in, const char* marker, const std::string& name) {
  std::string line;
  if (!search_word_free(in, marker, line))
    throw Fatal(std::string(" Error: no line with ") + marker + " in " + name, 2, true);
}

// Turns the two failing read statuses into distinct Fatal messages: End reports the file ending
// before `what`, and Error adds the reader's own message. Any other status returns without effect.
void check(ReadStatus st, const ListReader& reader, const std::string& name, const char* what) {
  if (st == ReadStatus::End)
    throw Fatal(" Error: " + name + " ends before " + what, 2, true);
  if (st == ReadStatus::Error)
    throw Fatal(" Error: cannot read " + std::string(what) + " in " + name + ": " +
                    reader.message(),
                2, true);
}

}  // namespace

// Reads in one pass: finds BEGIN_BASIC_INFO, skips one record and takes the first value of the
// next as the mode count, then finds BEGIN_OUTPUT_1, skips three heading records and reads one
// record per mode.
VibcoupleModes read_vibcouple_modes(std::istream& in, const std::string& name) {
  ListReader reader(in);
  find_marker(in, "BEGIN_BASIC_INFO", name);
  check(reader.skip(1), reader, name, "the mode count");
  int nmode = 0;
  check(reader(nmode), reader, name, "the mode count");
  if (nmode < 0) throw Fatal(" Error: negative mode count in " + name, 2, true);
  // A mode record holds 14 values: a corrupted count must not size tables.
  transport::check_record_count(nmode, name, 28);
  find_marker(in, "BEGIN_OUTPUT_1", name);
  check(reader.skip(3), reader, name, "the mode records");
  VibcoupleModes m;
  m.state1.resize(nmode);
  m.state2.resize(nmode);
  for (int i = 0; i < nmode; ++i) {
    std::string w1, w2, w3, w5, w6, w9, w11, w12;
    StateMode& a = m.state1[i];
    StateMode& b = m.state2[i];
    // Values 4, 7 and 8 of each record are state 1's frequency, Huang-Rhys factor and
    // reorganization energy; values 10, 13 and 14 are state 2's. The other eight are read as words
    // and dropped.
    check(reader.read({w1, w2, w3, a.freq, w5, w6, a.hrf, a.lamb, w9, b.freq, w11, w12, b.hrf,
                       b.lamb}),
          reader, name, "a mode record");
    // A NaN or infinite value stops the run with the line number of the record just read.
    require_finite_record({a.freq, a.hrf, a.lamb, b.freq, b.hrf, b.lamb}, "vibcouple file", name,
                          line_number_read(in));
  }
  return m;
}

// The frequency test is strict, so a mode at exactly 1.0 cm-1 is dropped, as is any mode whose
// factor or energy is zero.
std::vector<StateMode> kept_modes(const std::vector<StateMode>& state) {
  std::vector<StateMode> kept;
  for (const StateMode& m : state) {
    if (m.freq > 1.0 && m.lamb > 0.0 && m.hrf > 0.0) kept.push_back(m);
  }
  return kept;
}

std::vector<StateMode> table_rows(const VibcoupleModes& modes) {
  std::vector<StateMode> kept[2] = {kept_modes(modes.state1), kept_modes(modes.state2)};
  std::vector<int> order[2];
  for (int k = 0; k < 2; ++k) {
    std::vector<double> hrf;
    for (const StateMode& m : kept[k]) hrf.push_back(m.hrf);
    // The indices from sort_array are used 1-based below (idx - 1), largest factor first.
    order[k] = sort_array(hrf, -1);
  }
  // State 1 first unless state 2 has the larger largest factor (a state
  // without modes goes last).
  bool first_is_1 = true;
  // The comparison uses >=, so equal largest factors put state 1 first. When both states are
  // empty, state 2 is put first, which makes no difference because there are no rows.
  if (!kept[0].empty() && !kept[1].empty())
    first_is_1 = kept[0][order[0][0] - 1].hrf >= kept[1][order[1][0] - 1].hrf;
  else
    first_is_1 = !kept[0].empty();
  std::vector<StateMode> rows;
  for (int k : first_is_1 ? std::vector<int>{0, 1} : std::vector<int>{1, 0}) {
    // Converts each 1-based sorted index back to a position in the kept list.
    for (int idx : order[k]) rows.push_back(kept[k][idx - 1]);
  }
  return rows;
}

// The header holds the row count in ten columns, then three 30-column labels. Each row writes
// frequency, reorganization energy and factor in that order, which differs from the field order of
// StateMode.
void write_table(std::ostream& out, const std::vector<StateMode>& rows) {
  static const fortran::Format header("(i10, 3a30)");
  static const fortran::Format row("(10x, 2f30.2, f30.5)");
  header.write(out, {static_cast<int>(rows.size()), "Frequency(cm-1)",
                     "Reorganization_Energy(cm-1)", "Huang-Rhys_factor"});
  for (const StateMode& m : rows) row.write(out, {m.freq, m.lamb, m.hrf});
}

}  // namespace quask::modes
