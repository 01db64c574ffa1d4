// Work files of a run: created exclusively under a name that no other run
// can hold at the same time, so programs started together in one folder
// never share one, and a file of the user's is never taken for one.
#pragma once

#include <string>
#include <string_view>

namespace quask {

// A new empty file named stem + "." + six random characters, created
// exclusively (an existing file of that name is never opened); removed when
// the object goes out of scope unless it was moved into place with
// keep_as or released. A stem with a folder part creates the file there.
class WorkFile {
 public:
  explicit WorkFile(std::string_view stem);
  ~WorkFile();
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  const std::string& name() const { return name_; }
  // Renames the work file to final_name (atomic within one file system; a
  // link of that name is replaced, never written through). Throws Fatal
  // when the rename fails; the work file is then removed.
  void keep_as(const std::string& final_name);
  // As keep_as, the file first given the permissions of an ordinary file
  // of the user's (a work file is created private).
  void keep_as_ordinary(const std::string& final_name);
  // Removes it now (a second call does nothing).
  void remove();

 private:
  std::string name_;
  bool live_ = true;
};

// Creates a file whose name is fixed and that stays after the run: text is
// written to a work file in the same folder, checked, and renamed into
// place, so a reader never sees it half written, two runs never mix their
// texts, and a link of that name is replaced rather than followed. Throws
// Fatal naming the file when it cannot be written.
void write_file_in_place(const std::string& name, std::string_view text);

}  // namespace quask
