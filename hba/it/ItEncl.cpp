/*
 * Answers an IT adapter's enclosure commands, health summaries and enclosure watch, for the most
 * part by checking the command record and passing the work to the shared hba code. That code calls
 * back through three tables: ses() for devices and SES pages, health(), which builds on ses(), and
 * kMonitor for the watch. The callbacks take a controller id and look the controller up on each
 * call, so an unknown id becomes a false, null, zero or error answer. The firmware revision list
 * is the exception: initPdFwRevList sends the INQUIRY itself and writes to the controller's drive
 * cache.
 */
#include "hba/it/ItEncl.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "hba/common/HbaSync.h"
#include "hba/common/MptEnclMonitor.h"
#include "hba/common/MptHealth.h"
#include "hba/common/MptScsi.h"
#include "hba/it/ItCtrlInfo.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItEvents.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTransport.h"
#include "qdx/QdxPdRecords.h"

namespace it {
namespace {

// The enclosure's ReceptacleID names one of the adapter's eight connectors.
constexpr uint8_t kItConnectors = 8;

// Describes a cached device to the SES code. It returns false, with *out untouched, when the
// controller or the device id is unknown. The initializer goes by position, so its order has to
// match the members of hba::SesDevice.
bool sesDevice(uint32_t ctrlId, uint16_t deviceId, hba::SesDevice *out) {
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  AB_IT_PD_INFO_S pd{};
  if (!ctrl || !GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId, &pd)) return false;
  *out = hba::SesDevice{pd.deviceId,           pd.enclDeviceId, pd.targetId,
                        pd.devHandle,          pd.enclIndex,    pd.enclosureManagement,
                        GetPdEnclosureReadStatus(&ctrl->pdInfo, deviceId)};
  return true;
}

// Reads the drive list into a temporary record and copies its entries to the vector. The vector is
// emptied first, so a failed read leaves it empty and not holding an earlier list.
[[nodiscard]] uint32_t driveList(uint32_t ctrlId, std::vector<QdxPdAddress> *out) {
  out->clear();
  auto *raw = static_cast<uint8_t *>(std::calloc(1, hba::kMptPdListSize));
  if (!raw) return AB_ERR_NO_MEMORY;
  uint32_t rc = GetPDListIT(ctrlId, raw, hba::kMptPdListSize);
  if (rc == AB_SUCCESS) {
    uint32_t count = 0;
    std::memcpy(&count, raw + offsetof(QdxPdList, count), 4);
    // Limits the count to the addresses that fit behind the record's head, so the copy below
    // cannot run past the allocated buffer whatever count the record states.
    count = std::min<uint32_t>(count, (hba::kMptPdListSize - offsetof(QdxPdList, addr)) / sizeof(QdxPdAddress));
    out->resize(count);
    // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
    if (count) std::memcpy(out->data(), raw + offsetof(QdxPdList, addr), count * sizeof(QdxPdAddress));
    for (uint32_t i = 0; i < count; ++i)
      DebugLog(kItLogProgress, "%s: PdList[%d].devidId = 0x%x", "GetEnclListFunc", i, (*out)[i].deviceId);
  }
  // Success and failure both come through here, so the buffer is released once on either path.
  std::free(raw);
  return rc;
}

// There are no volumes: the plain standard INQUIRY by target id.
bool sesInquiry(uint32_t ctrlId, const hba::SesDevice &d, uint8_t out[96]) {
  const hba::AB_SCSI_ADDRESS_S address{ctrlId, d.targetId, d.devHandle, 0xFF};
  // Any status but AB_SUCCESS becomes false; the SES code learns that the INQUIRY failed but not
  // why.
  return hba::FireSCSIInquiry(ItMptLib(), address, 96, out, 0, false) == AB_SUCCESS;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. C++ makes that first construction safe between threads.
const hba::SesLib &ses() {
  static const hba::SesLib lib = {&ItConfigOps(), sesDevice, driveList, sesInquiry, hba::kMptSesPageBuffer, false,
                                  kItConnectors};
  return lib;
}

bool known(uint32_t ctrlId) { return CABSystem_GetCtrl(ctrlId) != nullptr; }

// Counts the cached disks for the health summary. A drive whose type could not be read is left
// out, and its status goes to *typeUnread, so the count is complete only while that stays
// AB_SUCCESS. An unknown controller gives 0 with AB_SUCCESS.
[[nodiscard]] uint32_t diskCount(uint32_t ctrlId, uint32_t *typeUnread) {
  *typeUnread = AB_SUCCESS;
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  if (!ctrl) return 0;
  // Among the first n records, n being the records that hold a device.
  const uint32_t n = std::min<uint32_t>(GetValidPdCount(&ctrl->pdInfo), kItMaxPds);
  uint32_t disks = 0;
  // Held over the whole loop. The loop body has no return, so the release below is reached every
  // time.
  WaitAndGetReadAccess(0);
  for (uint32_t i = 0; i < n; ++i) {
    const AB_IT_PD_INFO_S &pd = ctrl->pdInfo.m_itPdInfo[i];
    // Tested before deviceType, because 0 is the type that counts as a disk and says nothing when
    // the read failed.
    if (const uint32_t typeRead = ctrl->pdInfo.m_typeReadStatus[i]; typeRead != AB_SUCCESS) {
      // Keeps the first failure. If the second and fifth drives both failed, the second one's
      // status is reported.
      if (*typeUnread == AB_SUCCESS) *typeUnread = typeRead;
      continue;
    }
    if (pd.deviceType == 0 && pd.physDiskState != 1 && pd.physDiskState != 2) ++disks;
  }
  ReleaseReadAccess();
  return disks;
}

// Returns false and leaves *ctrlId alone when no controller stands at the position. The position
// is narrowed to eight bits, so callers have to stay below 256.
bool ctrlAt(uint32_t position, uint32_t *ctrlId) {
  CABCtrl *ctrl = CABSystem_GetCtrlByPosition(static_cast<uint8_t>(position));
  if (!ctrl) return false;
  *ctrlId = ctrl->ctrlId;
  return true;
}

// Takes the controller's mutex for the health code. Call unlock only after AB_SUCCESS; on an
// unknown id nothing has been taken.
[[nodiscard]] uint32_t lock(uint32_t ctrlId) {
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  return ctrl ? hba::ABAcquireMutex(&ctrl->mutex) : AB_ERR_INVALID_CTRL;
}

// A failed release leaves nothing to undo.
void unlock(uint32_t ctrlId) {
  if (CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId)) (void)hba::ABReleaseMutex(&ctrl->mutex);
}

uint32_t count() { return CABSystem_GetCount(); }

const hba::HealthLib &health() {
  static const hba::HealthLib lib = {&ses(), known, GetCtrlInfoFunc, diskCount, ctrlAt, lock, unlock, count};
  return lib;
}

// ENCL/1 and ENCL/5: the record and its size.
[[nodiscard]] uint32_t statusCommand(AB_LIB_CMD_PARAM_S *rec, const char *name, bool extended) {
  // Null is checked before size, so a record without data answers AB_ERR_NULL_POINTER even when
  // its size is too small as well.
  if (!rec || !rec->pData) {
    DebugLog(kItLogFail, "%s: plcp OR pData was NULL", name);
    return AB_ERR_NULL_POINTER;
  }
  // Only the head is required. A buffer that holds it but not the elements still gets an answer,
  // and the size returned tells the caller how much to bring.
  if (rec->dataSize < AB_ENCL_STATUS_HDR_SIZE) {
    DebugLog(kItLogFail, "%s: dataSize (%d) < AB_ENCL_STATUS_HDR_SIZE (%d) ", name, rec->dataSize,
             AB_ENCL_STATUS_HDR_SIZE);
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  uint32_t rc;
  if (extended) {
    rc = hba::GetEnclStatusExInto(ses(), rec);
  } else {
    rc = hba::GetEnclStatusFunc(ses(), rec->ctrlId, rec->pdDeviceId, rec->dataSize, rec->pData);
    // The plain call gets loose arguments and cannot update the record, so the size is taken from
    // the answer here. It may exceed the buffer that was passed in. It is read only after success,
    // when pData holds an answer.
    if (rc == AB_SUCCESS) rec->dataSize = static_cast<AB_ENCL_STATUS_S *>(rec->pData)->Size;
  }
  if (rc == AB_SUCCESS) DebugLog(kItLogProgress, "%s: data size %d", name, rec->dataSize);
  return rc;
}

}  // namespace

const hba::SesLib &ItSesLib() { return ses(); }

[[nodiscard]] uint32_t GetEnclConfig(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec || !rec->pData) {
    DebugLog(kItLogFail, "%s: plcp OR pData was NULL", "GetEnclConfig");
    return AB_ERR_NULL_POINTER;
  }
  if (rec->dataSize < AB_ENCL_CONFIG_HDR_LEN) {
    DebugLog(kItLogFail, "%s: dataSize (%d) < AB_ENCL_CONFIG_HDR_LEN (%d) ", "GetEnclConfig", rec->dataSize,
             AB_ENCL_CONFIG_HDR_LEN);
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  // Read into a full record first, because the caller's buffer may be no larger than the head. The
  // nothrow form turns a lack of memory into a status instead of an exception.
  auto *config = new (std::nothrow) AB_ENCL_CONFIG_S;
  if (!config) return AB_ERR_NO_MEMORY;
  DebugLog(kItLogStep, "%s: Enter: enclDeviceId 0x%x", "FireEnclConfig", rec->pdDeviceId);
  uint32_t rc = hba::GetEnclConfig(ses(), rec->ctrlId, rec->pdDeviceId, config, nullptr);
  DebugLog(kItLogStep, "%s: Exit: enclDeviceId 0x%x", "FireEnclConfig", rec->pdDeviceId);
  // The head alone below the whole record's size.
  if (rc == AB_SUCCESS)
    std::memcpy(rec->pData, config, rec->dataSize < sizeof *config ? AB_ENCL_CONFIG_HDR_LEN : sizeof *config);
  delete config;
  return rc;
}

uint32_t GetEnclStatus(AB_LIB_CMD_PARAM_S *rec) { return statusCommand(rec, "GetEnclStatus", false); }
uint32_t GetEnclStatusEx(AB_LIB_CMD_PARAM_S *rec) { return statusCommand(rec, "GetEnclStatusEx", true); }

// The order of checks decides the answer: size, then element type, then data pointer. A fan with
// no buffer is therefore refused for its type and not for the missing data.
[[nodiscard]] uint32_t SetEnclElement(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec) {
    DebugLog(kItLogFail, "%s: plcp was NULL", "SetEnclElement");
    return AB_ERR_NULL_POINTER;
  }
  if (rec->dataSize < sizeof(AB_ENCL_SET_ELEM_DATA_S)) {
    DebugLog(kItLogFail, "%s: dataSize (%d) < AB_ENCL_SET_ELEM_DATA_S (%d) ", "SetEnclElement", rec->dataSize,
             static_cast<int>(sizeof(AB_ENCL_SET_ELEM_DATA_S)));
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  const uint8_t type = rec->cmdParam[4];  // record byte 16
  if (type != hba::kSesTempSensor) {
    DebugLog(kItLogFail, "%s: invalid element type %d", "SetEnclElement", type);
    return AB_ERR_INVALID_PARAM;
  }
  // The caller's thresholds are read only from a buffer that is there.
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  AB_ENCL_SET_ELEM_DATA_S in;
  // Copied by bytes, so the caller's buffer need not be aligned for the structure.
  std::memcpy(&in, rec->pData, sizeof in);
  return hba::SetEnclThresholds(ses(), rec->ctrlId, rec->pdDeviceId, in);
}

// Needs only the controller and device ids; neither dataSize nor pData is looked at.
[[nodiscard]] uint32_t ShutdownEncl(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec) {
    DebugLog(kItLogFail, "%s: plcp was NULL", "ShutdownEncl");
    return AB_ERR_NULL_POINTER;
  }
  return hba::ShutdownEncl(ses(), rec->ctrlId, rec->pdDeviceId);
}

[[nodiscard]] uint32_t GetEnclListFunc(uint32_t ctrlId, QdxEnclList *list, hba::EnclListUnread *unread) {
  DebugLog(kItLogStep, "%s: entry ctrlId 0x%x", "GetEnclListFunc", ctrlId);
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog(kItLogFail, "%s: Invalid ctrlID: %d", "GetEnclListFunc", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  if (!list) {
    DebugLog(kItLogFail, "%s: No Enclosure List provided", "GetEnclListFunc");
    return AB_ERR_NULL_POINTER;
  }
  return hba::GetEnclListFunc(ses(), ctrlId, list, unread);
}

// Expects a record that is not null. Size comes before the pointer here, the reverse of
// GetEnclConfig.
[[nodiscard]] uint32_t GetEnclList(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < kItEnclListSize) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  if (!CABSystem_GetCtrl(rec->ctrlId)) return AB_ERR_INVALID_CTRL;
  return hba::GetEnclListInto(ses(), rec);
}

[[nodiscard]] uint32_t GetCtrlHealthwithId(uint32_t ctrlId, AB_CTRL_HEALTH_S *out) {
  return hba::GetCtrlHealth(health(), ctrlId, out);
}

[[nodiscard]] uint32_t GetCtrlHealth(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < kItCtrlHealthSize) {
    DebugLog(kItLogFail, "%s: Error: dataSize (%d) < AB_CTRL_HEALTH_S (%d)", "GetCtrlHealth", rec->dataSize,
             kItCtrlHealthSize);
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  if (!rec->pData) {
    DebugLog(kItLogFail, "%s: Error: pData NULL ", "GetCtrlHealth");
    return AB_ERR_NULL_POINTER;
  }
  // Cleared before the shared code runs, so fields that a partial or failed summary does not reach
  // read as zero. Bytes of a larger buffer beyond this size are not touched.
  std::memset(rec->pData, 0, kItCtrlHealthSize);
  return GetCtrlHealthwithId(rec->ctrlId, static_cast<AB_CTRL_HEALTH_S *>(rec->pData));
}

uint32_t GetSystemHealth(AB_LIB_CMD_PARAM_S *rec) { return hba::GetSystemHealth(health(), rec); }

// ---- the enclosure watch ----

namespace {

uint32_t ctrlCount() { return CABSystem_GetCount(); }

bool ctrlAtPosition(uint32_t position, uint32_t *ctrlId) {
  CABCtrl *ctrl = CABSystem_GetCtrlByPosition(static_cast<uint8_t>(position));
  if (!ctrl) return false;
  *ctrlId = ctrl->ctrlId;
  return true;
}

// Hands out the address without locking. The mutex is part of the controller object, so the
// pointer is good only as long as that object.
pthread_mutex_t *mutexOf(uint32_t ctrlId) {
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  return ctrl ? &ctrl->mutex : nullptr;
}

// The watch takes enclosure indexes below its slot count; each has a slot here.
static_assert(std::extent_v<decltype(CABITPDInfo::enclosureStatus)> == hba::kMptEnclStatusSlots);
// Returns the cache's own array, so what the watch stores there stays with the controller. The
// pointer carries no length, which is why the assertion above ties the array to the slot count.
hba::KeptEnclStatus **statusSlots(uint32_t ctrlId) {
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  return ctrl ? ctrl->pdInfo.enclosureStatus : nullptr;
}

// ItSesLib is entered as a function and not as its result, so initializing this table does not
// build the SES table.
const hba::EnclMonitorLib kMonitor = {ItAenLib, ItEventTextStyle, ItSesLib, ctrlCount, ctrlAtPosition,
                                      mutexOf,  statusSlots,      driveList, nullptr};

// A revision for the log (it need not be NUL-terminated).
struct RevisionText {
  char s[5];
  explicit RevisionText(const char revision[4]) {
    std::memcpy(s, revision, 4);
    s[4] = 0;
  }
};

}  // namespace

uint32_t ReadDriveList(uint32_t ctrlId, std::vector<QdxPdAddress> *out) { return driveList(ctrlId, out); }

uint32_t setupEnclosureFaultMonitor() { return hba::SetupEnclosureFaultMonitor(kMonitor); }

// Uses the same table as the monitor thread, so the baseline lands in the slots the watch compares
// against.
[[nodiscard]] uint32_t initEnclosureStatus(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex) {
  return hba::InitEnclosureStatus(kMonitor, ctrlId, enclDeviceId, enclIndex);
}

[[nodiscard]] uint32_t getEnclosureFault(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex) {
  return hba::GetEnclosureFault(kMonitor, ctrlId, enclDeviceId, enclIndex);
}

// Adds one entry per call and does not look for an earlier entry of the same device. An unknown
// device or a full list is not an error: both return AB_SUCCESS and add nothing.
[[nodiscard]] uint32_t initPdFwRevList(uint32_t ctrlId, uint16_t deviceId) {
  DebugLog(kItLogStep, "%s: Entry ", "initPdFwRevList");
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  AB_IT_PD_INFO_S pd{};
  if (!ctrl || !GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId, &pd)) {
    DebugLog(kItLogStep, "%s: Exit ", "initPdFwRevList");
    return AB_SUCCESS;
  }
  CABITPDInfo &c = ctrl->pdInfo;
  // The count is also the index of the next free entry, so it has to be below the limit before it
  // is used.
  if (c.fwRevisionCount >= kItMaxPds) {
    DebugLog(kItLogStep, "%s: Exit ", "initPdFwRevList");
    return AB_SUCCESS;
  }
  uint8_t inquiry[96] = {};
  DebugLog(kItLogProgress, "%s: FireSCSIInquiry:", "initPdFwRevList");
  const hba::AB_SCSI_ADDRESS_S address{ctrlId, pd.targetId, pd.devHandle, 0xFF};
  uint32_t rc = hba::FireSCSIInquiry(ItMptLib(), address, sizeof inquiry, inquiry, 0, false);
  AB_IT_PD_FW_REV_S &entry = c.fwRevisions[c.fwRevisionCount];
  // Zeroed first, so a failed INQUIRY leaves a blank entry and a short revision is padded with
  // NULs.
  std::memset(&entry, 0, sizeof entry);
  if (rc == AB_SUCCESS) {
    entry.sasAddress = pd.sasAddress[0];
    // The product revision; a NUL ends it.
    for (int i = 0; i < 4 && inquiry[32 + i]; ++i) entry.revision[i] = static_cast<char>(inquiry[32 + i]);
    DebugLog(kItLogProgress, "%s: DeviceId %d ------ Firmware Revision %s", "initPdFwRevList", deviceId,
             RevisionText(entry.revision).s);
  } else {
    DebugLog(kItLogFail, "%s: FireSCSIInquiry failed!! pageCode 0, deviceId %d, rval %x\n", "initPdFwRevList", deviceId,
             rc);
  }
  // Counted after a failure too: the blank entry keeps its place, and the status returned is what
  // tells the caller.
  ++c.fwRevisionCount;
  DebugLog(kItLogStep, "%s: Exit ", "initPdFwRevList");
  return rc;
}

}  // namespace it
