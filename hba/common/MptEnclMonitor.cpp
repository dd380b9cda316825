#include "hba/common/MptEnclMonitor.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ambrisol/AbEnclTopoRecords.h"
#include "hba/common/HbaOs.h"
#include "hba/common/HbaSync.h"

namespace hba {
namespace {

constexpr uint32_t kStatusRecordSize = kMptEnclStatusRecord;
constexpr uint32_t kEnclosureSlots = kMptEnclStatusSlots;
constexpr uint8_t kTypeCommPort = 0x11;

// Where element j of type t lies in an extended status record, by the
// record's own counts; 0 when the record has no room for it.
size_t entryOffset(const uint8_t *record, uint8_t type, uint32_t j) {
  const auto *r = reinterpret_cast<const AB_ENCL_STATUS_EX_S *>(record);
  if (j >= r->typeCount[type - 1]) return 0;
  uint32_t position = j;
  for (uint8_t t = 1; t < type; ++t) position += r->typeCount[t - 1];
  const size_t at = AB_ENCL_STATUS_EX_HDR_SIZE + static_cast<size_t>(position) * sizeof(AB_ENCL_ELEMENT_S);
  return at + sizeof(AB_ENCL_ELEMENT_S) > kStatusRecordSize ? 0 : at;
}

// The element's four bytes as the page had them; null when the record has
// no room for it.
const uint8_t *elementOf(const uint8_t *record, uint8_t type, uint32_t j) {
  const size_t at = entryOffset(record, type, j);
  return at ? record + at : nullptr;
}

uint8_t byte3(const uint8_t *record, uint8_t type, uint32_t j) {
  const uint8_t *e = elementOf(record, type, j);
  return e ? e[3] : 0;
}

uint8_t countOf(const uint8_t *record, uint8_t type) {
  return reinterpret_cast<const AB_ENCL_STATUS_EX_S *>(record)->typeCount[type - 1];
}

void Log(const EnclMonitorLib &M, const char *format, ...) __attribute__((format(printf, 2, 3)));
void Log(const EnclMonitorLib &M, const char *format, ...) {
  const MptLib &lib = *M.aen().events().ops().lib;
  if (!lib.vlog) return;
  va_list ap;
  va_start(ap, format);
  lib.vlog(kMptLogProgress, format, ap);
  va_end(ap);
}

struct Raiser {
  const EnclMonitorLib &M;
  uint32_t position;
  uint16_t enclDeviceId;
  uint8_t enclIndex;

  void operator()(uint32_t code, int8_t eventClass, uint32_t element) const {
    VZ_EVT_DETAIL evt;
    const AenLib &L = M.aen();
    BuildIndexEvent(L, position, code, eventClass, enclDeviceId, enclIndex, &evt);
    std::memcpy(evt.args + 4, &element, 4);
    char text[kMptDescOutSize] = {};
    const AB_EVT_DESCRIPTION *row = EventDescription(M.text(), code);
    const EvtDescArg args[2] = {EvtNum(enclIndex), EvtNum(element)};
    if (row) GenerateDescStr(M.text(), text, VZ_EVT_ARGS_PD_INDEX, row->description, 2, args);
    {
    const size_t n = strnlen(text, sizeof evt.description - 1);  // at most 127 characters of the text
    std::memcpy(evt.description, text, n);
    evt.description[n] = 0;
  }
    if (!QueueLibraryEvent(L, position, evt))
      Log(M, "getEnclosureFault: event queue of ctrl position %d full, event %d dropped\n",
               static_cast<int>(position), static_cast<int>(code));
  }
};

}  // namespace

std::vector<EnclChange> TakeEnclosureStatus(KeptEnclStatus *kept, const uint8_t *cur, const EnclStatusHeld &held) {
  std::vector<EnclChange> out;
  auto raise = [&](uint32_t code, int8_t eventClass, uint32_t element) { out.push_back({code, eventClass, element}); };
  const uint8_t *prev = kept->record;
  const bool known = kept->known;
  // Element j of a type tells of a change only where both reads held it.
  auto both = [&](uint8_t type, uint32_t j) {
    return known && j < kept->held.count[type - 1] && j < held.count[type - 1];
  };
  auto countChange = [&](uint8_t type, uint32_t added, int8_t addedClass, uint32_t removed, int8_t removedClass) {
    const uint8_t before = countOf(prev, type), now = countOf(cur, type);
    if (!known || before == now) return false;
    for (uint32_t i = before; i < now; ++i) raise(added, addedClass, i);
    for (uint32_t i = now; i < before; ++i) raise(removed, removedClass, i);
    return true;
  };
  // Power supplies.
  if (!countChange(AB_SES_ELMT_POWER_SUPPLY, 172, 0, 173, 1)) {
    for (uint32_t j = 0; j < countOf(cur, AB_SES_ELMT_POWER_SUPPLY); ++j) {
      if (!both(AB_SES_ELMT_POWER_SUPPLY, j)) continue;
      const uint8_t b = byte3(prev, AB_SES_ELMT_POWER_SUPPLY, j), n = byte3(cur, AB_SES_ELMT_POWER_SUPPLY, j);
      if (!(b & 0x40) && (n & 0x40)) raise(171, 2, j);
      if ((b & 0x10) && !(n & 0x10)) raise(205, 0, j);
      if (!(b & 0x10) && (n & 0x10)) raise(204, 1, j);
      if ((b & 0x02) && !(n & 0x02)) raise(207, 0, j);
      if (!(b & 0x02) && (n & 0x02)) raise(206, 1, j);
    }
  }
  // Fans.
  if (!countChange(AB_SES_ELMT_COOLING, 169, 0, 170, 1)) {
    for (uint32_t j = 0; j < countOf(cur, AB_SES_ELMT_COOLING); ++j) {
      if (!both(AB_SES_ELMT_COOLING, j)) continue;
      const uint8_t b = byte3(prev, AB_SES_ELMT_COOLING, j), n = byte3(cur, AB_SES_ELMT_COOLING, j);
      if (!(b & 0x40) && (n & 0x40)) raise(168, 2, j);
      if ((b & 0x10) && !(n & 0x10)) raise(208, 0, j);
      if ((b & 0x07) != (n & 0x07)) raise(243, 0, j);
    }
  }
  // Temperature sensors: a condition is reported at every scan it lasts.
  for (uint32_t j = 0; j < countOf(cur, AB_SES_ELMT_TEMP_SENSOR) && j < held.count[AB_SES_ELMT_TEMP_SENSOR - 1]; ++j) {
    const uint8_t n = byte3(cur, AB_SES_ELMT_TEMP_SENSOR, j), b = byte3(prev, AB_SES_ELMT_TEMP_SENSOR, j);
    if (n & 0x01) raise(177, 1, j);
    if (n & 0x02) raise(178, 2, j);
    if (n & 0x04) raise(179, 1, j);
    if (n & 0x08) raise(180, 2, j);
    if (both(AB_SES_ELMT_TEMP_SENSOR, j) && (b & 0x0F) && !(n & 0x0F)) raise(233, 0, j);
  }
  // Communication ports.
  for (uint32_t j = 0; j < countOf(cur, kTypeCommPort); ++j) {
    if (!both(kTypeCommPort, j)) continue;
    const uint8_t n = byte3(cur, kTypeCommPort, j), b = byte3(prev, kTypeCommPort, j);
    if ((b & 0x01) && !(n & 0x01)) raise(167, 0, j);
    if (!(b & 0x01) && (n & 0x01)) raise(166, 2, j);
  }

  // The read is kept; an element it did not hold keeps what the earlier
  // one had of it, while its type's count is the same (the same elements).
  KeptEnclStatus next;
  std::memcpy(next.record, cur, sizeof next.record);
  next.held = held;
  next.known = true;
  constexpr uint8_t kTypes = sizeof held.count;
  for (uint8_t type = 1; known && type <= kTypes; ++type) {
    const uint8_t count = countOf(cur, type);
    if (countOf(prev, type) != count) continue;
    uint8_t &have = next.held.count[type - 1];
    for (uint32_t j = have; j < count && j < kept->held.count[type - 1]; ++j, ++have) {
      const size_t from = entryOffset(prev, type, j), to = entryOffset(next.record, type, j);
      if (!from || !to) break;
      std::memcpy(next.record + to, prev + from, sizeof(AB_ENCL_ELEMENT_S));
    }
  }
  *kept = next;
  return out;
}

namespace {

void scanController(const EnclMonitorLib &M, uint32_t ctrlId) {
  const AenLib &L = M.aen();
  Log(M, "monitorEnclosureFault: ctrlId %d", ctrlId);
  // Only this controller's queue starts again; the others keep their
  // records until their own scan.
  ClearLibraryEvents(L, L.position(ctrlId));
  pthread_mutex_t *mutex = M.mutexOf(ctrlId);
  if (!mutex) return;
  uint32_t rc = ABAcquireMutex(mutex);
  if (rc != AB_SUCCESS) Log(M, "monitorEnclosureFault: ABAcquireMutex Failed %d\n", rc);
  std::vector<QdxPdAddress> list;
  uint32_t listed = M.driveList(ctrlId, &list);
  if (rc == AB_SUCCESS && (rc = ABReleaseMutex(mutex)) != AB_SUCCESS)
    Log(M, "monitorEnclosureFault: ABReleaseMutex Failed %d\n", rc);
  if (listed == AB_ERR_NO_MEMORY) Log(M, "%s: Memory alloc failed", "monitorEnclosureFault");
  if (listed == AB_SUCCESS) {
    if (M.withDriveList) M.withDriveList(ctrlId, list);
    Log(M, "%s: Calling getEnclosureFault", "monitorEnclosureFault");
    for (const QdxPdAddress &e : list)
      if (e.deviceId == e.enclosureDeviceId) {
        uint32_t fault = GetEnclosureFault(M, ctrlId, e.deviceId, e.enclosureIndex);
        if (fault != AB_SUCCESS)
          Log(M, "%s: Error getEnclosureFault CtrlID:%d Result %d", "monitorEnclosureFault", ctrlId, fault);
      }
  }
  RetrieveNewAens(L);
}

void *monitorEnclosureFault(void *arg) {
  const EnclMonitorLib &M = *static_cast<const EnclMonitorLib *>(arg);
  const AenLib &L = M.aen();
  // A stop request raises the wake: a pause ends at once, a scan runs to
  // its end (it holds controller and registration mutexes) and the flag
  // is seen right after it.
  uint32_t waited = 0;
  while (WatchEnter(L)) {
    bool stop = *L.exitMonitor != 0;
    if (!stop && waited < kMptMonitorScanAfterMs) {
      waited += kMptMonitorTickMs;
    } else if (!stop) {
      if (M.count()) ScanEnclosures(M);
      waited = 0;
      stop = *L.exitMonitor != 0;
    }
    WatchLeave(L);
    if (stop) break;
    OsPort().pauseMs(kMptMonitorTickMs, L.gate->wakeFd);
  }
  return nullptr;
}

}  // namespace

void ScanEnclosures(const EnclMonitorLib &M) {
  for (uint32_t pos = 0; pos < M.count() && pos < AB_MAX_CONTROLLERS; ++pos) {
    uint32_t ctrlId = 0;
    if (!M.at(pos, &ctrlId)) {
      Log(M, "monitorEnclosureFault: Following controller not found : ctrlId %d\n", static_cast<int>(pos));
      continue;
    }
    scanController(M, ctrlId);
  }
}

[[nodiscard]] uint32_t SetupEnclosureFaultMonitor(const EnclMonitorLib &M) {
  const AenLib &L = M.aen();
  auto *thread = new (std::nothrow) pthread_t{};
  if (!thread) {
    Log(M, "setupEnclosureFaultMonitor: memory alloc failed!!\n");
    return AB_ERR_NO_MEMORY;
  }
  *L.monitorThread = thread;
  bool started = PrepareWatchThread(L);
  if (started) {
    *L.exitMonitor = 0;
    started = pthread_create(thread, nullptr, monitorEnclosureFault, const_cast<EnclMonitorLib *>(&M)) == 0;
  }
  if (!started) {
    Log(M, "setupEnclosureFaultMonitor: pthread_create failed\n");
    delete thread;
    *L.monitorThread = nullptr;
    return AB_ERR_AEN_NOT_STARTED;
  }
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t InitEnclosureStatus(const EnclMonitorLib &M, uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex) {
  KeptEnclStatus **slots = M.statusSlots(ctrlId);
  if (!slots) {
    Log(M, "initEnclosureStatus: Null controller pointer.");
    return AB_ERR_NULL_POINTER;
  }
  if (enclIndex >= kEnclosureSlots) {
    Log(M, "initEnclosureStatus: enclosure index %d has no status slot\n", enclIndex);
    return AB_ERR_INVALID_PARAM;
  }
  auto *work = static_cast<uint8_t *>(std::calloc(1, kStatusRecordSize));
  if (!work) {
    Log(M, "initEnclosureStatus: Memory allocation of ptrCurEnclStatus failed.");
    return AB_ERR_NO_MEMORY;
  }
  auto *kept = static_cast<KeptEnclStatus *>(std::calloc(1, sizeof(KeptEnclStatus)));
  if (!kept) {
    Log(M, "initEnclosureStatus: Null pointer for previous enclosure status");
    std::free(work);
    return AB_ERR_NULL_POINTER;
  }
  std::free(slots[enclIndex]);
  slots[enclIndex] = kept;
  // A failed read leaves the status unknown (not an enclosure of nothing,
  // whose elements the next scan would all find inserted).
  EnclStatusHeld held{};
  uint32_t rc = GetEnclStatusExFunc(M.ses(), ctrlId, enclDeviceId, kStatusRecordSize, work, &held);
  if (rc == AB_SUCCESS) {
    std::memcpy(kept->record, work, kStatusRecordSize);
    kept->held = held;
    kept->known = true;
  }
  std::free(work);
  return rc;
}

[[nodiscard]] uint32_t GetEnclosureFault(const EnclMonitorLib &M, uint32_t ctrlId, uint16_t enclDeviceId, uint8_t enclIndex) {
  KeptEnclStatus **slots = M.statusSlots(ctrlId);
  if (!slots) {
    Log(M, "getEnclosureFault: Null controller pointer.");
    return AB_ERR_NULL_POINTER;
  }
  const uint32_t position = M.aen().position(ctrlId);
  if (position >= AB_MAX_CONTROLLERS) {
    Log(M, "%s: Error: Invalid ctrlId (for ctrlIndex) %d", "getEnclosureFault", static_cast<int>(position));
    return AB_ERR_INVALID_CTRL;
  }
  if (enclIndex >= kEnclosureSlots) {
    Log(M, "getEnclosureFault: enclosure index %d has no status slot\n", enclIndex);
    return AB_ERR_INVALID_PARAM;
  }
  auto *work = static_cast<uint8_t *>(std::calloc(1, kStatusRecordSize));
  if (!work) {
    Log(M, "getEnclosureFault: Memory allocation of ptrCurEnclStatus failed.");
    return AB_ERR_NO_MEMORY;
  }
  KeptEnclStatus *kept = slots[enclIndex];
  if (!kept) {
    Log(M, "getEnclosureFault: Null pointer for previous enclosure status");
    std::free(work);
    return AB_ERR_NULL_POINTER;
  }
  // A failed read keeps the earlier status: what it left in the work
  // record is no status, and kept it would make the next good scan report
  // every element as changed.
  EnclStatusHeld held{};
  uint32_t rc = GetEnclStatusExFunc(M.ses(), ctrlId, enclDeviceId, kStatusRecordSize, work, &held);
  if (rc == AB_SUCCESS) {
    const Raiser raise{M, position, enclDeviceId, enclIndex};
    for (const EnclChange &c : TakeEnclosureStatus(kept, work, held)) raise(c.code, c.eventClass, c.element);
  }
  std::free(work);
  return rc;
}

}  // namespace hba
