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
  [[nodiscard]] int addHotSpares(CpController* controller, ArrayList<PhysicalDevice*>* drives, VdIdQdx* vd,
                   ParsedObject* command);
};

class CfgEachDiskCp : public LegacyProcessor<CfgEachDiskCp, LdAddCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {44};
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  // A RAID-0 drive on one drive: 0, -2 (made, not added to the host's
  // view), -3 (made, the SSD-cache association failed) or a status.
  [[nodiscard]] int createRaid0OnDrive(CpController* controller, ParsedObject* command, RaidManager* manager,
                         PhysicalDevice* drive);
  [[nodiscard]] int spinUpDrive(PhysicalDevice* drive);

 private:
  // Whether the last createRaid0OnDrive failed on that drive alone (a
  // refusal or a read of the drive, before anything was sent): the
  // controller is left as it was and the other drives are still to be tried.
  bool failedOnDriveAlone = false;
};
