#include "hba/ir/IrEnclMonitor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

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

constexpr uint32_t kStatusRecordSize = kIrSesExPageBuffer;  // 4096
constexpr uint32_t kEnclosureSlots = 32;
constexpr uint8_t kTypeCommPort = 0x11;

// Element j of type t in an extended status record, by the record's own
// counts; null when the record has no room for it.
const uint8_t *elementOf(const uint8_t *record, uint8_t type, uint32_t j) {
  const auto *r = reinterpret_cast<const AB_ENCL_STATUS_EX_S *>(record);
  if (j >= r->typeCount[type - 1]) return nullptr;
  uint32_t position = j;
  for (uint8_t t = 1; t < type; ++t) position += r->typeCount[t - 1];
  const size_t at = AB_ENCL_STATUS_EX_HDR_SIZE + static_cast<size_t>(position) * sizeof(AB_ENCL_ELEMENT_S);
  if (at + sizeof(AB_ENCL_ELEMENT_S) > kStatusRecordSize) return nullptr;
  return record + at;  // the element's four bytes as the page had them
}

uint8_t byte3(const uint8_t *record, uint8_t type, uint32_t j) {
  const uint8_t *e = elementOf(record, type, j);
  return e ? e[3] : 0;
}

uint8_t countOf(const uint8_t *record, uint8_t type) {
  return reinterpret_cast<const AB_ENCL_STATUS_EX_S *>(record)->typeCount[type - 1];
}

struct Raiser {
  uint32_t position;
  uint16_t enclDeviceId;
  uint8_t enclIndex;

  void operator()(uint32_t code, int8_t eventClass, uint32_t element) const {
    VZ_EVT_DETAIL evt;
    BuildIndexEvent(position, code, eventClass, enclDeviceId, enclIndex, &evt);
    std::memcpy(evt.args + 4, &element, 4);
    char text[kIrDescOutSize] = {};
    const AB_EVT_DESCRIPTION *row = EventDescription(code);
    const EvtDescArg args[2] = {EvtNum(enclIndex), EvtNum(element)};
    if (row) GenerateDescStr(text, VZ_EVT_ARGS_PD_INDEX, row->description, 2, args);
    {
    const size_t n = strnlen(text, sizeof evt.description - 1);  // at most 127 characters of the text
    std::memcpy(evt.description, text, n);
    evt.description[n] = 0;
  }
    if (!QueueLibraryEvent(position, evt))
      DebugLog("getEnclosureFault: event queue of ctrl position %d full, event %d dropped\n",
               static_cast<int>(position), static_cast<int>(code));
  }
};

void countChange(const Raiser &raise, uint8_t before, uint8_t now, uint32_t added, int8_t addedClass,
                 uint32_t removed, int8_t removedClass) {
  for (uint32_t i = before; i < now; ++i) raise(added, addedClass, i);
  for (uint32_t i = now; i < before; ++i) raise(removed, removedClass, i);
}

void compare(const Raiser &raise, const uint8_t *prev, const uint8_t *cur) {
  // Power supplies.
  const uint8_t psPrev = countOf(prev, AB_SES_ELMT_POWER_SUPPLY), psNow = countOf(cur, AB_SES_ELMT_POWER_SUPPLY);
  if (psPrev != psNow) {
    countChange(raise, psPrev, psNow, 172, 0, 173, 1);
  } else {
    for (uint32_t j = 0; j < psNow; ++j) {
      const uint8_t b = byte3(prev, AB_SES_ELMT_POWER_SUPPLY, j), n = byte3(cur, AB_SES_ELMT_POWER_SUPPLY, j);
      if (!(b & 0x40) && (n & 0x40)) raise(171, 2, j);
      if ((b & 0x10) && !(n & 0x10)) raise(205, 0, j);
      if (!(b & 0x10) && (n & 0x10)) raise(204, 1, j);
      if ((b & 0x02) && !(n & 0x02)) raise(207, 0, j);
      if (!(b & 0x02) && (n & 0x02)) raise(206, 1, j);
    }
  }
  // Fans.
  const uint8_t fanPrev = countOf(prev, AB_SES_ELMT_COOLING), fanNow = countOf(cur, AB_SES_ELMT_COOLING);
  if (fanPrev != fanNow) {
    countChange(raise, fanPrev, fanNow, 169, 0, 170, 1);
  } else {
    for (uint32_t j = 0; j < fanNow; ++j) {
      const uint8_t b = byte3(prev, AB_SES_ELMT_COOLING, j), n = byte3(cur, AB_SES_ELMT_COOLING, j);
      if (!(b & 0x40) && (n & 0x40)) raise(168, 2, j);
      if ((b & 0x10) && !(n & 0x10)) raise(208, 0, j);
      if ((b & 0x07) != (n & 0x07)) raise(243, 0, j);
    }
  }
  // Temperature sensors: a condition is reported at every scan it lasts.
  for (uint32_t j = 0; j < countOf(cur, AB_SES_ELMT_TEMP_SENSOR); ++j) {
    const uint8_t n = byte3(cur, AB_SES_ELMT_TEMP_SENSOR, j), b = byte3(prev, AB_SES_ELMT_TEMP_SENSOR, j);
    if (n & 0x01) raise(177, 1, j);
    if (n & 0x02) raise(178, 2, j);
    if (n & 0x04) raise(179, 1, j);
    if (n & 0x08) raise(180, 2, j);
    if ((b & 0x0F) && !(n & 0x0F)) raise(233, 0, j);
  }
  // Communication ports.
  for (uint32_t j = 0; j < countOf(cur, kTypeCommPort); ++j) {
    const uint8_t n = byte3(cur, kTypeCommPort, j), b = byte3(prev, kTypeCommPort, j);
    if ((b & 0x01) && !(n & 0x01)) raise(167, 0, j);
    if (!(b & 0x01) && (n & 0x01)) raise(166, 2, j);
  }
}

void scanController(CABCtrl *ctrl) {
  const uint32_t ctrlId = ctrl->ctrlId;
  DebugLog("monitorEnclosureFault: entry ctrlId %d\n", ctrlId);
  // Only this controller's queue starts again; the others keep their
  // records until their own scan.
  const uint32_t queue = gABSystemIR.GetCtrlIndex(ctrlId);
  ClearLibraryEvents(queue);
  uint32_t rc = ABAcquireMutex(&ctrl->mutex);
  if (rc != AB_SUCCESS) DebugLog("monitorEnclosureFault: ABAcquireMutex Failed %d\n", rc);
  std::vector<QdxPdAddress> list;
  uint32_t listed = ReadDriveList(ctrlId, &list);
  if (rc == AB_SUCCESS && (rc = ABReleaseMutex(&ctrl->mutex)) != AB_SUCCESS)
    DebugLog("monitorEnclosureFault: ABReleaseMutex Failed %d\n", rc);
  if (listed == AB_ERR_NO_MEMORY) DebugLog("monitorEnclosureFault: Memory alloc failed\n");
  if (listed == AB_SUCCESS) {
    DebugLog("monitorEnclosureFault: Calling monitorPdFwRev");
    monitorPdFwRev(ctrlId, list);
    for (const QdxPdAddress &e : list)
      if (e.deviceId == e.enclosureDeviceId) getEnclosureFault(ctrlId, e.deviceId, e.enclosureIndex);
  }
  RetrieveNewAensNow();
}

void *monitorEnclosureFault(void *) {
  // The thread is stopped only while it sleeps: a scan holds controller
  // and registration mutexes that a cancelled thread would never release.
  int state = 0;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  uint32_t waited = 0;
  while (gABExitEnclosureMonitor == 0) {
    if (waited < kIrMonitorScanAfterMs) {
      waited += kIrMonitorTickMs;
    } else {
      if (gABSystemIR.m_count) ScanEnclosures();
      waited = 0;
      if (gABExitEnclosureMonitor) break;
    }
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &state);
    Sleep(kIrMonitorTickMs);
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  }
  return nullptr;
}

}  // namespace

void ScanEnclosures() {
  for (uint32_t pos = 0; pos < gABSystemIR.m_count && pos < AB_MAX_CONTROLLERS; ++pos) {
    CABCtrl *ctrl = gABSystemIR.GetCtrlByPosition(static_cast<uint8_t>(pos));
    if (!ctrl) {
      DebugLog("monitorEnclosureFault: ptrCtrl for ctrlId %d is NULL\n", static_cast<int>(pos));
      continue;
    }
    scanController(ctrl);
  }
}

uint32_t setupEnclosureFaultMonitor() {
  auto *thread = new (std::nothrow) pthread_t{};
  if (!thread) {
    DebugLog("setupEnclosureFaultMonitor: memory alloc failed!!\n");
    return AB_ERR_NO_MEMORY;
  }
  gpEnclosureMonitorThread = thread;
  if (pthread_create(thread, nullptr, monitorEnclosureFault, nullptr) != 0) {
    DebugLog("setupEnclosureFaultMonitor: pthread_create failed\n");
    delete thread;
    gpEnclosureMonitorThread = nullptr;
    return AB_ERR_AEN_NOT_STARTED;
  }
  return AB_SUCCESS;
}

uint32_t initEnclosureStatus(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog("initEnclosureStatus: Null controller pointer.");
    return AB_ERR_NULL_POINTER;
  }
  if (enclIndex >= kEnclosureSlots) {
    DebugLog("initEnclosureStatus: enclosure index %d has no status slot\n", enclIndex);
    return AB_ERR_INVALID_PARAM;
  }
  auto *work = static_cast<uint8_t *>(std::calloc(1, kStatusRecordSize));
  if (!work) {
    DebugLog("initEnclosureStatus: Memory allocation of ptrCurEnclStatus failed.");
    return AB_ERR_NO_MEMORY;
  }
  auto *previous = static_cast<uint8_t *>(std::calloc(1, kStatusRecordSize));
  if (!previous) {
    DebugLog("initEnclosureStatus: Null pointer for previous enclosure status");
    std::free(work);
    return AB_ERR_NULL_POINTER;
  }
  std::free(ctrl->pdInfo.enclosureStatus[enclIndex]);
  ctrl->pdInfo.enclosureStatus[enclIndex] = previous;
  uint32_t rc = GetEnclStatusExFunc(ctrlId, enclDeviceId, kStatusRecordSize, work);
  if (rc == AB_SUCCESS) std::memcpy(previous, work, kStatusRecordSize);
  std::free(work);
  return rc;
}

uint32_t getEnclosureFault(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog("getEnclosureFault: Null controller pointer.");
    return AB_ERR_NULL_POINTER;
  }
  const uint32_t position = gABSystemIR.GetCtrlIndex(ctrlId);
  if (position >= AB_MAX_CONTROLLERS) return AB_ERR_INVALID_CTRL;
  if (enclIndex >= kEnclosureSlots) {
    DebugLog("getEnclosureFault: enclosure index %d has no status slot\n", enclIndex);
    return AB_ERR_INVALID_PARAM;
  }
  auto *work = static_cast<uint8_t *>(std::calloc(1, kStatusRecordSize));
  if (!work) {
    DebugLog("getEnclosureFault: Memory allocation of ptrCurEnclStatus failed.");
    return AB_ERR_NO_MEMORY;
  }
  uint8_t *previous = ctrl->pdInfo.enclosureStatus[enclIndex];
  if (!previous) {
    DebugLog("getEnclosureFault: Null pointer for previous enclosure status");
    std::free(work);
    return AB_ERR_NULL_POINTER;
  }
  uint32_t rc = GetEnclStatusExFunc(ctrlId, enclDeviceId, kStatusRecordSize, work);
  if (rc == AB_SUCCESS) compare(Raiser{position, enclDeviceId, enclIndex}, previous, work);
  std::memcpy(previous, work, kStatusRecordSize);
  std::free(work);
  return rc;
}

// ---- health ----

namespace {

bool known(uint32_t ctrlId) { return gABSystemIR.GetCtrl(ctrlId) != nullptr; }

uint32_t diskCount(uint32_t ctrlId) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return 0;
  // Disks among the first entries of the drive cache, as many as hold a device.
  CABIRPDInfo &cache = ctrl->pdInfo;
  WaitAndGetReadAccess(0);
  const uint32_t n = std::min<uint32_t>(GetValidPdCount(&cache), kIrMaxPds);
  uint32_t disks = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const AB_IR_PD_INFO_S &pd = cache.m_irPdInfo[i];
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

uint32_t lock(uint32_t ctrlId) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  return ctrl ? ABAcquireMutex(&ctrl->mutex) : AB_ERR_INVALID_CTRL;
}

void unlock(uint32_t ctrlId) {
  if (CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId)) ABReleaseMutex(&ctrl->mutex);
}

uint32_t count() { return gABSystemIR.m_count; }

const hba::HealthLib kHealth = {&IrSesLib(), known, GetCtrlInfoFunc, diskCount, ctrlAt, lock, unlock, count};

}  // namespace

uint32_t GetCtrlHealth(uint32_t ctrlId, AB_CTRL_HEALTH_S *health) { return hba::GetCtrlHealth(kHealth, ctrlId, health); }

uint32_t GetCtrlHealthInfo(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_CTRL_HEALTH_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  std::memset(rec->pData, 0, sizeof(AB_CTRL_HEALTH_S));
  return GetCtrlHealth(rec->ctrlId, static_cast<AB_CTRL_HEALTH_S *>(rec->pData));
}

uint32_t GetSystemHealth(AB_LIB_CMD_PARAM_S *rec) { return hba::GetSystemHealth(kHealth, rec); }

}  // namespace ir
