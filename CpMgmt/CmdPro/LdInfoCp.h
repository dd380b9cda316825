// The older syntax's virtual-drive reports: the information block of named
// or all virtual drives with their dedicated hot spares (-LDInfo), every
// virtual drive with its spans and drives (-LdPdInfo), the virtual-drive
// and drive counts as results (-LDGetNum, -PDGetNum), and the free space
// of every drive group (-CfgFreeSpaceinfo).
#pragma once

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class LdInfoCp : public LegacyProcessor<LdInfoCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {23};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class LdPdInfoCp : public LegacyProcessor<LdPdInfoCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {27};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class ObjNumberCp : public LegacyProcessor<ObjNumberCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {22, 31};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class FreeSpaceInfoCp : public LegacyProcessor<FreeSpaceInfoCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {52};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};
