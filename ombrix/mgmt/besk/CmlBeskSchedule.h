// The background-task schedule of a Besk-generation controller: seven
// weekly slots (table 0x8410 + slot) with a self-test start, a rebuild
// window and a verify window each, and the preferred start of the weekly
// basic verify (0x840C/11). Starts are minutes from Sunday 00:00, 0xFFFF
// for none; a VMware driver build keeps them in UTC, so they are converted
// to and from local time on the way.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_SCHEDULE_H
#define OMBRIX_MGMT_BESK_CML_BESK_SCHEDULE_H

#include <cstddef>
#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// Slot i at offset 10 i: self-test start, rebuild start and duration,
// verify start and duration, u16 each.
struct CmlScheduleSlot {
  uint16_t selftestStart;
  uint16_t rebuildStart, rebuildDuration;
  uint16_t verifyStart, verifyDuration;
};
struct CmlSchedule {
  CmlScheduleSlot slot[7];
};
static_assert(sizeof(CmlSchedule) == 70);
static_assert(offsetof(CmlSchedule, slot[3].verifyStart) == 36);

inline constexpr uint16_t kCmlNoStart = 0xFFFF;

[[nodiscard]] int CmlBeskGetSelftestStart(CmlBeskContext *c, CmlAddress controller, uint16_t slot, uint16_t *start);
[[nodiscard]] int CmlBeskGetRebuildWindow(CmlBeskContext *c, CmlAddress controller, uint16_t slot, uint16_t *start,
                            uint16_t *duration);
[[nodiscard]] int CmlBeskGetVerifyWindow(CmlBeskContext *c, CmlAddress controller, uint16_t slot, uint16_t *start,
                           uint16_t *duration);
[[nodiscard]] int CmlBeskSetSelftestStart(CmlBeskContext *c, CmlAddress controller, uint16_t slot, uint16_t start);
[[nodiscard]] int CmlBeskSetRebuildWindow(CmlBeskContext *c, CmlAddress controller, uint16_t slot, uint16_t start,
                            uint16_t duration);
[[nodiscard]] int CmlBeskSetVerifyWindow(CmlBeskContext *c, CmlAddress controller, uint16_t slot, uint16_t start,
                           uint16_t duration);
[[nodiscard]] int CmlBeskGetVerifyPreferredStart(CmlBeskContext *c, CmlAddress controller, uint16_t *start);
[[nodiscard]] int CmlBeskSetVerifyPreferredStart(CmlBeskContext *c, CmlAddress controller, uint16_t start);
// All seven slots under the configuration lock; slots written before a
// failure keep their new values.
[[nodiscard]] int CmlBeskSetTaskSchedule(CmlBeskContext *c, CmlAddress controller, const CmlSchedule *schedule);

#endif
