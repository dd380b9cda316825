// Event registration of the IR and IT libraries: a registration table
// with one processor per registration, the count of news after a driver
// signal or an enclosure scan, the delivery threads that map and hand
// events to the callbacks, the library's own event queues, and the
// threads that watch the driver (event poll). Each library hands in its
// own table, queues, flags, threads and requests in an AenLib.
#ifndef HBA_COMMON_MPT_AEN_H
#define HBA_COMMON_MPT_AEN_H

#include <pthread.h>
#include <stdint.h>
#include <sys/types.h>

#include <atomic>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "cli/services/ResultFunction.h"
#include "hba/common/MptEventLog.h"
#include "qdx/QdxEvents.h"

namespace hba {

inline constexpr uint32_t kMptInternalRegId = 0xFFFFFFFE;
inline constexpr uint32_t kMptMaxRegistrations = 64;
inline constexpr uint32_t kMptMaxLibEvents = 128;

// Origins of a delivered event.
inline constexpr uint8_t kOriginFirmwareLog = 0;
inline constexpr uint8_t kOriginDriver = 1;
inline constexpr uint8_t kOriginLibrary = 3;

struct AenLib;

// How a stop request finds the library's two watching threads (the event
// poll and the enclosure monitor). Each thread does its library work
// (logging, event retrieval, scans) between WatchEnter and WatchLeave and
// otherwise only waits, with the wake descriptor among what it waits on.
// A stop raises the wake; threads found doing library work are joined,
// threads found waiting cannot start any more work and end as soon as
// they run again, so they are joined at the next start of a watching
// thread (or end with the process).
struct WatchGate {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  int wakeFd = -1;      // readable from a stop request to the next start
  bool stopped = false;
  uint32_t busy = 0;    // threads between WatchEnter and WatchLeave
  pthread_t parked[2] = {};  // stopped while waiting, not yet joined
  uint32_t parkedCount = 0;
  pid_t owner = 0;  // the process that made the wake
};

// A registration's processor. Its positions in the sources (driver events,
// firmware log, library events) are its delivery thread's; they change
// under m_mutex, under which a driver signal reads them to count what is
// new for this registration.
struct CAenProcessor {
  uint32_t m_newEventFound = 0;
  uint32_t threadRunning = 0;
  AB_REG_AEN_INPUT_S m_regAenInput{};  // accepted entries; third word: next firmware-log number
  uint32_t m_drvEvtSeqNum[AB_MAX_CONTROLLERS] = {};
  uint32_t m_libEvtSeqNum[AB_MAX_CONTROLLERS] = {};
  uint32_t m_fwLogClears[AB_MAX_CONTROLLERS] = {};  // log clears seen per entry
  pthread_mutex_t m_mutex;
  uint32_t mutexFailed = 0;
  uint32_t regId = 0;
  const AenLib *lib = nullptr;
};

struct CAenRegistration {
  ResultFunction<const AenLib &()> lib;
  uint32_t m_count = 0;
  CAenProcessor *m_proc[kMptMaxRegistrations] = {};
  uint32_t nextRegId = 0;
  pthread_mutex_t m_mutex{};
  bool mutexCreated = false;
  uint32_t signalPathStarted = 0;
  // By controller position: its driver events are enabled, or the status
  // that kept them from it (both cleared when the signal path stops).
  bool armed[AB_MAX_CONTROLLERS] = {};
  uint32_t armFailure[AB_MAX_CONTROLLERS] = {};

  // InitLib's: the table's mutex (nothing when it exists).
  [[nodiscard]] uint32_t CreateMutex();
  // `fromNewest` (by request entry, may be null): the entry's firmware-log
  // position is taken from the registration's own read of the log, its
  // newest entry + 1, in place of the request's.
  [[nodiscard]] uint32_t Register(AB_REG_AEN_INPUT_S *in, AB_REG_AEN_OUTPUT_S *out, const bool *fromNewest = nullptr);
  [[nodiscard]] uint32_t UnRegister(uint32_t id);
  void CleanUp();
};

// The library's own events of one controller position: at most 128
// records, oldest first.
struct AB_LIB_EVENT_QUEUE_S {
  VZ_EVT_DETAIL records[kMptMaxLibEvents];
  uint32_t count;
};

// One library's side of the registrations.
struct AenLib {
  ResultFunction<const EventLogLib &()> events;
  CAenRegistration *table;
  AB_LIB_EVENT_QUEUE_S *libEvents;  // AB_MAX_CONTROLLERS queues
  uint32_t *libSeq;                 // AB_MAX_CONTROLLERS counters numbering them
  pthread_mutex_t *libMutex;        // guards both
  std::atomic<uint32_t> *fwLogClears;  // AB_MAX_CONTROLLERS
  uint16_t *maxDriverEvents;
  ResultFunction<uint32_t(uint32_t ctrlId)> position;  // >= AB_MAX_CONTROLLERS: none
  ResultFunction<bool()> initialised;
  ResultFunction<uint32_t(uint32_t ctrlId, uint16_t *entries, uint32_t types[4])> queryEvents;
  ResultFunction<uint32_t(uint32_t ctrlId, const uint32_t types[4])> enableEvents;
  // Reads under the controller's mutex.
  ResultFunction<uint32_t(uint32_t ctrlId, void *buffer, uint32_t length)> driverEvents;
  ResultFunction<uint32_t(uint32_t ctrlId, void **page, uint32_t *length)> firmwareLog;
  // Mappings under the controller's mutex: the status; *n the records.
  ResultFunction<uint32_t(uint32_t ctrlId, const EventQueue &q, uint32_t classLocale, uint32_t start, uint16_t room,
                          VZ_EVT_DETAIL *out, uint16_t *n)> mapDriver;
  ResultFunction<uint32_t(uint32_t ctrlId, const EventQueue &q, uint32_t classLocale, uint32_t start, uint16_t room,
                          VZ_EVT_DETAIL *out, uint16_t *n)> mapFirmware;
  ResultFunction<uint32_t(uint32_t ctrlId, QdxEventLogInfo *info)> sequenceInfo;
  ResultFunction<uint32_t()> setupMonitor;
  pthread_t **pollThread;
  pthread_t **monitorThread;
  volatile uint32_t *quit;
  volatile uint8_t *exitMonitor;
  int *pollFd;
  WatchGate *gate;
  void (*sleepMs)(uint32_t milliseconds);
  // The IT library's ways: a failed read is reported to the callback, a
  // processor mutex that cannot be created answers its own status.
  bool it;
  // Whether a controller could not be read at discovery (may be null: none
  // was): the library refuses it every request but its arming.
  ResultFunction<bool(uint32_t ctrlId)> unreadAtDiscovery;
};

void BuildPdEvent(const AenLib &L, uint32_t position, uint32_t code, int8_t eventClass, uint16_t deviceId,
                  uint8_t enclIndex, uint8_t slot, VZ_EVT_DETAIL *evt);
void BuildIndexEvent(const AenLib &L, uint32_t position, uint32_t code, int8_t eventClass, uint16_t deviceId,
                     uint8_t index, VZ_EVT_DETAIL *evt);
bool QueueLibraryEvent(const AenLib &L, uint32_t position, const VZ_EVT_DETAIL &evt);
void ClearLibraryEvents(const AenLib &L, uint32_t position);

// The caller's registration (already checked) and removal.
[[nodiscard]] uint32_t RegisterForAEN(const AenLib &L, AB_REG_AEN_INPUT_S *in, AB_REG_AEN_OUTPUT_S *out);
[[nodiscard]] uint32_t UnRegisterAEN(const AenLib &L, AB_LIB_CMD_PARAM_S *rec);
// The answer to AB_SYSTEM_GET_EVENT_ARMING for the record's controller:
// `known` whether the library lists it, `armStatus` what kept its events
// from being enabled at start-up.
[[nodiscard]] uint32_t AnswerEventArming(AB_LIB_CMD_PARAM_S *rec, bool known, uint32_t armStatus);

// InitLib's own registration (no callback), then the enclosure monitor;
// `unarmed` (by list entry): the status that kept a controller's driver
// events from being enabled, 0 for the others.
[[nodiscard]] uint32_t InternalRegisterForAEN(const AenLib &L, const AB_CTRL_LIST_S *list,
                                              uint32_t unarmed[AB_MAX_CONTROLLERS]);
void RetrieveNewAens(const AenLib &L);
void GetEventsCallback(CAenProcessor *proc);
void ResetFirmwareLogPositions(const AenLib &L, uint32_t ctrlId);
// Empties the table (no registration may be left): counts, ids, flag,
// pointers.
void ResetRegistrations(const AenLib &L);

[[nodiscard]] uint32_t RegisterMonitorSignal(const AenLib &L);
// Before a watching thread is started: the threads of an earlier stop are
// joined, the wake is made (or emptied) and the gate opened; false when
// the wake cannot be made.
bool PrepareWatchThread(const AenLib &L);
// A watching thread's library work: false once a stop was requested (the
// thread then ends without touching the library).
bool WatchEnter(const AenLib &L);
void WatchLeave(const AenLib &L);
// Stops the event-poll thread and the enclosure monitor: both flags set,
// the gate closed, the threads woken; those busy with library work are
// joined.
void CleanupAenHandler(const AenLib &L);
[[nodiscard]] uint32_t ABCreateThread(CAenProcessor *proc);

}  // namespace hba

#endif
