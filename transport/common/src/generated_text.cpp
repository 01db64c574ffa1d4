// Generated text files written whole through a temporary file.
#include "quask/transport/generated_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "quask/errors.hpp"

namespace quask::transport {

// Drops trailing blanks. An all-blank or empty value becomes an empty piece.
Piece value(std::string_view v) {
  const std::size_t last = v.find_last_not_of(' ');
  return Piece(last == std::string_view::npos ? std::string_view{} : v.substr(0, last + 1));
}

// The text goes to a unique temporary file beside `path`, which is then renamed over it. Readers
// see either the old file or the complete new one. On any failure the temporary file is removed
// and `path` is untouched.
void write_generated(const std::string& path, std::string_view text) {
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    throw Fatal(" Error: cannot create " + path + ": " + std::strerror(errno));
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // An interrupted write is retried. A partial write continues from `done`.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      throw Fatal(" Error: cannot write " + path + ": " + std::strerror(err));
    }
    done += static_cast<std::size_t>(n);
  }
  // Generated files are ordinary readable files (mkstemp makes them 0600).
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  // The close result is checked before the rename, so a failed flush never replaces the existing
  // file.
  if (::close(fd) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw Fatal(" Error: cannot write " + path + ": " + std::strerror(err));
  }
}

GeneratedText::GeneratedText(std::string path) : path_(std::move(path)) {}

// A Fatal cannot leave a destructor. It is printed instead, and the process ends with _Exit(1),
// which runs no further destructors.
GeneratedText::~GeneratedText() {
  if (closed_) return;
  try {
    close();
  } catch (const Fatal& e) {
    std::cerr << e.what() << '\n';
    std::_Exit(1);
  }
}

// Pieces are joined with no separator between them.
GeneratedText& GeneratedText::line(std::initializer_list<Piece> pieces) {
  for (const Piece& p : pieces) text_ += p.text;
  text_ += '\n';
  return *this;
}

GeneratedText& GeneratedText::line(std::string_view whole) {
  text_ += whole;
  text_ += '\n';
  return *this;
}

GeneratedText& GeneratedText::lines(std::initializer_list<std::string_view> whole) {
  for (std::string_view w : whole) line(w);
  return *this;
}

// `closed_` is set before writing, so a failing write is not repeated by the destructor, and a
// second close does nothing.
void GeneratedText::close() {
  if (closed_) return;
  closed_ = true;
  write_generated(path_, text_);
}

}  // namespace quask::transport
