// File module: handle numbers, byte copies, deletion, line counts and the
// splitting of names into folder, base name, main name and extension.
#include "quask/file.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "quask/errors.hpp"
#include "quask/strings.hpp"

namespace fs = std::filesystem;

namespace quask {

namespace {

bool is_directory(const std::string& name) {
  std::error_code ec;
  return fs::is_directory(name, ec);
}

// Whole content of a file; false when it cannot be opened or read.
bool read_all(const std::string& name, std::string& content) {
  if (is_directory(name)) return false;
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int get_free_fid() {
  // No routine keeps a file open after it returns, so no handle is ever
  // held between calls.
  return 100;
}

void file_copy(const std::string& fname1, const std::string& fname2) {
  const std::string source = trim(fname1);
  const std::string target = trim(fname2);
  // Copying a file onto itself would empty it before it is read.
  if (same_file(source, target)) return;
  std::string content;
  if (!read_all(source, content)) content.clear();
  if (is_directory(target)) return;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (out) out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void file_delete(const std::string& fname) {
  const std::string name = trim(fname);
  if (!name.empty()) ::unlink(name.c_str());  // never removes a folder
}

void full_to_short_name(std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return;
  name = trim(std::string_view(name).substr(slash + 1));
}

bool same_file(const std::string& a, const std::string& b) {
  const std::string x = trim(a);
  const std::string y = trim(b);
  if (x.empty() || y.empty()) return false;
  // Identity, not spelling: the same file reached through another path, a
  // symbolic link (followed to its end) or a hard link.
  std::error_code ec;
  if (fs::exists(x, ec) && fs::exists(y, ec)) {
    const bool eq = fs::equivalent(x, y, ec);
    if (!ec) return eq;
  }
  // A name that does not exist yet: the paths with every link of their
  // existing part resolved.
  std::error_code ex, ey;
  const fs::path px = fs::weakly_canonical(fs::absolute(x, ex), ex);
  const fs::path py = fs::weakly_canonical(fs::absolute(y, ey), ey);
  if (!ex && !ey) return px == py;
  return fs::absolute(x, ex).lexically_normal() == fs::absolute(y, ey).lexically_normal();
}

namespace file {

int num_file_lines(const std::string& fname) {
  std::string content;
  if (!read_all(trim(fname), content)) {
    throw Fatal(" Error in opening file in function num_file_lines, stop!");
  }
  int n = 0;
  for (char c : content) n += c == '\n';
  if (!content.empty() && content.back() != '\n') ++n;
  return n;
}

int num_file_lines_word(const std::string& fname, std::string_view word) {
  const std::string name = trim(fname);
  if (is_directory(name)) return -1;
  std::ifstream in(name);
  if (!in) return -1;
  int n = 0;
  std::string line;
  while (search_word_free(in, word, line)) ++n;
  return n;
}

bool search_word_free(std::istream& in, std::string_view word, std::string& line) {
  return quask::search_word_free(in, word, line);
}

std::string name_ext(std::string_view fname) {
  const std::string name = trim_both(fname);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string name_main(std::string_view fname) {
  const std::string base = name_base(fname);
  const auto dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

std::string name_dir(std::string_view name) {
  const std::string t = trim_both(name);
  const auto slash = t.rfind('/');
  if (slash == std::string::npos || slash == 0) return std::string();
  return t.substr(0, slash);
}

std::string name_base(std::string_view name) {
  const std::string t = trim_both(name);
  const auto slash = t.rfind('/');
  return slash == std::string::npos ? t : t.substr(slash + 1);
}

std::string get_exe_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw Fatal(" Error: cannot find the folder of the running program: " + ec.message());
  return name_dir(exe.string());
}

void del(const std::string& file1) {
  const std::string name = trim(file1);
  std::error_code ec;
  const auto st = fs::symlink_status(name, ec);
  if (name.empty() || ec || !fs::exists(st)) {
    throw Fatal(" Error: cannot delete file " + name + ": it does not exist");
  }
  if (fs::is_directory(st)) throw Fatal(" Error: cannot delete " + name + ": it is a folder");
  if (::unlink(name.c_str()) != 0) {
    throw Fatal(" Error: cannot delete file " + name + ": " +
                std::error_code(errno, std::generic_category()).message());
  }
}

void copy(const std::string& fname1, const std::string& fname2) { file_copy(fname1, fname2); }
void cp(const std::string& fname1, const std::string& fname2) { file_copy(fname1, fname2); }

void copy_old(const std::string& file1, const std::string& file2) {
  const std::string source = trim(file1);
  const std::string target = trim(file2);
  const int n = num_file_lines(source);
  if (same_file(source, target)) return;
  std::ifstream in(source);
  std::string text;
  std::string line;
  for (int k = 0; k < n && std::getline(in, line); ++k) {
    // 500-character records: shorter lines are blank-padded; a longer line
    // is kept whole rather than cut.
    if (line.size() < 500) line.resize(500, ' ');
    text += line;
    text += '\n';
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace file

bool read_text_lines(const std::string& fname, std::vector<std::string>& lines) {
  std::ifstream in(fname, std::ios::binary);
  if (!in) return false;
  lines.clear();
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

}  // namespace quask
