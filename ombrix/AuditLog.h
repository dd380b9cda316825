// The audit log: one line per configuration change (and a few reads) of a
// controller, unit, drive, port or PHY, appended to "/var/log/qz_mgmt.log"
// (resolved through the platform's path seam) as
// "<day mon dd hh:mm:ss yyyy> <source> [<operation text>]".
//
// A wrapper makes the management-library call with the caller's arguments,
// then, when logging is on, decodes the address and writes the operation
// text that AuditText composes, and returns the library's result unchanged.
#ifndef OMBRIX_AUDIT_LOG_H
#define OMBRIX_AUDIT_LOG_H

#include <cstdint>
#include <string>
#include <vector>

#include "ombrix/mgmt/core/CmlTypes.h"

// Whether a creation's out address names a unit: the creation wrappers
// start it all 0xFF, and a creation that fails after the unit is made names
// it. Looked at byte by byte, so that the creation's own error stays the
// library's last one.
bool createdUnitNamed(const CmlAddress& created);

class AuditLog {
 public:
  AuditLog(const std::string& source, const std::string& path, bool enabled);

  bool isEnabled() const { return enabled; }
  const std::string& getPath() const { return path; }

  // Appends one line; 0, or 1 when the file cannot be opened or written
  // (reported on standard error). The file is opened for every line, is
  // created when missing, and is never written through a symbolic link or
  // when it is not a regular file.
  [[nodiscard]] int write(const std::string& text);

  // The wrappers: the library call with the caller's arguments, then, when
  // logging is on, its line; the library's result unchanged. Writing the
  // line leaves the library's last-error record as the call left it.
  [[nodiscard]] int disableBbu(CmlAddress controller);
  [[nodiscard]] int enableBbu(CmlAddress controller);
  [[nodiscard]] int startBatteryTest(CmlAddress controller);
  [[nodiscard]] int disableRebuildSchedule(CmlAddress controller);
  [[nodiscard]] int enableRebuildSchedule(CmlAddress controller);
  [[nodiscard]] int disableVerifySchedule(CmlAddress controller);
  [[nodiscard]] int enableVerifySchedule(CmlAddress controller);
  [[nodiscard]] int getControllerLog(CmlAddress controller, char* buffer32768);
  // The diagnostic log of the controller's diagnostic report.
  [[nodiscard]] int getDiagnosticInfo(CmlAddress controller, char* buffer32768);
  [[nodiscard]] int setVerifyMode(CmlAddress controller, uint8_t mode);
  [[nodiscard]] int setRebuildMode(CmlAddress controller, uint8_t mode);
  // *leftSet: a refused change whose new rate could not be put back.
  [[nodiscard]] int setVerifyRate(CmlAddress controller, const int32_t* rate, bool* leftSet = nullptr);
  [[nodiscard]] int setRebuildRate(CmlAddress controller, const int32_t* rate, bool* leftSet = nullptr);
  int setStaggerTime(CmlAddress controller, int32_t time);
  [[nodiscard]] int setSpinupsAllowed(CmlAddress controller, int32_t count);
  [[nodiscard]] int setLunSize(CmlAddress controller, uint64_t size);
  [[nodiscard]] int downloadFirmware(CmlAddress controller, const char* fileName);
  // The same line for an image already read from the file.
  [[nodiscard]] int downloadFirmware(CmlAddress controller, const char* fileName, const uint8_t* image,
                       uint32_t size);
  [[nodiscard]] int setSelftestFlags(CmlAddress controller, const uint16_t* flags);
  [[nodiscard]] int setAutoRebuildPolicy(CmlAddress controller, uint8_t policy);
  [[nodiscard]] int disableMultiLunPolicy(CmlAddress controller);
  [[nodiscard]] int enableMultiLunPolicy(CmlAddress controller);
  // Schedule slots 0..6; a start of 0xFFFF empties the slot's entry. The
  // duration is in minutes and goes unchanged into the line.
  [[nodiscard]] int setSelftestTask(CmlAddress controller, uint32_t slot, uint32_t start);
  [[nodiscard]] int setVerifyTask(CmlAddress controller, uint32_t slot, uint32_t start, uint32_t duration);
  [[nodiscard]] int setRebuildTask(CmlAddress controller, uint32_t slot, uint32_t start, uint32_t duration);
  [[nodiscard]] int addDrive(CmlAddress port, CmlAddress* drive);
  // `dropped` receives the units the rescan dropped and could not take
  // back, `unread` the units found that could not be read or that the host
  // could not be told of, `failures` every failure it went on past; the
  // lines name only what it found.
  [[nodiscard]] int rescanController(CmlAddress controller, uint8_t makeOsAware,
                                     CmlAddressList128* units, CmlAddressList128* drives,
                                     CmlAddressList128* dropped, CmlAddressList128* unread,
                                     CmlRescanFailures* failures);
  [[nodiscard]] int disableWriteCache(CmlAddress unit);
  [[nodiscard]] int enableWriteCache(CmlAddress unit);
  [[nodiscard]] int disableUnitQueuing(CmlAddress unit);
  [[nodiscard]] int enableUnitQueuing(CmlAddress unit);
  [[nodiscard]] int verifyUnit(CmlAddress unit);
  [[nodiscard]] int disableReadCache(CmlAddress unit);
  [[nodiscard]] int enableBasicReadCache(CmlAddress unit);
  [[nodiscard]] int enableIntelligentReadCache(CmlAddress unit);
  [[nodiscard]] int flushWriteCache(CmlAddress unit);
  [[nodiscard]] int haltRebuildOnEcc(CmlAddress unit);
  [[nodiscard]] int continueRebuildOnEcc(CmlAddress unit);
  [[nodiscard]] int disableAutoVerify(CmlAddress unit);
  [[nodiscard]] int enableAutoVerify(CmlAddress unit);
  // policy: 0 disable, 1 rebuild, 3 all.
  [[nodiscard]] int setRapidRecovery(CmlAddress unit, uint8_t policy);
  // mode: 0 protect, 1 balance, 2 perform.
  [[nodiscard]] int setDizuduzuMode(CmlAddress unit, uint8_t mode);
  [[nodiscard]] int rebuildUnit(CmlAddress unit, const CmlAddressList128* drives, uint8_t ignoreEcc);
  [[nodiscard]] int exportUnit(CmlAddress unit, uint8_t makeOsAware);
  // `drivesLeft` receives the drives the removal left on their ports after
  // the unit went, each with its failure, `removed` the drives it took off.
  [[nodiscard]] int removeUnit(CmlAddress unit, uint8_t makeOsAware, CmlRescanFailures* drivesLeft,
                               CmlAddressList128* removed);
  [[nodiscard]] int deleteUnit(CmlAddress unit, uint8_t makeOsAware);
  // `units` receives the units the split made, `unread` those of them that
  // could not be read (the split then fails after it was made).
  [[nodiscard]] int splitMirror(CmlAddress unit, uint8_t makeOsAware, CmlAddressList128* units,
                                CmlAddressList128* unread);
  // name: the library's 21-byte name field.
  [[nodiscard]] int setUnitName(CmlAddress unit, const char* name21);
  int migrateUnit(CmlAddress unit, const CmlAddressList128* drives, uint32_t unitType,
                  uint32_t stripeCode, uint8_t makeOsAware, uint32_t drivesPerSubunit);
  [[nodiscard]] int removeDrive(CmlAddress drive);
  [[nodiscard]] int getDriveSmartData(CmlAddress drive, uint8_t* buffer512);
  [[nodiscard]] int identifyPort(CmlAddress port, uint8_t enable);
  [[nodiscard]] int setPhyLinkLimit(CmlAddress phy, uint8_t limit);
  // With volumeCount sizes (GB << 20 each) the unit is carved into those
  // volumes; the line is the same either way. `unit` starts all 0xFF, so
  // that it names a unit only when the creation made one (see
  // createdUnitNamed): a creation that fails after the unit is made names
  // it, and so does its line.
  [[nodiscard]] int createUnit(const CmlAddressList128* drives, uint32_t unitType, uint32_t stripeCode,
                 uint8_t makeOsAware, CmlAddress* unit, const uint64_t* volumeSizes = nullptr,
                 uint32_t volumeCount = 0);
  // A grouped (RAID-50) unit of drivesPerSubunit drives per group.
  [[nodiscard]] int createUnitWithSubunits(const CmlAddressList128* drives, uint32_t unitType,
                             uint32_t stripeCode, uint8_t makeOsAware, CmlAddress* unit,
                             uint32_t drivesPerSubunit, const uint64_t* volumeSizes = nullptr,
                             uint32_t volumeCount = 0);

 private:
  // Writes the lines compose() gives when logging is on, keeping the
  // library's last-error record; returns result.
  template <typename Compose>
  [[nodiscard]] int logged(int result, Compose compose);

  std::string source;
  std::string path;
  bool enabled;
};

// The process's audit logger, created by the Shell.
extern AuditLog* theAuditLog;

// Operation texts of the audit wrappers, from the values the wrapper decoded
// from its addresses. result is the library's result: 0 reads "Success",
// anything else "Failed". Texts the user typed (file and unit names) are
// written with their control characters escaped.
namespace AuditText {

// Controller operations without a value: "<name>(controller=%d): %s".
enum class ControllerOp {
  DisableBbu,
  EnableBbu,
  StartBatteryTest,
  DisableRebuildSchedule,
  EnableRebuildSchedule,
  DisableMultiLunPolicy,
  EnableMultiLunPolicy,
  BasicVerifySchedule,
  DisableVerifySchedule,
  AdvanceVerifySchedule,
  EnableVerifySchedule,
  GetErrorLog,  // the controller log and the diagnostic information alike
};
std::string controllerOp(ControllerOp op, int controller, int result);
// The verify-schedule switch reads "Basic"/"Advance" when the controller's
// compatibility level is above 35, else "Disable"/"Enable".
ControllerOp verifyScheduleOp(bool enable, bool compatAbove35);

// Controller operations with one number: "<name>(controller=%d, <label>=%d): %s".
enum class ControllerValueOp {
  SetVerifyMode,
  SetRebuildMode,
  SetVerifyRate,
  SetRebuildRate,
  SetSpinupsAllowed,
  SetStaggerTime,
};
std::string controllerValueOp(ControllerValueOp op, int controller, int value, int result);

std::string setLunSize(int controller, uint64_t size, int result);
std::string downloadFirmware(int controller, const std::string& fileName, int result);
std::string setSelftestFlags(int controller, unsigned flags, int result);
std::string setAutoRebuildPolicy(int controller, unsigned policy, int result);
std::string addDrive(int controller, int port, int result);

// Schedule slots; a start above 10065 (65535 deletes) gives the delete form.
enum class Task { Selftest, Verify, Rebuild };
std::string setTask(Task task, int controller, int slot, uint32_t start, int duration, int result);

// The rescan's lines: the first one, then after a success one line per unit
// found (its number and type code) and one per drive found (its port).
struct FoundUnit {
  int number;
  int typeCode;
};
std::vector<std::string> rescanController(int controller, bool makeOsAware, int result,
                                          const std::vector<FoundUnit>& units,
                                          const std::vector<int>& drivePorts);

// Unit operations without a value: "<name>(controller=%d, unit=%d): %s".
enum class UnitOp {
  DisableReadCache,
  EnableBasicReadCache,
  EnableIntelligentReadCache,
  DisableWriteCache,
  EnableWriteCache,
  FlushWriteCache,
  DisableUnitQueuing,
  EnableUnitQueuing,
  HaltRebuildOnEcc,
  ContinueRebuildOnEcc,
  DisableAutoVerify,
  EnableAutoVerify,
  VerifyUnit,
};
std::string unitOp(UnitOp op, int controller, int unit, int result);

// "<name>(controller=%d, unit=%d, make os aware=%s): %s".
enum class UnitRemovalOp { ExportUnit, RemoveUnit, DeleteUnit, SplitMirror };
std::string unitRemovalOp(UnitRemovalOp op, int controller, int unit, bool makeOsAware, int result);

std::string setRapidRecovery(int controller, int unit, unsigned policy, int result);
std::string setDizuduzuMode(int controller, int unit, unsigned mode, int result);
std::string setUnitName(int controller, int unit, const std::string& name, int result);
std::string rebuildUnit(int controller, int unit, const std::vector<int>& drivePorts,
                        bool ignoreEcc, int result);
std::string migrateUnit(int controller, int unit, const std::vector<int>& drivePorts, int unitType,
                        int stripeCode, bool makeOsAware, int drivesPerSubunit, int result);

std::string removeDrive(int controller, int port, int result);
std::string getDriveSmartData(int controller, int port, int result);
std::string identifyPort(int controller, int port, bool enable, int result);
std::string setPhyLinkLimit(int phy, int limit, int result);

// Unit creation. controller: that of the new unit when one was made (whose
// number is newUnit), else that of the first drive, or 255 for an empty
// list; newUnit is -1 when no unit was made. A unit made by a creation that
// then failed is named before the failure.
std::string createUnit(int controller, const std::vector<int>& drivePorts, int unitType,
                       int stripeCode, bool makeOsAware, int newUnit, int result);
std::string createUnitWithSubunits(int controller, const std::vector<int>& drivePorts, int unitType,
                                   int stripeCode, bool makeOsAware, int drivesPerSubunit,
                                   int newUnit, int result);

// Value texts.
std::string driveList(const std::vector<int>& drivePorts);
std::string unitTypeName(int unitType);
std::string stripeText(int unitType, int stripeCode);
std::string selftestFlagNames(unsigned flags);
std::string autoRebuildPolicyNames(unsigned policy);
std::string escaped(const std::string& text);

}  // namespace AuditText

#endif
