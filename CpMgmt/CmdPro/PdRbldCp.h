// The older syntax's long-running drive operations: rebuild, copyback and
// clear, started, stopped, suspended, resumed and shown with progress.
#pragma once

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class PdRbldCp : public LegacyProcessor<PdRbldCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {36};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class PdCopyBackCp : public LegacyProcessor<PdCopyBackCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {77};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class PdClrCp : public LegacyProcessor<PdClrCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {37};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};
