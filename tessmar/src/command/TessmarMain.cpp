#include <cstdio>

#include "tessmar/src/command/Main.h"

int main(int argc, char **argv) {
  const U32 status = tessmarMain(static_cast<U32>(argc), argv);
  std::fflush(stdout);
  return static_cast<int>(status);
}
