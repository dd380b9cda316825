// The older syntax's drive reports: the record of named drives (-PDInfo),
// every drive of a controller in enclosure and slot order (-PDList), and
// the controller's direct drive-mapping setting (-DirectPdMapping).
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class PhysicalDevice;

class PdInfoCp : public LegacyProcessor<PdInfoCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {33};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class PdListCp : public LegacyProcessor<PdListCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {32};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // By enclosure device id, then slot; a drive whose record cannot be read
  // takes the place its drive-list address gives it. Negative, 0 or
  // positive.
  [[nodiscard]] static int compareByEnclosureAndSlot(PhysicalDevice* a, PhysicalDevice* b);
};

class PdMappingCp : public LegacyProcessor<PdMappingCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {111};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};
