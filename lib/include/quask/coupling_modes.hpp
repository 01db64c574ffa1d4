// The per-mode records of vibcouple's coupling file: the "BEGIN_OUTPUT_1"
// block (marker in columns 3-16), some lines passed over (the three header
// lines and, unless all 3N modes are wanted, the six rigid-body records),
// then one free-format record per mode of 16 items: three words; frequency
// (cm-1), displacement D (a.u.), dimensionless displacement g, Huang-Rhys
// factor S and reorganization energy (cm-1) of state 1; one word; the same
// five of state 2; the two integer mode indices.
//
// The reader leaves every message to its caller: it says what went wrong
// and where, and leaves the stream just after the record at fault.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <vector>

namespace quask {

// One mode record; index 0 is state 1 (ground), 1 state 2 (excited).
struct CouplingModeRecord {
  std::array<double, 2> freq{};  // cm-1, sign as written
  std::array<double, 2> d{};     // a.u.
  std::array<double, 2> g{};     // only with ModeRecordOptions::read_g
  std::array<double, 2> s{};     // Huang-Rhys factor
  std::array<double, 2> lam{};   // cm-1
  std::array<int, 2> index{};    // the two mode indices, as written
};

struct ModeRecordOptions {
  // Records to read after the lines passed over.
  int count = 0;
  // Lines passed over after the marker line, whatever they hold.
  int skip_lines = 9;
  // The g column is read as a number (and must be finite); otherwise it is
  // passed over as a word like the label items.
  bool read_g = true;
};

enum class ModeRecordFault {
  None,
  NoMarker,    // no "BEGIN_OUTPUT_1" in columns 3-16 before the end
  End,         // the file ends in the lines passed over or in a record
  Unreadable,  // an item does not read as its kind (message says which)
  NotFinite,   // a number read is NaN or infinite
};

struct ModeRecords {
  // The records read; with NotFinite the last one is the record at fault.
  std::vector<CouplingModeRecord> records;
  ModeRecordFault fault = ModeRecordFault::None;
  // The record at fault, 1-based; 0 while passing over the lines after the
  // marker.
  int record = 0;
  // The free-format reader's text for End and Unreadable (may be empty).
  std::string message;
};

// Searches the stream onwards from its position for the marker, passes over
// opt.skip_lines lines and reads opt.count records; stops at the first fault.
ModeRecords read_mode_records(std::istream& in, const ModeRecordOptions& opt);

}  // namespace quask
