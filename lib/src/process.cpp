// Starting other programs: an argument vector handed to the system as it
// stands, so no name can change what is run.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "quask/file.hpp"

extern char** environ;

namespace quask {

int run_process(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return 127;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    std::cerr << " Error: cannot start " << argv[0] << ": " << std::strerror(rc) << '\n';
    std::cerr.flush();
    return 127;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 127;
}

namespace file {

int sh(const std::string& script, const std::vector<std::string>& args) {
  // A script name that begins with "-" would be taken as an option.
  std::string name = script;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (!name.empty() && name[0] == '-') name = "./" + name;
  std::vector<std::string> argv{"sh", name};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_process(argv);
}

}  // namespace file

}  // namespace quask
