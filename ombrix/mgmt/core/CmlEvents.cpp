// The event log: generations 4 and 6 to 10 through the Besk driver channel.
#include "ombrix/mgmt/core/CmlEvents.h"

#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

constexpr uint32_t kBesk = 0x7D0;
// The walk from the oldest event also serves the older generation, whose
// back end is not part of this library yet: it is refused there.
constexpr uint32_t kArvo = 0x8;

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

template <class Call>
int walk(CmlAddress c, Call call) {
  if (CmlCoreGeneration(c, kBesk, kArvo) < 0) return -1;
  return call(&gCmlBesk1);
}

}  // namespace

int CmlGetFirstEvent(CmlAddress c, CmlEventReport *out) {
  return walk(c, [&](CmlBeskContext *x) { return CmlBeskGetFirstEvent(x, c, out); });
}
int CmlGetNextEvent(CmlAddress c, uint32_t sequence, CmlEventReport *out) {
  return walk(c, [&](CmlBeskContext *x) { return CmlBeskGetNextEvent(x, c, sequence, out); });
}
int CmlGetLastEvent(CmlAddress c, CmlEventReport *out) {
  return walk(c, [&](CmlBeskContext *x) { return CmlBeskGetLastEvent(x, c, out); });
}
int CmlGetPreviousEvent(CmlAddress c, uint32_t sequence, CmlEventReport *out) {
  return walk(c, [&](CmlBeskContext *x) { return CmlBeskGetPreviousEvent(x, c, sequence, out); });
}

int CmlPostEvent(CmlAddress c, const uint8_t *message) {
  const uint8_t kind = message[3];
  if (!(kind < 4 || kind == 128)) return refuse(kCmlApiBadEventSource);
  return CmlCorePostEvent(&gCmlApi, c, message);
}

int CmlCorePostEvent(CmlApiContext *, CmlAddress c, const uint8_t *message) {
  if (c.b[0] != kCmlAddrController) return refuse(kCmlApiBadController);
  if (CmlCoreGeneration(c, 0x5C0, 0x18) < 0) return -1;
  return CmlBeskPostMessage(&gCmlBesk1, c, message);
}
