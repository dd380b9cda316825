/*
 * Keeps the table of IT adapters in one global and answers lookups on it and on each adapter's
 * cached drive records. CABSystem_AddCtrl has a caller's function fill the next slot, lookups by
 * id or position hand out pointers into the table, and CABSystem_ReleaseAll empties it at the end.
 * Two separate guards are at work: a mutex for changes to the table, and a global reader count for
 * the drive caches. Drive lookups take read access, copy the matching record out and release the
 * access, so a result stays valid after the cache is rebuilt.
 */
#include "hba/it/ItSystem.h"

#include <cstdlib>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/HbaOs.h"
#include "hba/common/HbaSync.h"
#include "hba/common/MptPdList.h"
#include "hba/it/ItDebug.h"

namespace it {

CABSystem gABSystemIT;
uint32_t gExitLibIT = 0;
// One reader count serves the caches of all adapters, so a writer holding it keeps waiting readers
// out of each of them.
CABCacheInfo gABCacheInfoIT;

namespace {

// Reader counts from this value up mean that a writer has the caches; smaller ones are the number
// of readers.
constexpr uint32_t kWriterHeld = 0xFFFF;

void lock() {
  // Without a created mutex this does nothing, which keeps the lookups usable before it is set up
  // and after CABSystem_ReleaseAll has destroyed it.
  if (gABSystemIT.mutexCreated && hba::ABAcquireMutex(&gABSystemIT.mutex) != AB_SUCCESS)
    DebugLog(kItLogFail, "%s: ABAcquireMutex Failed. ", "GetCtrl");
}

// A failed release leaves nothing to undo.
void unlock() {
  if (gABSystemIT.mutexCreated) (void)hba::ABReleaseMutex(&gABSystemIT.mutex);
}

// The caller holds the lock. Free slots may lie between used ones, so the scan ends by used slots
// seen and not by index: with m_count 2 and slots 0 and 2 in use, it skips slot 1 and stops after
// slot 2. This needs m_count to equal the number of used slots.
CABCtrl *find(uint32_t id) {
  CABSystem &s = gABSystemIT;
  uint32_t seen = 0;
  for (uint32_t i = 0; i < AB_MAX_CONTROLLERS && seen < s.m_count; ++i) {
    if (s.controllers[i].ctrlId == kItFreeSlot) continue;
    ++seen;
    if (s.controllers[i].ctrlId == id) return &s.controllers[i];
  }
  return nullptr;
}

// The first present record for which `match` holds, copied under read
// access.
template <class Match>
bool findPd(const CABITPDInfo *c, uint8_t noWait, AB_IT_PD_INFO_S *out, Match match) {
  if (!c) return false;
  WaitAndGetReadAccess(noWait);
  bool found = false;
  // The count is read after access is gained, since a rebuild may change it, and is capped so that
  // the loop stays inside the array.
  uint32_t n = c->m_count < kItMaxPds ? c->m_count : kItMaxPds;
  for (uint32_t i = 0; i < n && !found; ++i) {
    if (match(c->m_itPdInfo[i])) {
      // A null `out` turns the search into a plain test of presence.
      if (out) *out = c->m_itPdInfo[i];
      found = true;
    }
  }
  ReleaseReadAccess();
  return found;
}

// The same search over the records of removed drives. It does not test `c`, so callers must do
// that first.
template <class Match>
bool findRemoved(const CABITPDInfo *c, AB_IT_PD_INFO_S *out, Match match) {
  WaitAndGetReadAccess(0);
  bool found = false;
  uint32_t n = c->m_pdRmvdCount < kItMaxPds ? c->m_pdRmvdCount : kItMaxPds;
  for (uint32_t i = 0; i < n && !found; ++i) {
    if (match(c->m_removed_pdInfo[i])) {
      if (out) *out = c->m_removed_pdInfo[i];
      found = true;
    }
  }
  ReleaseReadAccess();
  return found;
}

}  // namespace

// The lock covers the search alone; the caller gets a pointer into the table itself, not a copy.
CABCtrl *CABSystem_GetCtrl(uint32_t id) {
  if (id == kItFreeSlot) return nullptr;
  lock();
  CABCtrl *c = find(id);
  unlock();
  return c;
}

// `pos` is the slot index, not a rank among the used slots, so a free slot at that place gives
// null.
CABCtrl *CABSystem_GetCtrlByPosition(uint8_t pos) {
  CABSystem &s = gABSystemIT;
  lock();
  CABCtrl *c = nullptr;
  if (pos < s.m_count && pos < AB_MAX_CONTROLLERS && s.controllers[pos].ctrlId != kItFreeSlot) c = &s.controllers[pos];
  unlock();
  return c;
}

[[nodiscard]] uint32_t CABSystem_GetCtrlIndex(uint32_t id) {
  for (uint32_t i = 0; i < AB_MAX_CONTROLLERS; ++i)
    if (id != kItFreeSlot && gABSystemIT.controllers[i].ctrlId == id) return i;
  return kItFreeSlot;
}

[[nodiscard]] uint32_t CABSystem_AddCtrl(const std::function<uint32_t(CABCtrl &)> &fill) {
  CABSystem &s = gABSystemIT;
  uint32_t rc = AB_SUCCESS;
  lock();
  if (s.m_count < AB_MAX_CONTROLLERS) {
    // m_filled is the highest number of slots ever handed to a fill. With m_count 1 and m_filled
    // 3, slot 1 has old contents and is cleared; with both at 3, slot 3 is new and m_filled
    // becomes 4.
    CABCtrl &slot = s.controllers[s.m_count];
    // A slot never filled is still zero: clearing it again would only touch
    // its pages.
    if (s.m_count < s.m_filled)
      std::memset(static_cast<void *>(&slot), 0, sizeof slot);
    else
      s.m_filled = s.m_count + 1;
    ResetPdInfo(&slot.pdInfo);
    // Not yet built: an empty cache is no list of the adapter's drives.
    slot.pdInfo.m_rebuildStatus = AB_ERR_NOT_INITIALIZED;
    rc = fill(slot);
    // The slot counts as used only once its fill has succeeded. A failed fill leaves m_count as it
    // was but m_filled raised, so the next add takes the same slot and clears it again.
    if (rc == AB_SUCCESS)
      ++s.m_count;
    else
      std::memset(static_cast<void *>(&slot), 0, sizeof slot);
  }
  unlock();
  return rc;
}

void CABSystem_RemoveCtrl(uint32_t id) {
  lock();
  if (CABCtrl *c = find(id)) {
    // Freeing the slot and lowering the count happen under one lock, because find() relies on the
    // two agreeing.
    CtrlCleanUp(c);
    --gABSystemIT.m_count;
  }
  unlock();
}

void CABSystem_SetLibParam(const AB_LIB_PARAM_S *param) {
  lock();
  std::memcpy(&gABSystemIT.libParam, param, sizeof gABSystemIT.libParam);
  unlock();
}

uint32_t CABSystem_GetCount() { return gABSystemIT.m_count; }
uint32_t CABSystem_IsInitDone() { return gABSystemIT.initialised; }
void CABSystem_SetInitDone(uint32_t done) { gABSystemIT.initialised = done; }

void CABSystem_ReleaseAll() {
  CABSystem &s = gABSystemIT;
  lock();
  // A working copy of the count, lowered per used slot, lets the loop stop early while m_count
  // stays unchanged until the end.
  uint32_t n = s.m_count;
  for (uint32_t i = 0; i < AB_MAX_CONTROLLERS && n > 0; ++i) {
    CABCtrl &c = s.controllers[i];
    if (c.ctrlId == kItFreeSlot) continue;
    --n;
    for (auto &p : c.pdInfo.enclosureStatus) {
      // The status buffers belong to the slot and must come from malloc. Nulling each pointer
      // keeps a later pass from freeing it twice.
      std::free(p);
      p = nullptr;
    }
    CtrlCleanUp(&c);
  }
  // Every slot is free now: the count says so too.
  s.m_count = 0;
  // The mutex has to be released before it is destroyed below.
  unlock();
  // The library ends: a mutex that cannot be destroyed leaves nothing to
  // undo.
  if (s.mutexCreated) {
    (void)hba::ABDestroyMutex(&s.mutex);
    // From here on lock() and unlock() do nothing.
    s.mutexCreated = false;
  }
  if (s.cacheMutexCreated) {
    (void)hba::ABDestroyMutex(&s.m_CacheUpdateMutex);
    s.cacheMutexCreated = false;
  }
}

void CABCtrl_SetId(CABCtrl *ctrl, uint32_t index) { ctrl->ctrlId = index | kItCtrlIdBase; }

// Marks the slot free but leaves its drive cache in place; CABSystem_AddCtrl clears that when it
// uses the slot again.
void CtrlCleanUp(CABCtrl *ctrl) {
  ctrl->ctrlId = kItFreeSlot;
  ctrl->protocolType = 0;
  if (ctrl->mutexCreated) {
    uint32_t rc = hba::ABDestroyMutex(&ctrl->mutex);
    if (rc != AB_SUCCESS) DebugLog(kItLogFail, "%s: ABDestroyMutex Failed %d\n", "CtrlCleanUp", rc);
    ctrl->mutexCreated = false;
  }
}

// An unknown controller gives 0, which is also a valid PCI bus number; callers that must tell them
// apart need CABSystem_GetCtrl.
[[nodiscard]] uint32_t GetCtrlBus(uint32_t id) {
  const CABCtrl *c = CABSystem_GetCtrl(id);
  return c ? c->bus : 0;
}
[[nodiscard]] uint32_t GetCtrlDevice(uint32_t id) {
  const CABCtrl *c = CABSystem_GetCtrl(id);
  return c ? c->device : 0;
}
[[nodiscard]] uint32_t GetCtrlFunction(uint32_t id) {
  const CABCtrl *c = CABSystem_GetCtrl(id);
  return c ? c->function : 0;
}
[[nodiscard]] uint32_t GetCtrlHandle(uint32_t id) {
  const CABCtrl *c = CABSystem_GetCtrl(id);
  return c ? c->m_handle : 0;
}

void FillCtrlList(AB_CTRL_LIST_S *list) {
  std::memset(list, 0, sizeof *list);
  CABSystem &s = gABSystemIT;
  lock();
  uint32_t n = 0;
  for (uint32_t i = 0; i < AB_MAX_CONTROLLERS && n < s.m_count; ++i) {
    if (s.controllers[i].ctrlId == kItFreeSlot) continue;
    // Used slots are packed to the front of the list, so its positions can differ from the slot
    // indexes.
    list->ctrlId[n++] = (s.controllers[i].ctrlId & 0x00FFFFFFu) | kItCtrlIdBase;
  }
  list->count = static_cast<uint16_t>(n);
  unlock();
}

// The look at the count and the added reader are one step: a reader that
// added itself after a separate look could join a rebuild that took the
// caches in between, and read records half built.
void WaitAndGetReadAccess(uint8_t noWait) {
  for (;;) {
    uint32_t count = __atomic_load_n(&gABCacheInfoIT.readerCount, __ATOMIC_ACQUIRE);
    // The test is for a range and not for equality: a `noWait` reader skips it and may raise a
    // held count from 0xFFFF to 0x10000, which must still read as held.
    if (!noWait && count > kWriterHeld - 1) {
      DebugLog(kItLogProgress, "%s: Waiting for Read Access ... ", "WaitAndGetReadAccess");
      hba::OsPort().sleepMs(1000);
      continue;
    }
    // The swap succeeds only if the count is still the one looked at. If 3 was read and another
    // reader made it 4, it fails and the loop looks again.
    if (__atomic_compare_exchange_n(&gABCacheInfoIT.readerCount, &count, count + 1, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
      return;
  }
}

// Must be called exactly once per gained access. One release too many at 0 wraps the count to a
// value that readers take for a writer's.
void ReleaseReadAccess() { __atomic_sub_fetch(&gABCacheInfoIT.readerCount, 1, __ATOMIC_ACQ_REL); }

bool GetPdInfoByDeviceHandle(const CABITPDInfo *c, uint16_t handle, AB_IT_PD_INFO_S *out) {
  return findPd(c, 0, out, [&](const AB_IT_PD_INFO_S &r) { return r.devHandle == handle; });
}

bool GetPdInfoByAltDeviceHandle(const CABITPDInfo *c, uint16_t handle, AB_IT_PD_INFO_S *out) {
  return findPd(c, 0, out, [&](const AB_IT_PD_INFO_S &r) { return r.altDevHandle == handle; });
}

bool GetPdInfoByDeviceId(const CABITPDInfo *c, uint16_t deviceId, AB_IT_PD_INFO_S *out) {
  // A devHandle of 0xFFFF marks a record without a present device, so its ids are not to be
  // matched.
  return findPd(c, 0, out, [&](const AB_IT_PD_INFO_S &r) { return r.devHandle != 0xFFFF && r.deviceId == deviceId; });
}

bool GetPdInfoByTargetId(const CABITPDInfo *c, uint16_t targetId, uint8_t noWait, AB_IT_PD_INFO_S *out) {
  return findPd(c, noWait, out, [&](const AB_IT_PD_INFO_S &r) { return r.devHandle != 0xFFFF && r.targetId == targetId; });
}

bool GetPdInfoForEventByTargetId(const CABITPDInfo *c, uint16_t targetId, AB_IT_PD_INFO_S *out) {
  if (!c) return false;
  if (findPd(c, 0, out, [&](const AB_IT_PD_INFO_S &r) { return r.devHandle != 0xFFFF && r.targetId == targetId; }))
    return true;
  // An event may concern a drive already gone, so the removed records are searched when no present
  // one matches.
  return findRemoved(c, out, [&](const AB_IT_PD_INFO_S &r) { return r.targetId == targetId; });
}

bool GetPdInfoForEventByPartnerTargetId(const CABITPDInfo *c, uint16_t targetId, AB_IT_PD_INFO_S *out) {
  if (!c) return false;
  if (findPd(c, 0, out,
             [&](const AB_IT_PD_INFO_S &r) { return r.altDevHandle != 0xFFFF && r.partnerTargetId == targetId; }))
    return true;
  return findRemoved(c, out, [&](const AB_IT_PD_INFO_S &r) { return r.partnerTargetId == targetId; });
}

// Counts the records with a device handle, so it can be below m_count: 5 records, 2 of them at
// 0xFFFF, give 3. `c` must not be null.
[[nodiscard]] uint32_t GetValidPdCount(const CABITPDInfo *c) {
  uint32_t n = 0;
  WaitAndGetReadAccess(0);
  uint32_t count = c->m_count < kItMaxPds ? c->m_count : kItMaxPds;
  for (uint32_t i = 0; i < count; ++i)
    if (c->m_itPdInfo[i].devHandle != 0xFFFF) ++n;
  ReleaseReadAccess();
  return n;
}

namespace {

bool holdsDevice(const AB_IT_PD_INFO_S &r) { return r.devHandle != 0xFFFF; }

// The status `statuses` keeps for the device's record, under read access.
[[nodiscard]] uint32_t recordStatus(const CABITPDInfo *c, const uint32_t *statuses, uint16_t deviceId) {
  // Entry i of `statuses` belongs to record i, so both arrays are read under the same access.
  WaitAndGetReadAccess(0);
  const uint32_t count = c->m_count < kItMaxPds ? c->m_count : kItMaxPds;
  const uint32_t status = hba::RecordStatus(c->m_itPdInfo, statuses, count, deviceId, holdsDevice);
  ReleaseReadAccess();
  return status;
}

}  // namespace

[[nodiscard]] uint32_t GetPdReadStatus(const CABITPDInfo *c, uint16_t deviceId) {
  return recordStatus(c, c->m_readStatus, deviceId);
}

[[nodiscard]] uint32_t GetPdTypeReadStatus(const CABITPDInfo *c, uint16_t deviceId) {
  return recordStatus(c, c->m_typeReadStatus, deviceId);
}

[[nodiscard]] uint32_t GetPdEnclosurePageStatus(const CABITPDInfo *c, uint16_t deviceId) {
  return recordStatus(c, c->m_enclosurePageStatus, deviceId);
}

[[nodiscard]] uint32_t GetPdEnclosureReadStatus(const CABITPDInfo *c, uint16_t deviceId) {
  WaitAndGetReadAccess(0);
  const uint32_t count = c->m_count < kItMaxPds ? c->m_count : kItMaxPds;
  const uint32_t status = hba::EnclosureReadStatus(c->m_itPdInfo, c->m_enclosurePageStatus, c->m_enclosureUnread,
                                                   count, deviceId, holdsDevice);
  ReleaseReadAccess();
  return status;
}

void EmptyPdRecord(AB_IT_PD_INFO_S *r) {
  // These four fields outlive the clearing; the rest is zeroed or set to its "none" value.
  uint8_t bus = r->bus;
  uint8_t sepBus = r->sepBus;
  uint32_t info = r->deviceInfo;
  uint16_t reserved2 = r->reserved2;
  std::memset(r, 0, sizeof *r);
  r->bus = bus;
  r->sepBus = sepBus;
  r->deviceInfo = info;
  r->reserved2 = reserved2;
  // Zero can be a real id, handle or slot, so absence is written as all ones.
  r->deviceId = r->devHandle = r->altDevHandle = r->targetId = r->volumeTargetId = 0xFFFF;
  r->enclDeviceId = r->sepHandle = r->sgpioEnclosure = r->partnerTargetId = r->partnerEnclDeviceId = 0xFFFF;
  r->slot = r->physDiskNum = r->sepTarget = 0xFF;
  r->deviceType = 0x1F;
  r->enclosureLogicalId = 0x00000000FFFFFFFFull;
}

// Takes no access itself, so the caller must have the cache to itself. The status arrays are reset
// with their records, and m_count goes to 0 last because it bounds the loop. Removed records are
// not touched.
void ResetPdInfo(CABITPDInfo *c) {
  uint32_t n = c->m_count < kItMaxPds ? c->m_count : kItMaxPds;
  for (uint32_t i = 0; i < n; ++i) {
    EmptyPdRecord(&c->m_itPdInfo[i]);
    c->m_readStatus[i] = AB_SUCCESS;
    c->m_enclosureUnread[i] = false;
    c->m_enclosurePageStatus[i] = AB_SUCCESS;
    c->m_typeReadStatus[i] = AB_SUCCESS;
  }
  c->m_count = 0;
}

[[nodiscard]] uint32_t IsCtrlIT(uint32_t ctrlId) {
  const CABCtrl *c = CABSystem_GetCtrl(ctrlId);
  if (!c) {
    DebugLog(kItLogFail, "%s: cannot find controller ID 0x%x", "IsCtrlIT", ctrlId);
    return 1;
  }
  if (c->protocolType == 0) {
    DebugLog(kItLogFail, "%s: Protocol not setup for ctrlID:0x%x", "IsCtrlIT", ctrlId);
    return 1;
  }
  return c->protocolType == kItProtocolIt ? 1 : 0;
}

// `match` runs while read access is held, so it should be short: a writer may be waiting.
bool GetPdInfoByPredicate(const CABITPDInfo *c, bool removed, const std::function<bool(const AB_IT_PD_INFO_S &)> &match,
                          AB_IT_PD_INFO_S *out) {
  if (!c) return false;
  return removed ? findRemoved(c, out, match) : findPd(c, 0, out, match);
}

// Only an enclosure's own record (its device id is its enclosure's) names
// an enclosure of the controller; a drive merely placed in one does not.
uint16_t IsEnclIndexInCtrl(const CABITPDInfo *c, uint8_t enclIndex) {
  if (!c) return 0;
  const uint32_t n = GetValidPdCount(c);
  WaitAndGetReadAccess(0);
  bool found = false;
  for (uint32_t i = 0; i < n && i < kItMaxPds && !found; ++i) {
    const AB_IT_PD_INFO_S &r = c->m_itPdInfo[i];
    // An emptied record passes the id test too, as both ids are 0xFFFF, but its enclIndex is 0 and
    // the answer is then 0 either way.
    found = r.deviceId == r.enclDeviceId && r.enclIndex == enclIndex;
  }
  ReleaseReadAccess();
  return found ? enclIndex : 0;
}

}  // namespace it
