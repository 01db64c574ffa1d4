// Clearing a run's outputs before it starts, and outputs put in place whole.
#include "quask/run_outputs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"

namespace quask {

namespace {

// lstat does not follow symbolic links, so a link counts as present even when its target is gone.
bool exists_as_name(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

// A symbolic link to a folder is not a folder here.
bool is_folder(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Every output is checked against every input; inputs that do not exist are skipped before
// same_file is asked.
void refuse_outputs_as_inputs(const std::vector<std::string>& outputs,
                              const std::vector<std::string>& inputs) {
  for (const std::string& out : outputs) {
    for (const std::string& in : inputs) {
      if (!exists_as_name(in)) continue;
      if (same_file(out, in)) {
        throw Fatal(" Error: the output " + out + " is the input " + in +
                    "; give the output another name");
      }
    }
  }
}

void clear_run_outputs(const std::vector<std::string>& outputs,
                       const std::vector<std::string>& inputs) {
  // The check comes first, so an output that is also an input is refused before anything is
  // removed.
  refuse_outputs_as_inputs(outputs, inputs);
  for (const std::string& out : outputs) {
    if (!exists_as_name(out)) continue;
    // unlink removes a link itself, not its target; a folder of that name makes unlink fail and
    // throws.
    if (::unlink(out.c_str()) != 0) {
      throw Fatal(" Error: cannot remove the earlier output " + out + " (" +
                  std::strerror(errno) + ")");
    }
  }
}

OutputFile::OutputFile(std::string name)
    : name_(std::move(name)), work_(name_), out_(work_.name(), std::ios::out | std::ios::trunc) {
  if (!out_) throw Fatal(" Error: cannot create the file " + name_);
}

void OutputFile::commit() {
  close_output(out_, name_);
  work_.keep_as_ordinary(name_);
}

void OutputSet::add(const std::string& name, std::string_view text) {
  WorkFile& work = work_.emplace_back(name);
  names_.push_back(name);
  // Binary mode writes the text bytes unchanged.
  std::ofstream out(work.name(), std::ios::binary | std::ios::trunc);
  if (!out) throw Fatal(" Error: cannot create the file " + name);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  close_output(out, name);
}

// All names are checked for a folder before any work file is kept, so a folder in the way of the
// last name stops every one; work_ and names_ are walked in step because add appends to both in
// the same order.
void OutputSet::commit() {
  for (const std::string& name : names_) {
    if (is_folder(name)) {
      throw Fatal(" Error: cannot create the file " + name + " (a folder of that name is in the way)");
    }
  }
  auto work = work_.begin();
  for (const std::string& name : names_) (work++)->keep_as_ordinary(name);
}

}  // namespace quask
