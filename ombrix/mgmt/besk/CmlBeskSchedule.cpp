/*
 * Reads and writes the weekly start times and windows of a controller's background tasks through
 * its parameter tables. Each getter or setter checks the slot where it takes one, turns the
 * address into the controller's, and moves one parameter with CmlBeskGetParam or CmlBeskSetParam,
 * the start passing through toLocal or toUtc on the way. CmlBeskSetTaskSchedule takes the
 * configuration lock and runs the three slot setters for slots 0 to 6. Those setters take no lock
 * of their own, so a single call to one of them runs without it.
 */
#include "ombrix/mgmt/besk/CmlBeskSchedule.h"

#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

constexpr uint16_t kSlotTable = 0x8410;
constexpr uint16_t kVerifyTable = 0x840C;

// Only the kind byte is replaced; the other address bytes go on as the caller gave them.
CmlAddress controllerOf(CmlAddress a) {
  a.b[0] = kCmlAddrController;
  return a;
}

// A start on its way out of the firmware: local time on a VMware build.
uint16_t toLocal(CmlAddress a, uint16_t start, bool always) {
  // With always false the marker 0xFFFF passes through unchanged, since converting it would turn
  // "no start" into a time.
  if ((start == kCmlNoStart && !always) || !CmlOsIsVmwareDriver(&gCmlOs, a)) return start;
  return static_cast<uint16_t>(CmlOsUtcWeekMinutesToLocal(&gCmlOs, start));
}

uint16_t toUtc(CmlAddress a, uint16_t start, bool always) {
  if ((start == kCmlNoStart && !always) || !CmlOsIsVmwareDriver(&gCmlOs, a)) return start;
  return static_cast<uint16_t>(CmlOsLocalWeekMinutesToUtc(&gCmlOs, start));
}

// Slots 0..6 only: any other number would name an unrelated table.
bool badSlot(uint16_t slot) {
  if (slot <= 6) return false;
  CmlRecordApiError(kCmlApiBadArgument);
  return true;
}

[[nodiscard]] int getWindow(CmlBeskContext *c, CmlAddress a, uint16_t slot, uint16_t param, uint16_t *start,
              uint16_t *duration) {
  // The slot is tested before anything is read, and both outputs stay untouched on failure.
  if (badSlot(slot)) return -1;
  uint16_t pair[2] = {};
  a = controllerOf(a);
  // Start and duration travel as one four-byte parameter; slot 6 uses table 0x8416. Only the start
  // is a clock time, so the duration is not converted.
  if (CmlBeskGetParam(c, a, pair, sizeof pair, static_cast<uint16_t>(kSlotTable + slot), param, 4) != 0) return -1;
  *start = toLocal(a, pair[0], false);
  *duration = pair[1];
  return 0;
}

[[nodiscard]] int setWindow(CmlBeskContext *c, CmlAddress a, uint16_t slot, uint16_t param, uint16_t start, uint16_t duration) {
  if (badSlot(slot)) return -1;
  // The address becomes the controller's before toUtc sees it, so the driver check and the write
  // use the same one.
  a = controllerOf(a);
  const uint16_t pair[2] = {toUtc(a, start, false), duration};
  return CmlBeskSetParam(c, a, pair, sizeof pair, static_cast<uint16_t>(kSlotTable + slot), param, 4);
}

}  // namespace

[[nodiscard]] int CmlBeskGetSelftestStart(CmlBeskContext *c, CmlAddress a, uint16_t slot, uint16_t *start) {
  if (badSlot(slot)) return -1;
  uint16_t v = 0;
  a = controllerOf(a);
  if (CmlBeskGetParam(c, a, &v, sizeof v, static_cast<uint16_t>(kSlotTable + slot), 2, 2) != 0) return -1;
  *start = toLocal(a, v, false);
  return 0;
}

[[nodiscard]] int CmlBeskGetRebuildWindow(CmlBeskContext *c, CmlAddress a, uint16_t slot, uint16_t *start, uint16_t *duration) {
  return getWindow(c, a, slot, 3, start, duration);
}

[[nodiscard]] int CmlBeskGetVerifyWindow(CmlBeskContext *c, CmlAddress a, uint16_t slot, uint16_t *start, uint16_t *duration) {
  return getWindow(c, a, slot, 4, start, duration);
}

[[nodiscard]] int CmlBeskSetSelftestStart(CmlBeskContext *c, CmlAddress a, uint16_t slot, uint16_t start) {
  if (badSlot(slot)) return -1;
  a = controllerOf(a);
  const uint16_t v = toUtc(a, start, false);
  return CmlBeskSetParam(c, a, &v, sizeof v, static_cast<uint16_t>(kSlotTable + slot), 2, 2);
}

[[nodiscard]] int CmlBeskSetRebuildWindow(CmlBeskContext *c, CmlAddress a, uint16_t slot, uint16_t start, uint16_t duration) {
  return setWindow(c, a, slot, 3, start, duration);
}

[[nodiscard]] int CmlBeskSetVerifyWindow(CmlBeskContext *c, CmlAddress a, uint16_t slot, uint16_t start, uint16_t duration) {
  return setWindow(c, a, slot, 4, start, duration);
}

[[nodiscard]] int CmlBeskGetVerifyPreferredStart(CmlBeskContext *c, CmlAddress a, uint16_t *start) {
  uint16_t v = 0;
  a = controllerOf(a);
  if (CmlBeskGetParam(c, a, &v, sizeof v, kVerifyTable, 11, 2) != 0) return -1;
  *start = toLocal(a, v, true);
  return 0;
}

[[nodiscard]] int CmlBeskSetVerifyPreferredStart(CmlBeskContext *c, CmlAddress a, uint16_t start) {
  a = controllerOf(a);
  const uint16_t v = toUtc(a, start, true);
  return CmlBeskSetParam(c, a, &v, sizeof v, kVerifyTable, 11, 2);
}

[[nodiscard]] int CmlBeskSetTaskSchedule(CmlBeskContext *c, CmlAddress a, const CmlSchedule *schedule) {
  CmlSchedule s;
  CmlCopyBytes(&s, schedule, sizeof s);
  a = controllerOf(a);
  // Held across all 21 writes, so nobody else who takes this lock gets in between two slots.
  if (CmlBeskAcquireConfigLock(c, a, 5000) != 0) return -1;
  for (uint16_t i = 0; i < 7; ++i) {
    const CmlScheduleSlot &slot = s.slot[i];
    // The chain stops at the first setter that fails, so the later windows of that slot keep their
    // old values.
    if (CmlBeskSetSelftestStart(c, a, i, slot.selftestStart) != 0 ||
        CmlBeskSetRebuildWindow(c, a, i, slot.rebuildStart, slot.rebuildDuration) != 0 ||
        CmlBeskSetVerifyWindow(c, a, i, slot.verifyStart, slot.verifyDuration) != 0) {
      // The lock goes back; the failing slot's error stays the one reported.
      CmlBeskReleaseConfigLockAfter(c, a, -1);
      return -1;
    }
  }
  CmlBeskReleaseConfigLockAfter(c, a, 0);
  return 0;
}
