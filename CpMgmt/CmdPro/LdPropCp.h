// The older syntax's virtual-drive properties: cache, access, disk cache,
// power saving, name, consistency, protection information and host access
// shown (-LDGetProp) and changed (-LDSetProp) for named or all drives.
#pragma once

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class VirtualDisk;

class LdPropertyCp : public LegacyProcessor<LdPropertyCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {30, 29};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // 0 when write back would take effect at once, else -1 after the reason;
  // a read it cannot decide without is named and its status returned, and
  // also kept in *unread when given.
  [[nodiscard]] int checkWriteBackConditions(VirtualDisk* vd, CpController* controller, int* unread);
  // One drive's property shown: 0, or the status of the read that failed
  // (named on its own line).
  [[nodiscard]] int show(CpController* controller, LdPropParsedObject* record, VirtualDisk* vd, std::uint8_t number);

 private:
  [[nodiscard]] int change(CpController* controller, LdPropParsedObject* record, VirtualDisk* vd, std::uint8_t number,
             bool* stop);
};
