// The ombrix program: the shell over the management library.
#include "cli/services/ProcessExit.h"
#include "ombrix/LibraryBackend.h"
#include "ombrix/Shell.h"
#include "ombrix/ShellPlatform.h"

int main(int argc, char** argv) {
  LibraryBackend backend;
  return processExitStatus(runOmbrix(argc, argv, backend, ShellPlatform::system()));
}
