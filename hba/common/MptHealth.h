// The controller and system health summaries (CTRL/20, SYSTEM/5) of both
// libraries: the controller information's counts, the disks of the drive
// cache and the element states of every listed enclosure.
#ifndef HBA_COMMON_MPT_HEALTH_H
#define HBA_COMMON_MPT_HEALTH_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "cli/services/ResultFunction.h"
#include "hba/common/MptSes.h"
#include "qdx/QdxCtrlInfo.h"

namespace hba {

struct HealthLib {
  const SesLib *ses;
  ResultFunction<bool(uint32_t ctrlId)> known;
  ResultFunction<uint32_t(uint32_t ctrlId, QdxCtrlInfo *info)> ctrlInfo;
  // Disks among the drive cache's records that hold a device. A record
  // whose device type could not be read is not counted: `typeUnread` gets
  // the status of the first such record's INQUIRY (0 when none), for the
  // count is then not wholly known.
  ResultFunction<uint32_t(uint32_t ctrlId, uint32_t *typeUnread)> diskCount;
  // The controller at a table position (false when none) and its mutex.
  ResultFunction<bool(uint32_t position, uint32_t *ctrlId)> at;
  ResultFunction<uint32_t(uint32_t ctrlId)> lock;
  void (*unlock)(uint32_t ctrlId);
  ResultFunction<uint32_t()> count;
};

[[nodiscard]] uint32_t GetCtrlHealth(const HealthLib &h, uint32_t ctrlId, AB_CTRL_HEALTH_S *health);
// Every controller in table order, each under its own mutex; the first
// failure is the answer, the others' records still filled.
[[nodiscard]] uint32_t GetSystemHealth(const HealthLib &h, AB_LIB_CMD_PARAM_S *rec);

}  // namespace hba

#endif
