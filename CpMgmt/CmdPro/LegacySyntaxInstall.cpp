#include "CpMgmt/CmdPro/LegacySyntaxInstall.h"

#include "cli/framework/CpRegistrationTables.h"
#include "cli/frontend/LegacyCommandParsing.h"
#include "CpMgmt/CmdPro/LegacyProcessorRegistry.h"
#include "legacy/ParserFactory.h"

void installLegacySyntax() {
  setLegacyCommandParser(&parseLegacyCommand);
  setLegacyProcessorRegistration(&registerLegacyCommandProcessors);
}
