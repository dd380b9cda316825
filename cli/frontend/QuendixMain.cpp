// quendix: command-line tool for the SAS RAID controllers of an ESXi host.

#include "ProgramStart.h"
#include "ReportWriters.h"
#include "LegacySyntaxInstall.h"

namespace {

// The output module is ready before main runs.
const bool gOutputReady = (initOutput(), true);

}  // namespace

int main(int argc, char** argv) {
  DavUruvCleaner cleaner;
  (void)gOutputReady;
  installLegacySyntax();
  return runQuendix(argc, argv);
}
