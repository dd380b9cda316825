// Dropped results, planted one at a time. ResultFunctionDrop.cmake compiles
// this source with each compiler as it is, where every result is taken, and
// with DROP defined, where a result of a table of the libraries' kind is
// dropped and the compiler must say so. UnusedResults_test.py parses it with
// the unused-result lint as it is (no finding) and with each DROP_* name
// defined, which plants one drop the compilers do not see (the lint must
// find it where it is planted).
#include <functional>

#include "cli/services/ResultFunction.h"

namespace {

int twice(int n) { return 2 * n; }

// A table filled with a function, a lambda and null, called like the
// pointers it replaces.
struct Port {
  ResultFunction<int(int)> close;
  ResultFunction<bool(const char *, int &)> find;
  ResultFunction<int(int)> none;
};

constexpr Port kPort = {twice, [](const char *name, int &out) { return (out = name[0]) != 0; }, nullptr};

// A status behind a virtual function and its override.
class Device {
 public:
  virtual ~Device() = default;
  [[nodiscard]] virtual int reset(int how) = 0;
};

class Disk final : public Device {
 public:
#ifdef DROP_OVERRIDE
  int reset(int how) override { return how; }
#else
  [[nodiscard]] int reset(int how) override { return how; }
#endif
  [[nodiscard]] int spin(int n) { return n + 1; }
};

int throughBase(Device &device) {
#ifdef DROP_VIRTUAL
  device.reset(0);
#endif
  return device.reset(1);
}

// Callees whose mark the call cannot see: each result is taken, or dropped
// through (void).
int throughPointer(int (*step)(int), int n) {
  (void)step(n);  // the first step only warms up; its status decides nothing
#ifdef DROP_POINTER
  step(n);
#endif
  return step(n);
}

int throughMember(Disk &disk, int (Disk::*step)(int), int n) {
#ifdef DROP_MEMBER
  (disk.*step)(n);
#endif
  return (disk.*step)(n);
}

int throughFunction(const std::function<int(int)> &step, int n) {
#ifdef DROP_FUNCTION
  if (n > 0) step(n);
#endif
  return step(n);
}

}  // namespace

int main() {
  int found = 0;
  int sum = kPort.close(2) + (kPort.find("a", found) ? found : 0) + (kPort.none ? 1 : 0) + (kPort.none == nullptr);
#ifdef DROP
  kPort.close(3);
#endif
  Disk disk;
  sum += throughBase(disk) + throughPointer(twice, 1) + throughMember(disk, &Disk::spin, 1) +
         throughFunction(twice, 1);
  return sum == 4 + 'a' + 1 + 1 + 2 + 2 + 2 ? 0 : 1;
}
