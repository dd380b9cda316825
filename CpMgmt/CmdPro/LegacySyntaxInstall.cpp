#include "LegacySyntaxInstall.h"

#include "CpRegistrationTables.h"
#include "LegacyCommandParsing.h"
#include "LegacyProcessorRegistry.h"
#include "ParserFactory.h"

void installLegacySyntax() {
  setLegacyCommandParser(&parseLegacyCommand);
  setLegacyProcessorRegistration(&registerLegacyCommandProcessors);
}
