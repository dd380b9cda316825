// The older syntax's configuration without a drive list: one virtual
// drive over every usable unconfigured drive with the rest as hot spares
// (-CfgAllFreeDrv), and one RAID 0 virtual drive on each usable
// unconfigured drive (-CfgEachDskRaid0).
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LdAddCp.h"

class LdAutoCp : public LegacyProcessor<LdAutoCp, LdAddCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {78};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  int addHotSpares(CpController* controller, ArrayList<PhysicalDevice*>* drives, VdIdQdx* vd,
                   ParsedObject* command);
};

class CfgEachDiskCp : public LegacyProcessor<CfgEachDiskCp, LdAddCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {44};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  int createRaid0OnDrive(CpController* controller, ParsedObject* command, RaidManager* manager,
                         PhysicalDevice* drive);
  [[nodiscard]] int spinUpDrive(PhysicalDevice* drive);
};
