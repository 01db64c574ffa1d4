// The outputs of one run: never one of the run's inputs, never left over
// from an earlier run, and written whole or not at all.
#pragma once

#include <fstream>
#include <string>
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

}  // namespace quask
