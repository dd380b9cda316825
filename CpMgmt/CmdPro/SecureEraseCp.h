// The older syntax's erasure of drives: the controller's overwrite erase of
// unconfigured drives or of virtual drives started, stopped and shown
// (-SecureErase), and the cryptographic erase of secured self-encrypting
// drives (-PDInstantSecureErase; -PDReprovision only points to it).
#pragma once

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"
#include "qdx/QdxLdRecords.h"

class SecureEraseCp : public LegacyProcessor<SecureEraseCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {121};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

 private:
  QdxLdProgress progress_ = {};
};

class PdReprovisionCp : public LegacyProcessor<PdReprovisionCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {106, 82};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};
