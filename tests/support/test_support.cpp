/*
 * Implements the test support: temporary folders from mkdtemp, a working-directory guard,
 * whole-file text helpers and program runs by fork and execvp. run_files is the one path for every
 * run. prepare_child builds the argument and environment arrays before the fork, start_child
 * redirects the descriptors and execs, and the parent waits, polling and killing the process group
 * when there is a time limit. run_with sends the output into fresh TempFiles outside the run
 * folder and reads them back.
 */
#include "quask/test_support.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quask::test_support {

namespace fs = std::filesystem;

namespace {

std::string make_temp_dir(const std::string& stem) {
  std::string tmpl = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
  // mkdtemp replaces the XXXXXX in place and creates the folder, so tmpl holds the final name.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + tmpl);
  return tmpl;
}

// An empty file of its own under the temporary folder, removed at the end.
class TempFile {
 public:
  TempFile() {
    std::string tmpl = (fs::temp_directory_path() / "quask-output-XXXXXX").string();
    // The file is only made and closed here; the child opens it again by path.
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    path_ = tmpl;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The argument vector and the environment of a child, made before the
// fork so that the child only makes system calls.
struct ChildStart {
  // These point into the caller's argv strings, which must outlive the run.
  std::vector<char*> args;
  std::vector<std::string> env_text;
  std::vector<char*> env;  // empty: the inherited environment as it is
};

// With no environment changes, env stays empty and the child keeps environ. Otherwise each
// inherited entry whose name is not in options.env is copied, then the set values are added, so
// unset ones drop out. For example, A=1 and B=2 under {B: "3", C: unset} become A=1 and B=3.
ChildStart prepare_child(const std::vector<std::string>& argv, const RunOptions& options) {
  ChildStart c;
  for (const auto& a : argv) c.args.push_back(const_cast<char*>(a.c_str()));
  c.args.push_back(nullptr);
  if (options.env.empty()) return c;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // An entry without "=" makes find return npos, so its whole text counts as the name.
    const std::string name = entry.substr(0, entry.find('='));
    if (options.env.count(name) == 0) c.env_text.push_back(entry);
  }
  for (const auto& [name, value] : options.env) {
    if (value) c.env_text.push_back(name + "=" + *value);
  }
  // The pointers are taken only after env_text is complete, since a later push_back could move the
  // strings.
  for (auto& e : c.env_text) c.env.push_back(e.data());
  c.env.push_back(nullptr);
  return c;
}

// Child side of a run: folder, input and output files, environment, then
// the program.
[[noreturn]] void start_child(ChildStart& start, const std::string& out_path,
                              const std::string& err_path, const RunOptions& options) {
  // The parent calls setpgid too, so the group exists before kill(-pid) whichever process runs
  // first.
  if (options.timeout_seconds > 0) setpgid(0, 0);
  // _exit skips atexit handlers and the stdio buffers copied from the parent.
  if (!options.dir.empty() && chdir(options.dir.c_str()) != 0) _exit(126);
  if (!options.input.empty()) {
    const int in = open(options.input.c_str(), O_RDONLY);
    if (in < 0) _exit(126);
    dup2(in, 0);
    close(in);
  }
  const int mode = O_WRONLY | O_CREAT | (options.append ? O_APPEND : O_TRUNC);
  const int out = open(out_path.c_str(), mode, 0644);
  if (out < 0) _exit(126);
  dup2(out, 1);
  if (err_path.empty()) {
    // Output and error share one open file, so their order of writes is kept.
    dup2(out, 2);
  } else {
    const int err = open(err_path.c_str(), mode, 0644);
    if (err < 0) _exit(126);
    dup2(err, 2);
    close(err);
  }
  close(out);
  // execvp searches the PATH of the environment in force.
  if (!start.env.empty()) environ = start.env.data();
  execvp(start.args[0], start.args.data());
  _exit(127);
}

int run_files(const std::vector<std::string>& argv, const std::string& out_path,
              const std::string& err_path, const RunOptions& options) {
  if (argv.empty()) throw std::invalid_argument("run of an empty argument vector");
  ChildStart child = prepare_child(argv, options);
  // Flushing every stdio stream first keeps buffered parent output from being written twice, once
  // by the child.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) start_child(child, out_path, err_path, options);
  if (options.timeout_seconds > 0) setpgid(pid, pid);
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  for (;;) {
    // Without a time limit the wait blocks. With one, WNOHANG returns 0 while the child runs, and
    // the loop polls every 20 ms.
    const pid_t done = waitpid(pid, &status, options.timeout_seconds > 0 ? WNOHANG : 0);
    if (done == pid) break;
    if (done < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("waitpid failed");
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(options.timeout_seconds)) {
      // The negative pid kills the whole group, children of the program included, and the waitpid
      // then reaps the program.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  // Any other status also gives -1.
  return -1;
}

}  // namespace

TempDir::TempDir(const std::string& stem) : path_(make_temp_dir(stem)) {}

TempDir::~TempDir() {
  std::error_code ec;
  // Errors are ignored so that the destructor never throws.
  fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& text) const {
  write_text(file(name), text);
}
std::string TempDir::read(const std::string& name) const { return read_text(file(name)); }
bool TempDir::exists(const std::string& name) const { return test_support::exists(file(name)); }

// The previous folder is recorded before the change. If dir cannot be entered, current_path throws
// and no restore runs.
WorkingDir::WorkingDir(const std::string& dir) : previous_(fs::current_path().string()) {
  fs::current_path(dir);
}

WorkingDir::~WorkingDir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

void write_text(const std::string& path, const std::string& text) {
  // Binary mode writes the bytes without line-end translation.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << text;
}

void write_program(const std::string& path, const std::string& text) {
  write_text(path, text);
  // These permissions are mode 0755.
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

// A file that cannot be opened reads as empty text.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// getline drops each "\n", and a last line without one is still kept: "x\ny" gives {"x", "y"}.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> read_lines(const std::string& path) { return split_lines(read_text(path)); }

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  std::string x;
  while (in >> x) w.push_back(x);
  return w;
}

// key_section("g", {"a = 1"}) gives "&g\n  a = 1\n/\n".
std::string key_section(const std::string& group, const std::vector<std::string>& lines) {
  std::string s = "&" + group + "\n";
  for (const auto& l : lines) s += "  " + l + "\n";
  return s + "/\n";
}

std::string conversion_report_head() {
  const std::string rule(100, '-');
  return rule + "\n" +
         "  Unit conversion\n"
         "\n"
         "  au2fs   = 0.024188843265\n"
         "  au2ps   = 0.024188843265 x 10^(-3)\n"
         "  au2eV   = 27.21139617\n"
         "  au2cm   = 219474.6307\n"
         "  au2db   = 2.541580252938\n" +
         rule + "\n";
}

std::string conversion_report_start(const std::vector<std::string>& lines) {
  std::string s;
  // A log's section copy indents each line by one blank, where key_section uses two.
  for (const auto& l : lines) s += " " + l + "\n";
  return s + conversion_report_head();
}

bool exists(const std::string& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts. An error gives a not-found
  // status and false.
  return fs::exists(fs::symlink_status(path, ec));
}

std::map<std::string, std::string> regular_files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    // is_symlink is tested first because is_regular_file follows links.
    if (e.is_symlink() || !e.is_regular_file()) continue;
    files[e.path().filename().string()] = read_text(e.path().string());
  }
  return files;
}

int run_to_file(const std::vector<std::string>& argv, const std::string& out_path,
                const RunOptions& options) {
  // An empty error path sends standard error into out_path as well.
  return run_files(argv, out_path, std::string(), options);
}

RunResult run_in(const std::string& dir, const std::vector<std::string>& argv, bool err_apart,
                 int timeout_seconds) {
  return run_with({.dir = dir, .timeout_seconds = timeout_seconds}, argv, err_apart);
}

RunResult run_with(const RunOptions& options, const std::vector<std::string>& argv,
                 bool err_apart) {
  // Both files are always made, outside any run folder, so the folder holds only what the program
  // wrote.
  const TempFile out, err;
  RunOptions captured = options;
  captured.append = false;
  RunResult r;
  r.status = run_files(argv, out.path(), err_apart ? err.path() : std::string(), captured);
  r.out = read_text(out.path());
  if (err_apart) r.err = read_text(err.path());
  return r;
}

}  // namespace quask::test_support
