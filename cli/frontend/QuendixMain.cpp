// quendix: command-line tool for the SAS RAID controllers of an ESXi host.

#include "ProgramStart.h"
#include "ReportWriters.h"
#if __has_include("LegacySyntaxInstall.h")
#include "LegacySyntaxInstall.h"
#define QOV_WITH_LEGACY_SYNTAX 1
#endif

namespace {

// The output module is ready before main runs.
const bool gOutputReady = (initOutput(), true);

}  // namespace

int main(int argc, char** argv) {
  DavUruvCleaner cleaner;
  (void)gOutputReady;
#ifdef QOV_WITH_LEGACY_SYNTAX
  installLegacySyntax();
#endif
  return runQuendix(argc, argv);
}
