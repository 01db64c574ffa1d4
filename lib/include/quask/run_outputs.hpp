// The outputs of one run: never one of the run's inputs, never left over
// from an earlier run, and written whole or not at all.
#pragma once

#include <fstream>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "quask/work_file.hpp"

namespace quask {

// Called before a program reads its inputs. Refuses an output that is one
// of the inputs through any name or link (Fatal " Error: the output <out>
// is the input <in>; give the output another name"), then removes every
// output that exists (a link of that name is removed, not followed), so a
// run that fails later leaves no earlier result under the result's name.
// An output name that cannot be removed (a folder, a read-only folder) is
// a Fatal naming it. Inputs that do not exist are passed over.
void clear_run_outputs(const std::vector<std::string>& outputs,
                       const std::vector<std::string>& inputs);

// The first half of clear_run_outputs alone, for a run that keeps the
// earlier outputs until its new ones are ready (OutputSet): the same Fatal
// for an output that is one of the inputs; nothing is removed.
void refuse_outputs_as_inputs(const std::vector<std::string>& outputs,
                              const std::vector<std::string>& inputs);

// A text output written to a work file in the destination's folder and
// renamed into place by commit(): a reader never sees half a file, a link
// of that name is replaced rather than written through, and a run that
// stops before commit() leaves nothing under the name.
class OutputFile {
 public:
  explicit OutputFile(std::string name);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ofstream& stream() { return out_; }
  const std::string& name() const { return name_; }
  // Flushes and checks the text, then puts it in place under name().
  void commit();

 private:
  std::string name_;
  WorkFile work_;
  std::ofstream out_;
};

// Text outputs that make one result together and replace an earlier
// result only as a whole: add() writes each text to a work file in its
// destination's folder and checks it, and commit() renames them all into
// place once every one has been written. A run that stops before commit()
// leaves every file of those names as it was and no work file behind.
// commit() first refuses (Fatal naming it) a destination that is a folder,
// so that no rename fails halfway through for that reason.
class OutputSet {
 public:
  OutputSet() = default;
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  void add(const std::string& name, std::string_view text);
  // Puts the files in place in the order they were added.
  void commit();

 private:
  std::list<WorkFile> work_;
  std::vector<std::string> names_;
};

}  // namespace quask
