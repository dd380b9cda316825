// The audit wrappers: each makes its library call, then writes its line.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "ombrix/AuditLog.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlAdapterForward.h"
#include "ombrix/mgmt/core/CmlBattery.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlFirmware.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentify.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/mgmt/core/CmlPorts.h"
#include "ombrix/mgmt/core/CmlSettings.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"

namespace {

using namespace AuditText;

// Taken from the array itself, so the bound used by entriesOf follows the list type if its size
// ever changes.
constexpr uint32_t kList128Capacity = sizeof(CmlAddressList128::entry) / sizeof(CmlAddress);

// The numbers of the log lines. Each wrapper is given an address of the
// type it decodes; a line that could not be decoded would still read 0 and
// decide nothing.
[[nodiscard]] int controllerOf(CmlAddress a) {
  uint32_t controller = 0;
  (void)CmlAddressGetController(a, &controller);
  return static_cast<int>(controller);
}

// The two numbers a unit's log line names. createdPlace also uses a unit of -1 to say that there
// is none.
struct UnitPlace {
  int controller = 0;
  int unit = 0;
};
// The decoder also hands back three level numbers. They need somewhere to go but are not used in
// the log lines.
UnitPlace unitOf(CmlAddress a) {
  uint32_t controller = 0, level3 = 0, unit = 0, level1 = 0, level2 = 0;
  (void)CmlAddressGetUnit(a, &controller, &level3, &unit, &level1, &level2);
  return {static_cast<int>(controller), static_cast<int>(unit)};
}

// The port is printed under two names: the drive lines call it "drive", the identify line calls it
// "port".
struct DrivePlace {
  int controller = 0;
  int port = 0;
};
// Serves port addresses as well as drive addresses: addDrive and identifyPort pass it the port
// they were given.
DrivePlace driveOf(CmlAddress a) {
  uint32_t controller = 0, port = 0;
  (void)CmlAddressGetDrive(a, &controller, &port);
  return {static_cast<int>(controller), static_cast<int>(port)};
}

// The entries a list holds, never more than it has room for.
uint32_t entriesOf(const CmlAddressList128* list) {
  // A null list counts as empty, and a count larger than the array is cut to its capacity, so
  // loops bounded by this value stay inside entry.
  return list == nullptr ? 0 : std::min(list->count, kList128Capacity);
}

// Keeps the order of the list. A null or empty list gives an empty vector, which the creation line
// prints as "drives=" with nothing after it.
std::vector<int> portsOf(const CmlAddressList128* list) {
  std::vector<int> ports;
  for (uint32_t i = 0; i < entriesOf(list); ++i) ports.push_back(driveOf(list->entry[i]).port);
  return ports;
}

// logged loops over a vector because a rescan can write several lines. This wraps the single line
// of the other wrappers in the same form.
std::vector<std::string> one(std::string line) { return {std::move(line)}; }

}  // namespace

// The common end of the wrappers. The library call has already been made, and its result goes back
// to the caller unchanged, whether or not the line could be written. Compose is a callable that
// returns the lines. It runs inside this function, before it returns, which is why the wrappers'
// lambdas may capture their locals by reference.
template <typename Compose>
int AuditLog::logged(int result, Compose compose) {
  // With the log off, compose is not called at all, so the extra library questions some wrappers
  // ask for their text are not asked either.
  if (!enabled) return result;
  // Composing a line may call the library again, for instance for a unit's type, and that could
  // replace the error record of the call being logged. The copy has to be taken before compose
  // runs and put back after the last line, so that a caller who looks up why the call failed finds
  // the error of that call.
  const CmlErrorRecord kept = gCmlLastError;
  // A line the log cannot take is reported on standard error by write; the
  // call's own result stands.
  for (const std::string& line : compose()) (void)write(line);
  gCmlLastError = kept;
  return result;
}

// Builds a wrapper for calls that take nothing but a controller. The call runs first and once; its
// result then goes both into the line and back to the caller. The op argument picks the words of
// the line.
#define OMBRIX_CONTROLLER_WRAPPER(wrapper, call, op)                                   \
  int AuditLog::wrapper(CmlAddress controller) {                                      \
    const int result = call(controller);                                              \
    return logged(result, [&] { return one(controllerOp(op, controllerOf(controller), result)); }); \
  }

// On controller 0 with a result of 0 this one writes "Disable BBU(controller=0): Success". A new
// wrapper of this kind needs its declaration in the class, a library call and a ControllerOp with
// its wording.
OMBRIX_CONTROLLER_WRAPPER(disableBbu, CmlDisableBbu, ControllerOp::DisableBbu)
OMBRIX_CONTROLLER_WRAPPER(enableBbu, CmlEnableBbu, ControllerOp::EnableBbu)
OMBRIX_CONTROLLER_WRAPPER(startBatteryTest, CmlStartBatteryTest, ControllerOp::StartBatteryTest)
OMBRIX_CONTROLLER_WRAPPER(disableRebuildSchedule, CmlDisableRebuildSchedule,
                          ControllerOp::DisableRebuildSchedule)
OMBRIX_CONTROLLER_WRAPPER(enableRebuildSchedule, CmlEnableRebuildSchedule,
                          ControllerOp::EnableRebuildSchedule)
OMBRIX_CONTROLLER_WRAPPER(disableMultiLunPolicy, CmlSetMultiLunPolicyOff,
                          ControllerOp::DisableMultiLunPolicy)
OMBRIX_CONTROLLER_WRAPPER(enableMultiLunPolicy, CmlSetMultiLunPolicyOn,
                          ControllerOp::EnableMultiLunPolicy)
#undef OMBRIX_CONTROLLER_WRAPPER

namespace {
// Only the exact answer 1 counts as yes. The question goes to the library after the schedule call
// has been made, so it relies on logged to keep the error record of that call.
bool compatAbove35(CmlAddress controller) {
  // It picks the log line's text only: a failed question counts as 0.
  uint32_t answer = 0;
  (void)CmlCompatLevelAbove35ByGeneration(controller, &answer);
  return answer == 1;
}
}  // namespace

// The wording depends on the controller. With compatAbove35 true, verifyScheduleOp(false, true)
// gives "Basic Verify Schedule(controller=1): Success"; with false, the line says "Disable Verify
// Schedule".
int AuditLog::disableVerifySchedule(CmlAddress controller) {
  const int result = CmlDisableVerifySchedule(controller);
  return logged(result, [&] {
    return one(controllerOp(verifyScheduleOp(false, compatAbove35(controller)),
                            controllerOf(controller), result));
  });
}

// The counterpart of disableVerifySchedule: the line says "Advance Verify Schedule" when
// compatAbove35 is true and "Enable Verify Schedule" otherwise.
int AuditLog::enableVerifySchedule(CmlAddress controller) {
  const int result = CmlEnableVerifySchedule(controller);
  // compatAbove35 is called inside the lambda on purpose: moved out of it, the question would be
  // asked with the log off as well, and outside the part where the error record is kept.
  return logged(result, [&] {
    return one(controllerOp(verifyScheduleOp(true, compatAbove35(controller)),
                            controllerOf(controller), result));
  });
}

// The buffer is passed on to the library and does not appear in the line, which holds only the
// controller and the outcome.
int AuditLog::getControllerLog(CmlAddress controller, char* buffer32768) {
  const int result = CmlGetControllerLog(controller, buffer32768);
  return logged(result, [&] {
    return one(controllerOp(ControllerOp::GetErrorLog, controllerOf(controller), result));
  });
}

int AuditLog::getDiagnosticInfo(CmlAddress controller, char* buffer32768) {
  const int result = CmlGetControllerDiagnostics(controller, buffer32768);
  return logged(result, [&] {
    return one(controllerOp(ControllerOp::GetErrorLog, controllerOf(controller), result));
  });
}

int AuditLog::setVerifyMode(CmlAddress controller, uint8_t mode) {
  const int result = CmlSetVerifyMode(controller, mode);
  return logged(result, [&] {
    return one(controllerValueOp(ControllerValueOp::SetVerifyMode, controllerOf(controller), mode,
                                 result));
  });
}

// The mode is logged as it was passed in, also when the call fails: mode 1 on controller 1 gives
// "Set Rebuild Mode(controller=1, mode=1): Success".
int AuditLog::setRebuildMode(CmlAddress controller, uint8_t mode) {
  const int result = CmlSetRebuildMode(controller, mode);
  return logged(result, [&] {
    return one(controllerValueOp(ControllerValueOp::SetRebuildMode, controllerOf(controller), mode,
                                 result));
  });
}

// The library gets the pointer, but the line needs the value, so rate must point to a number
// whenever the log is enabled. leftSet goes to the library only and is not logged.
int AuditLog::setVerifyRate(CmlAddress controller, const int32_t* rate, bool* leftSet) {
  const int result = CmlSetVerifyRate(controller, rate, leftSet);
  return logged(result, [&] {
    return one(controllerValueOp(ControllerValueOp::SetVerifyRate, controllerOf(controller), *rate,
                                 result));
  });
}

// Reads *rate for its line under the same condition as setVerifyRate.
int AuditLog::setRebuildRate(CmlAddress controller, const int32_t* rate, bool* leftSet) {
  const int result = CmlSetRebuildRate(controller, rate, leftSet);
  return logged(result, [&] {
    return one(controllerValueOp(ControllerValueOp::SetRebuildRate, controllerOf(controller), *rate,
                                 result));
  });
}

// A failed call is logged with the value that was asked for: time 6 with a result of -1 gives "Set
// Stagger Time(controller=0, stagger time=6): Failed".
int AuditLog::setStaggerTime(CmlAddress controller, int32_t time) {
  const int result = CmlSetStaggerTime(controller, time);
  return logged(result, [&] {
    return one(controllerValueOp(ControllerValueOp::SetStaggerTime, controllerOf(controller), time,
                                 result));
  });
}

int AuditLog::setSpinupsAllowed(CmlAddress controller, int32_t count) {
  const int result = CmlSetSpinupCount(controller, count);
  return logged(result, [&] {
    return one(controllerValueOp(ControllerValueOp::SetSpinupsAllowed, controllerOf(controller),
                                 count, result));
  });
}

int AuditLog::setLunSize(CmlAddress controller, uint64_t size) {
  const int result = CmlSetLunSize(controller, size);
  // The AuditText qualifier is needed: inside a member function the plain name setLunSize finds
  // AuditLog's own member first and hides the composing function. The same holds for the other
  // calls below that are written with AuditText.
  return logged(result,
                [&] { return one(AuditText::setLunSize(controllerOf(controller), size, result)); });
}

int AuditLog::downloadFirmware(CmlAddress controller, const char* fileName) {
  const int result = CmlDownloadFirmwareFile(controller, fileName);
  return logged(result, [&] {
    // A std::string cannot be built from a null pointer, so a null name is logged as empty text.
    // The check covers the line only; the library call above has received the pointer as it was.
    return one(AuditText::downloadFirmware(controllerOf(controller),
                                           fileName != nullptr ? fileName : "", result));
  });
}

// Takes the firmware from memory. The library call sees only image and size, and fileName serves
// just to name the source in the log line.
int AuditLog::downloadFirmware(CmlAddress controller, const char* fileName, const uint8_t* image,
                               uint32_t size) {
  const int result = CmlDownloadFirmwareImage(controller, image, size);
  return logged(result, [&] {
    return one(AuditText::downloadFirmware(controllerOf(controller),
                                           fileName != nullptr ? fileName : "", result));
  });
}

// As with the rates, flags is read again for the line, so it must not be null while the log is
// enabled.
int AuditLog::setSelftestFlags(CmlAddress controller, const uint16_t* flags) {
  const int result = CmlSetSelftestFlags(controller, flags);
  return logged(result, [&] {
    return one(AuditText::setSelftestFlags(controllerOf(controller), *flags, result));
  });
}

// The policy is logged as a hex number with its names: 6 gives "policy=6(JBOD, FAILED DISK)".
int AuditLog::setAutoRebuildPolicy(CmlAddress controller, uint8_t policy) {
  const int result = CmlSetAutoRebuildPolicy(controller, policy);
  return logged(result, [&] {
    return one(AuditText::setAutoRebuildPolicy(controllerOf(controller), policy, result));
  });
}

// The library call takes 16-bit values, while the line is composed from the full 32-bit start. A
// start of 0xFFFFFFFF reaches the library as 65535 and is logged as "start=delete". The 0 passed
// as duration is not printed for a selftest.
int AuditLog::setSelftestTask(CmlAddress controller, uint32_t slot, uint32_t start) {
  const int result = CmlSetSelftestStart(controller, static_cast<uint16_t>(slot),
                                         static_cast<uint16_t>(start));
  return logged(result, [&] {
    return one(setTask(Task::Selftest, controllerOf(controller), static_cast<int>(slot), start, 0,
                       result));
  });
}

// Start is in minutes from Sunday 00:00: slot 2, start 1560 and duration 4 on controller 0 are
// logged as "slot=2, start=Mon.02:00, duration=4".
int AuditLog::setVerifyTask(CmlAddress controller, uint32_t slot, uint32_t start,
                            uint32_t duration) {
  const int result = CmlSetVerifyWindow(controller, static_cast<uint16_t>(slot),
                                        static_cast<uint16_t>(start),
                                        static_cast<uint16_t>(duration));
  return logged(result, [&] {
    return one(setTask(Task::Verify, controllerOf(controller), static_cast<int>(slot), start,
                       static_cast<int>(duration), result));
  });
}

int AuditLog::setRebuildTask(CmlAddress controller, uint32_t slot, uint32_t start,
                             uint32_t duration) {
  const int result = CmlSetRebuildWindow(controller, static_cast<uint16_t>(slot),
                                         static_cast<uint16_t>(start),
                                         static_cast<uint16_t>(duration));
  return logged(result, [&] {
    return one(setTask(Task::Rebuild, controllerOf(controller), static_cast<int>(slot), start,
                       static_cast<int>(duration), result));
  });
}

int AuditLog::addDrive(CmlAddress port, CmlAddress* drive) {
  const int result = CmlAddDrive(port, drive);
  return logged(result, [&] {
    // The line is taken from the port address passed in, not from the drive address handed back,
    // so it names the right place even when the call fails.
    const DrivePlace place = driveOf(port);
    return one(AuditText::addDrive(place.controller, place.port, result));
  });
}

// Makes the rescan and then writes one line for the outcome plus, after a success, one for each
// unit and drive found. The units and drives lists are read after the call; a null one counts as
// empty. The dropped, unread and failures arguments go to the library only and leave no trace in
// the log.
int AuditLog::rescanController(CmlAddress controller, uint8_t makeOsAware, CmlAddressList128* units,
                               CmlAddressList128* drives, CmlAddressList128* dropped,
                               CmlAddressList128* unread, CmlRescanFailures* failures) {
  const int result = CmlRescanController(controller, makeOsAware, units, drives, dropped, unread, failures);
  return logged(result, [&] {
    // The first line looks only at whether the lists hold anything; the
    // unit types are read only for the lines a success adds.
    std::vector<FoundUnit> found;
    for (uint32_t i = 0; i < entriesOf(units); ++i) {
      uint32_t type = 0;
      // The log line's text only: a type that cannot be read is logged as 0.
      if (result == 0) (void)CmlGetUnitType(units->entry[i], &type);
      // The entry is added even when the type could not be read, so the unit is still reported. A
      // unit 2 of type 5 becomes "    Rescan found unit 2 (RAID 5)".
      found.push_back({unitOf(units->entry[i]).unit, static_cast<int>(type)});
    }
    const std::vector<int> ports = portsOf(drives);
    return AuditText::rescanController(controllerOf(controller), makeOsAware != 0, result, found,
                                       ports);
  });
}

// The same pattern as the controller macro, for calls that take only a unit address. unitOf
// supplies both the controller and the unit number for the line.
#define OMBRIX_UNIT_WRAPPER(wrapper, call, op)                                  \
  int AuditLog::wrapper(CmlAddress unit) {                                     \
    const int result = call(unit);                                             \
    return logged(result, [&] {                                                \
      const UnitPlace place = unitOf(unit);                                    \
      return one(unitOp(op, place.controller, place.unit, result));            \
    });                                                                        \
  }

// Further down this list, verifyUnit on unit 0 of controller 2 writes "Verify Unit(controller=2,
// unit=0): Success".
OMBRIX_UNIT_WRAPPER(disableWriteCache, CmlDisableWriteCache, UnitOp::DisableWriteCache)
OMBRIX_UNIT_WRAPPER(enableWriteCache, CmlEnableWriteCache, UnitOp::EnableWriteCache)
OMBRIX_UNIT_WRAPPER(disableUnitQueuing, CmlDisableUnitQueuing, UnitOp::DisableUnitQueuing)
OMBRIX_UNIT_WRAPPER(enableUnitQueuing, CmlEnableUnitQueuing, UnitOp::EnableUnitQueuing)
OMBRIX_UNIT_WRAPPER(verifyUnit, CmlStartVerify, UnitOp::VerifyUnit)
OMBRIX_UNIT_WRAPPER(disableReadCache, CmlDisableReadCache, UnitOp::DisableReadCache)
OMBRIX_UNIT_WRAPPER(enableBasicReadCache, CmlEnableBasicReadCache, UnitOp::EnableBasicReadCache)
OMBRIX_UNIT_WRAPPER(enableIntelligentReadCache, CmlEnableIntelligentReadCache,
                    UnitOp::EnableIntelligentReadCache)
OMBRIX_UNIT_WRAPPER(flushWriteCache, CmlFlushWriteCache, UnitOp::FlushWriteCache)
OMBRIX_UNIT_WRAPPER(haltRebuildOnEcc, CmlSetUnitHaltOnEcc, UnitOp::HaltRebuildOnEcc)
OMBRIX_UNIT_WRAPPER(continueRebuildOnEcc, CmlSetUnitContinueOnEcc, UnitOp::ContinueRebuildOnEcc)
OMBRIX_UNIT_WRAPPER(disableAutoVerify, CmlDisableUnitAutoVerify, UnitOp::DisableAutoVerify)
OMBRIX_UNIT_WRAPPER(enableAutoVerify, CmlEnableUnitAutoVerify, UnitOp::EnableAutoVerify)
#undef OMBRIX_UNIT_WRAPPER

int AuditLog::setRapidRecovery(CmlAddress unit, uint8_t policy) {
  // The policy is passed on unchecked. For the line, 3 reads "All", and a value without a name,
  // such as 2, reads "illegal"; the outcome printed after it still comes from the library's result
  // alone.
  const int result = CmlSetUnitRapidRecovery(unit, policy);
  return logged(result, [&] {
    const UnitPlace place = unitOf(unit);
    return one(AuditText::setRapidRecovery(place.controller, place.unit, policy, result));
  });
}

// Mode 1 is logged as "balance" and an unnamed mode such as 5 as "illegal".
int AuditLog::setDizuduzuMode(CmlAddress unit, uint8_t mode) {
  const int result = CmlSetUnitProfile(unit, mode);
  return logged(result, [&] {
    const UnitPlace place = unitOf(unit);
    return one(AuditText::setDizuduzuMode(place.controller, place.unit, mode, result));
  });
}

int AuditLog::rebuildUnit(CmlAddress unit, const CmlAddressList128* drives, uint8_t ignoreEcc) {
  const int result = CmlRebuildUnit(unit, drives, ignoreEcc);
  return logged(result, [&] {
    const UnitPlace place = unitOf(unit);
    // Any non-zero ignoreEcc reads as yes. Drives on ports 3 and 4 give "drives=3 4, ignore
    // ecc=yes".
    return one(AuditText::rebuildUnit(place.controller, place.unit, portsOf(drives),
                                      ignoreEcc != 0, result));
  });
}

namespace {

// The audit line of a unit's export, removal or deletion.
auto removalLine(UnitRemovalOp op, CmlAddress unit, uint8_t makeOsAware, int result) {
  // Captures by value, unlike the lambdas written inside the wrappers: this one outlives the
  // function that builds it, so references to the parameters would dangle by the time logged calls
  // it.
  return [=] {
    const UnitPlace place = unitOf(unit);
    return one(unitRemovalOp(op, place.controller, place.unit, makeOsAware != 0, result));
  };
}

}  // namespace

int AuditLog::exportUnit(CmlAddress unit, uint8_t makeOsAware) {
  const int result = CmlExportUnit(unit, makeOsAware);
  // removalLine only builds the callable here. The address is decoded later, inside logged, and
  // not at all when the log is off.
  return logged(result, removalLine(UnitRemovalOp::ExportUnit, unit, makeOsAware, result));
}

// drivesLeft and removed are for the caller and go straight to the library. The line names just
// the unit, the make-OS-aware choice and the outcome.
int AuditLog::removeUnit(CmlAddress unit, uint8_t makeOsAware, CmlRescanFailures* drivesLeft,
                         CmlAddressList128* removed) {
  const int result = CmlRemoveUnitListingLeft(unit, makeOsAware, drivesLeft, removed);
  return logged(result, removalLine(UnitRemovalOp::RemoveUnit, unit, makeOsAware, result));
}

// The address is held by value, so the deletion cannot change what the line decodes: unit 2 on
// controller 0 gives "Delete Unit(controller=0, unit=2, make os aware=yes): Success".
int AuditLog::deleteUnit(CmlAddress unit, uint8_t makeOsAware) {
  const int result = CmlDeleteUnit(unit, makeOsAware);
  return logged(result, removalLine(UnitRemovalOp::DeleteUnit, unit, makeOsAware, result));
}

// The line names the unit that was split. The units and unread lists are handed to the library and
// are not logged.
int AuditLog::splitMirror(CmlAddress unit, uint8_t makeOsAware, CmlAddressList128* units,
                          CmlAddressList128* unread) {
  const int result = CmlSplitMirror(unit, makeOsAware, units, unread);
  return logged(result, [&] {
    const UnitPlace place = unitOf(unit);
    return one(unitRemovalOp(UnitRemovalOp::SplitMirror, place.controller, place.unit,
                             makeOsAware != 0, result));
  });
}

int AuditLog::setUnitName(CmlAddress unit, const char* name) {
  const int result = CmlSetUnitName(unit, name);
  return logged(result, [&] {
    const UnitPlace place = unitOf(unit);
    // A null name is logged as empty text. Control characters in a name are escaped by the
    // composing function, so the name goes in here as it is.
    return one(AuditText::setUnitName(place.controller, place.unit, name != nullptr ? name : "",
                                      result));
  });
}

int AuditLog::migrateUnit(CmlAddress unit, const CmlAddressList128* drives, uint32_t unitType,
                          uint32_t stripeCode, uint8_t makeOsAware, uint32_t drivesPerSubunit) {
  const int result =
      CmlMigrateUnit(unit, drives, unitType, stripeCode, makeOsAware, drivesPerSubunit);
  return logged(result, [&] {
    const UnitPlace place = unitOf(unit);
    // drivesPerSubunit is passed on in each case, and AuditText::migrateUnit decides whether to
    // show it: with twelve drives a 4 appears in the line and a 0 does not.
    return one(AuditText::migrateUnit(place.controller, place.unit, portsOf(drives),
                                      static_cast<int>(unitType), static_cast<int>(stripeCode),
                                      makeOsAware != 0, static_cast<int>(drivesPerSubunit),
                                      result));
  });
}

int AuditLog::removeDrive(CmlAddress drive) {
  const int result = CmlRemoveDrive(drive);
  return logged(result, [&] {
    const DrivePlace place = driveOf(drive);
    return one(AuditText::removeDrive(place.controller, place.port, result));
  });
}

// A read is logged just like a change, but the 512-byte buffer itself stays out of the line.
int AuditLog::getDriveSmartData(CmlAddress drive, uint8_t* buffer512) {
  const int result = CmlGetDriveSmartData(drive, buffer512);
  return logged(result, [&] {
    const DrivePlace place = driveOf(drive);
    return one(AuditText::getDriveSmartData(place.controller, place.port, result));
  });
}

// The port address is decoded with driveOf. An enable of 0 gives "enable=no"; other values read as
// yes.
int AuditLog::identifyPort(CmlAddress port, uint8_t enable) {
  const int result = CmlSetPortIdentify(port, enable);
  return logged(result, [&] {
    const DrivePlace place = driveOf(port);
    return one(AuditText::identifyPort(place.controller, place.port, enable != 0, result));
  });
}

int AuditLog::setPhyLinkLimit(CmlAddress phy, uint8_t limit) {
  const int result = CmlSetPhyLinkSpeed(phy, limit);
  return logged(result, [&] {
    // The decoder fills in both numbers, but the line names only the PHY: number 3 with limit 4
    // and a failed call gives "Set Phy Link Negotiation Limit(phy=3, limit=4): Failed".
    uint32_t controller = 0, number = 0;
    // The wrapper is given a PHY address; the log line decides nothing.
    (void)CmlAddressGetPhy(phy, &controller, &number);
    return one(AuditText::setPhyLinkLimit(static_cast<int>(number), limit, result));
  });
}

namespace {

// The controller and unit number a creation line names: those of the new
// unit when one was made (a creation can fail after making it), else the
// controller of the first drive (255 for an empty list) and no unit (-1).
UnitPlace createdPlace(int result, const CmlAddressList128* drives, const CmlAddress* unit) {
  // A result of 0 is enough by itself. After a failure the address counts only if createdUnitNamed
  // finds a unit in it, which works because the creation wrappers fill it with 0xFF before the
  // call.
  if (result == 0 || createdUnitNamed(*unit)) return unitOf(*unit);
  UnitPlace place;
  place.controller = entriesOf(drives) > 0 ? driveOf(drives->entry[0]).controller : 255;
  // 0 is a valid unit number, so "no unit" has to be -1. The composing functions then leave "unit
  // created" out of the line.
  place.unit = -1;
  return place;
}

}  // namespace

// Tells an address the library has filled in from one that still holds the 0xFF bytes set before
// the call. The first byte must say that it is a unit address, and byte 4 must no longer be 0xFF.
// On an address that was not filled beforehand the answer means nothing.
bool createdUnitNamed(const CmlAddress& created) {
  return created.b[0] == kCmlAddrUnit && created.b[4] != 0xFF;
}

// The unit pointer is written to before the library is called, so it must not be null, and
// whatever the address held on entry is lost even if the creation fails.
int AuditLog::createUnit(const CmlAddressList128* drives, uint32_t unitType, uint32_t stripeCode,
                         uint8_t makeOsAware, CmlAddress* unit, const uint64_t* volumeSizes,
                         uint32_t volumeCount) {
  // A refused creation leaves the address as it finds it.
  std::fill(std::begin(unit->b), std::end(unit->b), uint8_t{0xFF});
  // With a volumeCount of 0 the plain call is used and volumeSizes is not looked at.
  const int result =
      volumeCount > 0 ? CmlCreateUnitWithVolumes(drives, unitType, stripeCode, makeOsAware, unit,
                                                 volumeSizes, volumeCount)
                      : CmlCreateUnit(drives, unitType, stripeCode, makeOsAware, unit);
  return logged(result, [&] {
    // If the call fails and the address is still all 0xFF, a list whose first drive sits on
    // controller 0 is logged under controller 0 without a unit. An empty list is logged as
    // "controller=255 drives=".
    const UnitPlace place = createdPlace(result, drives, unit);
    return one(AuditText::createUnit(place.controller, portsOf(drives), static_cast<int>(unitType),
                                     static_cast<int>(stripeCode), makeOsAware != 0, place.unit,
                                     result));
  });
}

int AuditLog::createUnitWithSubunits(const CmlAddressList128* drives, uint32_t unitType,
                                     uint32_t stripeCode, uint8_t makeOsAware, CmlAddress* unit,
                                     uint32_t drivesPerSubunit, const uint64_t* volumeSizes,
                                     uint32_t volumeCount) {
  // createdPlace depends on this fill here as well: without it, an old unit address left in the
  // variable could be logged as a unit this call had made.
  std::fill(std::begin(unit->b), std::end(unit->b), uint8_t{0xFF});
  const int result =
      volumeCount > 0
          ? CmlCreateGroupedUnitWithVolumes(drives, unitType, stripeCode, makeOsAware, unit,
                                            drivesPerSubunit, volumeSizes, volumeCount)
          : CmlCreateGroupedUnit(drives, unitType, stripeCode, makeOsAware, unit,
                                 drivesPerSubunit);
  return logged(result, [&] {
    // A creation that fails after making unit 1 is still logged with that number and ends in "unit
    // created=1): FAILED", so the log shows that a unit was left behind.
    const UnitPlace place = createdPlace(result, drives, unit);
    return one(AuditText::createUnitWithSubunits(
        place.controller, portsOf(drives), static_cast<int>(unitType), static_cast<int>(stripeCode),
        makeOsAware != 0, static_cast<int>(drivesPerSubunit), place.unit, result));
  });
}
