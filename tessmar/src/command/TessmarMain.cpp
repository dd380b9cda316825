/*
 * Runs the utility, flushes its output and turns its status into the exit code.
 */
#include <cstdio>

#include "cli/services/ProcessExit.h"
#include "tessmar/src/command/Main.h"

int main(int argc, char **argv) {
  const U32 status = tessmarMain(static_cast<U32>(argc), argv);
  std::fflush(stdout);
  return processExitStatus(status);
}
