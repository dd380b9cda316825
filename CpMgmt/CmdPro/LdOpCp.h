// The older syntax's background operations of virtual drives: consistency
// check (-LDCC), initialization (-LDInit) and background initialization
// (-LDBI) started, stopped, suspended, resumed, switched and shown with
// progress and the estimated time left.
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"
#include "qdx/QdxLdRecords.h"

class Adapter;
class VirtualDisk;

class LdOperationCp : public LegacyProcessor<LdOperationCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {24, 25, 26};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // The estimated time left into a 128-byte text.
  static void formatTimeLeft(std::uint16_t progress, std::uint16_t secondsPerPercent, char* text128);

 private:
  [[nodiscard]] int handleDrive(LdOperationParsedObject* record, Adapter* adapter, VirtualDisk* vd, std::uint8_t number);

  QdxLdProgress progress_ = {};
};
