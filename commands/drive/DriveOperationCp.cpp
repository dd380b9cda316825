/*
 * Carries out start, stop, pause and resume requests on the selected drives, with one pass through
 * the drive list per command. Start and stop first go through beginDrives(), which stores the RAID
 * manager, fills the list and sets status_. Each drive is then checked by reads or permission
 * queries before its operation is sent, and result() or refuse() turns the outcome into a row and
 * updates status_. Pause and resume share run(), which asks the adapter for support first and
 * collects its own status. A failed drive normally doesn't stop the ones after it; the collected
 * status goes to report() at the end.
 */
#include "commands/drive/DriveOperationCp.h"

#include <new>

#include "cli/services/ProcessExit.h"
#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/FirstFailure.h"
#include "model/element/ReportValues.h"
#include "cli/services/TypedNumber.h"
#include "commands/drive/DriveCommandSupport.h"
#include "data/drive/DriveTexts.h"
#include "model/element/EnclSlotId.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "qdx/QdxPdRecords.h"

namespace {

// Shared by start and stop for a permission query that succeeded but didn't answer 1; a query that
// failed is shown with kPermissionUnread instead.
constexpr const char* kNotAllowed = "Operation not allowed.";
constexpr const char* kDataLoss = "Causes data loss.Use force to confirm.";

// Each call builds a new one-element list and keeps no pointer to it, so it passes to the caller.
// The result is nullptr when the list object can't be allocated.
ArrayList<unsigned short>* idList(unsigned short id) {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(id);
  return ids;
}

// Gives nullptr for a missing CpController, for one without a Controller, or when getInstance()
// returns none. Callers don't tell these apart and report one message for all three.
RaidManager* managerOf(CpController* controller) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  return ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
}

// A failed drive row's text: what could not be read, or the controller's
// text of the refusal (the operation when it has none), with the status.
std::string namedFailure(const std::string* operation, int status, const char* unreadText) {
  // unreadText takes precedence over the controller's text. For example, with operation "Drive
  // Erase", status 5, no unreadText and a controller text of "-", the text becomes "Drive Erase
  // failed" and withStatus() then adds the 5. A negative status such as -1 gets no number, because
  // only values above 0 reach withStatus().
  std::string text = unreadText != nullptr ? std::string(unreadText) : drivecmd::errorText(status);
  if ((text.empty() || text == "-") && operation != nullptr) text = *operation + " failed";
  return status > 0 ? report::withStatus(text, status) : text;
}

}  // namespace

// For decisions made here rather than by a failed call, so no device status exists: the row
// carries -1 and the command status becomes 255. The message is used as it stands, without the
// operation name.
void DriveOperationCp::refuse(const std::string& path, const char* message) {
  addDriveStatusRow(path, message, -1);
  status_ = 255;
}

// A success returns before status_ is touched, so it can't clear a failure left by an earlier
// drive. A later failure does replace the earlier value. The row keeps the raw status, while
// status_ holds what processExitStatus() makes of it.
void DriveOperationCp::result(const std::string& path, int status, const char* unreadText) {
  if (status == 0) {
    addDriveStatusRow(path, "-", 0);
    return;
  }
  status_ = processExitStatus(status);
  addDriveStatusRow(path, namedFailure(operationName, status, unreadText), status);
}

// Only the success of the read counts; the value in reference is dropped. On false the row is
// already written, so the caller must go to the next drive without adding another.
bool DriveOperationCp::driveInfoRead(const std::string& path, PhysicalDevice* drive) {
  std::uint32_t reference = 0;
  const int read = drive->getDeviceIdWord(&reference);
  if (read == 0) return true;
  result(path, read, kDriveInfoUnread);
  return false;
}

// Two results come back: the return value says whether process() may go on, and *selected is what
// process() returns when it may not. The failure paths that end here have already called report(),
// except a failed selection, whose value is passed on unchanged in *selected.
int DriveOperationCp::beginDrives(CpController* controller, CmdObject* command, ArrayList<PhysicalDevice*>* drives,
                                  int* selected) {
  *selected = 0;
  if (command == nullptr) {
    report(-1, "");
    return -1;
  }
  RaidManager* manager = managerOf(controller);
  if (manager == nullptr) {
    report(-1, "Memory Allocation Failed");
    return -1;
  }
  // startCopyback() and secureErase() use this pointer without a null check, so they may run only
  // after this function has returned 0.
  currentRaidManager = manager;
  *selected = selectDrives(controller, command, drives);
  if (*selected != 0) return -1;
  // Rows already present after the selection mean part of it failed. Starting at 255 keeps the
  // command from ending with 0 even if the operation then succeeds on each drive that was
  // selected.
  status_ = detailedStatus->isEmpty() ? 0 : 255;
  if (drives->getCount() == 0) {
    report(-1, "No drives found\n");
    *selected = -1;
    return -1;
  }
  return 0;
}

// ---- start ----

CommandProcessor* StartDrvOps::create(unsigned short controllerType) {
  // The static list lives across calls and is handed to isControllerTypeAccepted() together with
  // the type table. A controller type that isn't accepted gets nullptr instead of a processor, as
  // does a failed allocation.
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) StartDrvOps;
}

[[gnu::hot]] ArrayList<unsigned short>* StartDrvOps::getRegistrationIds() { return idList(TOKEN_CPID_START_DRV_OPERATION); }

// The two failures need different messages, hence the separate flag: nine binary digits give false
// with *tooLong set, while "102" gives false with it clear. *tooLong is written on each call, so
// the caller needn't rely on its earlier value.
bool StartDrvOps::parseErasePattern(const std::string& text, std::uint8_t* pattern, bool* tooLong) {
  const BitPatternReading reading = readBitPattern(text, pattern);
  *tooLong = reading == BitPatternReading::kTooLong;
  return reading == BitPatternReading::kTaken;
}

// The return value is about the loop, not the copyback. A target that can't be resolved gives
// false, which ends the command's drive loop; once the request has been sent the answer is true,
// even if the controller refused it and result() recorded a failure.
bool StartDrvOps::startCopyback(CpController* /*controller*/, CmdObject* command, PhysicalDevice* drive,
                                const std::string& path) {
  const std::uint8_t index = getControllerIndex();
  std::uint32_t enclosureValue = 0;
  std::uint32_t slotValue = 0;
  // The upper limits 0xFFFF and 0xFF match the 16-bit and 8-bit types the values are cast to
  // below, so neither cast can cut off a digit that was accepted.
  const bool enclosureRead = drivecmd::keyNumber(command, TOKEN_ENCDEVID, 0, 0xFFFF, &enclosureValue);
  const bool slotRead = drivecmd::keyNumber(command, TOKEN_PD, 0, 0xFF, &slotValue);
  // A typed enclosure is that enclosure: the object syntax has no "?".
  const std::uint16_t enclosure = static_cast<std::uint16_t>(enclosureValue);
  const std::uint8_t slot = static_cast<std::uint8_t>(slotValue);
  if (!enclosureRead) {
    const std::string* typed = drivecmd::keyText(command, TOKEN_ENCDEVID);
    refuse(path, drivetext::format("Enclosure /c%d/e%s not found", index, typed != nullptr ? typed->c_str() : "").c_str());
    return false;
  }
  // An unreadable slot number skips the lookup and leaves target null, so it ends in the same "not
  // found" refusal as a slot with no drive. The message quotes the text as typed, because slot
  // holds no usable number in that case.
  PhysicalDevice* target = nullptr;
  if (slotRead) {
    EnclSlotId address(enclosure, slot);
    // A target that cannot be looked up is not called missing.
    if (const int read = currentRaidManager->getPdByEnclSlot(&address, &target)) {
      status_ = processExitStatus(read);
      addDriveStatusRow(path, kDriveInfoUnread, read);
      return false;
    }
  }
  if (target == nullptr) {
    const std::string* typed = drivecmd::keyText(command, TOKEN_PD);
    const std::string slotText = typed != nullptr ? *typed : std::string();
    // Enclosure 0xFFFF selects the form without an enclosure part: slot 5 on controller 0 reads
    // "/c0/s5", while enclosure 252 gives "/c0/e252/s5". The formatted temporary lives until
    // refuse() returns, so passing its c_str() is valid.
    refuse(path, enclosure == 0xFFFF
                     ? drivetext::format("Drive /c%d/s%s not found!", index, slotText.c_str()).c_str()
                     : drivetext::format("Drive /c%d/e%d/s%s not found", index, enclosure, slotText.c_str()).c_str());
    return false;
  }
  result(path, drive->startCopyback(target));
  return true;
}

// There are two ways to an erase. A nonzero needsForcedErase() answer leads to forcedSecureErase()
// and skips the capability checks; 0 leads to secureErase(), which needs three further answers.
// Each exit writes exactly one row through refuse() or result().
void StartDrvOps::secureErase(CmdObject* command, PhysicalDevice* drive, const std::string& path) {
  const bool force = drivecmd::hasKey(command, TOKEN_FORCE);
  // Each answer decides which erase is sent, or none: one that cannot be
  // read is the drive's row, and nothing is sent.
  std::uint8_t forced = 0;
  if (const int asked = drive->needsForcedErase(&forced); asked != 0) return result(path, asked, kPermissionUnread);
  if (forced == 1 && !force) return refuse(path, kDataLoss);
  if (forced != 0) return result(path, drive->forcedSecureErase());
  std::uint8_t capable = 0;
  std::uint8_t security = 0;
  std::uint8_t locked = 0;
  Adapter* adapter = nullptr;
  // The queries form a chain in which asked keeps the first failure and the later ones are
  // skipped. security stays 0 unless the adapter reports support, so when no adapter can be had
  // the test below refuses the drive.
  int asked = drive->isSecureEraseCapable(&capable);
  if (asked == 0 && currentRaidManager->getAdapter(&adapter) == 0 && adapter != nullptr)
    asked = adapter->isSecuritySupported(&security);
  if (asked == 0) asked = drive->isLocked(&locked);
  if (asked != 0) return result(path, asked, kPermissionUnread);
  if (capable != 1 || security != 1 || locked != 1) return refuse(path, "Secure erase is not allowed on this drive.");
  // Tested after the capability checks, so a drive that can't be erased is refused for that reason
  // and the user isn't told to add force in vain.
  if (!force) return refuse(path, kDataLoss);
  result(path, drive->secureErase());
}

// Everything is read and validated before the single startErase() call at the end, so any early
// return leaves the drive's data untouched. The operation name set here replaces the "Drive Erase"
// that process() assigned from its table.
void StartDrvOps::startErase(CmdObject* command, PhysicalDevice* drive, const std::string& path) {
  *operationName = "Start Drive Erase";
  std::uint8_t type = 255;
  std::uint8_t patternA = 0;
  std::uint8_t patternB = 0;
  // An erase destroys the drive's data: without its progress record no
  // erase is started.
  std::uint8_t progress[32] = {};
  const int progressStatus = drive->getOperationProgress(progress);
  if (progressStatus != 0) return result(path, progressStatus, kDriveInfoUnread);
  // The media decides the crypto erase's type.
  std::uint8_t media = 0;
  if (const int asked = drive->getMediaType(&media); asked != 0) return result(path, asked, kDriveInfoUnread);
  // Running operations are bits in the first byte of the progress record, so the erase bit is
  // masked out and other operations in progress don't trigger this refusal.
  if (progress[0] & kQdxPdOpErase) return refuse(path, "Drive erase is in progress.");
  std::uint8_t allowed = 0;
  if (const int asked = drive->isEraseAllowed(&allowed); asked != 0) return result(path, asked, kPermissionUnread);
  if (allowed != 1) return refuse(path, "Start Drive erase is not allowed.");
  // The first key found wins, in the order written here. With both simple and crypto present, type
  // is 0 and the crypto branch isn't reached. No key at all is refused rather than given a
  // default.
  if (drivecmd::hasKey(command, TOKEN_SIMPLE)) {
    type = 0;
  } else if (drivecmd::hasKey(command, TOKEN_NORMAL)) {
    type = 1;
  } else if (drivecmd::hasKey(command, TOKEN_THOROUGH)) {
    type = 2;
  } else if (drivecmd::hasKey(command, TOKEN_STANDARD)) {
    type = 128;
  } else if (drivecmd::hasKey(command, TOKEN_THREE_PASS)) {
    type = 129;
  } else if (drivecmd::hasKey(command, TOKEN_CRYPTO)) {
    // The only type that depends on the drive: media 1 gives 130, any other value gives 3. This is
    // why a failed media read had to stop the erase earlier.
    type = media == 1 ? 130 : 3;
  } else {
    return refuse(path, "Invalid erase option.");
  }
  const struct {
    int key;
    std::uint8_t* pattern;
  } patterns[] = {{TOKEN_ERASEPATTERN_A, &patternA}, {TOKEN_ERASEPATTERN_B, &patternB}};
  // A pattern that wasn't typed stays 0 and is passed on as such. A bad text in either one refuses
  // the drive before anything is sent. The patterns are parsed for every erase type, even though
  // the type is already chosen.
  for (const auto& p : patterns) {
    const std::string* text = drivecmd::keyText(command, p.key);
    if (text == nullptr) continue;
    bool tooLong = false;
    if (!parseErasePattern(*text, p.pattern, &tooLong)) {
      return refuse(path, tooLong ? "Erase pattern exceeds 8 bits." : "Erase pattern must be binary digits.");
    }
  }
  result(path, drive->startErase(type, patternA, patternB));
}

// The operation is chosen once from the keys, then applied to each drive in three steps:
// permission, drive information where needed, and the request itself. The first two steps write
// their own row and move to the next drive on failure.
int StartDrvOps::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  ArrayList<PhysicalDevice*> drives(4);
  int selected = 0;
  if (beginDrives(controller, command, &drives, &selected) != 0) return selected;

  enum class Op { kRebuild, kInit, kLocate, kCopyback, kSecureErase, kErase, kSpinDown, kSpinUp, kNone };
  static constexpr struct {
    int key;
    Op op;
    const char* name;
  } kOps[] = {{TOKEN_REBUILD, Op::kRebuild, "Start Drive Rebuild"},
              {TOKEN_INITIALIZATION, Op::kInit, "Start Drive Initialization"},
              {TOKEN_LOCATE, Op::kLocate, "Start Drive Locate"},
              {TOKEN_COPYBACK, Op::kCopyback, "Start Drive Copyback"},
              {TOKEN_SECUREERASE, Op::kSecureErase, "Drive Secure Erase"},
              {TOKEN_ERASE, Op::kErase, "Drive Erase"},
              {TOKEN_SPINDOWN, Op::kSpinDown, "Spin Down Drive"},
              {TOKEN_SPINUP, Op::kSpinUp, "Spin Up Drive"}};
  Op op = Op::kNone;
  const char* name = "";
  // The table order settles a command with several operation keys: rebuild before locate, for
  // instance. If none is present op stays kNone, and the loop then sends nothing and writes no
  // row.
  for (const auto& row : kOps) {
    if (drivecmd::hasKey(command, row.key)) {
      op = row.op;
      name = row.name;
      break;
    }
  }

  for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* drive = drives.get(i);
    const std::string path = drivecmd::drivePath(getControllerIndex(), drive);
    // Starts at 1 because spin down, spin up and both erases have no query in the switch below and
    // must pass the test that follows. The erase functions ask for their own permissions. An
    // operation added here that needs permission must therefore get its own case.
    std::uint8_t allowed = 1;
    int asked = 0;
    *operationName = name;
    // A permission that could not be read is no permission: the drive's row
    // carries the read's status and nothing is sent. A locate, which changes
    // nothing on the drive, is still tried.
    switch (op) {
      case Op::kRebuild: asked = drive->isStartRebuildAllowed(&allowed); break;
      case Op::kInit: asked = drive->isClearAllowed(&allowed); break;
      case Op::kLocate: (void)drive->isLocateAllowed(&allowed); break;
      case Op::kCopyback: asked = drive->isStartCopybackAllowed(&allowed); break;
      default: break;
    }
    if (asked != 0) {
      result(path, asked, kPermissionUnread);
      continue;
    }
    if (allowed != 1) {
      refuse(path, kNotAllowed);
      continue;
    }
    // These five operations are sent directly from the switch below, so the information read
    // happens here. The erases do their own reads, and copyback looks up its target instead.
    if (op == Op::kRebuild || op == Op::kInit || op == Op::kLocate || op == Op::kSpinDown || op == Op::kSpinUp) {
      if (!driveInfoRead(path, drive)) continue;
    }
    // A break inside the switch leaves only the switch, so this flag carries copyback's wish to
    // end the drive loop.
    bool endLoop = false;
    switch (op) {
      case Op::kRebuild: result(path, drive->startRebuild()); break;
      case Op::kInit: result(path, drive->startClear()); break;
      case Op::kLocate: result(path, drive->startLocate(0)); break;
      case Op::kSpinDown: result(path, drive->spinDown()); break;
      case Op::kSpinUp: result(path, drive->spinUp()); break;
      case Op::kCopyback:
        // Copyback names one target, so it takes one source drive. With two drives selected, the
        // first one that passes the permission check ends the command here before any copyback is
        // sent; drives refused before it keep their rows.
        if (drives.getCount() > 1) return report(-1, "Invalid Drive Count");
        endLoop = !startCopyback(controller, command, drive, path);
        break;
      case Op::kSecureErase: secureErase(command, drive, path); break;
      case Op::kErase: startErase(command, drive, path); break;
      case Op::kNone: break;
    }
    if (endLoop) break;
  }
  return report(status_, "");
}

// ---- stop ----

CommandProcessor* StopDrvOps::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) StopDrvOps;
}

[[gnu::hot]] ArrayList<unsigned short>* StopDrvOps::getRegistrationIds() { return idList(TOKEN_CPID_STOP_DRV_OPERATION); }

// The operation is picked inside the loop by the first matching key, and each branch writes one
// row per drive. Rebuild and copyback rely on a permission query, initialization on the progress
// record, and erase on both. Without a matching key no row is written.
int StopDrvOps::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  ArrayList<PhysicalDevice*> drives(4);
  int selected = 0;
  if (beginDrives(controller, command, &drives, &selected) != 0) return selected;

  for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* drive = drives.get(i);
    const std::string path = drivecmd::drivePath(getControllerIndex(), drive);
    std::uint8_t allowed = 1;
    if (drivecmd::hasKey(command, TOKEN_REBUILD)) {
      *operationName = "Stop Drive Rebuild";
      if (const int asked = drive->isStopRebuildAllowed(&allowed); asked != 0) {
        result(path, asked, kPermissionUnread);
      } else if (allowed != 1) {
        refuse(path, kNotAllowed);
      } else {
        result(path, drive->stopRebuild());
      }
    } else if (drivecmd::hasKey(command, TOKEN_INITIALIZATION)) {
      *operationName = "Stop Drive Initialization";
      // There is no permission query in this branch: the clear bit in the first progress byte
      // decides. An unreadable record is reported as a failed read, not as an initialization that
      // isn't running.
      std::uint8_t progress[32] = {};
      const int read = drive->getOperationProgress(progress);
      if (read != 0) {
        result(path, read, kDriveInfoUnread);
      } else if ((progress[0] & kQdxPdOpClear) == 0) {
        refuse(path, "Drive initialization is not in progress.");
      } else {
        result(path, drive->stopClear());
      }
    } else if (drivecmd::hasKey(command, TOKEN_LOCATE)) {
      *operationName = "Stop Drive Locate";
      // A locate changes nothing on the drive: it is tried unread too.
      (void)drive->isLocateAllowed(&allowed);
      if (allowed != 1) {
        refuse(path, kNotAllowed);
      } else if (driveInfoRead(path, drive)) {
        result(path, drive->stopLocate());
      }
    } else if (drivecmd::hasKey(command, TOKEN_COPYBACK)) {
      *operationName = "Stop Drive Copyback";
      if (const int asked = drive->isStopCopybackAllowed(&allowed); asked != 0) {
        result(path, asked, kPermissionUnread);
      } else if (allowed != 1) {
        refuse(path, kNotAllowed);
      } else {
        result(path, drive->stopCopyback());
      }
    } else if (drivecmd::hasKey(command, TOKEN_ERASE)) {
      *operationName = "Stop Drive Erase";
      // The progress bit is tested before the permission, so a drive with no erase running gets
      // that precise message rather than the general refusal.
      std::uint8_t progress[32] = {};
      const int read = drive->getOperationProgress(progress);
      if (read != 0) {
        result(path, read, kDriveInfoUnread);
      } else if ((progress[0] & kQdxPdOpErase) == 0) {
        refuse(path, "Drive erase is not in progress.");
      } else if (const int asked = drive->isStopEraseAllowed(&allowed); asked != 0) {
        result(path, asked, kPermissionUnread);
      } else if (allowed != 1) {
        refuse(path, "Stop Drive erase is not allowed.");
      } else {
        result(path, drive->stopErase());
      }
    }
  }
  return report(status_, "");
}

// ---- pause and resume ----

CommandProcessor* PauseDrvOps::create(unsigned short /*controllerType*/) { return new (std::nothrow) PauseDrvOps; }
// Pause and resume processors are created for any controller type; whether the controller supports
// them is asked later, in run().
[[gnu::hot]] ArrayList<unsigned short>* PauseDrvOps::getRegistrationIds() { return idList(TOKEN_CPID_PAUSE_DRV_OPERATION); }
CommandProcessor* ResumeDrvOps::create(unsigned short /*controllerType*/) { return new (std::nothrow) ResumeDrvOps; }
[[gnu::hot]] ArrayList<unsigned short>* ResumeDrvOps::getRegistrationIds() { return idList(TOKEN_CPID_RESUME_DRV_OPERATION); }

// Serves both commands: resume_ picks the direction and the rebuild key the operation, which gives
// four combinations of query, request and wording. These must stay matched in the three nested
// conditionals below. It doesn't use beginDrives(), so an empty drive list skips the loop and
// reports the collected status without a "No drives found" message.
int SuspendResumeDrvOps::run(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  if (command == nullptr) return report(-1, "");
  RaidManager* manager = managerOf(controller);
  if (manager == nullptr) return report(-1, "Memory Allocation Failed");
  currentRaidManager = manager;
  const std::uint8_t index = getControllerIndex();
  Adapter* adapter = nullptr;
  std::uint8_t supported = 0;
  int query = manager->getAdapter(&adapter);
  // A successful call that yields no adapter is turned into -1, so the next line can't dereference
  // null and the command ends with the "Failed to get" text.
  if (query == 0 && adapter == nullptr) query = -1;
  if (query == 0) query = adapter->isSuspendResumeBgOpsSupported(&supported);
  if (query != 0) {
    return report(processExitStatus(query),
                  drivetext::format("On Controller %d, Failed to get allowed operations!", index));
  }
  if (supported != 1) {
    return report(-1, resume_ ? drivetext::format("On Controller %d, Resume background operations is not allowed", index)
                              : drivetext::format("On Controller %d, Pause background operations is not allowed!", index));
  }
  ArrayList<PhysicalDevice*> drives(4);
  const int selected = selectDrives(controller, command, &drives);
  // Only the low eight bits are tested: -1 gives 255 and the command returns at once with the
  // selection's value.
  if ((selected & 0xFF) != 0) return selected;
  FirstFailure status;
  // Rows left by the selection count as a failure here too, noted before any drive is handled.
  if (!detailedStatus->isEmpty()) status.note(255);

  // Without the rebuild key the command is taken as copyback; there is no third case or refusal.
  const bool rebuild = drivecmd::hasKey(command, TOKEN_REBUILD);
  for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* drive = drives.get(i);
    const std::string path = drivecmd::drivePath(index, drive);
    *operationName = resume_ ? (rebuild ? "Resume Drive Rebuild" : "Resume Drive Copyback")
                             : (rebuild ? "Pause Drive Rebuild" : "Pause Drive Copyback");
    // Starts at 0, unlike in the start and stop loops, because each of the four combinations has a
    // query that must grant permission by setting it to 1.
    std::uint8_t allowed = 0;
    const int permission = rebuild ? (resume_ ? drive->isRebuildResumeAllowed(&allowed) : drive->isRebuildSuspendAllowed(&allowed))
                                   : (resume_ ? drive->isCopybackResumeAllowed(&allowed)
                                              : drive->isCopybackSuspendAllowed(&allowed));
    // The row gets the raw status and the command status its converted form. As in the start loop,
    // a permission that can't be read sends nothing, and the remaining drives are still tried.
    if (permission != 0) {
      status.note(processExitStatus(permission));
      addDriveStatusRow(path, namedFailure(operationName, permission, kPermissionUnread), permission);
      continue;
    }
    if (allowed != 1) {
      status.note(255);
      addDriveStatusRow(path,
                        resume_ ? (rebuild ? "Resume Rebuild is not allowed." : "Resume Copyback is not allowed.")
                                : (rebuild ? "Pause Rebuild is not allowed." : "Pause Copyback is not allowed."),
                        -1);
      continue;
    }
    const int done = rebuild ? (resume_ ? drive->resumeRebuild() : drive->suspendRebuild())
                             : (resume_ ? drive->resumeCopyback() : drive->suspendCopyback());
    // No unread text is passed here, since a request was refused rather than a read:
    // namedFailure() uses the controller's text, or the operation name followed by "failed" when
    // there is none.
    if (done != 0) {
      status.note(processExitStatus(done));
      addDriveStatusRow(path, namedFailure(operationName, done, nullptr), done);
    } else {
      addDriveStatusRow(path, "-", 0);
    }
  }
  return report(status.get(), "");
}
