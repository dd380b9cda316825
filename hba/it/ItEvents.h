// The IT library's events over the shared event log: its catalogue style
// (every row, the IT row included; a few argument types formatted), its
// firmware-log mapper, and the event commands EVENT/0, EVENT/1 and
// EVENT/2.
#ifndef HBA_IT_IT_EVENTS_H
#define HBA_IT_IT_EVENTS_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"
#include "hba/common/MptAen.h"
#include "hba/common/MptEventLog.h"
#include "hba/common/MptEventText.h"
#include "qdx/QdxEvents.h"

namespace it {

const hba::EventTextStyle &ItEventTextStyle();
const hba::EventLogLib &ItEventLogLib();

// Per controller position: the sequence number of the last firmware-log
// entry that the mapping looked at for the topology.
extern uint32_t gItFwLogSlot[AB_MAX_CONTROLLERS];
// Per controller position: the sequence number of the last driver event
// that made the library rebuild the cache.
extern uint32_t gItTopologySlot[AB_MAX_CONTROLLERS];

// The device id of the drive the cache keeps for a device handle, 0xFFFF
// when none.
uint16_t GetDeviceIdByTargetId(uint32_t ctrlId, uint16_t targetId);
// A firmware-log device address (handle, enclosure index, slot) as the
// record's drive argument.
void FillDeviceAddress(uint32_t ctrlId, const uint8_t *address, VZ_EVT_DETAIL *evt);
// Up to `room` records of the firmware-log entries from `start`.
uint16_t MapFirmwareLog(const hba::EventQueue &q, uint32_t ctrlId, uint32_t classLocale, uint32_t start, uint16_t room,
                        VZ_EVT_DETAIL *out);

// Up to `room` records of the driver events from `start`; the IT
// adapter's topology changes rebuild the cache once per change and mark
// the controller until the following discovery completes.
uint16_t MapDriverEvents(const hba::EventQueue &q, uint32_t ctrlId, uint32_t classLocale, uint32_t start,
                         uint16_t room, VZ_EVT_DETAIL *out);

// Reads and mappings under the controller's mutex.
[[nodiscard]] uint32_t GetDriverEventsWithMutex(uint32_t ctrlId, void *buffer, uint32_t length);
[[nodiscard]] uint32_t GetFirmwareLogWithMutex(uint32_t ctrlId, void **page, uint32_t *length);

// ---- registrations ----

const hba::AenLib &ItAenLib();
extern hba::CAenRegistration gAenRegIT;
extern hba::AB_LIB_EVENT_QUEUE_S gABEventIT[AB_MAX_CONTROLLERS];
extern uint32_t gMaxAbitEvents[AB_MAX_CONTROLLERS];
extern uint16_t gMaxDriverEventsIT;
extern pthread_t *gpEventPollThreadIT;
extern pthread_t *gpEnclosureMonitorThreadIT;
extern volatile uint32_t gQuitAENIT;
extern volatile uint8_t gABExitEnclosureMonitorIT;
// How a stop request reaches the event-poll thread and the enclosure monitor.
extern hba::WatchGate gWatchGateIT;

// SYSTEM/1 and SYSTEM/2.
[[nodiscard]] uint32_t RegisterForAEN(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t UnRegisterAEN(AB_LIB_CMD_PARAM_S *rec);
// InitLib: the registration table's mutex; an empty registration table
// and event slots.
[[nodiscard]] uint32_t CreateRegistrationMutex();
void ResetEventState();
// InitLib's own registration when controllers were found.
[[nodiscard]] uint32_t InternalRegisterForAEN(const AB_CTRL_LIST_S *list, uint32_t unarmed[AB_MAX_CONTROLLERS]);
// ExitLib: every registration removed, the threads stopped.
void CleanUpEvents();

// EVENT/0, EVENT/1, EVENT/2.
[[nodiscard]] uint32_t GetEventSequenceInfo(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetEventDetails(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t ClearEventLog(AB_LIB_CMD_PARAM_S *rec);

}  // namespace it

#endif
