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
#include "cli/services/ResultFunction.h"
#include "hba/common/MptEventLog.h"
#include "hba/ir/IrSystem.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "qdx/QdxEvents.h"

namespace ir {

using hba::MAX_U16_SEQUENCE_SPACE;
using hba::MAX_U32_SEQUENCE_SPACE;
inline constexpr uint32_t kIrDriverEventSize = hba::kMptDriverEventSize;
inline constexpr uint32_t kIrLogEntrySize = hba::kMptLogEntrySize;
inline constexpr uint32_t kIrLogPageHead = hba::kMptLogPageHead;

using IrQueueKind = hba::QueueKind;
using hba::kQueueDriverEvents;
using hba::kQueueFirmwareLog;
using hba::kQueueLibraryEvents;

const hba::EventLogLib &IrEventLogLib();

// The shared queue, counting on this library's controllers and cache.
class CCircularQueue : public hba::EventQueue {
 public:
  using hba::EventQueue::EventQueue;
  [[nodiscard]] uint32_t GetCount(uint32_t *start, uint32_t ctrlId) const {
    return hba::EventQueue::GetCount(IrEventLogLib(), start, ctrlId);
  }
};

// One mapping pass.
struct AB_MAP_EVT_PARAM {
  const hba::EventQueue *queue;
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
extern ResultFunction<uint32_t(CABCtrl *ctrl)> gIrCacheUpdate;
void RefreshCtrlCache(CABCtrl *ctrl);

// Driver requests.
[[nodiscard]] uint32_t QueryDriverEvents(uint32_t ctrlId, uint16_t *entries, uint32_t types[4]);
[[nodiscard]] uint32_t EnableDriverEvents(uint32_t ctrlId, const uint32_t types[4]);
[[nodiscard]] uint32_t GetEventsPage(uint32_t ctrlId, void *buffer, uint32_t length);
// Log page 0 into *page (a malloc'd buffer the read may enlarge);
// *length is the page's size.
[[nodiscard]] uint32_t GetLogPage0(uint32_t ctrlId, void **page, uint32_t *length);
using hba::LogPageEntryCount;

void MapDriverEvents(AB_MAP_EVT_PARAM *request, VZ_EVT_DETAIL *out);
void MapFirmwareLog(AB_MAP_EVT_PARAM *request, VZ_EVT_DETAIL *out);
[[nodiscard]] uint32_t MapDriverEventsWithMutex(uint32_t ctrlId, AB_MAP_EVT_PARAM *request, VZ_EVT_DETAIL *out);
[[nodiscard]] uint32_t MapFirmwareLogWithMutex(uint32_t ctrlId, AB_MAP_EVT_PARAM *request, VZ_EVT_DETAIL *out);
[[nodiscard]] uint32_t GetDriverEventsWithMutex(uint32_t ctrlId, void *buffer, uint32_t length);
[[nodiscard]] uint32_t GetFirmwareLogWithMutex(uint32_t ctrlId, void **page, uint32_t *length);

void FillDeviceAddress(uint32_t ctrlId, const uint8_t *address, VZ_EVT_DETAIL *evt);
// The drive-cache record (copied into *out) of the member rebuilding in the
// volume; a member found rebuilding by its pages is marked so in the cache.
bool GetPhysDiskNumOfRbldDrive(uint32_t ctrlId, uint16_t volumeHandle, AB_IR_PD_INFO_S *out);

using hba::EventTimeFromUnix;

// The event commands.
[[nodiscard]] uint32_t GetEventSequenceInfoFunc(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetEventDetailsFunc(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t ClearLogPage0(AB_LIB_CMD_PARAM_S *rec);
// The firmware log's newest sequence number (EVENT/0's first word).
[[nodiscard]] uint32_t GetEventSequenceInfo(uint32_t ctrlId, QdxEventLogInfo *info);

}  // namespace ir

#endif
