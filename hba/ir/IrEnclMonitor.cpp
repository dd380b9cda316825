#include "hba/ir/IrEnclMonitor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "hba/common/MptEnclMonitor.h"
#include "hba/common/MptHealth.h"
#include "hba/ir/IrAen.h"
#include "hba/ir/IrCtrlInfo.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrEventText.h"
#include "hba/ir/IrFwRevWatch.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrSes.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrSystem.h"

namespace ir {
namespace {

uint32_t ctrlCount() { return gABSystemIR.m_count; }

bool ctrlAtPosition(uint32_t position, uint32_t *ctrlId) {
  CABCtrl *ctrl = gABSystemIR.GetCtrlByPosition(static_cast<uint8_t>(position));
  if (!ctrl) return false;
  *ctrlId = ctrl->ctrlId;
  return true;
}

pthread_mutex_t *mutexOf(uint32_t ctrlId) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  return ctrl ? &ctrl->mutex : nullptr;
}

// The watch takes enclosure indexes below its slot count; each has a slot here.
static_assert(std::extent_v<decltype(CABIRPDInfo::enclosureStatus)> == hba::kMptEnclStatusSlots);
hba::KeptEnclStatus **statusSlots(uint32_t ctrlId) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  return ctrl ? ctrl->pdInfo.enclosureStatus : nullptr;
}

const hba::SesLib &sesLib() { return IrSesLib(); }

// The firmware-revision watch runs with every drive list a scan reads.
// A drive whose revision cannot be read is logged by the watch and looked
// at again with the next scan.
void watchRevisions(uint32_t ctrlId, const std::vector<QdxPdAddress> &list) { (void)monitorPdFwRev(ctrlId, list); }

const hba::EnclMonitorLib kMonitor = {IrAenLib,     IrEventTextStyle, sesLib,        ctrlCount, ctrlAtPosition,
                                      mutexOf,      statusSlots,      ReadDriveList, watchRevisions};

}  // namespace

uint32_t setupEnclosureFaultMonitor() { return hba::SetupEnclosureFaultMonitor(kMonitor); }
void ScanEnclosures() { hba::ScanEnclosures(kMonitor); }
[[nodiscard]] uint32_t initEnclosureStatus(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex) {
  return hba::InitEnclosureStatus(kMonitor, ctrlId, enclDeviceId, enclIndex);
}
[[nodiscard]] uint32_t getEnclosureFault(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex) {
  return hba::GetEnclosureFault(kMonitor, ctrlId, enclDeviceId, enclIndex);
}

// ---- health ----

namespace {

bool known(uint32_t ctrlId) { return gABSystemIR.GetCtrl(ctrlId) != nullptr; }

[[nodiscard]] uint32_t diskCount(uint32_t ctrlId, uint32_t *typeUnread) {
  *typeUnread = AB_SUCCESS;
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return 0;
  // Disks among the first entries of the drive cache, as many as hold a device.
  CABIRPDInfo &cache = ctrl->pdInfo;
  WaitAndGetReadAccess(0);
  const uint32_t n = std::min<uint32_t>(GetValidPdCount(&cache), kIrMaxPds);
  uint32_t disks = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const AB_IR_PD_INFO_S &pd = cache.m_irPdInfo[i];
    if (const uint32_t typeRead = cache.m_typeReadStatus[i]; typeRead != AB_SUCCESS) {
      if (*typeUnread == AB_SUCCESS) *typeUnread = typeRead;
      continue;
    }
    // A member's state that could not be read does not say whether it counts.
    if (const uint32_t stateRead = cache.m_stateReadStatus[i]; pd.deviceType == 0 && stateRead != AB_SUCCESS) {
      if (*typeUnread == AB_SUCCESS) *typeUnread = stateRead;
      continue;
    }
    if (pd.deviceType == 0 && pd.physDiskState != 1 && pd.physDiskState != 2) ++disks;
  }
  ReleaseReadAccess();
  return disks;
}

bool ctrlAt(uint32_t position, uint32_t *ctrlId) {
  CABCtrl *ctrl = gABSystemIR.GetCtrlByPosition(static_cast<uint8_t>(position));
  if (!ctrl) return false;
  *ctrlId = ctrl->ctrlId;
  return true;
}

[[nodiscard]] uint32_t lock(uint32_t ctrlId) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  return ctrl ? ABAcquireMutex(&ctrl->mutex) : AB_ERR_INVALID_CTRL;
}

// A failed release leaves nothing to undo.
void unlock(uint32_t ctrlId) {
  if (CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId)) (void)ABReleaseMutex(&ctrl->mutex);
}

uint32_t count() { return gABSystemIR.m_count; }

const hba::HealthLib kHealth = {&IrSesLib(), known, GetCtrlInfoFunc, diskCount, ctrlAt, lock, unlock, count};

}  // namespace

uint32_t GetCtrlHealth(uint32_t ctrlId, AB_CTRL_HEALTH_S *health) { return hba::GetCtrlHealth(kHealth, ctrlId, health); }

[[nodiscard]] uint32_t GetCtrlHealthInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_CTRL_HEALTH_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memset(rec->pData, 0, sizeof(AB_CTRL_HEALTH_S));
  return GetCtrlHealth(rec->ctrlId, static_cast<AB_CTRL_HEALTH_S *>(rec->pData));
}

uint32_t GetSystemHealth(AB_LIB_CMD_PARAM_S *rec) { return hba::GetSystemHealth(kHealth, rec); }

}  // namespace ir
