// The older syntax's power-saving policy of virtual drives
// (-LDSetPowerPolicy) and the split mirrors of virtual drives, shown and
// joined back (-LDViewMirror, -LDJoinMirror; -LDBreakMirror is refused).
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class RaidManager;

class LdPowerPolicyCp : public LegacyProcessor<LdPowerPolicyCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {116};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class LdMirrorCp : public LegacyProcessor<LdMirrorCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {113, 114, 115};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // Shows a mirror configuration record drive group by drive group. The
  // manager's own snapshot stays as it is: the mirror is a configuration
  // of its own.
  [[nodiscard]] static int showMirrorConfig(RaidManager* manager, std::uint8_t* mirrorRecord);
};
