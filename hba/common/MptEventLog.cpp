#include "hba/common/MptEventLog.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "hba/common/MptConfig.h"

namespace hba {

namespace {

[[nodiscard]] uint32_t rd32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t rd16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint64_t rd64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

size_t kindSize(QueueKind kind) {
  switch (kind) {
    case kQueueDriverEvents: return kMptDriverEventSize;
    case kQueueFirmwareLog: return kMptLogEntrySize;
    default: return sizeof(VZ_EVT_DETAIL);
  }
}

[[nodiscard]] uint32_t kindSeq(QueueKind kind, const uint8_t *r) {
  switch (kind) {
    case kQueueDriverEvents: return rd32(r + 4);
    case kQueueFirmwareLog: return rd16(r + 12);
    default: return rd32(r);
  }
}

const MptLib &logOf(const EventLogLib &lib) { return *lib.ops().lib; }

}  // namespace

EventQueue::EventQueue(QueueKind kind, const void *records, uint32_t count)
    : m_space(kind == kQueueFirmwareLog ? MAX_U16_SEQUENCE_SPACE : MAX_U32_SEQUENCE_SPACE), m_size(kindSize(kind)) {
  const auto *p = static_cast<const uint8_t *>(records);
  if (!p) return;
  uint32_t taken = count;
  if (kind == kQueueDriverEvents) {
    taken = 0;
    while (taken < count && rd32(p + static_cast<size_t>(taken) * m_size) != 0) ++taken;
  }
  std::vector<uint32_t> order(taken);
  for (uint32_t i = 0; i < taken; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return kindSeq(kind, p + a * m_size) < kindSeq(kind, p + b * m_size);
  });
  m_seqQueue.reserve(taken);
  m_evtDataQueue.resize(static_cast<size_t>(taken) * m_size);
  for (uint32_t i = 0; i < taken; ++i) {
    const uint8_t *r = p + static_cast<size_t>(order[i]) * m_size;
    m_seqQueue.push_back(kindSeq(kind, r));
    std::memcpy(&m_evtDataQueue[static_cast<size_t>(i) * m_size], r, m_size);
  }
}

int EventQueue::GetNewestElementIndex() const {
  const size_t n = m_seqQueue.size();
  if (n == 0) return -1;
  if (m_seqQueue[n - 1] - m_seqQueue[0] <= n) return static_cast<int>(n - 1);
  for (size_t i = 0; i + 1 < n; ++i)
    if (m_seqQueue[i + 1] - m_seqQueue[i] > 1) return static_cast<int>(i);
  return -1;
}

int EventQueue::GetOldestElementIndex() const {
  if (m_seqQueue.empty()) return -1;
  return static_cast<int>((GetNewestElementIndex() + 1) % static_cast<int>(m_seqQueue.size()));
}

// Numbers that wrapped are found wherever they sit in the queue.
int EventQueue::GetElementIndex(uint32_t seqNum) const {
  const size_t n = m_seqQueue.size();
  if (n == 0) return -1;
  int16_t r = static_cast<int16_t>(seqNum - m_seqQueue[0]);
  if (r >= 0 && static_cast<size_t>(r) < n && m_seqQueue[static_cast<size_t>(r)] == seqNum) return r;
  for (size_t i = 0; i < n; ++i)
    if (m_seqQueue[i] == seqNum) return static_cast<int>(i);
  return -1;
}

uint32_t EventQueue::GetCount(const EventLogLib &lib, uint32_t *start, uint32_t ctrlId) const {
  if (!lib.known(ctrlId)) {
    MptLog(logOf(lib), kMptLogFail, "MapDriverEvents: Invalid Ctrl Id %d\n", ctrlId);
    return 0;
  }
  int newestIndex = GetNewestElementIndex();
  if (newestIndex < 0) return 0;
  const uint64_t space = m_space;
  const uint32_t newest = m_seqQueue[static_cast<size_t>(newestIndex)];
  const uint32_t previous = static_cast<uint32_t>((*start + space - 1) % space);
  if (GetElementIndex(previous) < 0) {
    // A start ahead of the newest entry has nothing new yet.
    uint64_t ahead = (static_cast<uint64_t>(*start) + space - newest - 1) % space;
    if (ahead < space / 2) return 0;
    MptLog(logOf(lib), kMptLogStep, "GetCount: BUFFER OVERFLOW CASE hence updating cache\n");
    lib.refresh(ctrlId);
    *start = m_seqQueue[static_cast<size_t>(GetOldestElementIndex())];
  }
  uint64_t d = (static_cast<uint64_t>(newest) + space - (*start % space) + 1) % space;
  return d <= m_seqQueue.size() ? static_cast<uint32_t>(d) : 0;
}

[[nodiscard]] uint32_t QueryDriverEvents(const MptLib &lib, uint32_t ctrlId, uint16_t *entries, uint32_t types[4]) {
  uint8_t body[sizeof(zol2_ioctl_eventquery) - sizeof(zol2_ioctl_header)] = {};
  uint32_t rc = DriverPassThru(lib, ctrlId, DriverRequest(lib, MSGZOL_EVENTQUERY), body, sizeof body, nullptr);
  if (rc != AB_SUCCESS) return rc;
  *entries = rd16(body);
  for (int i = 0; i < 4; ++i) types[i] = rd32(body + 4 + 4 * i);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t EnableDriverEvents(const MptLib &lib, uint32_t ctrlId, const uint32_t types[4]) {
  uint8_t body[sizeof(zol2_ioctl_eventenable) - sizeof(zol2_ioctl_header)] = {};
  std::memcpy(body, types, sizeof body);
  return DriverPassThru(lib, ctrlId, DriverRequest(lib, MSGZOL_EVENTENABLE), body, sizeof body, nullptr);
}

[[nodiscard]] uint32_t GetEventsPage(const MptLib &lib, uint32_t ctrlId, void *buffer, uint32_t length) {
  return DriverPassThru(lib, ctrlId, DriverRequest(lib, MSGZOL_EVENTREPORT), buffer, length, nullptr);
}

[[nodiscard]] uint32_t EventTimeFromUnix(uint64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  struct tm tmv;
  localtime_r(&t, &tmv);
  int64_t local = static_cast<int64_t>(seconds) - timezone;
  if (tmv.tm_isdst > 0) local += 3600;
  return static_cast<uint32_t>(local - 946684800);
}

[[nodiscard]] uint32_t FirmwareLogTime(uint64_t t) {
  if (t >= (1ull << 32)) return EventTimeFromUnix(t / 1000);
  if (t == 0) return 0;
  return static_cast<uint32_t>(t) | 0xFF000000u;
}

[[nodiscard]] int BeginMapWalk(const EventLogLib &lib, const EventQueue &q, uint32_t ctrlId, uint32_t *start, uint16_t room,
                 const char *name, int *index, uint32_t *count) {
  int first = q.GetElementIndex(*start);
  uint32_t n = q.GetCount(lib, start, ctrlId);
  if (n != 0) {
    first = q.GetElementIndex(*start);
    if (first < 0) first = q.GetOldestElementIndex();
  }
  const MptLib &log = logOf(lib);
  MptLog(log, kMptLogEvents, "%s : Entry : numEntries = %d count = %d, currIndex = %d\n", name, room, n, first);
  if (!lib.known(ctrlId)) {
    MptLog(log, kMptLogFail, "%s: Invalid Ctrl Id %d\n", name, ctrlId);
    return -1;
  }
  if (n == 0 || room == 0 || first < 0) return 0;
  *index = first;
  *count = n;
  return 1;
}

bool KeepEvent(const AB_EVT_DESCRIPTION *row, uint32_t classLocale, VZ_EVT_DETAIL *evt, const char *text) {
  if (!row || !EventPassesMask(*row, classLocale)) return false;
  evt->locale = row->locale;
  evt->eventClass = row->eventclass;
  evt->argType = static_cast<uint8_t>(row->argtype);
  evt->code = row->code;
  std::memset(evt->description, 0, sizeof evt->description);
  std::strncpy(evt->description, text, 127);
  return true;
}

[[nodiscard]] uint32_t DiscoveryEventCode(uint32_t status) {
  static constexpr uint32_t bits[] = {0x1, 0x2, 0x4, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x1000, 0x2000};
  static constexpr uint32_t codes[] = {119, 120, 121, 123, 124, 125, 126, 127, 128, 129, 130};
  for (size_t b = 0; b < std::size(bits); ++b)
    if (status & bits[b]) return codes[b];
  return 0;
}

[[nodiscard]] uint32_t PhyLinkEvent(uint8_t rate, uint8_t port, uint32_t phy, char *text, size_t size) {
  const uint8_t newRate = rate >> 4, oldRate = rate & 0x0F;
  uint32_t code = 0;
  if (newRate == oldRate) return 0;
  if (newRate <= 7 && oldRate >= 8)
    code = 223;
  else if (newRate >= 8 && oldRate <= 7)
    code = 224;
  else
    return 0;
  std::snprintf(text, size, code == 223 ? "SAS wide port %d lost link on PHY %d" : "SAS wide port %d restored link on PHY %d",
                port, phy);
  return code;
}

[[nodiscard]] uint32_t GetLogPage0(const EventLogLib &lib, uint32_t ctrlId, void **page, uint32_t *length) {
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.dataLen = sizeof(Mpi2LogPage0);
  icp.pData = *page;
  icp.request.Header.PageType = kMpi2PageTypeExtended;
  icp.request.Header.PageNumber = 0;
  icp.request.ExtPageType = kMpi2ExtPageTypeLog;
  uint32_t rc = lib.ops().read(&icp, kMpi2ConfigActionPageReadCurrent);
  *page = icp.pData;
  *length = rc == AB_SUCCESS ? icp.dataLen : 0;
  const MptLib &log = logOf(lib);
  if (rc == kMptStatusBase + 0x22)
    MptLog(log, kMptLogFail, "GetLogPage0: LogPage0 may not be supported by this version of the firmware.\n");
  MptLog(log, kMptLogEvents, "GetLogPage0 : Exit : numEntries = %d\n",
         rc == AB_SUCCESS ? static_cast<int>(LogPageEntryCount(*page, *length)) : 0);
  return rc;
}

[[nodiscard]] uint32_t LogPageEntryCount(const void *page, uint32_t length) {
  if (!page || length < kMptLogPageHead) return 0;
  uint32_t room = (length - kMptLogPageHead) / kMptLogEntrySize;
  return std::min<uint32_t>(rd16(static_cast<const uint8_t *>(page) + 16), room);
}

[[nodiscard]] uint32_t GetEventSequenceInfo(const EventLogLib &lib, uint32_t ctrlId, QdxEventLogInfo *info) {
  const MptLib &log = logOf(lib);
  std::memset(info, 0, sizeof *info);
  void *page = std::calloc(1, sizeof(Mpi2LogPage0));
  if (!page) {
    MptLog(log, kMptLogFail, "GetEventSequenceInfoFunc: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  uint32_t length = 0;
  uint32_t rc = GetLogPage0(lib, ctrlId, &page, &length);
  uint32_t entries = rc == AB_SUCCESS ? LogPageEntryCount(page, length) : 0;
  if (rc == AB_SUCCESS && entries) {
    EventQueue q(kQueueFirmwareLog, static_cast<uint8_t *>(page) + kMptLogPageHead, entries);
    if (lib.itLines) MptLog(log, kMptLogEvents, "GetEventSequenceInfoFunc GetNewestElementIndex Entry\n");
    int newest = q.GetNewestElementIndex();
    if (lib.itLines) MptLog(log, kMptLogEvents, "GetEventSequenceInfoFunc GetNewestElementIndex exit newIndex = %d\n", newest);
    int oldest = q.GetOldestElementIndex();
    if (lib.itLines) MptLog(log, kMptLogEvents, "GetEventSequenceInfoFunc GetoldestElementIndex oldIndex = %d\n", oldest);
    if (newest >= 0) {
      info->newestSeqNum = q.seq(newest);
      info->oldestSeqNum = info->clearSeqNum = q.seq(oldest);
      for (int i = newest; i >= 0; --i)
        if (rd64(q.record(i)) == 0) {
          info->shutdownSeqNum = info->bootSeqNum = q.seq(i);
          break;
        }
    }
  }
  std::free(page);
  return rc;
}

[[nodiscard]] uint32_t GetEventDetails(const EventLogLib &lib, AB_LIB_CMD_PARAM_S *rec) {
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  // The list header must fit.
  if (rec->dataSize < 8) return AB_ERR_BUFFER_TOO_SMALL;
  void *page = std::calloc(1, sizeof(Mpi2LogPage0));
  if (!page) {
    MptLog(logOf(lib), kMptLogFail, "GetEventDetailsFunc: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  auto *buf = static_cast<uint8_t *>(rec->pData);
  std::memset(buf, 0, rec->dataSize);
  uint32_t length = 0;
  uint32_t rc = GetLogPage0(lib, rec->ctrlId, &page, &length);
  uint32_t entries = rc == AB_SUCCESS ? LogPageEntryCount(page, length) : 0;
  if (rc == AB_SUCCESS && entries) {
    EventQueue q(kQueueFirmwareLog, static_cast<uint8_t *>(page) + kMptLogPageHead, entries);
    uint32_t start = 0, classLocale = 0;
    std::memcpy(&start, reinterpret_cast<const uint8_t *>(rec) + 8, 4);
    std::memcpy(&classLocale, reinterpret_cast<const uint8_t *>(rec) + 16, 4);
    uint32_t slots = rec->dataSize >= 264 ? (rec->dataSize - 8) / 256 : 0;
    uint16_t room = static_cast<uint16_t>(std::min<uint32_t>(slots, 0xFFFF));
    uint32_t n = room ? lib.mapFirmwareLog(q, rec->ctrlId, classLocale, start, room,
                                           reinterpret_cast<VZ_EVT_DETAIL *>(buf + 8))
                      : 0;
    std::memcpy(buf, &n, 4);
  }
  std::free(page);
  return rc;
}

[[nodiscard]] uint32_t ClearLogPage0(const EventLogLib &lib, uint32_t ctrlId) {
  const ConfigOps &ops = lib.ops();
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.request.Header.PageType = kMpi2PageTypeExtended;
  icp.request.ExtPageType = kMpi2ExtPageTypeLog;
  uint32_t rc = ops.size(&icp);
  if (rc != AB_SUCCESS) return rc;
  if ((icp.request.Header.PageType & 0xF0) == 0x10) {
    // The page goes back at its own length, all entries cleared.
    uint32_t size = std::max<uint32_t>(sizeof(Mpi2LogPage0), icp.request.ExtPageLength * 4u);
    auto *page = static_cast<Mpi2LogPage0 *>(std::calloc(1, size));
    if (!page) return AB_ERR_NO_MEMORY;
    page->Header.PageVersion = icp.request.Header.PageVersion;
    page->Header.PageNumber = icp.request.Header.PageNumber;
    page->Header.PageType = icp.request.Header.PageType;
    page->Header.ExtPageLength = icp.request.ExtPageLength;
    page->Header.ExtPageType = kMpi2ExtPageTypeLog;
    icp.pData = page;
    icp.dataLen = size;
    rc = ops.write(&icp, kMpi2ConfigActionPageWriteCurrent);
    std::free(page);
    if (rc != AB_SUCCESS) return rc;
  }
  if (lib.logCleared) lib.logCleared(ctrlId);
  return AB_SUCCESS;
}

}  // namespace hba
