// The older syntax's bad-block tables of virtual drives: the corrected and
// uncorrected entry counts shown (-GetBbtEntries) and the tables cleared
// (-LDBBMClr).
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"
#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class VirtualDisk;

class LdBbtEntriesCp : public LegacyProcessor<LdBbtEntriesCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {124};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] int showLogEntry(CpController* controller, std::uint32_t mailbox, int controllerIndex);
  [[nodiscard]] int showLogList(CpController* controller, ArrayList<VirtualDisk*>* sorted, int controllerIndex);
};

class LdBBMClearCp : public LegacyProcessor<LdBBMClearCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {95};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};
