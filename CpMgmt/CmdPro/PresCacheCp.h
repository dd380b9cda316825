// The older syntax's preserved cache: the virtual drives whose unwritten
// cache data the controller keeps are listed (-GetPreservedCacheList), and
// that data discarded (-DiscardPreservedCache), offline drives deleted with
// -Force.
#pragma once

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class PreservedCacheListCp : public LegacyProcessor<PreservedCacheListCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {90};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class DiscardPreservedCacheCp : public LegacyProcessor<DiscardPreservedCacheCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {91};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};
