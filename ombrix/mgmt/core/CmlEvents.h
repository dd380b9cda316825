// Public and core operations of the controller's event log: the walk both
// ways and the posting of a message.
#ifndef OMBRIX_MGMT_CORE_CML_EVENTS_H
#define OMBRIX_MGMT_CORE_CML_EVENTS_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskEvents.h"
#include "ombrix/mgmt/core/CmlTypes.h"

enum : uint32_t { kCmlApiBadEventSource = 131 };

int CmlGetFirstEvent(CmlAddress controller, CmlEventReport *out);
int CmlGetNextEvent(CmlAddress controller, uint32_t sequence, CmlEventReport *out);
int CmlGetLastEvent(CmlAddress controller, CmlEventReport *out);
int CmlGetPreviousEvent(CmlAddress controller, uint32_t sequence, CmlEventReport *out);
// The message input of the firmware's message posting (388 bytes).
int CmlPostEvent(CmlAddress controller, const uint8_t *message);
int CmlCorePostEvent(CmlApiContext *api, CmlAddress controller, const uint8_t *message);

#endif
