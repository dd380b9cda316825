// The IR library's event log: queues of source entries sorted by sequence
// number (driver events, firmware-log entries, library events), the reads
// of the driver's events and of the firmware's log page 0, the mapping of
// both into Qdx event records, and the event commands (sequence
// information, details, clear).
#ifndef HBA_IR_IR_EVENT_LOG_H
#define HBA_IR_IR_EVENT_LOG_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrSystem.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "qdx/QdxEvents.h"

namespace ir {

inline constexpr uint64_t MAX_U32_SEQUENCE_SPACE = 1ull << 32;
inline constexpr uint64_t MAX_U16_SEQUENCE_SPACE = 65536;
inline constexpr uint32_t kIrDriverEventSize = 200;
inline constexpr uint32_t kIrLogEntrySize = sizeof(Mpi2LogPage0Entry);
inline constexpr uint32_t kIrLogPageHead = 20;

enum IrQueueKind : uint8_t { kQueueDriverEvents = 0, kQueueFirmwareLog = 1, kQueueLibraryEvents = 2 };

// A batch of source entries sorted by sequence number (ascending, so that
// numbers that wrapped sit before the older ones).
class CCircularQueue {
 public:
  // `records` holds `count` entries of the kind's size; driver events are
  // taken up to the first entry whose event type is 0.
  CCircularQueue(IrQueueKind kind, const void *records, uint32_t count);
  uint16_t count() const { return static_cast<uint16_t>(m_seqQueue.size()); }
  uint64_t space() const { return m_space; }
  uint32_t seq(int index) const { return m_seqQueue[static_cast<size_t>(index)]; }
  const uint8_t *record(int index) const { return &m_evtDataQueue[static_cast<size_t>(index) * m_size]; }
  int GetNewestElementIndex() const;
  int GetOldestElementIndex() const;
  int GetElementIndex(uint32_t seqNum) const;
  // Entries after `*start - 1` up to the newest. A start that fell out of
  // the queue (entries were lost) rebuilds the controller's cache and moves
  // to the oldest entry.
  uint32_t GetCount(uint32_t *start, uint32_t ctrlId) const;

 private:
  uint64_t m_space;
  size_t m_size;
  std::vector<uint32_t> m_seqQueue;
  std::vector<uint8_t> m_evtDataQueue;
};

// One mapping pass.
struct AB_MAP_EVT_PARAM {
  const CCircularQueue *queue;
  uint32_t ctrlId;
  uint32_t classLocale;
  uint32_t startSeqNum;
  uint16_t numEntries;  // in: room of the output array; out: records written
};

extern uint16_t gMaxDriverEvents;

// Per controller position: the sequence number of the last driver event and
// of the last firmware-log entry that made the library rebuild the cache.
extern uint32_t gTopologySlot[AB_MAX_CONTROLLERS];
extern uint32_t gFwLogSlot[AB_MAX_CONTROLLERS];

// Rebuilds the controller's drive cache and waits until the rebuild is
// complete (the cache rebuild; tests may put another in its place). The
// mapping reads the live cache only as a reader (or through a private copy
// taken as one), never across a refresh.
extern uint32_t (*gIrCacheUpdate)(CABCtrl *ctrl);
void RefreshCtrlCache(CABCtrl *ctrl);

// Driver requests.
uint32_t QueryDriverEvents(uint32_t ctrlId, uint16_t *entries, uint32_t types[4]);
uint32_t EnableDriverEvents(uint32_t ctrlId, const uint32_t types[4]);
uint32_t GetEventsPage(uint32_t ctrlId, void *buffer, uint32_t length);
// Log page 0 into *page (a malloc'd buffer the read may enlarge);
// *length is the page's size.
uint32_t GetLogPage0(uint32_t ctrlId, void **page, uint32_t *length);
// The entries of a log page that its size holds.
uint32_t LogPageEntryCount(const void *page, uint32_t length);

void MapDriverEvents(AB_MAP_EVT_PARAM *request, VZ_EVT_DETAIL *out);
void MapFirmwareLog(AB_MAP_EVT_PARAM *request, VZ_EVT_DETAIL *out);
uint32_t MapDriverEventsWithMutex(uint32_t ctrlId, AB_MAP_EVT_PARAM *request, VZ_EVT_DETAIL *out);
uint32_t MapFirmwareLogWithMutex(uint32_t ctrlId, AB_MAP_EVT_PARAM *request, VZ_EVT_DETAIL *out);
uint32_t GetDriverEventsWithMutex(uint32_t ctrlId, void *buffer, uint32_t length);
uint32_t GetFirmwareLogWithMutex(uint32_t ctrlId, void **page, uint32_t *length);

void FillDeviceAddress(uint32_t ctrlId, const uint8_t *address, VZ_EVT_DETAIL *evt);
// The drive-cache record (copied into *out) of the member rebuilding in the
// volume; a member found rebuilding by its pages is marked so in the cache.
bool GetPhysDiskNumOfRbldDrive(uint32_t ctrlId, uint16_t volumeHandle, AB_IR_PD_INFO_S *out);

// Local seconds since 2000-01-01 of a time in seconds since 1970.
uint32_t EventTimeFromUnix(uint64_t seconds);

// The event commands.
uint32_t GetEventSequenceInfoFunc(AB_LIB_CMD_PARAM_S *rec);
uint32_t GetEventDetailsFunc(AB_LIB_CMD_PARAM_S *rec);
uint32_t ClearLogPage0(AB_LIB_CMD_PARAM_S *rec);
// The firmware log's newest sequence number (EVENT/0's first word).
uint32_t GetEventSequenceInfo(uint32_t ctrlId, QdxEventLogInfo *info);

}  // namespace ir

#endif
