// The older syntax's foreign configurations (-CfgForeign): counted,
// shown as they are or as they would be after an import, imported and
// cleared, all of them or one by index; a key given with the command
// unlocks secured foreign drives first (never printed or kept).
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class RmCfg;
class SnapShotRaidManager;

class ForeignCfgCp : public LegacyProcessor<ForeignCfgCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {55};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] int checkImport(RmCfg* snapshot, CpController* controller, std::uint8_t* piFlag);
  [[nodiscard]] int showForeignConfig(RmCfg* snapshot, CpController* controller, bool importChecks);
};
