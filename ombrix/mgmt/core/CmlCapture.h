// Public and core operations of the event capture and of the diagnostic
// triggers.
#ifndef OMBRIX_MGMT_CORE_CML_CAPTURE_H
#define OMBRIX_MGMT_CORE_CML_CAPTURE_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

// Declares each capture and trigger operation twice from one row: a core form that takes an API
// context and a public form without it. The ## before __VA_ARGS__ drops the comma when a row has
// no further parameters, so StopEventCapture takes just the context and the address, or the
// address alone. The macro is undefined again at the end and does not reach files that include
// this one.
#define CML_CAPTURE_OP(Name, ...)                                     \
  int CmlCore##Name(CmlApiContext *api, CmlAddress a, ##__VA_ARGS__); \
  int Cml##Name(CmlAddress a, ##__VA_ARGS__);

// Parameter types must agree with the matching CML_OP row in CmlCapture.cpp; a mismatch there
// defines another overload and leaves this one without a body. Masks are 32 bits wide, trigger
// counts 16 and trigger states 8.
CML_CAPTURE_OP(SetEventCaptureIntUnmask, uint32_t mask)
CML_CAPTURE_OP(GetEventCaptureIntUnmask, uint32_t *out)
CML_CAPTURE_OP(SetEventCaptureIntMask, uint32_t mask)
CML_CAPTURE_OP(GetEventCaptureIntMask, uint32_t *out)
CML_CAPTURE_OP(SetEventCaptureHostMask, uint32_t mask)
CML_CAPTURE_OP(GetEventCaptureHostMask, uint32_t *out)
CML_CAPTURE_OP(GetEventCaptureControl, uint32_t *out)
CML_CAPTURE_OP(GetEventCaptureState, uint32_t *enabled, uint32_t *events)
CML_CAPTURE_OP(GetEventCaptureMode, uint32_t *out)
CML_CAPTURE_OP(ReadEventCaptureSegment, uint32_t segment, void *buffer, uint32_t size)
CML_CAPTURE_OP(GetEventCaptureGeometry, uint32_t *segmentSize, uint32_t *segmentCount)
CML_CAPTURE_OP(StopEventCapture)
CML_CAPTURE_OP(StartEventCapture)
CML_CAPTURE_OP(SetEventCaptureMode, uint32_t mode)
CML_CAPTURE_OP(DisableEventCapture)
CML_CAPTURE_OP(EnableEventCapture, uint32_t events)
CML_CAPTURE_OP(SetDiagCtlResetCount, uint16_t v)
CML_CAPTURE_OP(GetDiagCtlResetCount, uint16_t *out)
CML_CAPTURE_OP(SetDiagFwAssertCount, uint16_t v)
CML_CAPTURE_OP(GetDiagFwAssertCount, uint16_t *out)
CML_CAPTURE_OP(SetDiagDriveErrCount, uint16_t v)
CML_CAPTURE_OP(GetDiagDriveErrCount, uint16_t *out)
CML_CAPTURE_OP(SetDiagTriggerCount, uint16_t v)
CML_CAPTURE_OP(GetDiagTriggerCount, uint16_t *out)
CML_CAPTURE_OP(SetDiagTriggerOnce)
CML_CAPTURE_OP(SetDiagTriggerContinuous)
CML_CAPTURE_OP(GetDiagTriggerOnce, uint8_t *out)
CML_CAPTURE_OP(EnableDiagCtlResetTrigger)
CML_CAPTURE_OP(DisableDiagCtlResetTrigger)
CML_CAPTURE_OP(GetDiagCtlResetTrigger, uint8_t *out)
CML_CAPTURE_OP(EnableDiagFwAssertTrigger)
CML_CAPTURE_OP(DisableDiagFwAssertTrigger)
CML_CAPTURE_OP(GetDiagFwAssertTrigger, uint8_t *out)
CML_CAPTURE_OP(EnableDiagDriveErrTrigger)
CML_CAPTURE_OP(DisableDiagDriveErrTrigger)
CML_CAPTURE_OP(GetDiagDriveErrTrigger, uint8_t *out)
#undef CML_CAPTURE_OP

#endif
