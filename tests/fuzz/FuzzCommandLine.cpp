// Fuzz target: a command line through the re-spacing, the scanner and both
// grammars, as the program reads what the user typed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "cli/frontend/CmdObject.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/frontend/Grammars.h"
#include "cli/frontend/KeywordScanner.h"
#include "cli/frontend/ObjectPathRespacer.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // Syntax errors are printed: keep them off the fuzzer's output.
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, 1);
  return 0;
}

// A fuzz run looks only for crashes and sanitizer reports: the statuses of
// the calls it drives decide nothing, so they are dropped on purpose.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The line as the program joins it: no NUL inside, a blank at its end.
  std::string line;
  for (size_t i = 0; i < size && i < 4096; ++i) line.push_back(data[i] ? static_cast<char>(data[i]) : ' ');
  line += ' ';
  for (bool help : {false, true}) {
    std::string spaced;
    respaceObjectPaths(line.c_str(), help, spaced);
    CmdObject cmd;
    gCurrentCmdObject = &cmd;
    {
      KeywordScanner scanner(spaced.c_str(), ScanMode::Object);
      (void)parseObjectSyntax(scanner);
    }
    gCurrentCmdObject = nullptr;
  }
  KeywordScanner legacy(line.c_str(), ScanMode::Legacy);
  (void)parseLegacySyntax(legacy);
  std::fflush(stdout);
  return 0;
}
