// Event registration of the IR library: the registration table gAenRegIR
// with one processor per registration, the count of news after a driver
// signal, the delivery threads that map and hand events to the callbacks,
// the library's own event queues, and the threads that watch the driver
// (event poll) and the enclosures.
#ifndef HBA_IR_IR_AEN_H
#define HBA_IR_IR_AEN_H

#include <pthread.h>
#include <poll.h>
#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "qdx/QdxEvents.h"

namespace ir {

inline constexpr uint32_t kIrInternalRegId = 0xFFFFFFFE;
inline constexpr uint32_t kIrMaxRegistrations = 64;
inline constexpr uint32_t kIrMaxLibEvents = 128;

// Origins of a delivered event.
inline constexpr uint8_t kOriginFirmwareLog = 0;
inline constexpr uint8_t kOriginDriver = 1;
inline constexpr uint8_t kOriginLibrary = 3;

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
};

struct CAenRegistration {
  uint32_t m_count = 0;
  CAenProcessor *m_proc[kIrMaxRegistrations] = {};
  uint32_t nextRegId = 0;
  pthread_mutex_t m_mutex;
  bool mutexCreated = false;
  uint32_t signalPathStarted = 0;

  uint32_t Register(AB_REG_AEN_INPUT_S *in, AB_REG_AEN_OUTPUT_S *out);
  uint32_t UnRegister(uint32_t id);
  void CleanUp();
};

extern CAenRegistration gAenRegIR;

// The library's own events of one controller position: at most 128
// records, oldest first, and the counter that numbers them.
struct AB_LIB_EVENT_QUEUE_S {
  VZ_EVT_DETAIL records[kIrMaxLibEvents];
  uint32_t count;
};
extern AB_LIB_EVENT_QUEUE_S gABEvent[AB_MAX_CONTROLLERS];
extern uint32_t gMaxAbirEvents[AB_MAX_CONTROLLERS];
// Guards gABEvent and gMaxAbirEvents.
extern pthread_mutex_t gABEventMutex;

// A library event of a drive (locale 2, drive argument) or of a device and
// an index (locale 4); the caller adds the text.
void BuildPdEvent(uint32_t position, uint32_t code, int8_t eventClass, uint16_t deviceId, uint8_t enclIndex,
                  uint8_t slot, VZ_EVT_DETAIL *evt);
void BuildIndexEvent(uint32_t position, uint32_t code, int8_t eventClass, uint16_t deviceId, uint8_t index,
                     VZ_EVT_DETAIL *evt);
// Appends to a controller's queue; false when the queue is full (the
// record is dropped).
bool QueueLibraryEvent(uint32_t position, const VZ_EVT_DETAIL &evt);
// Empties a controller's queue (the start of its scan).
void ClearLibraryEvents(uint32_t position);

// SYSTEM/1 and SYSTEM/2.
uint32_t RegisterForAEN(AB_LIB_CMD_PARAM_S *rec);
uint32_t UnRegisterAEN(AB_LIB_CMD_PARAM_S *rec);
// InitLib's own registration (no callback).
uint32_t InternalRegisterForAEN(const AB_CTRL_LIST_S *list);
// Counts what is new for every registration and starts delivery threads.
void RetrieveNewAensNow();
void GetEventsCallback(CAenProcessor *proc);
// EVENT/2: every registration's firmware-log position of the controller.
void ResetFirmwareLogPositions(uint32_t ctrlId);

// Threads.
extern pthread_t *gpEventPollThread;
extern pthread_t *gpEnclosureMonitorThread;
extern volatile uint32_t gQuitAEN;
extern volatile uint8_t gABExitEnclosureMonitor;
uint32_t RegisterMonitorSignal();
void CleanupAenHandler();
uint32_t ABCreateThread(CAenProcessor *proc);

}  // namespace ir

#endif
