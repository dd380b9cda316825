#include "hba/ir/IrSystem.h"

#include <cstdlib>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrSync.h"

namespace ir {

CABSystem gABSystemIR;
uint32_t gExitLib = 0;

namespace {

void emptyRecord(AB_IR_PD_INFO_S &r) {
  uint16_t sepHandle = r.sepHandle;
  uint8_t state = r.physDiskState;
  std::memset(&r, 0, sizeof r);
  r.sepHandle = sepHandle;
  r.physDiskState = state;
  r.deviceId = r.devHandle = r.targetId = r.volumeTargetId = 0xFFFF;
  r.partnerTargetId = r.partnerEnclDeviceId = 0xFFFF;
  r.physDiskNum = 0xFF;
}

}  // namespace

void CABIRPDInfo::Reset() {
  m_count = 0;
  m_pdRmvdCount = 0;
  for (uint32_t i = 0; i < kIrMaxPds; ++i) {
    emptyRecord(m_irPdInfo[i]);
    emptyRecord(m_removed_pdInfo[i]);
    m_readStatus[i] = AB_SUCCESS;
    m_enclosureUnread[i] = false;
    m_enclosurePageStatus[i] = AB_SUCCESS;
    m_typeReadStatus[i] = AB_SUCCESS;
    m_membershipReadStatus[i] = AB_SUCCESS;
    m_pathsReadStatus[i] = AB_SUCCESS;
    m_stateReadStatus[i] = AB_SUCCESS;
    m_keptUnread[i] = false;
  }
  for (auto &p : enclosureStatus) p = nullptr;
  std::memset(fwRevisions, 0, sizeof fwRevisions);
  fwRevisionCount = 0;
  // Not yet built: an empty cache is no list of the adapter's drives.
  m_rebuildStatus = AB_ERR_NOT_INITIALIZED;
}

void CABCtrl::Construct(bool zero) {
  if (!zero) std::memset(static_cast<void *>(this), 0, sizeof *this);
  ctrlId = kIrFreeSlot;
  personality = kIrPersonalityIt;
  pdInfo.Reset();
}

void CABCtrl::CleanUp() {
  ctrlId = kIrFreeSlot;
  personality = 0;
  // The handle needs no closing on this platform.
  uint32_t rc = ABDestroyMutex(&mutex);
  if (rc != 0) DebugLog("CleanUp: ABDestroyMutex Failed %d\n", rc);
}

bool CABCtrl::IsItType() const {
  return (raidCapabilities == 0 && maxVolumes == 0) || personality == kIrPersonalityIt;
}

void CABSystem::Construct() {
  // m_filled 0: no slot is read before AddCtrl builds it.
  std::memset(static_cast<void *>(this), 0, sizeof *this);
}

bool CABSystem::lock(const char *who, bool *held) {
  *held = false;
  if (!mutexCreated || mutexesDestroyed) return true;
  const uint32_t rc = ABAcquireMutex(&mutex);
  if (rc != AB_SUCCESS) {
    DebugLog("%s: ABAcquireMutex Failed %d\n", who, rc);
    return false;
  }
  *held = true;
  return true;
}

// A failed release is logged; nothing that follows depends on it.
void CABSystem::unlock(bool held, const char *who) {
  if (!held) return;
  const uint32_t rc = ABReleaseMutex(&mutex);
  if (rc != AB_SUCCESS) DebugLog("%s: ABReleaseMutex Failed %d\n", who, rc);
}

CABCtrl *CABSystem::find(uint32_t id) {
  uint32_t seen = 0;
  for (uint32_t i = 0; i < filled() && seen < m_count; ++i) {
    if (controllers[i].ctrlId == kIrFreeSlot) continue;
    ++seen;
    if (controllers[i].ctrlId == id) return &controllers[i];
  }
  return nullptr;
}

CABCtrl *CABSystem::GetCtrl(uint32_t id) {
  if (id == kIrFreeSlot) return nullptr;
  bool held = false;
  if (!lock("CABSystem::GetCtrl", &held)) return nullptr;
  CABCtrl *c = find(id);
  unlock(held, "CABSystem::GetCtrl");
  return c;
}

CABCtrl *CABSystem::GetCtrlByPosition(uint8_t pos) {
  bool held = false;
  if (!lock("CABSystem::GetCtrlByPosition", &held)) return nullptr;
  CABCtrl *c = nullptr;
  if (pos < m_count && pos < AB_MAX_CONTROLLERS && controllers[pos].ctrlId != kIrFreeSlot) c = &controllers[pos];
  unlock(held, "CABSystem::GetCtrlByPosition");
  return c;
}

uint32_t CABSystem::GetCtrlIndex(uint32_t id) const {
  for (uint32_t i = 0; i < filled(); ++i)
    if (id != kIrFreeSlot && controllers[i].ctrlId == id) return i;
  return kIrFreeSlot;
}

uint32_t CABSystem::AddCtrl(const std::function<uint32_t(CABCtrl &)> &fill) {
  uint32_t rc = AB_SUCCESS;
  bool held = false;
  (void)lock("CABSystem::AddCtrl", &held);  // logged; the operation runs without it
  if (m_count < AB_MAX_CONTROLLERS) {
    CABCtrl &slot = controllers[m_count];
    // A slot never filled is still zero as the table was built: clearing
    // it again would only cost the writes.
    const bool zero = m_count >= m_filled;
    slot.Construct(zero);
    if (zero) m_filled = m_count + 1;
    rc = fill(slot);
    if (rc == AB_SUCCESS)
      ++m_count;
    else
      slot.ctrlId = kIrFreeSlot;
  }
  unlock(held, "CABSystem::AddCtrl");
  return rc;
}

void CABSystem::RemoveCtrl(uint32_t id) {
  bool held = false;
  (void)lock("CABSystem::RemoveCtrl", &held);  // logged; the operation runs without it
  if (CABCtrl *c = find(id)) {
    c->CleanUp();
    --m_count;
  }
  unlock(held, "CABSystem::RemoveCtrl");
}

void CABSystem::SetLibParam(const AB_LIB_PARAMETERS_S *param) {
  bool held = false;
  (void)lock("CABSystem::SetLibParam", &held);  // logged; the operation runs without it
  std::memcpy(&libParam, param, sizeof libParam);
  unlock(held, "CABSystem::SetLibParam");
}

void CABSystem::ReleaseAll() {
  bool held = false;
  (void)lock("CABSystem::CleanUp", &held);  // logged; the operation runs without it
  for (uint32_t i = 0; i < filled(); ++i) {
    CABCtrl &c = controllers[i];
    if (c.ctrlId == kIrFreeSlot) continue;
    for (auto &p : c.pdInfo.enclosureStatus) {
      std::free(p);
      p = nullptr;
    }
    c.CleanUp();
  }
  // Every slot is free now: the count says so too.
  m_count = 0;
  unlock(held, "CABSystem::CleanUp");
  if (mutexCreated && !mutexesDestroyed) {
    // The library ends: a mutex that cannot be destroyed leaves nothing to
    // undo.
    (void)ABDestroyMutex(&mutex);
    if (cacheMutexCreated) (void)ABDestroyMutex(&m_CacheUpdateMutex);
    mutexesDestroyed = true;
  }
}

[[nodiscard]] uint32_t GetCtrlBus(uint32_t id) {
  const CABCtrl *c = gABSystemIR.GetCtrl(id);
  return c ? c->bus : 0;
}
[[nodiscard]] uint32_t GetCtrlDevice(uint32_t id) {
  const CABCtrl *c = gABSystemIR.GetCtrl(id);
  return c ? c->device : 0;
}
[[nodiscard]] uint32_t GetCtrlFunction(uint32_t id) {
  const CABCtrl *c = gABSystemIR.GetCtrl(id);
  return c ? c->function : 0;
}
[[nodiscard]] uint32_t GetCtrlHandle(uint32_t id) {
  const CABCtrl *c = gABSystemIR.GetCtrl(id);
  return c ? c->m_handle : 0;
}

void FillCtrlList(AB_CTRL_LIST_S *list) {
  std::memset(list, 0, sizeof *list);
  CABSystem &s = gABSystemIR;
  uint32_t n = 0;
  for (uint32_t i = 0; i < s.filled() && n < s.m_count; ++i) {
    if (s.controllers[i].ctrlId == kIrFreeSlot) continue;
    list->ctrlId[n++] = (s.controllers[i].ctrlId & 0x00FFFFFFu) | kIrCtrlIdBase;
  }
  list->count = static_cast<uint16_t>(s.m_count);
  DebugLog("Filling controller list\n");
}

}  // namespace ir
