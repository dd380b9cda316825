// Compiled by ResultFunctionDrop.cmake twice: as it is, where every result
// is taken, and with DROP defined, where one is dropped and the compiler
// must say so. A table of the libraries' kind: filled with a function, a
// lambda and null, called like the pointers it replaces.
#include "cli/services/ResultFunction.h"

namespace {

int twice(int n) { return 2 * n; }

struct Port {
  ResultFunction<int(int)> close;
  ResultFunction<bool(const char *, int &)> find;
  ResultFunction<int(int)> none;
};

constexpr Port kPort = {twice, [](const char *name, int &out) { return (out = name[0]) != 0; }, nullptr};

}  // namespace

int main() {
  int found = 0;
  int sum = kPort.close(2) + (kPort.find("a", found) ? found : 0) + (kPort.none ? 1 : 0) + (kPort.none == nullptr);
#ifdef DROP
  kPort.close(3);
#endif
  return sum == 4 + 'a' + 1 ? 0 : 1;
}
