// The event log of the IR and IT libraries: queues of source entries
// sorted by sequence number (driver events, firmware-log entries, library
// events), the read of the firmware's log page 0, its sequence numbers
// (EVENT/0), its entries as Qdx event records (EVENT/1) and its clear
// (EVENT/2). Each library hands in its page requests, its controller
// table, its cache rebuild and its firmware-log mapper.
#ifndef HBA_COMMON_MPT_EVENT_LOG_H
#define HBA_COMMON_MPT_EVENT_LOG_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "cli/services/ResultFunction.h"
#include "hba/common/MptDcmd.h"
#include "hba/common/MptEventText.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "qdx/QdxEvents.h"

namespace hba {

inline constexpr uint64_t MAX_U32_SEQUENCE_SPACE = 1ull << 32;
inline constexpr uint64_t MAX_U16_SEQUENCE_SPACE = 65536;
inline constexpr uint32_t kMptDriverEventSize = 200;
inline constexpr uint32_t kMptLogEntrySize = sizeof(Mpi2LogPage0Entry);
inline constexpr uint32_t kMptLogPageHead = 20;

enum QueueKind : uint8_t { kQueueDriverEvents = 0, kQueueFirmwareLog = 1, kQueueLibraryEvents = 2 };

struct EventLogLib;

// A batch of source entries sorted by sequence number (ascending, so that
// numbers that wrapped sit before the older ones).
class EventQueue {
 public:
  // `records` holds `count` entries of the kind's size; driver events are
  // taken up to the first entry whose event type is 0.
  EventQueue(QueueKind kind, const void *records, uint32_t count);
  uint16_t count() const { return static_cast<uint16_t>(m_seqQueue.size()); }
  uint64_t space() const { return m_space; }
  uint32_t seq(int index) const { return m_seqQueue[static_cast<size_t>(index)]; }
  const uint8_t *record(int index) const { return &m_evtDataQueue[static_cast<size_t>(index) * m_size]; }
  [[nodiscard]] int GetNewestElementIndex() const;
  [[nodiscard]] int GetOldestElementIndex() const;
  [[nodiscard]] int GetElementIndex(uint32_t seqNum) const;
  // Entries after `*start - 1` up to the newest. A start that fell out of
  // the queue (entries were lost) rebuilds the controller's cache and moves
  // to the oldest entry.
  [[nodiscard]] uint32_t GetCount(const EventLogLib &lib, uint32_t *start, uint32_t ctrlId) const;

 private:
  uint64_t m_space;
  size_t m_size;
  std::vector<uint32_t> m_seqQueue;
  std::vector<uint8_t> m_evtDataQueue;
};

// One library's side of the event log.
struct EventLogLib {
  ResultFunction<const ConfigOps &()> ops;
  ResultFunction<bool(uint32_t ctrlId)> known;
  // Rebuilds the controller's drive cache and returns when it is complete.
  void (*refresh)(uint32_t ctrlId);
  // Maps up to `room` firmware-log entries from `start` into `out`; the
  // records written.
  ResultFunction<uint16_t(const EventQueue &q, uint32_t ctrlId, uint32_t classLocale, uint32_t start, uint16_t room,
                          VZ_EVT_DETAIL *out)> mapFirmwareLog;
  // The firmware log of the controller was cleared (may be null).
  void (*logCleared)(uint32_t ctrlId);
  bool itLines;
};

// The driver's event requests: the size of its event queue and the event
// types enabled, their enabling, and the queue's entries (200 bytes each).
[[nodiscard]] uint32_t QueryDriverEvents(const MptLib &lib, uint32_t ctrlId, uint16_t *entries, uint32_t types[4]);
[[nodiscard]] uint32_t EnableDriverEvents(const MptLib &lib, uint32_t ctrlId, const uint32_t types[4]);
[[nodiscard]] uint32_t GetEventsPage(const MptLib &lib, uint32_t ctrlId, void *buffer, uint32_t length);

// Local seconds since 2000-01-01 of a time in seconds since 1970.
[[nodiscard]] uint32_t EventTimeFromUnix(uint64_t seconds);

// A firmware-log time: milliseconds since 1970 become event time, a time
// since power-on (below 2^32 seconds) keeps 0xFF in its top byte.
[[nodiscard]] uint32_t FirmwareLogTime(uint64_t t);

// The start of a mapping pass from `*start` (moved to the oldest entry
// when entries were lost): the first index and the count of entries. -1
// for an unknown controller, 0 when nothing is to be mapped, 1 otherwise.
[[nodiscard]] int BeginMapWalk(const EventLogLib &lib, const EventQueue &q, uint32_t ctrlId, uint32_t *start, uint16_t room,
                 const char *name, int *index, uint32_t *count);
// Keeps the record when its row passes the request's filter: the row's
// catalogue fields and the text go into it.
bool KeepEvent(const AB_EVT_DESCRIPTION *row, uint32_t classLocale, VZ_EVT_DETAIL *evt, const char *text);

// The catalogue code of a SAS discovery event's DiscoveryStatus (its
// lowest listed bit: 119 to 130), 0 when no listed bit is set.
[[nodiscard]] uint32_t DiscoveryEventCode(uint32_t status);
// A PHY entry's link rate change of a topology change list: 223 (link
// lost) or 224 (restored) with the text, 0 when the change is neither.
[[nodiscard]] uint32_t PhyLinkEvent(uint8_t rate, uint8_t port, uint32_t phy, char *text, size_t size);

// Log page 0 into *page (a malloc'd buffer the read may enlarge);
// *length is the page's size.
[[nodiscard]] uint32_t GetLogPage0(const EventLogLib &lib, uint32_t ctrlId, void **page, uint32_t *length);
// The entries of a log page that its size holds.
[[nodiscard]] uint32_t LogPageEntryCount(const void *page, uint32_t length);

// The firmware log's sequence numbers (EVENT/0's record, zeroed first).
[[nodiscard]] uint32_t GetEventSequenceInfo(const EventLogLib &lib, uint32_t ctrlId, QdxEventLogInfo *info);
// EVENT/1 on a checked record: the list head (count) and the mapped
// firmware-log entries from the start number of bytes 8-11.
[[nodiscard]] uint32_t GetEventDetails(const EventLogLib &lib, AB_LIB_CMD_PARAM_S *rec);
// EVENT/2: a log page the adapter lets change is written back emptied.
[[nodiscard]] uint32_t ClearLogPage0(const EventLogLib &lib, uint32_t ctrlId);

}  // namespace hba

#endif
