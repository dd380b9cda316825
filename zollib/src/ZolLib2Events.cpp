// The driver's event log and the firmware's log page 0 turned into
// per-adapter queues of new items, taken one at a time.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "msgzol/MsgzolIoctl.h"
#include "zollib/src/ZolLib2Internal.h"

namespace {

inline constexpr uint32_t kEventItemSize = sizeof(ZOLLIB2_EVENT_ITEM);
inline constexpr uint32_t kLogItemSize = sizeof(ZOLLIB2_FIRMWARE_LOG_ITEM);
inline constexpr size_t kLogPageHead = 20;  // extended header, reserved words, NumLogEntries

uint32_t now() { return static_cast<uint32_t>(std::time(nullptr)); }

unsigned long request(const ADAPTER_ENTRY *a, unsigned long node, uint64_t callback) {
  return kZolHasManagementInterface && a->NativeDriverCall ? static_cast<unsigned long>(callback) : node;
}

[[nodiscard]] QOV_STATUS query(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ADAPTER_ENTRY *a,
                 zol2_ioctl_eventquery *out) {
  auto *q = static_cast<zol2_ioctl_eventquery *>(ZOL_ALLOC(state, sizeof(zol2_ioctl_eventquery)));
  if (!q) {
    ZOLTRACE(DBG_ERROR, "Memory alloc fail. No memory");
    return QOV_STATUS_NO_MEMORY;
  }
  q->hdr.ioc_number = a->Header.IntDeviceHandle.AdapterIndex;
  QOV_STATUS status = SendAndReceiveEventIoctl(state, handle, q, sizeof *q, nullptr,
                                               request(a, ZOL2EVENTQUERY, MSGZOL_EVENTQUERY));
  if (status == QOV_STATUS_SUCCESS) *out = *q;
  ZOL_FREE(state, q);
  return status;
}

[[nodiscard]] QOV_STATUS enable(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ADAPTER_ENTRY *a,
                  const uint32_t mask[4]) {
  auto *e = static_cast<zol2_ioctl_eventenable *>(ZOL_ALLOC(state, sizeof(zol2_ioctl_eventenable)));
  if (!e) {
    ZOLTRACE(DBG_ERROR, "Memory alloc fail. No memory");
    return QOV_STATUS_NO_MEMORY;
  }
  e->hdr.ioc_number = a->Header.IntDeviceHandle.AdapterIndex;
  std::memcpy(e->eventTypes, mask, sizeof e->eventTypes);
  QOV_STATUS status = SendAndReceiveEventIoctl(state, handle, e, sizeof *e, nullptr,
                                               request(a, ZOL2EVENTENABLE, MSGZOL_EVENTENABLE));
  ZOL_FREE(state, e);
  return status;
}

// The driver's log: up to *count entries into `out`; *count becomes the
// number copied.
[[nodiscard]] QOV_STATUS readLog(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_EVENT_ENTRY *out,
                   uint16_t *count) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, handle, &a);
  if (status) return status;
  zol2_ioctl_eventquery q{};
  status = query(state, handle, a, &q);
  if (status) return status;
  const uint32_t n = q.eventEntries;
  const uint32_t size = n * sizeof(ZOLLIB2_EVENT_ENTRY) + sizeof(zol2_ioctl_header);
  uint8_t *buffer = static_cast<uint8_t *>(ZOL_ALLOC(state, size));
  if (!buffer) {
    ZOLTRACE(DBG_ERROR, "Memory alloc fail. No memory");
    return QOV_STATUS_NO_MEMORY;
  }
  zol2_ioctl_header hdr{};
  hdr.ioc_number = a->Header.IntDeviceHandle.AdapterIndex;
  hdr.max_data_size = size;
  std::memcpy(buffer, &hdr, sizeof hdr);
  status = SendAndReceiveEventIoctl(state, handle, buffer, size, nullptr,
                                    request(a, ZOL2EVENTREPORT, MSGZOL_EVENTREPORT));
  if (status == QOV_STATUS_SUCCESS) {
    const uint16_t copied = static_cast<uint16_t>(std::min<uint32_t>(*count, n));
    if (copied) std::memcpy(out, buffer + sizeof hdr, copied * sizeof(ZOLLIB2_EVENT_ENTRY));
    *count = copied;
  }
  ZOL_FREE(state, buffer);
  return status;
}

// Takes the oldest item of one of the adapter's queues into the caller's
// record, which must carry the item's size.
template <class Entry, class Item>
[[nodiscard]] QOV_STATUS takeHead(PTR_ZOLLIB2_HANDLE handle, Item *item, Entry *ADAPTER_ENTRY::*head, Entry *ADAPTER_ENTRY::*tail) {
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, handle, &a);
  if (status) return status;
  Entry *e = a->*head;
  if (!e) return QOV_STATUS_NO_MORE_ITEMS;
  if (!item || item->Size != sizeof(Item)) return QOV_STATUS_INVALID_STRUCT_VERSION;
  *item = e->Item;
  a->*head = e->PtrNext;
  if (!(a->*head)) a->*tail = nullptr;
  ZOL_FREE(state, e);
  return QOV_STATUS_SUCCESS;
}

// Links a new item at the tail of one of the adapter's queues.
template <class Entry, class Item>
[[nodiscard]] QOV_STATUS appendItem(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY *a, const Item &item,
                      Entry *ADAPTER_ENTRY::*head, Entry *ADAPTER_ENTRY::*tail) {
  auto *e = static_cast<Entry *>(ZOL_ALLOC(state, sizeof(Entry)));
  if (!e) return QOV_STATUS_NO_MEMORY;
  e->Item = item;
  if (a->*tail) (a->*tail)->PtrNext = e;
  else a->*head = e;
  a->*tail = e;
  return QOV_STATUS_SUCCESS;
}

bool passes(const ADAPTER_ENTRY *a, uint32_t type) {
  return type >= 128 || (a->AenEventMask[type / 32] & (1u << (type % 32))) != 0;
}

}  // namespace

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ReadRegisteredEventTypes(PTR_ZOLLIB2_HANDLE handle, uint32_t mask[4], uint16_t *count) {
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, handle, &a);
  if (status) return status;
  zol2_ioctl_eventquery q{};
  status = query(state, handle, a, &q);
  if (status) return status;
  if (mask) std::memcpy(mask, q.eventTypes, sizeof q.eventTypes);
  if (count) *count = q.eventEntries;
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ReadModifyWriteEventTypes(PTR_ZOLLIB2_HANDLE handle, uint32_t modified[4],
                                                       uint32_t registered[4]) {
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, handle, &a);
  if (status) return status;
  zol2_ioctl_eventquery q{};
  status = query(state, handle, a, &q);
  if (status) return status;
  uint32_t merged[4];
  for (int i = 0; i < 4; ++i) merged[i] = q.eventTypes[i] | (modified ? modified[i] : 0);
  status = enable(state, handle, a, merged);
  if (status == QOV_STATUS_SUCCESS && registered) std::memcpy(registered, merged, sizeof merged);
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ClearAllEventTypes(PTR_ZOLLIB2_HANDLE handle) {
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, handle, &a);
  if (status) return status;
  const uint32_t none[4] = {};
  return enable(state, handle, a, none);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ReadEventsBuffer(PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_EVENT_ENTRY *list, uint16_t *count) {
  if (!count || (!list && *count)) return QOV_STATUS_INSUFFICIENT_BUFFER;
  return readLog(gPtrLibraryExtension, handle, list, count);
}

[[nodiscard]] QOV_STATUS AddEventItem(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, const ZOLLIB2_EVENT_ITEM *item) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, handle, &a);
  if (status) return status;
  status = appendItem(state, a, *item, &ADAPTER_ENTRY::PtrEventListHead, &ADAPTER_ENTRY::PtrEventListTail);
  if (status == QOV_STATUS_SUCCESS) a->LastEventSequence = item->EventNumber;
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ProcessNewEvents(PTR_ZOLLIB2_HANDLE handle) {
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, handle, &a);
  if (status) return status;
  zol2_ioctl_eventquery q{};
  status = query(state, handle, a, &q);
  if (status) return status;
  uint16_t n = q.eventEntries;
  auto *slots = static_cast<ZOLLIB2_EVENT_ENTRY *>(ZOL_ALLOC(state, (n ? n : 1) * sizeof(ZOLLIB2_EVENT_ENTRY)));
  if (!slots) {
    ZOLTRACE(DBG_ERROR, "Memory alloc fail. No memory");
    return QOV_STATUS_NO_MEMORY;
  }
  status = readLog(state, handle, slots, &n);
  int oldest = -1;
  for (int i = 0; status == QOV_STATUS_SUCCESS && i < n; ++i)
    if (slots[i].EventNumber && (oldest < 0 || slots[i].EventNumber < slots[oldest].EventNumber)) oldest = i;
  auto offer = [&](const ZOLLIB2_EVENT_ENTRY &slot) -> QOV_STATUS {
    if (!slot.EventNumber || slot.EventNumber <= a->LastEventSequence || !passes(a, slot.EventType))
      return QOV_STATUS_SUCCESS;
    ZOLLIB2_EVENT_ITEM item{};
    item.Size = kEventItemSize;
    item.EventTime = now();
    std::memcpy(&item.EventType, &slot, sizeof slot);
    return AddEventItem(state, handle, &item);
  };
  if (status == QOV_STATUS_SUCCESS && oldest >= 0) {
    for (int i = oldest; i < n && status == QOV_STATUS_SUCCESS; ++i) status = offer(slots[i]);
    const bool wrapped = slots[n - 1].EventNumber < slots[0].EventNumber && oldest != 0;
    for (int i = 0; wrapped && i < n && status == QOV_STATUS_SUCCESS &&
                    slots[i].EventNumber > slots[oldest].EventNumber;
         ++i)
      status = offer(slots[i]);
  }
  ZOL_FREE(state, slots);
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetNextEvent(PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_EVENT_ITEM *item) {
  return takeHead(handle, item, &ADAPTER_ENTRY::PtrEventListHead, &ADAPTER_ENTRY::PtrEventListTail);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2SetAenEventMask(PTR_ZOLLIB2_HANDLE handle, uint32_t mask[4]) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(gPtrLibraryExtension, handle, &a);
  if (status) return status;
  if (mask) std::memcpy(a->AenEventMask, mask, sizeof a->AenEventMask);
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS InsertFirmwareLogEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle,
                                  const ZOLLIB2_LOG_ENTRY *entry) {
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, handle, &a);
  if (status) return status;
  const bool wrapped = entry->LogSequence == 0 && a->LastLogSequence == 0xFFFF;
  if (entry->LogSequence <= a->LastLogSequence && !wrapped) return QOV_STATUS_PREVIOUSLY_ADDED;
  ZOLLIB2_FIRMWARE_LOG_ITEM item{};
  item.Size = kLogItemSize;
  item.LogTime = now();
  item.LogEntry = *entry;
  status = appendItem(state, a, item, &ADAPTER_ENTRY::PtrLogListHead, &ADAPTER_ENTRY::PtrLogListTail);
  if (status == QOV_STATUS_SUCCESS) a->LastLogSequence = entry->LogSequence;
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ProcessNewFirmwareLogs(PTR_ZOLLIB2_HANDLE handle) {
  ZOLLIB2_LIBRARY_EXTENSION *state = gPtrLibraryExtension;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, handle, &a);
  if (status) return status;
  uint16_t msgVersion = 0;
  std::memcpy(&msgVersion, a->IocFactsReply + offsetof(Mpi2IocFactsReply, MsgVersion), 2);
  if (msgVersion < kMpi2MsgVersion20) return QOV_STATUS_MPI_OP_NOT_SUPPORTED;
  uint32_t length = 0;
  status = ZolLib2ConfigGetLogPage0(handle, nullptr, &length, ZolLib2ConfigActionHeader);
  if (status) return status;
  uint8_t *page = static_cast<uint8_t *>(ZOL_ALLOC(state, length ? length : 1));
  if (!page) return QOV_STATUS_NO_MEMORY;
  const uint32_t size = length;
  status = ZolLib2ConfigGetLogPage0(handle, page, &length, ZolLib2ConfigActionCurrent);
  if (status == QOV_STATUS_SUCCESS) {
    uint16_t declared = 0;
    if (size >= kLogPageHead) std::memcpy(&declared, page + 16, 2);
    // Only the entries the page's bytes hold.
    const uint32_t held = size >= kLogPageHead ? (size - kLogPageHead) / sizeof(ZOLLIB2_LOG_ENTRY) : 0;
    const uint32_t slots = std::min<uint32_t>(declared, held);
    auto slot = [&](uint32_t i) {
      ZOLLIB2_LOG_ENTRY e;
      std::memcpy(&e, page + kLogPageHead + i * sizeof e, sizeof e);
      return e;
    };
    if (slots) {
      int64_t start = static_cast<int64_t>(slots) - 1;
      for (uint32_t i = 0; i < slots; ++i) {
        ZOLLIB2_LOG_ENTRY e = slot(i);
        if (e.LogEntryQualifier != 0 && e.LogSequence == a->LastLogSequence) {
          start = a->LastLogSequence ? static_cast<int64_t>(i) + 1 : i;
          break;
        }
      }
      if (start >= static_cast<int64_t>(slots)) start = static_cast<int64_t>(slots) - 1;
      for (int64_t i = start; i >= 0; --i) {
        ZOLLIB2_LOG_ENTRY e = slot(static_cast<uint32_t>(i));
        status = InsertFirmwareLogEntry(state, handle, &e);
      }
      if (status == QOV_STATUS_PREVIOUSLY_ADDED) status = QOV_STATUS_SUCCESS;
    }
  }
  ZOL_FREE(state, page);
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2GetNextFirmwareLogEntry(PTR_ZOLLIB2_HANDLE handle, ZOLLIB2_FIRMWARE_LOG_ITEM *item) {
  return takeHead(handle, item, &ADAPTER_ENTRY::PtrLogListHead, &ADAPTER_ENTRY::PtrLogListTail);
}
