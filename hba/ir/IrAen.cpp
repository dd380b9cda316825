/*
 * Connects the shared event-registration code to the IR library. The file defines the queues,
 * limits, mutex, thread handles and stop flags, and IrAenLib gathers their addresses and the
 * driver and firmware-log calls into one table. The register and unregister commands pass that
 * table to the shared code, which thus works on this library's state.
 */
#include "hba/ir/IrAen.h"

#include <atomic>
#include <cstring>

#include "hba/ir/IrEnclMonitor.h"
#include "hba/ir/IrEventLog.h"
#include "hba/ir/IrEventText.h"
#include "hba/ir/IrSync.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"

namespace ir {

// Takes the function, not its result: the table holds this object's address, so neither has to be
// complete before the other.
CAenRegistration gAenRegIR{IrAenLib};
AB_LIB_EVENT_QUEUE_S gABEvent[AB_MAX_CONTROLLERS];
uint32_t gMaxAbirEvents[AB_MAX_CONTROLLERS] = {};
// Recursive, so a thread already holding it can lock it again; each lock needs its own unlock.
pthread_mutex_t gABEventMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
pthread_t *gpEventPollThread = nullptr;
pthread_t *gpEnclosureMonitorThread = nullptr;
volatile uint32_t gQuitAEN = 0;
volatile uint8_t gABExitEnclosureMonitor = 0;
hba::WatchGate gWatchGate;

namespace {

// Static storage starts these counts at zero.
std::atomic<uint32_t> gFwLogClears[AB_MAX_CONTROLLERS];

uint32_t position(uint32_t ctrlId) { return gABSystemIR.GetCtrlIndex(ctrlId); }
bool initialised() { return gABSystemIR.initialised != 0; }

// A mapping under the controller's mutex; a controller that went away maps
// nothing.
template <void (*Map)(AB_MAP_EVT_PARAM *, VZ_EVT_DETAIL *),
          uint32_t (*WithMutex)(uint32_t, AB_MAP_EVT_PARAM *, VZ_EVT_DETAIL *)>
[[nodiscard]] uint32_t mapUnderMutex(uint32_t ctrlId, const hba::EventQueue &q, uint32_t classLocale, uint32_t start, uint16_t room,
                       VZ_EVT_DETAIL *out, uint16_t *n) {
  AB_MAP_EVT_PARAM req{&q, ctrlId, classLocale, start, room};
  // The request also carries the count back, so numEntries is read only after this call. A failure
  // other than AB_ERR_INVALID_CTRL still reports that count.
  uint32_t rc = WithMutex(ctrlId, &req, out);
  *n = rc == AB_ERR_INVALID_CTRL ? 0 : req.numEntries;
  return rc;
}

void sleepMs(uint32_t ms) { Sleep(ms); }

}  // namespace

const hba::AenLib &IrAenLib() {
  // Built once, on the first call, even if threads race for it. The entries are positional:
  // swapping two of one type, such as the two thread handles, would still compile.
  static const hba::AenLib lib{IrEventLogLib,
                               &gAenRegIR,
                               gABEvent,
                               gMaxAbirEvents,
                               &gABEventMutex,
                               gFwLogClears,
                               &gMaxDriverEvents,
                               position,
                               initialised,
                               QueryDriverEvents,
                               EnableDriverEvents,
                               GetDriverEventsWithMutex,
                               GetFirmwareLogWithMutex,
                               mapUnderMutex<MapDriverEvents, MapDriverEventsWithMutex>,
                               mapUnderMutex<MapFirmwareLog, MapFirmwareLogWithMutex>,
                               GetEventSequenceInfo,
                               setupEnclosureFaultMonitor,
                               &gpEventPollThread,
                               &gpEnclosureMonitorThread,
                               &gQuitAEN,
                               &gABExitEnclosureMonitor,
                               &ghVelmDev,
                               &gWatchGate,
                               sleepMs,
                               false,
                               [](uint32_t ctrlId) { return hba::UnreadAtDiscovery(IrMptLib(), ctrlId); }};
  return lib;
}

[[nodiscard]] uint32_t RegisterForAEN(AB_LIB_CMD_PARAM_S *rec) {
  // Size is tested before the pointer, so a short buffer that is also null answers
  // AB_ERR_BUFFER_TOO_SMALL.
  if (rec->dataSize < sizeof(AB_REG_AEN_OUTPUT_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  auto *in = static_cast<AB_REG_AEN_INPUT_S *>(AB_CmdParamPtr(rec));
  return hba::RegisterForAEN(IrAenLib(), in, static_cast<AB_REG_AEN_OUTPUT_S *>(rec->pData));
}

uint32_t UnRegisterAEN(AB_LIB_CMD_PARAM_S *rec) { return hba::UnRegisterAEN(IrAenLib(), rec); }

}  // namespace ir
