// Public and core operations of the controller's event log: the walk both
// ways and the posting of a message.
#ifndef OMBRIX_MGMT_CORE_CML_EVENTS_H
#define OMBRIX_MGMT_CORE_CML_EVENTS_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskEvents.h"
#include "ombrix/mgmt/besk/CmlBeskSchedule.h"
#include "ombrix/mgmt/core/CmlTypes.h"

enum : uint32_t { kCmlApiBadEventSource = 131 };

[[nodiscard]] int CmlGetFirstEvent(CmlAddress controller, CmlEventReport *out);
[[nodiscard]] int CmlGetNextEvent(CmlAddress controller, uint32_t sequence, CmlEventReport *out);
[[nodiscard]] int CmlGetLastEvent(CmlAddress controller, CmlEventReport *out);
[[nodiscard]] int CmlGetPreviousEvent(CmlAddress controller, uint32_t sequence, CmlEventReport *out);
// The message input of the firmware's message posting (388 bytes).
[[nodiscard]] int CmlPostEvent(CmlAddress controller, const uint8_t *message);
[[nodiscard]] int CmlCorePostEvent(CmlApiContext *api, CmlAddress controller, const uint8_t *message);

// Reads of the weekly task schedule (slots 0..6; starts in local time,
// 0xFFFF for none) and of the task parameters beside it.
[[nodiscard]] int CmlGetTaskSchedule(CmlAddress controller, CmlSchedule *out);
[[nodiscard]] int CmlGetSelftestStart(CmlAddress controller, uint16_t slot, uint16_t *start);
[[nodiscard]] int CmlGetRebuildWindow(CmlAddress controller, uint16_t slot, uint16_t *start, uint16_t *duration);
[[nodiscard]] int CmlGetVerifyWindow(CmlAddress controller, uint16_t slot, uint16_t *start, uint16_t *duration);
[[nodiscard]] int CmlGetVerifyPreferredStart(CmlAddress controller, uint16_t *start);
[[nodiscard]] int CmlSetVerifyPreferredStart(CmlAddress controller, uint16_t start);
[[nodiscard]] int CmlGetSelftestMask(CmlAddress controller, uint16_t *out);
[[nodiscard]] int CmlGetTaskParam8(CmlAddress controller, uint16_t *out);

#endif
