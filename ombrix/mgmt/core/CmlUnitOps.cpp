/*
 * Carries out unit operations by choosing a back end for the controller an address names. Public
 * functions hand the shared gCmlApi to CmlCore functions, which ask for a route under a rule and
 * then call the Besk or the Arvo function; a result of 0 is success, and details of a failure go
 * to the one last-error record. Operations of several steps, such as profile changes, rebuilds and
 * unit removal, read what they need before they change anything. Afterwards they put back or list
 * what failed, so the order of their steps matters.
 */
#include "ombrix/mgmt/core/CmlUnitOps.h"

#include <initializer_list>

#include "ombrix/mgmt/arvo/CmlArvoConfig.h"
#include "ombrix/mgmt/arvo/CmlArvoUnits.h"
#include "ombrix/mgmt/besk/CmlBeskCreate.h"
#include "ombrix/mgmt/besk/CmlBeskDriver.h"
#include "ombrix/mgmt/besk/CmlBeskMaintenance.h"
#include "ombrix/mgmt/besk/CmlBeskPorts.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/besk/CmlBeskUnitParams.h"
#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/core/CmlDispatch.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

// API error codes that CmlTypes.h does not name. The first is recorded by noDrives; the second is
// never recorded here, only compared in CmlCoreRebuildUnit to tell one refusal from the others.
constexpr uint32_t kApiNoDrives = 36;
constexpr uint32_t kApiUnitRebuilding = 50;

// Rules of the unit settings that the shared ones do not cover.
constexpr CmlRule kGen7Only = {0x80, false, 0, true};
// 0x580 has bits 7, 8 and 10 set and bit 9 clear, so the mask is not the unbroken range its name
// suggests. kGen7Only has bit 7 alone.
constexpr CmlRule kGen7To10 = {0x580, false, 0, true};

// For rules that serve the Besk generations only.
template <class Besk>
[[nodiscard]] int dispatch(CmlAddress a, const CmlRule &rule, Besk &&besk) {
  // The back end runs only on the Besk route; every other route, Arvo included, gives -1 without
  // calling it. The callable is used before dispatch returns, which is why callers may capture
  // their arguments by reference.
  return CmlCoreRoute(a, rule) == CmlRoute::kBesk ? besk() : -1;
}

// The same with the older family's back end for generation 3.
template <class Besk, class Arvo>
[[nodiscard]] int dispatch(CmlAddress a, const CmlRule &rule, Besk &&besk, Arvo &&arvo) {
  // The route is asked for once and at most one of the two callables runs. A refused route falls
  // to the default, so neither family sees the request.
  switch (CmlCoreRoute(a, rule)) {
    case CmlRoute::kBesk: return besk();
    case CmlRoute::kArvo: return arvo();
    default: return -1;
  }
}

// The unit policies served above compatibility level 35 (context 2).
template <class Besk>
[[nodiscard]] int above35(CmlAddress a, Besk &&besk) {
  CmlRoute route;
  // route has no value until the gated lookup returns 0, so the result must be tested before route
  // is read.
  if (CmlCoreGatedRoute(a, 0, 0x5C0, 0x18, 35, &route) != 0) return -1;
  return route == CmlRoute::kBesk ? besk() : -1;
}

// The read-cache modes, served above compatibility level 36.
template <class Besk>
[[nodiscard]] int above36(CmlAddress a, Besk &&besk) {
  CmlRoute route;
  // Compared with above35, bit 6 has moved from the first mask to the second (0x5C0 and 0x18
  // become 0x580 and 0x58) and the level is 36. The two helpers are therefore not interchangeable.
  if (CmlCoreGatedRoute(a, 0, 0x580, 0x58, 36, &route) != 0) return -1;
  return route == CmlRoute::kBesk ? besk() : -1;
}

// One record for the whole library, not one for each unit. It is all zero until
// CmlKeepCacheEnableError stores a failure, and each later one replaces it.
CmlErrorRecord gCacheEnableError;

// The controller named by entry 0 of a drive list.
CmlAddress controllerOf(const CmlAddressList128 *drives) {
  // Only the type byte changes; the other seven stay those of the drive. Entry 0 alone decides the
  // route for the whole list, and it is read unchecked, so noDrives must have passed first.
  CmlAddress a = drives->entry[0];
  a.b[0] = kCmlAddrController;
  return a;
}

bool noDrives(const CmlAddressList128 *drives) {
  // The count is read as signed, so a list filled with 0xFF bytes, whose count is 0xFFFFFFFF or
  // -1, is taken as empty just like a count of 0. A null list is refused in the same way.
  if (drives && static_cast<int32_t>(drives->count) > 0) return false;
  CmlRecordApiError(kApiNoDrives);
  return true;
}

// Shared by the three creation calls, which differ in their rule and in the volumes they pass.
// volumes may be null when volumeCount is 0. The drive check has to come first because the route
// is looked up from the list's first entry.
[[nodiscard]] int create(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe, uint32_t osAware, CmlAddress *unit,
           uint32_t groupSize, const uint64_t *volumes, uint32_t volumeCount, const CmlRule &rule) {
  if (noDrives(drives)) return -1;
  int32_t g = -1;
  switch (CmlCoreRoute(controllerOf(drives), rule, &g)) {
    case CmlRoute::kBesk:
      return CmlBeskCreateUnit(&gCmlBesk1, drives, type, stripe, osAware != 0, unit, groupSize, 0, volumes,
                               volumeCount);
    case CmlRoute::kArvo:
      // The older family keeps no volumes: a size asked for is refused,
      // never dropped.
      if (volumeCount != 0) {
        CmlRecordApiError(kCmlApiNotSupported);
        return -1;
      }
      return CmlArvoCreateUnit(&gCmlArvo, drives, type, stripe, osAware != 0, unit);
    default: return -1;
  }
}

}  // namespace

// Copies the failure, so the caller's record need not outlive the call.
void CmlKeepCacheEnableError(const CmlErrorRecord &failure) { gCacheEnableError = failure; }

// Hands out a copy and leaves the kept record in place, so it can be read again. The result is 0
// even when nothing was ever kept; the caller tells that from a record whose flags are 0. out must
// not be null.
int CmlGetCacheEnableError(CmlErrorRecord *out) {
  *out = gCacheEnableError;
  return 0;
}

// ---- settings, state and membership ----

[[nodiscard]] int CmlCoreGetUnitPowerSaveStatus(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return dispatch(u, kGen7Only, [&] { return CmlBeskGetUnitPowerSaveStatus(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreSetUnitPowerSaveTimer(CmlApiContext *, CmlAddress u, uint16_t m) {
  return dispatch(u, kGen7Only, [&] { return CmlBeskSetUnitPowerSaveTimer(&gCmlBesk1, u, m); });
}
[[nodiscard]] int CmlCoreGetUnitPowerSaveTimer(CmlApiContext *, CmlAddress u, uint16_t *o) {
  return dispatch(u, kGen7Only, [&] { return CmlBeskGetUnitPowerSaveTimer(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreSetUnitIgnoreBbuNotReady(CmlApiContext *, CmlAddress u, uint8_t v) {
  return dispatch(u, kGen7To10, [&] { return CmlBeskSetUnitIgnoreBbuNotReady(&gCmlBesk1, u, v); });
}
[[nodiscard]] int CmlCoreGetUnitIgnoreBbuNotReady(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return dispatch(u, kGen7To10, [&] { return CmlBeskGetUnitIgnoreBbuNotReady(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreSetUnitWriteDpo(CmlApiContext *, CmlAddress u, uint8_t v) {
  // The policies gated by above35 go through gCmlBesk2, as do the three profile parameters; the
  // other Besk calls here use gCmlBesk1. A new accessor has to pick its context to match.
  return above35(u, [&] { return CmlBeskSetUnitWriteDpo(&gCmlBesk2, u, v); });
}
[[nodiscard]] int CmlCoreGetUnitWriteDpo(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return above35(u, [&] { return CmlBeskGetUnitWriteDpo(&gCmlBesk2, u, o); });
}
[[nodiscard]] int CmlCoreSetUnitRapidRecovery(CmlApiContext *, CmlAddress u, uint8_t v) {
  return above35(u, [&] { return CmlBeskSetUnitRapidRecovery(&gCmlBesk2, u, v); });
}
[[nodiscard]] int CmlCoreGetUnitRapidRecovery(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return above35(u, [&] { return CmlBeskGetUnitRapidRecovery(&gCmlBesk2, u, o); });
}
[[nodiscard]] int CmlCoreSetUnitProfile21(CmlApiContext *, CmlAddress u, uint8_t v) {
  return dispatch(u, kCmlRuleR3, [&] { return CmlBeskSetUnitProfile21(&gCmlBesk2, u, v); });
}
[[nodiscard]] int CmlCoreGetUnitProfile21(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return dispatch(u, kCmlRuleR3, [&] { return CmlBeskGetUnitProfile21(&gCmlBesk2, u, o); });
}
[[nodiscard]] int CmlCoreSetUnitProfile22(CmlApiContext *, CmlAddress u, uint16_t v) {
  return dispatch(u, kCmlRuleR3, [&] {
    // The back end takes one byte, so a larger value is refused rather than cut: 0x101 would
    // otherwise be written as 1. The check sits inside the callable and so runs after routing,
    // which means that a controller without this parameter is refused for that reason first.
    if (v > 0xFF) {
      CmlRecordApiError(kCmlApiBadArgument);
      return -1;
    }
    return CmlBeskSetUnitProfile22(&gCmlBesk2, u, static_cast<uint8_t>(v));
  });
}
[[nodiscard]] int CmlCoreGetUnitProfile22(CmlApiContext *, CmlAddress u, uint16_t *o) {
  return dispatch(u, kCmlRuleR3, [&] {
    // The back end fills one byte while the caller's variable has two. Going through a local byte
    // sets the upper half to zero and leaves *o untouched when the read fails.
    uint8_t v = 0;
    if (CmlBeskGetUnitProfile22(&gCmlBesk2, u, &v) != 0) return -1;
    *o = v;
    return 0;
  });
}
[[nodiscard]] int CmlCoreSetUnitProfile23(CmlApiContext *, CmlAddress u, uint16_t v) {
  return dispatch(u, kCmlRuleR3, [&] {
    // The same one-byte limit as for parameter 22: 0xFF is the highest value passed on, and 0x100
    // is refused instead of becoming 0.
    if (v > 0xFF) {
      CmlRecordApiError(kCmlApiBadArgument);
      return -1;
    }
    return CmlBeskSetUnitProfile23(&gCmlBesk2, u, static_cast<uint8_t>(v));
  });
}
[[nodiscard]] int CmlCoreGetUnitProfile23(CmlApiContext *, CmlAddress u, uint16_t *o) {
  return dispatch(u, kCmlRuleR3, [&] {
    // Read through a local byte for the same reasons as parameter 22: the widened value has a
    // clean upper half, and a failed read changes nothing for the caller.
    uint8_t v = 0;
    if (CmlBeskGetUnitProfile23(&gCmlBesk2, u, &v) != 0) return -1;
    *o = v;
    return 0;
  });
}
[[nodiscard]] int CmlCoreGetUnitSerialNumber(CmlApiContext *, CmlAddress u, char *o) {
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskGetUnitSerialNumber(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreSetUnitName(CmlApiContext *, CmlAddress u, const char *n) {
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskSetUnitName(&gCmlBesk1, u, n); });
}
[[nodiscard]] int CmlCoreGetUnitName(CmlApiContext *, CmlAddress u, char *o) {
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskGetUnitName(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreSetUnitAutoVerify(CmlApiContext *, CmlAddress u, uint8_t v) {
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskSetUnitAutoVerify(&gCmlBesk1, u, v); });
}
[[nodiscard]] int CmlCoreGetUnitAutoVerify(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskGetUnitAutoVerify(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreSetUnitIgnoreEcc(CmlApiContext *, CmlAddress u, uint8_t v) {
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskSetUnitIgnoreEcc(&gCmlBesk1, u, v); });
}
[[nodiscard]] int CmlCoreGetUnitIgnoreEcc(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskGetUnitIgnoreEcc(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreGetUnitTaskRunning(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskGetUnitTaskRunning(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreGetUnitInitialized(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskGetUnitInitialized(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreReadUnitLunCount(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return dispatch(u, kCmlRuleR3, [&] { return CmlBeskReadUnitLunCount(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreGetLunNumber(CmlApiContext *, CmlAddress l, uint8_t *o) {
  return dispatch(l, kCmlRuleR3, [&] { return CmlBeskGetLunNumber(&gCmlBesk1, l, o); });
}
[[nodiscard]] int CmlCoreGetLunCapacity(CmlApiContext *, CmlAddress l, uint64_t *o) {
  return dispatch(l, kCmlRuleR3, [&] { return CmlBeskGetLunCapacity(&gCmlBesk1, l, o); });
}
[[nodiscard]] int CmlCoreReadUnitLunList(CmlApiContext *, CmlAddress u, CmlAddressList128 *o) {
  return dispatch(u, kCmlRuleR3, [&] { return CmlBeskReadUnitLunList(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreGetUnitRebuildDrive(CmlApiContext *, CmlAddress p, CmlAddress *d) {
  return dispatch(p, kCmlRuleR3, [&] { return CmlBeskGetUnitRebuildDrive(&gCmlBesk1, p, d); });
}
[[nodiscard]] int CmlCoreGetUnitDriveList(CmlApiContext *, CmlAddress u, CmlAddressList128 *o) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskGetUnitDriveList(&gCmlBesk1, u, o); }, [&] { return CmlArvoGetUnitDriveList(&gCmlArvo, u, o); });
}
[[nodiscard]] int CmlCoreGetDriveUnitAddress(CmlApiContext *, CmlAddress d, CmlAddress *o) {
  // On the Besk route the address goes through a local, so *o changes only on success. The Arvo
  // function is given o itself, so callers should not rely on *o after a failure.
  return dispatch(d, kCmlRuleR1, [&] {
    CmlAddress a;
    if (CmlBeskGetDriveUnitAddress(&gCmlBesk1, d, &a) != 0) return -1;
    *o = a;
    return 0;
  }, [&] { return CmlArvoGetDriveUnitAddress(&gCmlArvo, d, o); });
}
[[nodiscard]] int CmlCoreGetUnitStripeSize(CmlApiContext *, CmlAddress u, uint32_t *o) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskGetUnitStripeSize(&gCmlBesk1, u, o); }, [&] { return CmlArvoGetUnitStripeSize(&gCmlArvo, u, o); });
}

int CmlGetUnitPowerSaveStatus(CmlAddress u, uint8_t *o) { return CmlCoreGetUnitPowerSaveStatus(&gCmlApi, u, o); }
int CmlGetUnitPowerSaveTimer(CmlAddress u, uint16_t *o) { return CmlCoreGetUnitPowerSaveTimer(&gCmlApi, u, o); }
int CmlGetUnitIgnoreBbuNotReady(CmlAddress u, uint8_t *o) { return CmlCoreGetUnitIgnoreBbuNotReady(&gCmlApi, u, o); }
int CmlSetUnitWriteDpo(CmlAddress u, uint8_t v) { return CmlCoreSetUnitWriteDpo(&gCmlApi, u, v); }
int CmlGetUnitWriteDpo(CmlAddress u, uint8_t *o) { return CmlCoreGetUnitWriteDpo(&gCmlApi, u, o); }
int CmlSetUnitRapidRecovery(CmlAddress u, uint8_t v) { return CmlCoreSetUnitRapidRecovery(&gCmlApi, u, v); }
int CmlGetUnitRapidRecovery(CmlAddress u, uint8_t *o) { return CmlCoreGetUnitRapidRecovery(&gCmlApi, u, o); }
// The fixed-value setters cover 0 to 2 for parameters 22 and 23 but only 0 and 1 for parameter 21.
// Profile rows use the same values.
int CmlSetUnitProfile23To0(CmlAddress u) { return CmlCoreSetUnitProfile23(&gCmlApi, u, 0); }
int CmlSetUnitProfile23To1(CmlAddress u) { return CmlCoreSetUnitProfile23(&gCmlApi, u, 1); }
int CmlSetUnitProfile23To2(CmlAddress u) { return CmlCoreSetUnitProfile23(&gCmlApi, u, 2); }
int CmlGetUnitProfile23(CmlAddress u, uint16_t *o) { return CmlCoreGetUnitProfile23(&gCmlApi, u, o); }
int CmlSetUnitProfile22To0(CmlAddress u) { return CmlCoreSetUnitProfile22(&gCmlApi, u, 0); }
int CmlSetUnitProfile22To1(CmlAddress u) { return CmlCoreSetUnitProfile22(&gCmlApi, u, 1); }
int CmlSetUnitProfile22To2(CmlAddress u) { return CmlCoreSetUnitProfile22(&gCmlApi, u, 2); }
int CmlGetUnitProfile22(CmlAddress u, uint16_t *o) { return CmlCoreGetUnitProfile22(&gCmlApi, u, o); }
int CmlSetUnitProfile21To0(CmlAddress u) { return CmlCoreSetUnitProfile21(&gCmlApi, u, 0); }
int CmlSetUnitProfile21To1(CmlAddress u) { return CmlCoreSetUnitProfile21(&gCmlApi, u, 1); }
int CmlGetUnitProfile21(CmlAddress u, uint8_t *o) { return CmlCoreGetUnitProfile21(&gCmlApi, u, o); }
int CmlGetUnitSerialNumber(CmlAddress u, char *o) { return CmlCoreGetUnitSerialNumber(&gCmlApi, u, o); }
int CmlSetUnitName(CmlAddress u, const char *n) { return CmlCoreSetUnitName(&gCmlApi, u, n); }
int CmlGetUnitName(CmlAddress u, char *o) { return CmlCoreGetUnitName(&gCmlApi, u, o); }
int CmlDisableUnitAutoVerify(CmlAddress u) { return CmlCoreSetUnitAutoVerify(&gCmlApi, u, 0); }
int CmlEnableUnitAutoVerify(CmlAddress u) { return CmlCoreSetUnitAutoVerify(&gCmlApi, u, 1); }
int CmlGetUnitAutoVerify(CmlAddress u, uint8_t *o) { return CmlCoreGetUnitAutoVerify(&gCmlApi, u, o); }
// Both names drive one flag: continuing on ECC errors stores 1, halting stores 0. On the Besk
// route CmlCoreRebuildUnit writes this same flag from its own argument, so a rebuild replaces what
// was set here.
int CmlSetUnitContinueOnEcc(CmlAddress u) { return CmlCoreSetUnitIgnoreEcc(&gCmlApi, u, 1); }
int CmlSetUnitHaltOnEcc(CmlAddress u) { return CmlCoreSetUnitIgnoreEcc(&gCmlApi, u, 0); }
int CmlGetUnitIgnoreEcc(CmlAddress u, uint8_t *o) { return CmlCoreGetUnitIgnoreEcc(&gCmlApi, u, o); }
int CmlGetUnitTaskRunning(CmlAddress u, uint8_t *o) { return CmlCoreGetUnitTaskRunning(&gCmlApi, u, o); }
int CmlGetUnitInitialized(CmlAddress u, uint8_t *o) { return CmlCoreGetUnitInitialized(&gCmlApi, u, o); }
int CmlReadUnitLunCount(CmlAddress u, uint8_t *o) { return CmlCoreReadUnitLunCount(&gCmlApi, u, o); }
int CmlGetLunNumber(CmlAddress l, uint8_t *o) { return CmlCoreGetLunNumber(&gCmlApi, l, o); }
int CmlGetLunCapacity(CmlAddress l, uint64_t *o) { return CmlCoreGetLunCapacity(&gCmlApi, l, o); }
int CmlReadUnitLunList(CmlAddress u, CmlAddressList128 *o) { return CmlCoreReadUnitLunList(&gCmlApi, u, o); }
int CmlGetUnitRebuildDrive(CmlAddress p, CmlAddress *d) { return CmlCoreGetUnitRebuildDrive(&gCmlApi, p, d); }
int CmlGetUnitDriveList(CmlAddress u, CmlAddressList128 *o) { return CmlCoreGetUnitDriveList(&gCmlApi, u, o); }
int CmlGetDriveUnitAddress(CmlAddress d, CmlAddress *o) { return CmlCoreGetDriveUnitAddress(&gCmlApi, d, o); }
int CmlGetUnitStripeSize(CmlAddress u, uint32_t *o) { return CmlCoreGetUnitStripeSize(&gCmlApi, u, o); }
// Not the same query as CmlReadUnitLunCount: this one is served under rule R2 from the unit's
// volume count and gives 32 bits, while the other runs under R3 with its own back-end call and
// gives one byte.
int CmlGetUnitLunCount(CmlAddress u, uint32_t *o) { return CmlCoreGetUnitLunCount(&gCmlApi, u, o); }
int CmlDisableUnitQueuing(CmlAddress u) { return CmlCoreSetUnitQueuing(&gCmlApi, u, 0); }
int CmlEnableUnitQueuing(CmlAddress u) { return CmlCoreSetUnitQueuing(&gCmlApi, u, 1); }
int CmlGetUnitQueuing(CmlAddress u, uint8_t *o) { return CmlCoreGetUnitQueuing(&gCmlApi, u, o); }

namespace {

// The values of parameters 21, 22 and 23 that together make up one profile. Their widths match the
// core getters, which write straight into the fields.
struct ProfileRow {
  uint8_t p21;
  uint16_t p22, p23;
};
// The index is the public profile number: 0 protect, 1 balance, 2 perform. No two rows may be
// equal, because CmlGetUnitProfile finds the number by comparing all three values.
constexpr ProfileRow kProfiles[3] = {{1, 2, 1}, {0, 2, 2}, {0, 1, 0}};

// A profile's three parameters are one change: what they hold is read
// before any is written, and when a later write is refused the ones
// already written are put back. The refusal is the result either way; a
// put-back that fails marks it kCmlErrLeftSet, the first such put-back's
// failure kept as the put-back error.
[[nodiscard]] int setProfile(CmlAddress u, const ProfileRow &r) {
  ProfileRow was{};
  // A failed read ends the call while the unit is still unchanged; without all three old values a
  // put-back could not be complete.
  if (CmlCoreGetUnitProfile21(&gCmlApi, u, &was.p21) != 0) return -1;
  if (CmlCoreGetUnitProfile22(&gCmlApi, u, &was.p22) != 0) return -1;
  if (CmlCoreGetUnitProfile23(&gCmlApi, u, &was.p23) != 0) return -1;
  // When this first write is refused nothing has been changed yet, so there is nothing to put back
  // and the plain error is returned.
  if (CmlCoreSetUnitProfile21(&gCmlApi, u, r.p21) != 0) return -1;
  CmlFirstFailure failure;
  bool leftSet = false;
  // The refusal is noted straight after the failing write, before a put-back can record an error
  // of its own. If parameter 22 is refused, only parameter 21 needs putting back, which is done
  // further down.
  if (CmlCoreSetUnitProfile22(&gCmlApi, u, r.p22) != 0) {
    failure.note();
  } else if (CmlCoreSetUnitProfile23(&gCmlApi, u, r.p23) != 0) {
    failure.note();
    // Undoes the writes in reverse order. Going from protect {1, 2, 1} to perform {0, 1, 0} with
    // parameter 23 refused, parameter 22 returns from 1 to 2 here and parameter 21 from 0 to 1 in
    // the next step.
    leftSet = CmlCoreSetUnitProfile22(&gCmlApi, u, was.p22) != 0;
    if (leftSet) CmlKeepPutBackError();
  }
  // failed() must stay on the left: it keeps the put-back from running, and so undoing the new
  // profile, when all three writes went through.
  if (failure.failed() && CmlCoreSetUnitProfile21(&gCmlApi, u, was.p21) != 0) {
    // If the put-back of parameter 22 failed too, its error is already kept and must not be
    // replaced by this later one.
    if (!leftSet) CmlKeepPutBackError();
    leftSet = true;
  }
  const int result = failure.result();
  // The mark is added with |= so that the source flags already in the record, which say where the
  // refusal came from, remain.
  if (leftSet) gCmlLastError.flags |= kCmlErrLeftSet;
  return result;
}

}  // namespace

[[nodiscard]] int CmlSetUnitProfile(CmlAddress u, uint8_t profile) {
  // The numbers are the row indexes of kProfiles, so what is set here reads back the same from
  // CmlGetUnitProfile: 1 writes {0, 2, 2}, which is found again as row 1.
  switch (profile) {
    case 0: return CmlSetUnitProfileProtect(u);
    case 1: return CmlSetUnitProfileBalance(u);
    case 2: return CmlSetUnitProfilePerform(u);
    default:
      // Not a profile: refused, never taken as done.
      CmlRecordApiError(kCmlApiBadArgument);
      return -1;
  }
}
int CmlSetUnitProfileProtect(CmlAddress u) { return setProfile(u, kProfiles[0]); }
int CmlSetUnitProfileBalance(CmlAddress u) { return setProfile(u, kProfiles[1]); }
int CmlSetUnitProfilePerform(CmlAddress u) { return setProfile(u, kProfiles[2]); }

[[nodiscard]] int CmlGetUnitProfile(CmlAddress u, uint8_t *profile) {
  // All three parameters are read before *profile is touched, so a failed read leaves the caller's
  // value as it was.
  ProfileRow r{};
  if (CmlCoreGetUnitProfile21(&gCmlApi, u, &r.p21) != 0) return -1;
  if (CmlCoreGetUnitProfile22(&gCmlApi, u, &r.p22) != 0) return -1;
  if (CmlCoreGetUnitProfile23(&gCmlApi, u, &r.p23) != 0) return -1;
  *profile = 255;
  // Only a full match counts: {0, 2, 2} gives 1, while {0, 2, 1}, as separate setters may leave
  // it, matches no row and stays 255. The call still returns 0 then, so callers must expect 255.
  // The loop may run on after a match because the rows differ.
  for (uint8_t i = 0; i < 3; ++i)
    if (kProfiles[i].p21 == r.p21 && kProfiles[i].p22 == r.p22 && kProfiles[i].p23 == r.p23) *profile = i;
  return 0;
}

// ---- unit queries ----

[[nodiscard]] int CmlCoreGetUnitList(CmlApiContext *, CmlAddress c, CmlAddressList128 *o) {
  // Queries under rule R1 have a back end in both families, so both callables are given. A new
  // query that only one family can answer needs another rule or the shorter dispatch.
  return dispatch(c, kCmlRuleR1, [&] { return CmlBeskGetUnitList(&gCmlBesk1, c, o); }, [&] { return CmlArvoGetUnitList(&gCmlArvo, c, o); });
}
[[nodiscard]] int CmlCoreGetSubunitList(CmlApiContext *, CmlAddress u, CmlAddressList128 *o) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskGetSubunitList(&gCmlBesk1, u, o); }, [&] { return CmlArvoGetSubunitList(&gCmlArvo, u, o); });
}
[[nodiscard]] int CmlCoreGetSubunitCount(CmlApiContext *, CmlAddress u, uint32_t *o) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskGetSubunitCount(&gCmlBesk1, u, o); }, [&] { return CmlArvoGetSubunitCount(&gCmlArvo, u, o); });
}
[[nodiscard]] int CmlCoreGetUnitType(CmlApiContext *, CmlAddress u, uint32_t *o) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskGetUnitType(&gCmlBesk1, u, o); }, [&] { return CmlArvoGetUnitType(&gCmlArvo, u, o); });
}
[[nodiscard]] int CmlCoreGetUnitStatus(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskGetUnitStatus(&gCmlBesk1, u, o); }, [&] { return CmlArvoGetUnitStatus(&gCmlArvo, u, o); });
}
[[nodiscard]] int CmlCoreGetUnitStatusFlags(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskGetUnitStatusFlags(&gCmlBesk1, u, o); }, [&] { return CmlArvoGetUnitStatusFlags(&gCmlArvo, u, o); });
}
[[nodiscard]] int CmlCoreGetUnitCapacity(CmlApiContext *, CmlAddress u, uint64_t *o) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskGetUnitCapacity(&gCmlBesk1, u, o); }, [&] { return CmlArvoGetUnitCapacity(&gCmlArvo, u, o); });
}
[[nodiscard]] int CmlCoreGetUnitPercentComplete(CmlApiContext *, CmlAddress u, uint32_t *o) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskGetUnitPercentComplete(&gCmlBesk1, u, o); }, [&] { return CmlArvoGetUnitPercentComplete(&gCmlArvo, u, o); });
}
[[nodiscard]] int CmlCoreGetParityList(CmlApiContext *, CmlAddress u, CmlAddressList128 *o) {
  // No Arvo function exists here for parity records, so the two parity queries use the Besk-only
  // dispatch and return -1 on any other route.
  return dispatch(u, kCmlRuleR3, [&] { return CmlBeskGetParityList(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreGetParityCount(CmlApiContext *, CmlAddress u, uint32_t *o) {
  return dispatch(u, kCmlRuleR3, [&] { return CmlBeskGetParityCount(&gCmlBesk1, u, o); });
}
[[nodiscard]] int CmlCoreGetUnitLunCount(CmlApiContext *, CmlAddress u, uint32_t *o) {
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskGetUnitVolumeCount(&gCmlBesk1, u, o); });
}

int CmlGetUnitList(CmlAddress c, CmlAddressList128 *o) { return CmlCoreGetUnitList(&gCmlApi, c, o); }
int CmlGetSubunitList(CmlAddress u, CmlAddressList128 *o) { return CmlCoreGetSubunitList(&gCmlApi, u, o); }
int CmlGetSubunitCount(CmlAddress u, uint32_t *o) { return CmlCoreGetSubunitCount(&gCmlApi, u, o); }
int CmlGetUnitType(CmlAddress u, uint32_t *o) { return CmlCoreGetUnitType(&gCmlApi, u, o); }
int CmlGetUnitStatus(CmlAddress u, uint8_t *o) { return CmlCoreGetUnitStatus(&gCmlApi, u, o); }
int CmlGetUnitStatusFlags(CmlAddress u, uint8_t *o) { return CmlCoreGetUnitStatusFlags(&gCmlApi, u, o); }
int CmlGetUnitCapacity(CmlAddress u, uint64_t *o) { return CmlCoreGetUnitCapacity(&gCmlApi, u, o); }
int CmlGetUnitPercentComplete(CmlAddress u, uint32_t *o) { return CmlCoreGetUnitPercentComplete(&gCmlApi, u, o); }
int CmlGetParityList(CmlAddress u, CmlAddressList128 *o) { return CmlCoreGetParityList(&gCmlApi, u, o); }
int CmlGetParityCount(CmlAddress u, uint32_t *o) { return CmlCoreGetParityCount(&gCmlApi, u, o); }

// ---- creation, import and removal ----

[[nodiscard]] int CmlCoreCreateUnit(CmlApiContext *, const CmlAddressList128 *d, uint32_t type, uint32_t stripe, uint32_t os,
                      CmlAddress *u, uint32_t group) {
  // A null list with a count of 0 asks for no volume sizes, which is the one form of the request
  // that the Arvo branch of create accepts.
  return create(d, type, stripe, os, u, group, nullptr, 0, kCmlRuleR1);
}

[[nodiscard]] int CmlCoreCreateUnitWithVolume(CmlApiContext *, const CmlAddressList128 *d, uint32_t type, uint32_t stripe,
                                uint32_t os, CmlAddress *u, uint32_t group, uint32_t low, uint32_t high) {
  // high is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is undefined.
  // With high 1 and low 2 the size is 0x100000002.
  const uint64_t volume = uint64_t{high} << 32 | low;
  // The count is 1 whatever the size, so on the Arvo route this call is refused even when both
  // halves are 0. The pointer to the local is good only until create returns.
  return create(d, type, stripe, os, u, group, &volume, 1, kCmlRuleR1);
}

[[nodiscard]] int CmlCoreCreateUnitWithVolumes(CmlApiContext *, const CmlAddressList128 *d, uint32_t type, uint32_t stripe,
                                 uint32_t os, CmlAddress *u, uint32_t group, const uint64_t *volumes,
                                 uint32_t count) {
  // Uses rule R3, unlike the single-volume call, which uses R1. The caller's list and count go on
  // unchanged, and a count of 0 means that no sizes are asked for.
  return create(d, type, stripe, os, u, group, volumes, count, kCmlRuleR3);
}

[[nodiscard]] int CmlCoreImportUnit(CmlApiContext *, const CmlAddressList128 *d, uint8_t os, CmlAddressList128 *units) {
  // Must precede controllerOf, which reads entry 0 without a check of its own.
  if (noDrives(d)) return -1;
  return dispatch(controllerOf(d), kCmlRuleR1, [&] { return CmlBeskImportUnit(&gCmlBesk1, d, os, units, nullptr); }, [&] { return CmlArvoImportUnit(&gCmlArvo, d, os, units, nullptr); });
}

[[nodiscard]] int CmlCoreDeleteUnit(CmlApiContext *, CmlAddress u, uint8_t os) {
  // Deleting and exporting share one back-end function in each family and differ only in the last
  // argument: kCmlDeleteUnit or 0x80 here, kCmlDeleteExport or 0 in CmlCoreExportUnit. Swapping
  // them turns one operation into the other.
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskDeleteUnit(&gCmlBesk1, u, os, kCmlDeleteUnit); }, [&] { return CmlArvoDeleteUnit(&gCmlArvo, u, os, 0x80); });
}

[[nodiscard]] int CmlCoreExportUnit(CmlApiContext *, CmlAddress u, uint8_t os) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskDeleteUnit(&gCmlBesk1, u, os, kCmlDeleteExport); }, [&] { return CmlArvoDeleteUnit(&gCmlArvo, u, os, 0); });
}

[[nodiscard]] int CmlCoreRemoveUnit(CmlApiContext *api, CmlAddress u, uint8_t os, CmlRescanFailures *drivesLeft,
                                    CmlAddressList128 *removed) {
  // Removal exports the unit and then removes its drives one by one. The failure log is set up and
  // the removed count cleared before the first possible return, so callers can read both lists
  // even when the call is refused early. Either list may be null.
  CmlRescanFailureLog left(drivesLeft);
  if (removed != nullptr) removed->count = 0;
  // Rule R11 is checked before anything is changed. The calls below route again under their own
  // rules, so without this test a controller that R11 refuses could still have its unit exported.
  const CmlRoute route = CmlCoreRoute(u, kCmlRuleR11);
  if (route != CmlRoute::kBesk && route != CmlRoute::kArvo) return -1;
  CmlAddressList128 drives;
  // The drives are listed while the unit still exists, because the loop after the export depends
  // on this list. A failure here or in the export ends the call with no drive removed.
  if (CmlCoreGetUnitDriveList(api, u, &drives) != 0) return -1;
  if (CmlCoreExportUnit(api, u, os) != 0) return -1;
  // The bound of 128 keeps the loop inside the entry array whatever count the list reports.
  for (uint32_t i = 0; i < drives.count && i < 128; ++i) {
    uint32_t controller = 0, port = 0;
    // An address that cannot be decoded is noted as a drive left behind, and the loop goes on: the
    // unit is already exported, so stopping would only leave more drives in place.
    if (CmlAddressGetDrive(drives.entry[i], &controller, &port) != 0) {
      left.note(kCmlRescanDriveRemove, drives.entry[i]);
      continue;
    }
    // 255 is the byte an address holds where it has no value, so there is no port to remove a
    // drive from. Such an entry goes into neither list and does not count as a failure.
    if (port == 255) continue;
    // A drive that fails goes into the failure log, one that succeeds into removed if the caller
    // gave that list. Together the two tell the caller the state of each drive that was tried.
    if (CmlCoreRemoveDrive(api, drives.entry[i]) != 0)
      left.note(kCmlRescanDriveRemove, drives.entry[i]);
    else if (removed != nullptr && removed->count < 128)
      removed->entry[removed->count++] = drives.entry[i];
  }
  // The result comes from the failure log and not from the last drive, so one failed drive is not
  // hidden by a later success.
  return left.result();
}

[[nodiscard]] int CmlCreateUnit(const CmlAddressList128 *d, uint32_t t, uint32_t s, uint32_t os, CmlAddress *u) {
  // Group size 0 is what the ungrouped creation calls pass; the grouped ones hand on the caller's
  // value.
  return CmlCoreCreateUnit(&gCmlApi, d, t, s, os, u, 0);
}
[[nodiscard]] int CmlCreateGroupedUnit(const CmlAddressList128 *d, uint32_t t, uint32_t s, uint32_t os, CmlAddress *u,
                         uint32_t g) {
  return CmlCoreCreateUnit(&gCmlApi, d, t, s, os, u, g);
}
[[nodiscard]] int CmlCreateUnitWithVolume(const CmlAddressList128 *d, uint32_t t, uint32_t s, uint32_t os, CmlAddress *u,
                            uint32_t low, uint32_t high) {
  return CmlCoreCreateUnitWithVolume(&gCmlApi, d, t, s, os, u, 0, low, high);
}
[[nodiscard]] int CmlCreateGroupedUnitWithVolume(const CmlAddressList128 *d, uint32_t t, uint32_t s, uint32_t os, CmlAddress *u,
                                   uint32_t g, uint32_t low, uint32_t high) {
  return CmlCoreCreateUnitWithVolume(&gCmlApi, d, t, s, os, u, g, low, high);
}
[[nodiscard]] int CmlCreateUnitWithVolumes(const CmlAddressList128 *d, uint32_t t, uint32_t s, uint32_t os, CmlAddress *u,
                             const uint64_t *v, uint32_t n) {
  return CmlCoreCreateUnitWithVolumes(&gCmlApi, d, t, s, os, u, 0, v, n);
}
[[nodiscard]] int CmlCreateGroupedUnitWithVolumes(const CmlAddressList128 *d, uint32_t t, uint32_t s, uint32_t os, CmlAddress *u,
                                    uint32_t g, const uint64_t *v, uint32_t n) {
  return CmlCoreCreateUnitWithVolumes(&gCmlApi, d, t, s, os, u, g, v, n);
}
[[nodiscard]] int CmlImportUnit(const CmlAddressList128 *d, uint32_t os, CmlAddressList128 *units) {
  return CmlCoreImportUnit(&gCmlApi, d, static_cast<uint8_t>(os), units);
}
int CmlDeleteUnit(CmlAddress u, uint32_t os) { return CmlCoreDeleteUnit(&gCmlApi, u, static_cast<uint8_t>(os)); }
int CmlExportUnit(CmlAddress u, uint32_t os) { return CmlCoreExportUnit(&gCmlApi, u, static_cast<uint8_t>(os)); }
int CmlRemoveUnit(CmlAddress u, uint32_t os) {
  // Without lists the caller learns only the overall result; CmlRemoveUnitListingLeft runs the
  // same removal and also names the drives.
  return CmlCoreRemoveUnit(&gCmlApi, u, static_cast<uint8_t>(os), nullptr, nullptr);
}
int CmlRemoveUnitListingLeft(CmlAddress u, uint32_t os, CmlRescanFailures *drivesLeft, CmlAddressList128 *removed) {
  return CmlCoreRemoveUnit(&gCmlApi, u, static_cast<uint8_t>(os), drivesLeft, removed);
}

// ---- maintenance tasks ----

[[nodiscard]] int CmlCoreRebuildUnit(CmlApiContext *api, CmlAddress u, const CmlAddressList128 *drives, uint8_t ignoreEcc) {
  // Drives are handed over one at a time, so the code knows exactly which were taken. The result
  // starts at -1 and turns to 0 with the first accepted drive, so an empty list gives -1.
  int result = -1;
  // The drives to give back if a later one fails. It has room for 128, the same bound as the loop,
  // so the count cannot run past it.
  CmlAddress accepted[128];
  uint32_t acceptedCount = 0;
  bool undo = false;
  for (uint32_t i = 0; i < drives->count && i < 128; ++i) {
    const CmlAddress d = drives->entry[i];
    int r = -1;
    switch (CmlCoreRoute(u, kCmlRuleR1)) {
      case CmlRoute::kBesk: {
        // Besk takes the ECC choice as a unit setting, so it has to be written before the rebuild
        // starts; Arvo takes it as an argument of the rebuild. If the setting is refused the drive
        // is not offered, and the refusal is handled like that of the rebuild itself.
        r = CmlBeskSetUnitIgnoreEcc(&gCmlBesk1, u, ignoreEcc);
        if (r == 0) {
          CmlAddressList128 one;
          // The fill marks the 127 unused entries as 0xFF but also covers the count, so the entry
          // and the count of 1 must be set after it.
          CmlFillBytes(&one, 0xFF, sizeof one);
          one.entry[0] = d;
          one.count = 1;
          r = CmlBeskRebuildUnit(&gCmlBesk1, u, &one);
        }
        break;
      }
      case CmlRoute::kArvo: {
        CmlAddressList128 one;
        // The one-drive list is built in the same order as for Besk: fill first, then entry and
        // count.
        CmlFillBytes(&one, 0xFF, sizeof one);
        one.entry[0] = d;
        one.count = 1;
        r = CmlArvoRebuildUnit(&gCmlArvo, u, &one, ignoreEcc);
        break;
      }
      default: break;
    }
    if (r == 0) {
      accepted[acceptedCount++] = d;
      result = 0;
      continue;
    }
    CmlErrorRecord e;
    CmlGetLastError(&e);
    // A unit that reports itself as rebuilding after at least one drive was taken counts as
    // success. With three drives, the first accepted and the second refused with code 50, the call
    // returns 0 and the third is never offered. If the first drive meets that code it is a
    // failure. The flag is tested too, since apiCode means something only when kCmlErrApi is set.
    if ((e.flags & kCmlErrApi) && e.apiCode == kApiUnitRebuilding && acceptedCount > 0) {
      result = 0;
    } else {
      result = r;
      // Any other refusal fails the whole call, so the drives taken earlier must be given back. If
      // none was accepted, the undo loop below simply has nothing to do.
      undo = true;
    }
    // The first refusal ends the loop in both cases; later drives are left alone.
    break;
  }
  if (undo) {
    // Give back every drive the failed call had already handed over.
    CmlErrorRecord kept;
    // Removing and adding drives may record errors of their own, so the refusal that matters is
    // copied first and written back after the loop. Otherwise the caller could read an error that
    // does not belong to the returned result.
    CmlGetLastError(&kept);
    // If drives one and two were accepted and three was refused, one and two are each removed and
    // added again, in the order they were taken.
    for (uint32_t i = 0; i < acceptedCount; ++i) {
      // Adding a drive reports an address that nobody needs here; the variable only gives the call
      // somewhere to write it.
      CmlAddress scratch;
      // Best effort: the call fails with the first error whatever these
      // give back.
      (void)CmlCoreRemoveDrive(api, accepted[i]);
      (void)CmlCoreAddDrive(api, accepted[i], &scratch);
    }
    gCmlLastError = kept;
  }
  return result;
}

[[nodiscard]] int CmlCoreVerifyUnit(CmlApiContext *, CmlAddress u, uint8_t stop) {
  // stop chooses the direction: CmlStartVerify passes 0 and CmlStopVerify passes 1 to the same
  // back-end call.
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskVerifyUnit(&gCmlBesk1, u, stop); }, [&] { return CmlArvoVerifyUnit(&gCmlArvo, u, stop); });
}

[[nodiscard]] int CmlCoreMigrateUnit(CmlApiContext *, CmlAddress u, const CmlAddressList128 *d, uint32_t type, uint32_t stripe,
                       uint32_t os, uint32_t group) {
  // Migration has no Arvo counterpart here. Any nonzero os is passed on as true.
  return dispatch(u, kCmlRuleR2,
                  [&] { return CmlBeskMigrateUnit(&gCmlBesk1, u, d, type, stripe, os != 0, group); });
}

[[nodiscard]] int CmlCoreSplitMirror(CmlApiContext *, CmlAddress u, uint8_t os, CmlAddressList128 *out,
                       CmlAddressList128 *unread) {
  // Both lists are emptied before the route is looked up, so a refused call still leaves them
  // readable with a count of 0. The count is cleared after the fill, which would leave it at
  // 0xFFFFFFFF. Neither pointer may be null.
  for (CmlAddressList128 *list : {out, unread}) {
    CmlFillBytes(list, 0xFF, sizeof *list);
    list->count = 0;
  }
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskSplitMirror(&gCmlBesk1, u, os, out, unread); });
}

[[nodiscard]] int CmlCorePauseRebuild(CmlApiContext *, CmlAddress u) {
  // Pausing, resuming and the media scan are carried out only on the Arvo route. The Besk callable
  // just returns -1, sending nothing, so all four operations can use the common two-family
  // dispatch.
  return dispatch(u, kCmlRuleR7, [] { return -1; }, [&] { return CmlArvoPauseRebuild(&gCmlArvo, u); });
}
[[nodiscard]] int CmlCoreResumeRebuild(CmlApiContext *, CmlAddress u) {
  return dispatch(u, kCmlRuleR7, [] { return -1; }, [&] { return CmlArvoResumeRebuild(&gCmlArvo, u); });
}
[[nodiscard]] int CmlCoreStartMediaScan(CmlApiContext *, CmlAddress c) {
  return dispatch(c, kCmlRuleR7, [] { return -1; }, [&] { return CmlArvoStartMediaScan(&gCmlArvo, c); });
}
[[nodiscard]] int CmlCoreStopMediaScan(CmlApiContext *, CmlAddress c) {
  return dispatch(c, kCmlRuleR7, [] { return -1; }, [&] { return CmlArvoStopMediaScan(&gCmlArvo, c); });
}

[[nodiscard]] int CmlRebuildUnit(CmlAddress u, const CmlAddressList128 *d, uint32_t ecc) {
  return CmlCoreRebuildUnit(&gCmlApi, u, d, static_cast<uint8_t>(ecc));
}
int CmlStartVerify(CmlAddress u) { return CmlCoreVerifyUnit(&gCmlApi, u, 0); }
int CmlStopVerify(CmlAddress u) { return CmlCoreVerifyUnit(&gCmlApi, u, 1); }
[[nodiscard]] int CmlMigrateUnit(CmlAddress u, const CmlAddressList128 *d, uint32_t t, uint32_t s, uint32_t os, uint32_t g) {
  return CmlCoreMigrateUnit(&gCmlApi, u, d, t, s, os, g);
}
[[nodiscard]] int CmlSplitMirror(CmlAddress u, uint32_t os, CmlAddressList128 *out, CmlAddressList128 *unread) {
  return CmlCoreSplitMirror(&gCmlApi, u, static_cast<uint8_t>(os), out, unread);
}
int CmlPauseRebuild(CmlAddress u) { return CmlCorePauseRebuild(&gCmlApi, u); }
int CmlResumeRebuild(CmlAddress u) { return CmlCoreResumeRebuild(&gCmlApi, u); }
int CmlStartMediaScan(CmlAddress c) { return CmlCoreStartMediaScan(&gCmlApi, c); }
int CmlStopMediaScan(CmlAddress c) { return CmlCoreStopMediaScan(&gCmlApi, c); }

// ---- cache and queuing ----

[[nodiscard]] int CmlCoreDisableWriteCache(CmlApiContext *, CmlAddress u) {
  // The write cache calls serve both families under R1, unlike the read cache modes below, which
  // pass the level gate and reach Besk only.
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskDisableWriteCache(&gCmlBesk1, u); }, [&] { return CmlArvoDisableWriteCache(&gCmlArvo, u); });
}
[[nodiscard]] int CmlCoreEnableWriteCache(CmlApiContext *, CmlAddress u) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskEnableWriteCache(&gCmlBesk1, u); }, [&] { return CmlArvoEnableWriteCache(&gCmlArvo, u); });
}
[[nodiscard]] int CmlCoreGetWriteCacheState(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskGetWriteCacheState(&gCmlBesk1, u, o); }, [&] { return CmlArvoGetWriteCacheState(&gCmlArvo, u, o); });
}
[[nodiscard]] int CmlCoreFlushWriteCache(CmlApiContext *, CmlAddress u) {
  return dispatch(u, kCmlRuleR1, [&] { return CmlBeskFlushUnitCache(&gCmlBesk1, u); }, [&] { return CmlArvoFlushWriteCache(&gCmlArvo, u); });
}
[[nodiscard]] int CmlCoreDisableReadCache(CmlApiContext *, CmlAddress u) {
  // Gated by above36 yet sent through gCmlBesk1, whereas the policies behind above35 use
  // gCmlBesk2.
  return above36(u, [&] { return CmlBeskDisableReadCache(&gCmlBesk1, u); });
}
[[nodiscard]] int CmlCoreEnableBasicReadCache(CmlApiContext *, CmlAddress u) {
  return above36(u, [&] { return CmlBeskEnableBasicReadCache(&gCmlBesk1, u); });
}
[[nodiscard]] int CmlCoreEnableIntelligentReadCache(CmlApiContext *, CmlAddress u) {
  return above36(u, [&] { return CmlBeskEnableIntelligentReadCache(&gCmlBesk1, u); });
}
[[nodiscard]] int CmlCoreGetReadCacheMode(CmlApiContext *, CmlAddress u, uint8_t *m) {
  return above36(u, [&] { return CmlBeskGetReadCacheMode(&gCmlBesk1, u, m); });
}
[[nodiscard]] int CmlCoreSetUnitQueuing(CmlApiContext *, CmlAddress u, uint8_t v) {
  // Queuing is reached only on the Besk route. The public calls store 0 to disable it and 1 to
  // enable it.
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskSetUnitQueuing(&gCmlBesk1, u, v); });
}
[[nodiscard]] int CmlCoreGetUnitQueuing(CmlApiContext *, CmlAddress u, uint8_t *o) {
  return dispatch(u, kCmlRuleR2, [&] { return CmlBeskGetUnitQueuing(&gCmlBesk1, u, o); });
}

int CmlDisableWriteCache(CmlAddress u) { return CmlCoreDisableWriteCache(&gCmlApi, u); }
int CmlEnableWriteCache(CmlAddress u) { return CmlCoreEnableWriteCache(&gCmlApi, u); }
int CmlGetWriteCacheState(CmlAddress u, uint8_t *o) { return CmlCoreGetWriteCacheState(&gCmlApi, u, o); }
int CmlFlushWriteCache(CmlAddress u) { return CmlCoreFlushWriteCache(&gCmlApi, u); }

[[nodiscard]] int CmlSetReadCacheMode(CmlAddress u, uint32_t mode) {
  // Here the argument is judged before any routing, so mode 3 gives kCmlApiBadArgument on every
  // controller, even one without read cache modes. Modes 0 to 2 can still be refused by the level
  // gate afterwards.
  switch (mode) {
    case 0: return CmlCoreDisableReadCache(&gCmlApi, u);
    case 1: return CmlCoreEnableBasicReadCache(&gCmlApi, u);
    case 2: return CmlCoreEnableIntelligentReadCache(&gCmlApi, u);
    default:
      CmlRecordApiError(kCmlApiBadArgument);
      return -1;
  }
}

int CmlGetReadCacheMode(CmlAddress u, uint8_t *m) { return CmlCoreGetReadCacheMode(&gCmlApi, u, m); }
