// The ombrix program: the shell over the management library.
#include "ombrix/LibraryBackend.h"
#include "ombrix/Shell.h"
#include "ombrix/ShellPlatform.h"

int main(int argc, char** argv) {
  LibraryBackend backend;
  return runOmbrix(argc, argv, backend, ShellPlatform::system());
}
