// Event capture (generations 4, 6, 7, 8, 10) and diagnostic triggers
// (generations 7, 8, 10; every other code refused).
#include "ombrix/mgmt/core/CmlCapture.h"

#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

// Forwards event capture and diagnostic trigger operations to the Besk back end, each behind one
// of two generation gates. The CML_OP table writes two functions per row: a core one, which runs
// the gate and then the back end call, and a public one, which calls the core one with gCmlApi.
// The core functions do not use that context; the work runs on the shared gCmlBesk1. The gate
// comes first, so a refused controller never reaches the back end.
template <class Call>
[[nodiscard]] int capture(CmlAddress a, Call call) {
  // One bit per generation: 0x5D0 has bits 4, 6, 7, 8 and 10 set, and 0x8 has bit 3. Bit 9 is in
  // neither, unlike in the mask for the battery operations.
  if (CmlCoreGeneration(a, 0x5D0, 0x8) < 0) return -1;
  return call(&gCmlBesk1);
}

// Stricter than capture: generations 4 and 6 may capture events but have no diagnostic triggers.
template <class Call>
[[nodiscard]] int diag(CmlAddress a, Call call) {
  // Asks for the generation directly instead of through CmlCoreGeneration, so this function has to
  // record the refusal itself.
  const int32_t g = CmlOsGetGeneration(&gCmlOs, a);
  // Any value besides these three is refused with the same code, negative ones included.
  if (g != kCmlGen7 && g != kCmlGen8 && g != kCmlGen10) {
    CmlRecordApiError(kCmlApiNotSupported);
    return -1;
  }
  return call(&gCmlBesk1);
}

}  // namespace

// Core operation and its public twin; `Rule` is capture or diag.
#define CML_OP(Rule, Name, Params, Args, Body)                                            \
  int CmlCore##Name(CmlApiContext *, CmlAddress a Params) {                               \
    return Rule(a, [&](CmlBeskContext *c) { return Body; });                              \
  }                                                                                       \
  int Cml##Name(CmlAddress a Params) { return CmlCore##Name(&gCmlApi, a Args); }
// Puts the comma in front of the list, so a row without parameters can leave the field empty and
// still give valid code. The parentheses also keep a list such as P(e, n) together as one argument
// of CML_OP.
#define P(...) , __VA_ARGS__

// This row becomes CmlCoreSetEventCaptureIntUnmask(CmlApiContext *, CmlAddress a, uint32_t m) and
// its twin without the context. Names in the first list must recur in the second and in the call,
// where c and a are supplied by the macro. Back end names can differ from the row's:
// SetDiagCtlResetCount calls CmlBeskSetResetEventCounter, so follow the call, not the name.
CML_OP(capture, SetEventCaptureIntUnmask, P(uint32_t m), P(m), CmlBeskSetEventCaptureIntUnmask(c, a, m))
CML_OP(capture, GetEventCaptureIntUnmask, P(uint32_t *o), P(o), CmlBeskGetEventCaptureIntUnmask(c, a, o))
CML_OP(capture, SetEventCaptureIntMask, P(uint32_t m), P(m), CmlBeskSetEventCaptureIntMask(c, a, m))
CML_OP(capture, GetEventCaptureIntMask, P(uint32_t *o), P(o), CmlBeskGetEventCaptureIntMask(c, a, o))
CML_OP(capture, SetEventCaptureHostMask, P(uint32_t m), P(m), CmlBeskSetEventCaptureHostMask(c, a, m))
CML_OP(capture, GetEventCaptureHostMask, P(uint32_t *o), P(o), CmlBeskGetEventCaptureHostMask(c, a, o))
CML_OP(capture, GetEventCaptureControl, P(uint32_t *o), P(o), CmlBeskGetEventCaptureControl(c, a, o))
CML_OP(capture, GetEventCaptureState, P(uint32_t *e, uint32_t *n), P(e, n), CmlBeskGetEventCaptureState(c, a, e, n))
CML_OP(capture, GetEventCaptureMode, P(uint32_t *o), P(o), CmlBeskGetEventCaptureMode(c, a, o))
CML_OP(capture, ReadEventCaptureSegment, P(uint32_t s, void *b, uint32_t n), P(s, b, n),
       CmlBeskReadEventCaptureSegment(c, a, s, b, n))
// The segment count (parameter 4) into the second output, then the segment
// size in bytes (parameter 3) into the first.
CML_OP(capture, GetEventCaptureGeometry, P(uint32_t *size, uint32_t *count), P(size, count),
       CmlBeskGetEventCaptureGeometry(c, a, size, count))
CML_OP(capture, StopEventCapture, , , CmlBeskStopEventCapture(c, a))
CML_OP(capture, StartEventCapture, , , CmlBeskStartEventCapture(c, a))
CML_OP(capture, SetEventCaptureMode, P(uint32_t m), P(m), CmlBeskSetEventCaptureMode(c, a, m))
CML_OP(capture, DisableEventCapture, , , CmlBeskDisableEventCapture(c, a))
CML_OP(capture, EnableEventCapture, P(uint32_t n), P(n), CmlBeskEnableEventCapture(c, a, n))

CML_OP(diag, SetDiagCtlResetCount, P(uint16_t v), P(v), CmlBeskSetResetEventCounter(c, a, v))
CML_OP(diag, GetDiagCtlResetCount, P(uint16_t *o), P(o), CmlBeskGetDiagCtlResetCount(c, a, o))
CML_OP(diag, SetDiagFwAssertCount, P(uint16_t v), P(v), CmlBeskSetAssertEventCounter(c, a, v))
CML_OP(diag, GetDiagFwAssertCount, P(uint16_t *o), P(o), CmlBeskGetDiagFwAssertCount(c, a, o))
CML_OP(diag, SetDiagDriveErrCount, P(uint16_t v), P(v), CmlBeskSetDriveErrorEventCounter(c, a, v))
CML_OP(diag, GetDiagDriveErrCount, P(uint16_t *o), P(o), CmlBeskGetDiagDriveErrCount(c, a, o))
CML_OP(diag, SetDiagTriggerCount, P(uint16_t v), P(v), CmlBeskSetDiagTriggerCount(c, a, v))
CML_OP(diag, GetDiagTriggerCount, P(uint16_t *o), P(o), CmlBeskGetDiagTriggerCount(c, a, o))
CML_OP(diag, SetDiagTriggerOnce, , , CmlBeskSetDiagTriggerOnce(c, a))
CML_OP(diag, SetDiagTriggerContinuous, , , CmlBeskSetDiagTriggerContinuous(c, a))
CML_OP(diag, GetDiagTriggerOnce, P(uint8_t *o), P(o), CmlBeskGetDiagTriggerOnce(c, a, o))
CML_OP(diag, EnableDiagCtlResetTrigger, , , CmlBeskEnableDiagCtlResetTrigger(c, a))
CML_OP(diag, DisableDiagCtlResetTrigger, , , CmlBeskDisableDiagCtlResetTrigger(c, a))
CML_OP(diag, GetDiagCtlResetTrigger, P(uint8_t *o), P(o), CmlBeskGetDiagCtlResetTrigger(c, a, o))
CML_OP(diag, EnableDiagFwAssertTrigger, , , CmlBeskEnableDiagFwAssertTrigger(c, a))
CML_OP(diag, DisableDiagFwAssertTrigger, , , CmlBeskDisableDiagFwAssertTrigger(c, a))
CML_OP(diag, GetDiagFwAssertTrigger, P(uint8_t *o), P(o), CmlBeskGetDiagFwAssertTrigger(c, a, o))
CML_OP(diag, EnableDiagDriveErrTrigger, , , CmlBeskEnableDiagDriveErrTrigger(c, a))
CML_OP(diag, DisableDiagDriveErrTrigger, , , CmlBeskDisableDiagDriveErrTrigger(c, a))
CML_OP(diag, GetDiagDriveErrTrigger, P(uint8_t *o), P(o), CmlBeskGetDiagDriveErrTrigger(c, a, o))
#undef P
#undef CML_OP
