// The controller and system health summaries (CTRL/20, SYSTEM/5) of both
// libraries: the controller information's counts, the disks of the drive
// cache and the element states of every listed enclosure.
#ifndef HBA_COMMON_MPT_HEALTH_H
#define HBA_COMMON_MPT_HEALTH_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "hba/common/MptSes.h"
#include "qdx/QdxCtrlInfo.h"

namespace hba {

struct HealthLib {
  const SesLib *ses;
  bool (*known)(uint32_t ctrlId);
  uint32_t (*ctrlInfo)(uint32_t ctrlId, QdxCtrlInfo *info);
  // Disks among the drive cache's records that hold a device.
  uint32_t (*diskCount)(uint32_t ctrlId);
  // The controller at a table position (false when none) and its mutex.
  bool (*at)(uint32_t position, uint32_t *ctrlId);
  uint32_t (*lock)(uint32_t ctrlId);
  void (*unlock)(uint32_t ctrlId);
  uint32_t (*count)();
};

[[nodiscard]] uint32_t GetCtrlHealth(const HealthLib &h, uint32_t ctrlId, AB_CTRL_HEALTH_S *health);
// Every controller in table order, each under its own mutex; the first
// failure is the answer, the others' records still filled.
[[nodiscard]] uint32_t GetSystemHealth(const HealthLib &h, AB_LIB_CMD_PARAM_S *rec);

}  // namespace hba

#endif
