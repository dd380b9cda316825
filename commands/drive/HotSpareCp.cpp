/*
 * Turns the selected drives into hot spares, or ends that role, one drive at a time. Both process
 * methods get the RaidManager from the controller, let selectDrives fill the drive list and ask
 * each drive for permission before changing it. A refused or failed drive gets a status row and
 * the loop goes on, while FirstFailure keeps the status for the closing report. When adding, the
 * named drive groups are resolved to arrays first, so a wrong group ends the command before a
 * drive is changed.
 */
#include "commands/drive/HotSpareCp.h"

#include <memory>
#include <new>

#include "cli/services/ProcessExit.h"
#include "model/element/Array.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/element/DiskGroup.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/FirstFailure.h"
#include "commands/drive/DriveCommandSupport.h"
#include "data/drive/DriveTexts.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "model/element/Spare.h"
#include "cli/frontend/TokenCodes.h"

namespace {

constexpr std::uint32_t kMsgNoMemoryFor = 0x14;

// The caller receives the list by pointer and must expect null when memory runs out.
ArrayList<unsigned short>* idList(unsigned short id) {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(id);
  return ids;
}

// Null covers a missing controller object as well as a manager that could not be had; both process
// methods report it as a memory failure.
RaidManager* managerOf(CpController* controller) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  return ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
}

}  // namespace

AddHSPCp::AddHSPCp() { *operationName = "Add Hot Spare"; }
DeleteHSPCp::DeleteHSPCp() { *operationName = "Delete Hot Spare"; }

CommandProcessor* AddHSPCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) AddHSPCp; }
[[gnu::hot]] ArrayList<unsigned short>* AddHSPCp::getRegistrationIds() { return idList(TOKEN_CPID_ADD_HSP_DRIVE); }
CommandProcessor* DeleteHSPCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) DeleteHSPCp; }
[[gnu::hot]] ArrayList<unsigned short>* DeleteHSPCp::getRegistrationIds() { return idList(TOKEN_CPID_DELETE_HSP_DRIVE); }

// Drive-group numbers are positions in the drive groups as this build
// numbers them; a number is taken in its full range. Groups that cannot be
// read are no controller without groups.
int AddHSPCp::collectDedicatedArrays(CmdObject* command, ArrayList<Array*>** out) {
  *out = nullptr;
  ArrayList<DiskGroup*> groups(4);
  if (const int read = currentRaidManager->getNumberedDiskGroups(&groups))
    return report(read, report::failedWith(kGroupsUnread, read));
  if (groups.getCount() == 0) return report(-1, "No Drive Group found.");
  auto* arrays = new (std::nothrow) ArrayList<Array*>(4);
  if (arrays == nullptr) return report(-1, "Memory allocation failed");
  KeyValueLookup options(command->getKeyValues());
  const int count = options.countKey(TOKEN_ARRAYS);
  for (int n = 0; n < count; ++n) {
    std::uint32_t number = 0;
    // The upper limit is the full 32-bit range so that a large number arrives whole. 65536 is then
    // compared as 65536 and refused below, where a 16-bit value would have wrapped to group 0.
    const bool valid = drivecmd::keyNumber(command, TOKEN_ARRAYS, n, 0xFFFFFFFFu, &number);
    // This check also makes the later cast to 16 bits lossless, since the number is below the
    // group count. The message shows the typed text when it could not be read as a number.
    if (!valid || number >= groups.getCount()) {
      delete arrays;
      const KeyValue* item = options.findKey(TOKEN_ARRAYS, n);
      return report(-1, "Drive Group " + (valid ? std::to_string(number) : item->getValue()) + " not found.");
    }
    ArrayList<Array*>* groupArrays = nullptr;
    DiskGroup* group = groups.get(static_cast<std::uint16_t>(number));
    // One group without a readable array list drops everything gathered so far, so no spare is
    // made for only part of the groups.
    if (group == nullptr || group->getArrays(&groupArrays) != 0 || groupArrays == nullptr) {
      delete arrays;
      return report(-1, drivetext::format("ArrayList not found for Drive Group %u.", number));
    }
    // Only the pointers are copied, and deleting the gathered list on the refusal paths is not
    // meant to touch the arrays themselves.
    for (std::uint16_t a = 0; a < groupArrays->getCount(); ++a) arrays->add(groupArrays->get(a));
  }
  // A spare for more arrays than its record holds is refused before any
  // drive is asked, not made for fewer than the groups named.
  if (arrays->getCount() > Spare::kMaxDedicatedArrays) {
    delete arrays;
    return report(-1, "A dedicated hot spare serves at most " + std::to_string(Spare::kMaxDedicatedArrays) +
                          " arrays.");
  }
  *out = arrays;
  return 0;
}

int AddHSPCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  if (command == nullptr) return report(-1, "");
  RaidManager* manager = managerOf(controller);
  if (manager == nullptr) return report(-1, "Memory allocation failed");
  // Must be set before collectDedicatedArrays, which reads the drive groups through this member.
  currentRaidManager = manager;

  // Stays null when the command has no drive-group key, and makeHotSpare then gets a null list.
  // Once collected, the list is owned here and freed on every return.
  std::unique_ptr<ArrayList<Array*>> arrays;
  if (drivecmd::hasKey(command, TOKEN_DG)) {
    ArrayList<Array*>* collected = nullptr;
    if (const int refused = collectDedicatedArrays(command, &collected)) return refused;
    arrays.reset(collected);
  }
  ArrayList<PhysicalDevice*> drives(4);
  const int selected = selectDrives(controller, command, &drives);
  // Only the low byte decides whether to stop: -1 gives 255 and ends the command, while a status
  // of 256 gives 0 and lets it go on.
  if ((selected & 0xFF) != 0) return selected;
  // The first failed drive's status is the command's; later drives do not
  // replace it.
  FirstFailure result;
  // Rows present at this point come from the selection, not from the loop below. Noting 255 now
  // makes it the command's status even if every remaining drive succeeds.
  if (!detailedStatus->isEmpty()) result.note(255);
  // Spares are revertible unless the key asks otherwise, whereas enclosure affinity is off unless
  // its key is given.
  const std::uint8_t revertible = drivecmd::hasKey(command, TOKEN_NONREVERTIBLE) ? 0 : 1;
  const std::uint8_t affinity = drivecmd::hasKey(command, TOKEN_ENCL_AFFINITY) ? 1 : 0;

  for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
    PhysicalDevice* drive = drives.get(i);
    const std::string path = drivecmd::drivePath(getControllerIndex(), drive);
    std::uint8_t allowed = 0;
    // Two outcomes are kept apart: a question that could not be asked passes on its own status,
    // while a clear no is shown as -1 and noted as 255. The configurable test below works the same
    // way and runs only for drives that pass this one.
    if (const int asked = drive->isMakeSpareAllowed(&allowed); asked != 0) {
      result.note(processExitStatus(asked));
      addDriveStatusRow(path, report::failedWith(kPermissionUnread, asked), asked);
      continue;
    }
    if (allowed != 1) {
      addDriveStatusRow(path, "Device state invalid.", -1);
      result.note(255);
      continue;
    }
    std::uint8_t configurable = 0;
    if (const int asked = drive->canBeHotSpare(&configurable); asked != 0) {
      result.note(processExitStatus(asked));
      addDriveStatusRow(path, report::failedWith(kPermissionUnread, asked), asked);
      continue;
    }
    if (configurable != 1) {
      addDriveStatusRow(path, "Drive is not configurable.", -1);
      result.note(255);
      continue;
    }
    // The same array list and flags go to each drive, so one command makes all its spares alike.
    const int made = drive->makeHotSpare(arrays.get(), revertible, affinity);
    if (made != 0) {
      result.note(processExitStatus(made));
      addDriveStatusRow(path, drivecmd::errorText(made), made);
    } else {
      addDriveStatusRow(path, "-", 0);
    }
  }
  return report(result.get(), "");
}

int DeleteHSPCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  if (command == nullptr) return report(-1, "");
  RaidManager* manager = managerOf(controller);
  if (manager == nullptr) return report(-1, "Memory allocation failed");
  currentRaidManager = manager;
  std::unique_ptr<ArrayList<PhysicalDevice*>> drives(new (std::nothrow) ArrayList<PhysicalDevice*>(4));
  if (!drives) {
    printMessage(kMsgNoMemoryFor, "Physical drive List");
    return -1;
  }
  const int selected = selectDrives(controller, command, drives.get());
  // Nothing has been removed yet at this point, so a failed selection leaves the spares as they
  // were.
  if ((selected & 0xFF) != 0) return selected;
  // The first failed drive's status is the command's; later drives do not
  // replace it.
  FirstFailure result;
  if (!detailedStatus->isEmpty()) result.note(255);
  for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
    PhysicalDevice* drive = drives->get(i);
    const std::string path = drivecmd::drivePath(getControllerIndex(), drive);
    std::uint8_t allowed = 0;
    // Permission is asked again for each drive just before its removal, and a drive that refuses
    // does not keep later ones from being handled.
    if (const int asked = drive->isRemoveSpareAllowed(&allowed); asked != 0) {
      result.note(processExitStatus(asked));
      addDriveStatusRow(path, report::failedWith(kPermissionUnread, asked), asked);
      continue;
    }
    if (allowed != 1) {
      addDriveStatusRow(path, "Device state invalid", -1);
      result.note(255);
      continue;
    }
    const int removed = drive->removeHotSpare();
    if (removed != 0) {
      result.note(processExitStatus(removed));
      addDriveStatusRow(path, drivecmd::errorText(removed), removed);
    } else {
      addDriveStatusRow(path, "-", 0);
    }
  }
  return report(result.get(), "");
}
