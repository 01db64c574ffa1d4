// Generated text files (Gaussian inputs, batch jobs, shell scripts): one
// line per call, each line joined from literal pieces and inserted values.
// Values are inserted with trailing blanks removed and integers without
// blanks. The text is written to a temporary file beside the target and
// renamed into place when closed, so a file is either the whole new text or
// untouched, and a link named like the target is replaced, not followed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quask::transport {

// One piece of a generated line.
struct Piece {
  std::string text;
  Piece(std::string_view literal) : text(literal) {}
  Piece(const char* literal) : text(literal) {}
  Piece(const std::string& literal) : text(literal) {}
  Piece(int v) : text(std::to_string(v)) {}
  Piece(long v) : text(std::to_string(v)) {}
  Piece(long long v) : text(std::to_string(v)) {}
};

// A value inserted into a line: its trailing blanks removed.
Piece value(std::string_view v);

class GeneratedText {
 public:
  // `path`: the file to create or replace when the text is closed.
  explicit GeneratedText(std::string path);
  ~GeneratedText();
  GeneratedText(const GeneratedText&) = delete;
  GeneratedText& operator=(const GeneratedText&) = delete;

  // Appends one line (the pieces joined, then "\n").
  GeneratedText& line(std::initializer_list<Piece> pieces);
  GeneratedText& line(std::string_view whole);
  // Appends several whole lines.
  GeneratedText& lines(std::initializer_list<std::string_view> whole);

  // Writes the file (temporary + rename); a failed write is a Fatal naming
  // the file. Called by the destructor when not called before (errors there
  // are reported on standard error and end the process with status 1).
  void close();

  const std::string& path() const { return path_; }
  const std::string& text() const { return text_; }

 private:
  std::string path_;
  std::string text_;
  bool closed_ = false;
};

// Writes a whole text to `path` the same way (temporary + rename).
void write_generated(const std::string& path, std::string_view text);

}  // namespace quask::transport
