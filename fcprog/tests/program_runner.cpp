/*
 * Scratch-folder harness for running the suite's programs. ScratchDir makes a unique temporary
 * folder with mkdtemp and deletes it, contents included, on destruction; write, read and exists
 * take names relative to it. run_in forks, moves the child into the folder, sends its standard
 * output and error into one hidden file there and execs the program directly; the parent waits and
 * returns the exit status with the captured text. split_lines and words break that text up, and
 * WorkingDir switches the process's current folder for one scope.
 */
#include "program_runner.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fcprog_test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string tmpl = (fs::temp_directory_path() / "fcprog-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so tmpl ends up holding the created folder's path.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& text) const {
  std::ofstream(file(name), std::ios::binary) << text;
}

std::string ScratchDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ScratchDir::exists(const std::string& name) const { return fs::exists(file(name)); }

RunResult run_in(const std::string& dir, const std::string& exe,
                 const std::vector<std::string>& args) {
  // The capture file lives in dir and is removed after reading.
  const std::string out_name = dir + "/.program-output";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Exit code 126 marks a set-up failure in the child and 127 a failed execv; _exit skips the
    // stdio buffers and atexit handlers copied from the parent.
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int fd = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(126);
    // Descriptors 1 and 2 both point at the one file, so out interleaves stdout and stderr in
    // write order.
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  RunResult r;
  // A death by signal maps to 128 plus the signal number, so a crashed program never reads as
  // status 0.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  std::ifstream in(out_name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  r.out = ss.str();
  fs::remove(out_name);
  return r;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  std::string x;
  while (in >> x) w.push_back(x);
  return w;
}

// old_ is captured before the switch so the destructor can go back there, using the non-throwing
// error_code form.
WorkingDir::WorkingDir(const std::string& dir) : old_(fs::current_path().string()) {
  fs::current_path(dir);
}
WorkingDir::~WorkingDir() {
  std::error_code ec;
  fs::current_path(old_, ec);
}

}  // namespace fcprog_test
