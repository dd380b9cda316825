// What the stress tests share: a simulated system of their own in a scratch
// directory, programs started there with their output in files, and the
// files read back.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace stress {

// A new scratch directory named from `prefix`, whose state file the
// simulator uses from now on; empty when it cannot be made.
inline std::filesystem::path makeScratch(const std::string& prefix) {
  std::string pattern = prefix + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const std::filesystem::path dir = pattern;
  if (setenv("QOV_SIM_STATE", (dir / "system.json").c_str(), 1) != 0) return {};
  return dir;
}

inline void removeScratch(const std::filesystem::path& dir) {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  unsetenv("QOV_SIM_STATE");
}

// Starts words[0] with its arguments in `dir`, standard input from
// /dev/null, standard output into `out` and standard error into `err` (into
// `out` as well when `err` is empty); the process id, or -1.
inline pid_t startProgram(std::vector<std::string> words, const std::filesystem::path& dir,
                          const std::filesystem::path& out, const std::filesystem::path& err = {}) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = err.empty() ? outFd : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (outFd < 0 || errFd < 0 || in < 0 || chdir(dir.c_str()) != 0) _exit(120);
    dup2(in, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    execv(argv[0], argv.data());
    _exit(121);
  }
  return pid;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace stress
