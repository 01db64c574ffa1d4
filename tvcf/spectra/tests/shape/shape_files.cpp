/*
 * Test helpers for the spectrum programs: a scratch directory made with mkdtemp and removed
 * recursively on destruction, whole-file text reads and writes, a writer of synthetic F(t) files
 * in Fortran fixed formats, and a runner that spawns a program in a directory. The runner sends
 * standard output and error to files inside that directory, reads them back into the result and
 * deletes them, so the directory must already exist. numbers_of pulls the reals out of one output
 * line.
 */
#include "shape_files.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "quask/fortran_format.hpp"
#include "quask/list_read.hpp"

extern char** environ;

namespace shape_test {

namespace fs = std::filesystem;

scratch_dir::scratch_dir() {
  std::string tmpl = (fs::temp_directory_path() / "quask-shape-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

scratch_dir::~scratch_dir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  fs::remove_all(path_, ec);
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool exists(const std::string& path) { return fs::exists(path); }

void write_ft_file(const std::string& path, int nt, double dt, bool herz, const ft_row& row,
                   const std::vector<std::string>& titles) {
  using quask::fortran::Format;
  using quask::fortran::Item;
  // With herz there are 6 complex columns (12 reals), otherwise 2 (4 reals).
  const int nvalues = herz ? 12 : 4;
  std::vector<std::string> t = titles;
  if (t.empty()) {
    t = {"#time(fs)", "abs_FC_Re", "abs_FC_Im", "emi_FC_Re", "emi_FC_Im"};
    if (herz)
      for (const char* s : {"abs_FCHT_Re", "abs_FCHT_Im", "emi_FCHT_Re", "emi_FCHT_Im", "abs_HT_Re", "abs_HT_Im",
                            "emi_HT_Re", "emi_HT_Im"})
        t.emplace_back(s);
  }
  std::string buf = "#F(t) file\n";
  const Format title(herz ? "(A14,12A17)" : "(A14,4A17)");
  std::vector<Item> items;
  for (const auto& s : t) items.emplace_back(s);
  title.write(buf, items);
  const Format fmt(herz ? "(F14.5,12(2X,ES16.9))" : "(F14.5,4(2X,ES16.9))");
  for (int itau = -nt; itau <= nt; ++itau) {
    const auto values = row(itau);
    // The time column converts itau * dt from atomic units to femtoseconds, matching the
    // "#time(fs)" title.
    items.assign(1, Item(itau * dt * 0.024188843265));
    // row must return at least nvalues / 2 complex values; each one is written as a real column
    // followed by an imaginary column.
    for (int k = 0; k < nvalues / 2; ++k) {
      items.emplace_back(values[static_cast<std::size_t>(k)].real());
      items.emplace_back(values[static_cast<std::size_t>(k)].imag());
    }
    fmt.write(buf, items);
  }
  write_text(path, buf);
}

run_result run_in(const std::string& dir, const std::vector<std::string>& argv) {
  run_result r;
  const std::string out_file = dir + "/.stdout";
  const std::string err_file = dir + "/.stderr";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in order, so the two capture files are opened before the child changes into
  // dir.
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so args[0] must be a path. On failure the result keeps
  // status -1 and empty output.
  if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&fa);
    return r;
  }
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal is reported as 128 plus the signal number.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = read_text(out_file);
  r.err = read_text(err_file);
  std::remove(out_file.c_str());
  std::remove(err_file.c_str());
  return r;
}

std::vector<double> numbers_of(const std::string& line) {
  std::istringstream s(line);
  std::vector<double> v;
  std::string word;
  while (s >> word) {
    double x = 0.0;
    // Words that do not parse as reals are skipped.
    if (quask::fortran::parse_real(word, x)) v.push_back(x);
  }
  return v;
}

}  // namespace shape_test
