// The older syntax's SSD-cache virtual drives: an SSD-cache drive made on
// solid-state drives, optionally after a boot volume or sliced volumes on
// them (-CfgTervaluneAdd), and virtual drives assigned to or removed from
// the cache (-Tervalune).
#pragma once

#include <cstdint>

#include "CpMgmt/CmdPro/LdAddCp.h"

class SSCDAddCp : public LegacyProcessor<SSCDAddCp, LdAddCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {107, 129};
  ~SSCDAddCp() override;
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;
  [[nodiscard]] int buildCacheDriveList(CpController* controller, ParsedObject* command, RaidManager* manager);
  [[nodiscard]] int addBootVolume(CpController* controller, ParsedObject* command, RaidManager* manager, VdIdQdx** out);
  [[nodiscard]] int addOnFreshDrives(CpController* controller, ParsedObject* command, RaidManager* manager);
  [[nodiscard]] int addOnFreeSpace(CpController* controller, ParsedObject* command, DiskGroup* group, std::uint8_t afterTargetId,
                     RaidManager* manager);
  [[nodiscard]] int changeAssociation(CpController* controller, ParsedObject* command, RaidManager* manager);

 private:
  VdIdQdx* createdCacheVd = nullptr;
  std::uint8_t dffSupported = 0;
  UnCfgdVdOnFreshPd* cacheFreshPlan = nullptr;
  UnCfgdVdOnFreeSpOnPd* cacheFreeSpacePlan = nullptr;
};
