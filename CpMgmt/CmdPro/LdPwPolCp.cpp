/*
 * Sets one power-saving level on the selected virtual drives, and shows or joins their mirrors.
 * Both process methods take the same path: cast the command to its record, get the manager and the
 * adapter, ask the adapter whether the feature is there, count the drives, build the selection and
 * then work drive by drive. A FirstFailure gathers the statuses, so the result of the loop is the
 * first one that went wrong. The power level is worked out once before the loop, while a mirror is
 * read, shown and released inside it.
 */
#include "CpMgmt/CmdPro/LdPwPolCp.h"

#include <memory>

#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "CpMgmt/CmdPro/CfgDsplyCp.h"
#include "cli/framework/CpController.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"
#include "model/manager/RmCfg.h"
#include "model/manager/RmData.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

// The level as the record's getPowerPolicy gives it. These are input values only; the byte written
// to the drive is chosen from them in process.
constexpr std::uint16_t kMaximum = 417;
constexpr std::uint16_t kAutomatic = 418;
constexpr std::uint16_t kMaximumWithoutCaching = 419;
constexpr std::uint16_t kDefault = 420;
constexpr std::uint16_t kNone = 428;

// The command ids that LdMirrorCp takes, the same three numbers as its kCommandTokens. One added
// there also needs a case in the switch of process, or it ends in the default with -1.
constexpr std::uint16_t kBreakMirror = 113;
constexpr std::uint16_t kViewMirror = 114;
constexpr std::uint16_t kJoinMirror = 115;

// Prints nothing when there is no manager, so the caller has to test for null and give the message
// itself. A null controller is passed on as a null management object.
RaidManager* managerOf(CpController* controller) {
  return RaidManager::getInstance(controller != nullptr ? controller->getController() : nullptr);
}

// The text itself needs no line end: the newline messages before and after it set it apart.
void printFramed(const char* text) {
  printMessage(kMsgNewline);
  printText(text);
  printMessage(kMsgNewline);
}

}  // namespace

// Turns the typed level into a byte by what the controller can do, then writes it to each selected
// drive between beginUpdate and endUpdate. All checks of the controller and of the input come
// before the first write, so a refused level changes no drive. A controller without drives is a
// failure here (-1), unlike in LdMirrorCp, which returns 0.
int LdPowerPolicyCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<LdPowerPolicyParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "LdPowerPolicyParsedObject");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  // Byte 1509 of the controller information and byte 55 of the
  // manufacturing defaults, from the records the adapter keeps.
  // The level a drive gets follows from both answers: one that cannot be
  // read sets none.
  std::uint8_t perDrive = 0;
  // Decides two things below: whether the maximum without caching may be asked for at all, and
  // which byte the plain maximum becomes.
  std::uint8_t maximumKeepsCache = 0;
  int read = adapter->isPowerSavingsSupported(&perDrive);
  if (read == 0) read = adapter->isPowerSaveMaxWithCacheSupported(&maximumKeepsCache);
  if (read != 0) {
    printText(report::failedLine("Failed to read controller information from adapter", read));
    return read;
  }
  // Reached only when both reads succeeded, so a 0 here is the controller's answer and not the
  // start value.
  if (perDrive == 0) {
    printText("Adapter does not support Power savings on logical drives.\n");
    return -1;
  }
  std::uint8_t policyByte = 0;
  const int status = adapter->getPowerSavingOption(&policyByte);
  if (status != 0) {
    logCommandFailure("Read MFC defaults", 0x010E0201, status);
    return defaultsUnread(status);
  }
  // Bit 3 of the option byte refuses the command for every drive. The test for 0xFF has to stay
  // beside it, since 0xFF has that bit set as well: 0x08 and 0x18 are refused, 0xFF goes on.
  if (policyByte != 0xFF && (policyByte & 0x08) != 0) {
    printText("Power savings level cannot be set on per logical drive basis.\n");
    return -1;
  }
  const std::uint16_t policy = record->getPowerPolicy();
  // The maximum without caching is a choice only where the maximum can also keep the cache.
  // Elsewhere the plain maximum already becomes the same byte, 6, and this input is refused.
  if (policy == kMaximumWithoutCaching && maximumKeepsCache == 0) {
    printText("Invalid power savings level input.\n");
    return -1;
  }
  std::uint8_t value = 0;
  // With maximumKeepsCache at 1 the plain maximum gives 2; with 0 it gives 6, the byte of the
  // maximum without caching. The bit 4 test after the switch looks at this byte and not at the
  // typed level, so it stops both ways of asking for a maximum and lets 0, 1 and 254 through.
  switch (policy) {
    case kMaximum:
      value = maximumKeepsCache != 0 ? 2 : 6;
      break;
    case kMaximumWithoutCaching:
      value = 6;
      break;
    case kAutomatic:
      value = 1;
      break;
    case kDefault:
      value = 0;
      break;
    case kNone:
      value = 254;
      break;
    default:
      return -1;
  }
  // 0xFF in the defaults is no setting at all, for this bit as for bit 3.
  if (policyByte != 0xFF && (policyByte & 0x10) != 0 && (value == 2 || value == 6)) {
    printText("Maximum power saving on logical drives is not allowed\n");
    return -1;
  }
  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  if (vdCount == 0) {
    printMessage(kMsgNoVd, index);
    return -1;
  }
  const VdSelection selection(record, vdCount);
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  // A number that names no drive changes none of them.
  if (const int missing = requireListedVds(manager, selection, vds, index); missing != 0) return missing;
  FirstFailure result;
  // The count comes from the selection and the number of each drive from numberAt, so i is a
  // position and not a drive number.
  for (std::uint16_t i = 0; i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, vds);
    if (const int listed = checkListedVd(manager, selection, number, index); listed != 0) {
      result.note(listed);
      continue;
    }
    // Each drive's policy is set on its own: one that cannot be looked up,
    // read or set fails the run, and the next drive is still set.
    VirtualDisk* vd = nullptr;
    if (vdFromManager(manager, number, &vd) != 0) {
      result.note(-1);
      continue;
    }
    // The new policy is set between beginUpdate and endUpdate; the status of endUpdate decides
    // which message is printed.
    if (const int begun = vd->beginUpdate(); begun != 0) {
      printReadFailure(index, "Failed to get the properties of Virtual Drive " + std::to_string(number), begun);
      printText("\nbeginUpdate() failed on Vd object\n");
      result.note(begun);
      continue;
    }
    if (vd->setPowerSavePolicy(value) != 0) {
      printMessage(0x32404, index);
      result.note(-1);
      continue;
    }
    const int written = vd->endUpdate();
    if (written == 0) {
      printMessage(0x32405, "LdPowerPolicy", index, static_cast<int>(number), static_cast<int>(vdTargetIdOf(vd)));
    } else {
      printMessage(0x32406, "LdPowerPolicy", index, static_cast<int>(number));
    }
    // Noted on success as well: a 0 leaves the result as it is, so an earlier failure is still
    // returned after later drives were written.
    result.note(written);
  }
  return result.get();
}

// Converts the raw record into an RmCfg of its own and prints that one's drive groups. No data, no
// record, a failed conversion and an empty result share one message and return -1. The record
// stays with the caller, which releases it afterwards.
int LdMirrorCp::showMirrorConfig(RaidManager* manager, std::uint8_t* mirrorRecord) {
  RmData* data = manager != nullptr ? manager->getData() : nullptr;
  RmCfg* mirror = nullptr;
  if (data == nullptr || mirrorRecord == nullptr ||
      data->convertConfig(reinterpret_cast<QdxConfig*>(mirrorRecord), &mirror) != 0 || mirror == nullptr) {
    printMessage(kMsgNoDiskGroups);
    return -1;
  }
  // Takes over the converted configuration, so it is deleted on return, after printDiskGroups has
  // walked the groups that belong to it.
  std::unique_ptr<RmCfg> owner(mirror);
  DiskGroupWalkStyle style;
  style.numberByPosition = true;
  style.drivesUnderCacheVd = false;
  return printDiskGroups(mirror->getDiskGroups(), style);
}

// Checks the controller's support first, then runs the one command over the selected drives. Some
// failures end the run and some only the drive: a failed lookup, or a failed read while viewing,
// goes on with the next drive, while a drive without a mirror or a failed join returns at once.
// Drives joined before such a return stay joined.
int LdMirrorCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<LdMirrorParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "LdMirrorParsedObject *...");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = managerOf(controller);
  if (manager == nullptr) {
    printMessage(kMsgNoRaidManager, index);
    return -1;
  }
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  std::uint8_t supported = 0;
  // A support bit that cannot be read is no feature that is not there.
  if (const int read = adapter->isBreakMirrorSupported(&supported); read != 0) {
    printReadFailure(index, "Failed to get the controller information", read);
    return read;
  }
  if (supported != 1) {
    printFramed("This feature is not supported");
    return -1;
  }
  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  if (vdCount == 0) {
    printMessage(kMsgNoVd, index);
    return 0;
  }
  const VdSelection selection(record, vdCount);
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  // A number that names no drive joins none of them.
  if (record->getCommandId() == kJoinMirror) {
    if (const int missing = requireListedVds(manager, selection, vds, index); missing != 0) return missing;
  }
  FirstFailure result;
  for (std::uint16_t i = 0; i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, vds);
    if (const int listed = checkListedVd(manager, selection, number, index); listed != 0) {
      result.note(listed);
      continue;
    }
    VdIdQdx key(number, VdIdQdx::kUnresolvedSequence);
    VirtualDisk* vd = nullptr;
    const int found = manager->getVd(&key, &vd);
    // A lookup can return 0 and still leave vd null. That is noted as -1, since noting the 0 would
    // report success for a drive that was not handled.
    if (found != 0 || vd == nullptr) {
      printMessage(kMsgFailedToGet, "VD object");
      result.note(found != 0 ? found : -1);
      continue;
    }
    // Inside this switch, break leaves only the switch, while continue goes on to the next drive
    // of the loop.
    switch (record->getCommandId()) {
      case kBreakMirror:
        printFramed("Invalid operation!! \nBreak mirror is an offline operation.");
        result.note(-1);
        return result.get();
      case kViewMirror: {
        std::uint8_t mirrored = 0;
        const int asked = vd->isJoinMirrorAllowed(&mirrored);
        if (asked != 0) {
          // Only this drive's mirror depends on the read: the others are
          // still shown, and the run keeps its first failure.
          printReadFailure(index, "Failed to get the allowed operations of Virtual Drive " + std::to_string(number), asked);
          result.note(asked);
          continue;
        }
        // Unlike the failed read above, this answer ends the whole command, and the selected
        // drives after this one are not shown.
        if (mirrored == 0) {
          printText("VD does not have mirror");
          result.note(-1);
          return result.get();
        }
        std::uint8_t* mirror = nullptr;
        const int status = vd->getMirrorConfig(&mirror);
        if (status != 0) {
          printReadFailure(index, "Failed to get the mirror of Virtual Drive " + std::to_string(number), status);
          result.note(status);
          continue;
        }
        result.note(showMirrorConfig(manager, mirror));
        // The buffer from getMirrorConfig is an array that this loop has to release. It can go now
        // because showMirrorConfig has finished with both the record and what it made from it.
        delete[] mirror;
        break;
      }
      case kJoinMirror: {
        // A permission word that cannot be read joins nothing.
        std::uint8_t mirrored = 0;
        const int asked = vd->isJoinMirrorAllowed(&mirrored);
        if (asked != 0) {
          printText("Failed to Join the mirror\n");
          result.note(asked);
          return result.get();
        }
        if (mirrored == 0) {
          printText("VD does not have mirror");
          result.note(-1);
          return result.get();
        }
        // Data source 1 needs the force option, and without it the command stops before joinMirror
        // is called. Other data sources pass without force.
        if (record->getDataSource() == 1 && record->force == 0) {
          printText("Performing this operation will change the Data on Source VD.\n");
          printText(" use -force option if you are sure to perform this operation\n");
          result.note(-1);
          return result.get();
        }
        const int status = vd->joinMirror(record->getDataSource());
        if (status != 0) {
          printText("Failed to Join the mirror\n");
          result.note(status);
          return result.get();
        }
        break;
      }
      default:
        return -1;
    }
  }
  return result.get();
}
