// Event registration of the IR library over the shared registration code:
// the registration table gAenRegIR, the library's own event queues, and
// the threads that watch the driver (event poll) and the enclosures.
#ifndef HBA_IR_IR_AEN_H
#define HBA_IR_IR_AEN_H

#include <pthread.h>
#include <poll.h>
#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "hba/common/MptAen.h"
#include "qdx/QdxEvents.h"

namespace ir {

inline constexpr uint32_t kIrInternalRegId = hba::kMptInternalRegId;
inline constexpr uint32_t kIrMaxRegistrations = hba::kMptMaxRegistrations;
inline constexpr uint32_t kIrMaxLibEvents = hba::kMptMaxLibEvents;

using hba::kOriginDriver;
using hba::kOriginFirmwareLog;
using hba::kOriginLibrary;
using hba::AB_LIB_EVENT_QUEUE_S;
using hba::CAenProcessor;
using hba::CAenRegistration;

const hba::AenLib &IrAenLib();

extern CAenRegistration gAenRegIR;
extern AB_LIB_EVENT_QUEUE_S gABEvent[AB_MAX_CONTROLLERS];
extern uint32_t gMaxAbirEvents[AB_MAX_CONTROLLERS];
// Guards gABEvent and gMaxAbirEvents.
extern pthread_mutex_t gABEventMutex;

// A library event of a drive (locale 2, drive argument) or of a device and
// an index (locale 4); the caller adds the text.
inline void BuildPdEvent(uint32_t position, uint32_t code, int8_t eventClass, uint16_t deviceId, uint8_t enclIndex,
                         uint8_t slot, VZ_EVT_DETAIL *evt) {
  hba::BuildPdEvent(IrAenLib(), position, code, eventClass, deviceId, enclIndex, slot, evt);
}
inline void BuildIndexEvent(uint32_t position, uint32_t code, int8_t eventClass, uint16_t deviceId, uint8_t index,
                            VZ_EVT_DETAIL *evt) {
  hba::BuildIndexEvent(IrAenLib(), position, code, eventClass, deviceId, index, evt);
}
// Appends to a controller's queue; false when the queue is full (the
// record is dropped).
inline bool QueueLibraryEvent(uint32_t position, const VZ_EVT_DETAIL &evt) {
  return hba::QueueLibraryEvent(IrAenLib(), position, evt);
}
// Empties a controller's queue (the start of its scan).
inline void ClearLibraryEvents(uint32_t position) { hba::ClearLibraryEvents(IrAenLib(), position); }

// SYSTEM/1 and SYSTEM/2.
[[nodiscard]] uint32_t RegisterForAEN(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t UnRegisterAEN(AB_LIB_CMD_PARAM_S *rec);
// InitLib's own registration (no callback).
[[nodiscard]] inline uint32_t InternalRegisterForAEN(const AB_CTRL_LIST_S *list, uint32_t unarmed[AB_MAX_CONTROLLERS]) {
  return hba::InternalRegisterForAEN(IrAenLib(), list, unarmed);
}
// Counts what is new for every registration and starts delivery threads.
inline void RetrieveNewAensNow() { hba::RetrieveNewAens(IrAenLib()); }
// EVENT/2: every registration's firmware-log position of the controller.
inline void ResetFirmwareLogPositions(uint32_t ctrlId) { hba::ResetFirmwareLogPositions(IrAenLib(), ctrlId); }

// Threads.
extern pthread_t *gpEventPollThread;
extern pthread_t *gpEnclosureMonitorThread;
extern volatile uint32_t gQuitAEN;
extern volatile uint8_t gABExitEnclosureMonitor;
// How a stop request reaches the event-poll thread and the enclosure monitor.
extern hba::WatchGate gWatchGate;
inline void CleanupAenHandler() { hba::CleanupAenHandler(IrAenLib()); }

}  // namespace ir

#endif
