// The older syntax's drive state changes: offline, online, unconfigured
// good, JBOD, mark missing and the missing-drive list, locate, prepare for
// removal, and a drive put in the place of a missing one.
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"
#include "CpMgmt/CmdPro/PdInfoCp.h"

class PdOfLnCp : public LegacyProcessor<PdOfLnCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {34};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class PdMakeGoodCp : public LegacyProcessor<PdMakeGoodCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {63};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class PdMakeSystemCp : public LegacyProcessor<PdMakeSystemCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {100};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

// -PDOnline, -PDMarkMissing, -PDGetMissing and -PDLocate (one record, a mode).
class PdOnLnCp : public LegacyProcessor<PdOnLnCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {35};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // The missing rows of the configuration's arrays.
  [[nodiscard]] int showMissingDrives(CpController* controller);
};

class PdPrpForRmvCp : public LegacyProcessor<PdPrpForRmvCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {42};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class PdReplaceMissingCp : public LegacyProcessor<PdReplaceMissingCp, PdInfoCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {40};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};
