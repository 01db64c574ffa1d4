#include "tripkern_support.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tripkern_test {

ScratchDir::ScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tripkern-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

int run_in(const std::string& dir, const std::vector<std::string>& argv, std::string* output) {
  const std::string out_name = dir + "/.run-output";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int fd = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(126);
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (output) {
    std::ifstream in(out_name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    *output = ss.str();
  }
  std::remove(out_name.c_str());
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

std::string isc_section(const std::vector<std::string>& lines) {
  std::string s = "&isc_tvcf\n";
  for (const auto& l : lines) s += "  " + l + "\n";
  s += "/\n";
  return s;
}

FtFile read_ftfile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("no F(t) file " + path);
  FtFile f;
  std::getline(in, f.head1);
  std::getline(in, f.head2);
  std::string line;
  while (std::getline(in, line)) {
    f.lines.push_back(line);
    std::istringstream ss(line);
    double t = 0.0;
    ss >> t;
    f.time.push_back(t);
    std::vector<double> v;
    std::string item;
    while (ss >> item) v.push_back(std::strtod(item.c_str(), nullptr));
    f.values.push_back(v);
  }
  return f;
}

std::complex<double> value(const FtFile& f, int row, int pair) {
  const auto& v = f.values.at(static_cast<std::size_t>(row));
  return {v.at(2 * pair), v.at(2 * pair + 1)};
}

}  // namespace tripkern_test
