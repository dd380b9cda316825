// The older syntax's layout and size changes of virtual drives: RAID-level
// migration with drives added or removed (-LDRecon), online capacity
// expansion into free space (-LdExpansion) and the report of how far a
// drive could grow (-getLdExpansionInfo).
#pragma once

#include "cli/services/ArrayList.h"
#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"
#include "qdx/QdxLdRecords.h"

class PhysicalDevice;

class LdReconstructCp : public LegacyProcessor<LdReconstructCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {28};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] int spinUpDrives(CpController* controller, ParsedObject* command,
                   ArrayList<ArrayList<PhysicalDevice*>*>* lists);

 private:
  QdxLdProgress progress_ = {};
};

class LdExpansionCp : public LegacyProcessor<LdExpansionCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {103};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};

class LdExpansionInfoCp : public LegacyProcessor<LdExpansionInfoCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {102};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
};
