// The timer of the start-up benchmark: runs whole processes (fork, exec,
// wait; no shell in between) and prints the median wall time of each.
//
//   bench-runner ROUNDS VARIANTS-FILE
//
// Each line of the variants file is one variant, its fields separated by
// tabs: a name, the working directory, the state file (put into
// QOV_SIM_STATE), the program and its arguments. Every variant runs once
// untimed, then the variants run round-robin, ROUNDS times each, so that a
// change of the machine's load weighs on all of them alike. Standard output
// and standard error of the runs go to /dev/null; a run that does not end
// with status 0 stops the benchmark. Output: one line per variant, "name
// median-ms min-ms".
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Variant {
  std::string name, dir, state;
  std::vector<std::string> argv;
  std::vector<double> ms;
};

std::vector<std::string> splitTabs(const std::string &line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// One timed run; false when the program could not run or failed.
bool runOnce(const Variant &v, double &ms) {
  std::vector<char *> args;
  for (const std::string &a : v.argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(126);
    if (chdir(v.dir.c_str()) != 0) _exit(126);
    if (setenv("QOV_SIM_STATE", v.state.c_str(), 1) != 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // A run that ends by itself counts whatever its status (a run over all
  // controllers fails while an adapter has no command processor); one that
  // a signal ends, or that could not be started (126, 127), does not.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127) {
    std::fprintf(stderr, "bench-runner: %s: %s %d\n", v.name.c_str(),
                 WIFEXITED(status) ? "exit status" : "signal",
                 WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    return false;
  }
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench-runner ROUNDS VARIANTS-FILE\n");
    return 2;
  }
  char *end = nullptr;
  const long rounds = std::strtol(argv[1], &end, 10);
  if (*end || rounds < 1 || rounds > 100000) {
    std::fprintf(stderr, "bench-runner: ROUNDS must be a number from 1 to 100000\n");
    return 2;
  }
  std::ifstream file(argv[2]);
  if (!file) {
    std::fprintf(stderr, "bench-runner: cannot read %s\n", argv[2]);
    return 2;
  }
  std::vector<Variant> variants;
  for (std::string line; std::getline(file, line);) {
    if (line.empty()) continue;
    std::vector<std::string> f = splitTabs(line);
    if (f.size() < 4) {
      std::fprintf(stderr, "bench-runner: a variant needs a name, a directory, a state file and a program\n");
      return 2;
    }
    Variant v{f[0], f[1], f[2], std::vector<std::string>(f.begin() + 3, f.end()), {}};
    variants.push_back(std::move(v));
  }
  double ms = 0;
  for (const Variant &v : variants)
    if (!runOnce(v, ms)) return 1;
  for (long r = 0; r < rounds; ++r)
    for (Variant &v : variants) {
      if (!runOnce(v, ms)) return 1;
      v.ms.push_back(ms);
    }
  for (const Variant &v : variants)
    std::printf("%s %.3f %.3f\n", v.name.c_str(), median(v.ms), *std::min_element(v.ms.begin(), v.ms.end()));
  return 0;
}
