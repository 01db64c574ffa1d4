// Work files created exclusively under unique names, and fixed-name files
// written through such a work file and renamed into place.
#include "quask/work_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"

namespace quask {

// mkstemp swaps the six X's for a suffix that names no existing file and creates that file
// exclusively, so two work files with one stem never clash.
WorkFile::WorkFile(std::string_view stem) {
  std::string tmpl(stem);
  tmpl += ".XXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    throw Fatal(" Error: cannot create a work file " + std::string(stem) + ".* in this folder (" +
                std::strerror(errno) + ")");
  }
  ::close(fd);
  name_ = tmpl;
}

WorkFile::~WorkFile() { remove(); }

void WorkFile::remove() {
  if (live_) ::unlink(name_.c_str());
  live_ = false;
}

// On failure the work file is removed; on success live_ is cleared so that the destructor leaves
// the renamed file alone.
void WorkFile::keep_as(const std::string& final_name) {
  if (std::rename(name_.c_str(), final_name.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    remove();
    throw Fatal(" Error: cannot create the file " + final_name + " (" + reason + ")");
  }
  live_ = false;
}

void WorkFile::keep_as_ordinary(const std::string& final_name) {
  // umask can only be read by setting it, so it is restored at once; the file then gets an
  // ordinary file's permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(name_.c_str(), 0666 & ~mask);
  keep_as(final_name);
}

// The text is written to a work file and renamed over name, so a link of that name is replaced,
// never written through.
void write_file_in_place(const std::string& name, std::string_view text) {
  WorkFile tmp(name);
  {
    std::ofstream out(tmp.name(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    close_output(out, name);
  }
  tmp.keep_as_ordinary(name);
}

}  // namespace quask
