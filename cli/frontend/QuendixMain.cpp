// quendix: command-line tool for the SAS RAID controllers of an ESXi host.

#include "cli/frontend/ProgramStart.h"
#include "cli/services/ReportWriters.h"
#include "CpMgmt/CmdPro/LegacySyntaxInstall.h"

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
