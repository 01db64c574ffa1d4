// Folder operations of the file module: moving, creating folders and
// counting marker files, all by system calls (no command line is built).
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "quask/file.hpp"
#include "quask/strings.hpp"

namespace fs = std::filesystem;

namespace quask::file {

namespace {

void report_move_failure(const std::string& a, const std::string& target,
                         const std::error_code& ec) {
  std::cout.flush();
  std::cerr << "mv: cannot move '" << a << "' to '" << target << "': " << ec.message() << '\n';
  std::cerr.flush();
}

}  // namespace

void mv(const std::string& a, const std::string& dir) {
  const std::string source = trim(a);
  const std::string dest = trim(dir);
  std::error_code ec;
  fs::path target = dest;
  if (fs::is_directory(dest, ec)) {
    fs::path from = fs::path(source).lexically_normal();
    if (from.filename().empty()) from = from.parent_path();  // "sub/"
    target = fs::path(dest) / from.filename();
  }
  if (!fs::exists(fs::symlink_status(source, ec))) {
    report_move_failure(source, target.string(), std::make_error_code(std::errc::no_such_file_or_directory));
    return;
  }
  fs::rename(source, target, ec);
  if (ec && ec.value() == EXDEV) {
    // Another file system: copy, then remove the original.
    ec.clear();
    fs::copy(source, target,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                 fs::copy_options::copy_symlinks,
             ec);
    if (!ec) fs::remove_all(source, ec);
  }
  if (ec) report_move_failure(source, target.string(), ec);
}

void mkdir(const std::string& dir) {
  const std::string name = trim(dir);
  std::error_code ec;
  if (name.empty() || fs::is_directory(name, ec)) return;
  fs::create_directories(name, ec);
  if (ec || !fs::is_directory(name)) {
    if (!ec) ec = std::make_error_code(std::errc::file_exists);
    std::cout.flush();
    std::cerr << "mkdir: cannot create directory '" << name << "': " << ec.message() << '\n';
    std::cerr.flush();
  }
}

int nfile_dir(std::string_view prefix) {
  // The marker pattern may be written as "running.*": everything that
  // begins with "running." then counts.
  std::string start = trim_both(prefix);
  if (start.size() >= 2 && start.compare(start.size() - 2, 2, ".*") == 0) start.pop_back();
  int n = 0;
  std::error_code ec;
  for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, start.size(), start) != 0) continue;
    if (name[0] == '.' && (start.empty() || start[0] != '.')) continue;  // hidden files
    std::error_code sec;
    if (it->symlink_status(sec).type() == fs::file_type::regular && !sec) ++n;
  }
  return n;
}

}  // namespace quask::file
