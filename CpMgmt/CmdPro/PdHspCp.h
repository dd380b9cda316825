// The older syntax's hot spares (-PDHSP): unconfigured drives made global
// or dedicated hot spares, and hot spares removed. The checks read the
// controller's drive list and configuration; the spare commands carry the
// arrays by their place in the configuration.
#pragma once

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class PdHspCp : public LegacyProcessor<PdHspCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {43};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};
