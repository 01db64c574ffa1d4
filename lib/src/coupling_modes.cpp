/*
 * Finds the BEGIN_OUTPUT_1 marker, then reads coupling-mode records from the lines after it and
 * returns the outcome in a ModeRecords value instead of throwing. A list reader skips
 * opt.skip_lines lines, then reads opt.count records of sixteen fields each; word absorbs the text
 * fields, and when g is not wanted it also absorbs the g columns. On failure the fault, the
 * one-based record number and the reader's message say where reading stopped, and records read
 * before that stay in out.records.
 */
#include "quask/coupling_modes.hpp"

#include <cmath>

#include "quask/list_read.hpp"
#include "quask/strings.hpp"

namespace quask {

namespace {

// g is checked only when it was read.
bool all_finite(const CouplingModeRecord& r, bool with_g) {
  for (int s = 0; s < 2; ++s) {
    if (!std::isfinite(r.freq[s]) || !std::isfinite(r.d[s]) || !std::isfinite(r.s[s]) ||
        !std::isfinite(r.lam[s]))
      return false;
    if (with_g && !std::isfinite(r.g[s])) return false;
  }
  return true;
}

// End of input is reported on its own; every other failed status counts as unreadable.
ModeRecordFault fault_of(fortran::ReadStatus st) {
  return st == fortran::ReadStatus::End ? ModeRecordFault::End : ModeRecordFault::Unreadable;
}

}  // namespace

ModeRecords read_mode_records(std::istream& in, const ModeRecordOptions& opt) {
  ModeRecords out;
  std::string line;
  if (!search_word(in, 3, 16, "BEGIN_OUTPUT_1", line)) {
    out.fault = ModeRecordFault::NoMarker;
    return out;
  }
  fortran::ListReader rd(in);
  if (const fortran::ReadStatus st = rd.skip(opt.skip_lines); st != fortran::ReadStatus::Ok) {
    out.fault = fault_of(st);
    out.message = rd.message();
    return out;
  }
  std::string word;
  CouplingModeRecord r;
  for (int i = 0; i < opt.count; ++i) {
    const fortran::ReadStatus st =
        opt.read_g ? rd(word, word, word, r.freq[0], r.d[0], r.g[0], r.s[0], r.lam[0], word,
                        r.freq[1], r.d[1], r.g[1], r.s[1], r.lam[1], r.index[0], r.index[1])
                   : rd(word, word, word, r.freq[0], r.d[0], word, r.s[0], r.lam[0], word,
                        r.freq[1], r.d[1], word, r.s[1], r.lam[1], r.index[0], r.index[1]);
    if (st != fortran::ReadStatus::Ok) {
      out.fault = fault_of(st);
      out.record = i + 1;
      out.message = rd.message();
      return out;
    }
    // A record with a value that is not finite is still kept before the fault is set, so in that
    // case records.size() equals record.
    out.records.push_back(r);
    if (!all_finite(r, opt.read_g)) {
      out.fault = ModeRecordFault::NotFinite;
      out.record = i + 1;
      return out;
    }
  }
  return out;
}

}  // namespace quask
