// The event log (generations 4 and 6 to 10 through the Besk driver
// channel, generation 3 through the older family's event fetch) and the
// reads of the weekly task schedule.
#include "ombrix/mgmt/core/CmlEvents.h"

#include "ombrix/mgmt/arvo/CmlArvoConfig.h"
#include "ombrix/mgmt/besk/CmlBeskPassThrough.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlDispatch.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

constexpr uint32_t kBesk = 0x7D0;
constexpr uint32_t kThree = 0x8;
// The schedule reads: 4, 6, 7, 8, 10 (3 refused); the preferred start 6,
// 7, 8, 10 (3 and 4 refused).
constexpr uint32_t kNoNine = 0x5D0, kSixUp = 0x5C0, kThreeFour = 0x18;

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

// The older family hands out its pending events one at a time: the walk
// from the oldest event takes the next one, whatever the sequence.
template <class Call>
[[nodiscard]] int forward(CmlAddress c, CmlEventReport *out, Call call) {
  switch (CmlCoreRoute(c, {kBesk, true, 0, false})) {
    case CmlRoute::kBesk: return call(&gCmlBesk1);
    case CmlRoute::kArvo: return CmlArvoGetEvent(&gCmlArvo, c, out->bytes);
    default: return -1;
  }
}

template <class Call>
[[nodiscard]] int backward(CmlAddress c, Call call) {
  if (CmlCoreGeneration(c, kBesk, kThree) < 0) return -1;
  return call(&gCmlBesk1);
}

template <class Call>
[[nodiscard]] int serve(CmlAddress c, uint32_t served, uint32_t refused, Call call) {
  if (CmlCoreGeneration(c, served, refused) < 0) return -1;
  return call(&gCmlBesk1);
}

// The 2-byte task parameters, delivered as they are.
[[nodiscard]] int narrowed(CmlBeskContext *x, CmlAddress c, int (*read)(CmlBeskContext *, CmlAddress, uint32_t *), uint16_t *out) {
  uint32_t v = 0;
  if (read(x, c, &v) != 0) return -1;
  *out = static_cast<uint16_t>(v);
  return 0;
}

}  // namespace

[[nodiscard]] int CmlGetFirstEvent(CmlAddress c, CmlEventReport *out) {
  return forward(c, out, [&](CmlBeskContext *x) { return CmlBeskGetFirstEvent(x, c, out); });
}
[[nodiscard]] int CmlGetNextEvent(CmlAddress c, uint32_t sequence, CmlEventReport *out) {
  return forward(c, out, [&](CmlBeskContext *x) { return CmlBeskGetNextEvent(x, c, sequence, out); });
}
[[nodiscard]] int CmlGetLastEvent(CmlAddress c, CmlEventReport *out) {
  return backward(c, [&](CmlBeskContext *x) { return CmlBeskGetLastEvent(x, c, out); });
}
[[nodiscard]] int CmlGetPreviousEvent(CmlAddress c, uint32_t sequence, CmlEventReport *out) {
  return backward(c, [&](CmlBeskContext *x) { return CmlBeskGetPreviousEvent(x, c, sequence, out); });
}

[[nodiscard]] int CmlPostEvent(CmlAddress c, const uint8_t *message) {
  const uint8_t kind = message[3];
  if (!(kind < 4 || kind == 128)) return refuse(kCmlApiBadEventSource);
  return CmlCorePostEvent(&gCmlApi, c, message);
}

[[nodiscard]] int CmlCorePostEvent(CmlApiContext *, CmlAddress c, const uint8_t *message) {
  if (c.b[0] != kCmlAddrController) return refuse(kCmlApiBadController);
  if (CmlCoreGeneration(c, 0x5C0, 0x18) < 0) return -1;
  return CmlBeskPostMessage(&gCmlBesk1, c, message);
}

[[nodiscard]] int CmlGetTaskSchedule(CmlAddress c, CmlSchedule *out) {
  return serve(c, kNoNine, kThree, [&](CmlBeskContext *x) { return CmlBeskGetTaskSchedule(x, c, out); });
}
[[nodiscard]] int CmlGetSelftestStart(CmlAddress c, uint16_t slot, uint16_t *start) {
  return serve(c, kNoNine, kThree, [&](CmlBeskContext *x) { return CmlBeskGetSelftestStart(x, c, slot, start); });
}
[[nodiscard]] int CmlGetRebuildWindow(CmlAddress c, uint16_t slot, uint16_t *start, uint16_t *duration) {
  return serve(c, kNoNine, kThree,
               [&](CmlBeskContext *x) { return CmlBeskGetRebuildWindow(x, c, slot, start, duration); });
}
[[nodiscard]] int CmlGetVerifyWindow(CmlAddress c, uint16_t slot, uint16_t *start, uint16_t *duration) {
  return serve(c, kNoNine, kThree,
               [&](CmlBeskContext *x) { return CmlBeskGetVerifyWindow(x, c, slot, start, duration); });
}
[[nodiscard]] int CmlGetVerifyPreferredStart(CmlAddress c, uint16_t *start) {
  return serve(c, kSixUp, kThreeFour, [&](CmlBeskContext *x) { return CmlBeskGetVerifyPreferredStart(x, c, start); });
}
[[nodiscard]] int CmlSetVerifyPreferredStart(CmlAddress c, uint16_t start) {
  return serve(c, kSixUp, kThreeFour, [&](CmlBeskContext *x) { return CmlBeskSetVerifyPreferredStart(x, c, start); });
}
[[nodiscard]] int CmlGetSelftestMask(CmlAddress c, uint16_t *out) {
  return serve(c, kNoNine, kThree, [&](CmlBeskContext *x) { return narrowed(x, c, CmlBeskGetSelftestMask, out); });
}
[[nodiscard]] int CmlGetTaskParam8(CmlAddress c, uint16_t *out) {
  return serve(c, kNoNine, kThree, [&](CmlBeskContext *x) { return narrowed(x, c, CmlBeskGetTaskParam8, out); });
}
