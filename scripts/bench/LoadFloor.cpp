// The floor of the start-up benchmark: a program that starts, reads the
// simulated system's state file (QOV_SIM_STATE), parses it with the JSON
// library the simulator uses, loads libambrisol.so (with the platform
// libraries it needs) and ends. quendix can do no less on its way to a
// report.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

int main(int argc, char **argv) {
  const char *library = argc > 1 ? argv[1] : "./libambrisol.so";
  const char *state = std::getenv("QOV_SIM_STATE");
  if (!state) {
    std::fprintf(stderr, "QOV_SIM_STATE names no state file\n");
    return 1;
  }
  std::ifstream file(state, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  nlohmann::json system = nlohmann::json::parse(text.str(), nullptr, false);
  if (!file || system.is_discarded() || !system.is_object()) {
    std::fprintf(stderr, "%s: not a state file\n", state);
    return 1;
  }
  void *handle = dlopen(library, RTLD_NOW);
  if (!handle) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  dlclose(handle);
  return 0;
}
