#include "CpMgmt/CmdPro/SecureEraseCp.h"

#include <vector>

#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxPdRecords.h"

using namespace legacy;

namespace {

constexpr std::uint16_t kStart = 148;
constexpr std::uint16_t kStop = 149;
constexpr std::uint16_t kShowProgress = 271;
constexpr std::uint16_t kProgressDisplay = 272;
constexpr std::uint16_t kReprovision = 82;

constexpr std::uint32_t kOpDriveEraseStart = 0x020F0100;
constexpr std::uint32_t kOpVdEraseStart = 0x03130100;
constexpr std::uint8_t kDefaultPatternA = 0xAA;
constexpr std::uint8_t kDefaultPatternB = 0x55;
constexpr std::uint32_t kLdErase = 0x10;

std::uint8_t eraseTypeCode(std::uint16_t token) {
  switch (token) {
    case 438:  // Normal
      return 1;
    case 439:  // Thorough
      return 2;
    case 441:  // STANDARD
      return 128;
    default:  // Simple, or none given
      return 0;
  }
}

// The erase patterns as sent: a typed pattern as typed (eight zeros
// included), the controller's default where none was typed.
std::uint32_t patternBytes(const SecureErasePo* record) {
  const std::uint8_t a = record->patternAGiven != 0 ? record->getPatternA() : kDefaultPatternA;
  const std::uint8_t b = record->patternBGiven != 0 ? record->getPatternB() : kDefaultPatternB;
  return (std::uint32_t{a} << 8) | (std::uint32_t{b} << 16);
}

[[nodiscard]] int startDriveErase(Controller* controller, PhysicalDevice* drive, const SecureErasePo* record) {
  std::uint32_t reference = 0;
  const int status = drive->getDeviceIdWord(&reference);
  if (status != 0) return status;
  DcmdQdxDpParams command(kOpDriveEraseStart, reference, eraseTypeCode(record->getEraseType()) | patternBytes(record),
                          0, nullptr, 0);
  return controller->execute(&command);
}

[[nodiscard]] int startVdErase(Controller* controller, VirtualDisk* vd, const SecureErasePo* record) {
  VdIdQdx* id = vdIdOf(vd);
  if (id == nullptr) return -1;
  const std::uint32_t reference = (id->getTargetId() & 0xFFu) | (std::uint32_t{id->getSequence()} << 16);
  const std::uint32_t word1 =
      eraseTypeCode(record->getEraseType()) | patternBytes(record) | (std::uint32_t{record->deleteVd} << 24);
  DcmdQdxDpParams command(kOpVdEraseStart, reference, word1, 0, nullptr, 0);
  return controller->execute(&command);
}

// Whether the drive or virtual drive lets its erase be started or stopped,
// as `ask` answers: the read's status when the answer cannot be read (said
// with message `unreadable`), -1 when the answer is no (said with
// `refused`), else 0. Both messages take the same arguments.
template <typename Ask, typename... Arguments>
[[nodiscard]] int eraseAllowed(Ask ask, std::uint32_t unreadable, std::uint32_t refused, Arguments... arguments) {
  std::uint8_t allowed = 0;
  const int status = ask(&allowed);
  if (status != 0) {
    printMessageWithStatus(status, unreadable, arguments...);
    return status;
  }
  if (allowed != 1) {
    printMessage(refused, arguments...);
    return -1;
  }
  return 0;
}

}  // namespace

int SecureEraseCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<SecureErasePo*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "SecureErasePo *");
    return -1;
  }
  const std::uint16_t action = record->getAction();
  const int index = record->getControllerIndex();
  Controller* target = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = RaidManager::getInstance(target);
  if (manager == nullptr) {
    printMessage(kMsgNoRaidManager, index);
    return -1;
  }
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  // The progress lines rest on how the controller counts its seconds; a
  // failed read of that is named at each line it withholds.
  bool pointInTime = false;
  const auto countsPointInTime = [&] { return pointInTimeProgress(adapter, index, &pointInTime); };

  if (record->getLdCount() == 0) {
    EnclSlotList* drives = record->getDriveList();
    // The first failure is the result.
    FirstFailure result;
    struct Named {
      PhysicalDevice* drive;
      std::uint16_t enclosure;
      std::uint8_t slot;
      // Whether the drive passed its checks: each drive's erase is its own
      // change, so one that is refused leaves the others to go on.
      bool ready;
    };
    std::vector<Named> named;
    for (std::uint16_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
      const EnclSlotId* entry = drives->get(i);
      std::uint16_t enclosure = entry->getEnclosureId();
      const std::uint8_t slot = entry->getSlot();
      PhysicalDevice* drive = nullptr;
      const int status = findDrive(*this, controller, manager, &enclosure, slot, &drive);
      if (status != 0) return result.end(status);
      if (drive == nullptr) {
        printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), slot);
        return result.end(-1);
      }
      named.push_back({drive, enclosure, slot, true});
    }
    // A start or stop changes the drives: every drive named is checked
    // before any is sent, each refused or unreadable one named, so that a
    // refusal leaves all of them as they were. Once sent, each drive's
    // erase is its own change: one the firmware refuses is named and the
    // others are still sent.
    if (action == kStart || action == kStop) {
      for (Named& n : named) {
        PhysicalDevice* drive = n.drive;
        const char* place = formatEnclosureId(n.enclosure);
        int status = 0;
        if (action == kStart) {
          // A state that cannot be read is no state that refuses the erase.
          std::uint16_t state = 0xFFFF;
          if (const int read = drive->getFirmwareState(&state); read != 0) {
            printDriveUnread(index, n.enclosure, n.slot, read);
            status = read;
          } else if (state != 0) {
            printMessage(0x3360B, index, place, n.slot);
            status = -1;
          } else {
            status = eraseAllowed([drive](std::uint8_t* out) { return drive->isEraseAllowed(out); }, 0x3360D, 0x3360C,
                                  index, place, n.slot);
          }
        } else {
          // A progress that cannot be read stops nothing, and says why.
          QdxPdProgress progress = {};
          status = drive->getOperationProgress(&progress);
          if (status != 0) {
            printMessageWithStatus(status, 0x3360E, index, place, n.slot);
          } else if ((progress.active & 0x10) == 0) {
            printMessage(0x33612, place, n.slot);
            status = -1;
          } else {
            status = eraseAllowed([drive](std::uint8_t* out) { return drive->isStopEraseAllowed(out); }, 0x3360E,
                                  0x33614, index, place, n.slot);
          }
        }
        if (status != 0) {
          result.note(status);
          n.ready = false;
        }
      }
      if (result.get() != 0) return result.get();
    }
    for (const Named& n : named) {
      if (!n.ready) continue;
      PhysicalDevice* drive = n.drive;
      const char* place = formatEnclosureId(n.enclosure);
      const std::uint8_t slot = n.slot;
      if (action == kStart) {
        const int status = startDriveErase(target, drive, record);
        if (status != 0) {
          printMessageWithStatus(status, 0x3360D, index, place, slot);
          result.note(status);
          continue;
        }
        printMessage(0x3360F, index, place, slot);
      } else if (action == kStop) {
        const int status = drive->stopErase();
        if (status != 0) {
          printMessageWithStatus(status, 0x3360E, index, place, slot);
          result.note(status);
          continue;
        }
        printMessage(0x33610, index, place, slot);
      } else if (action == kShowProgress) {
        QdxPdProgress progress = {};
        // A progress that cannot be read is named and fails the run; the
        // other drives' progress does not depend on it.
        if (const int read = drive->getOperationProgress(&progress); read != 0) {
          printMessageWithStatus(read, 0x33611, index, place, slot);
          result.note(read);
          continue;
        }
        if ((progress.active & 0x10) == 0) {
          printMessage(0x33612, place, slot);
          continue;
        }
        if (const int read = countsPointInTime()) {
          result.note(read);
          continue;
        }
        printMessage(0x33613, place, slot, progressPercent(progress.clearProgress),
                     elapsedMinutes(progress.clearProgress, progress.clearSeconds, pointInTime));
        printTimeLeft(pointInTime, progress.clearProgress, progress.clearSeconds);
      } else if (action != kProgressDisplay) {
        // A drive that is there shows nothing with -ProgDsply.
        return result.end(-1);
      }
    }
    return result.get();
  }

  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  const VdSelection selection(record, vdCount);
  if (vdCount == 0) {
    printMessage(kMsgNoVd, index);
    return -1;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  // A number that names no drive erases none of them.
  if (action != kProgressDisplay && action != kShowProgress) {
    if (const int missing = requireListedVds(manager, selection, vds, index); missing != 0) return missing;
  }
  FirstFailure result;
  // A start or stop changes the drives: every VD named is checked before
  // any is sent, each refused or unreadable one named, so that a refusal
  // leaves all of them as they were. Once sent, each VD's erase is its own
  // change: one the firmware refuses is named and the others still sent.
  const bool changes = action == kStart || action == kStop;
  std::vector<VirtualDisk*> checked;
  for (std::uint16_t i = 0; changes && i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, vds);
    if (const int listed = checkListedVd(manager, selection, number, index); listed != 0) return result.end(listed);
    VirtualDisk* vd = nullptr;
    if (vdFromManager(manager, number, &vd) != 0) return result.end(-1);
    int status = 0;
    if (action == kStart) {
      std::uint8_t state = 0;
      if (vd->getState(&state) != 0 || state == 0) {
        printMessage(0x3700A, index, number);
        status = -1;
      } else {
        status = eraseAllowed([vd](std::uint8_t* out) { return vd->isEraseAllowed(out); }, 0x3700C, 0x3700B, index,
                              number);
      }
    } else {
      // A progress that cannot be read stops nothing, and says why.
      progress_ = {};
      if (const int read = vd->getProgress(&progress_); read != 0) {
        printMessageWithStatus(read, 0x3700F, index, number);
        status = read;
      } else if ((progress_.activeOperations & kLdErase) == 0) {
        printMessage(0x37011, number);
        status = -1;
      } else {
        status = eraseAllowed([vd](std::uint8_t* out) { return vd->isStopEraseAllowed(out); }, 0x3700F, 0x3700E,
                              index, number);
      }
    }
    result.note(status);
    checked.push_back(status == 0 ? vd : nullptr);
  }
  if (changes && result.get() != 0) return result.get();
  for (std::uint16_t i = 0; i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, vds);
    VirtualDisk* vd = nullptr;
    if (changes) {
      vd = checked[i];
      if (vd == nullptr) continue;
    } else {
      if (const int listed = checkListedVd(manager, selection, number, index); listed != 0) {
        result.note(listed);
        continue;
      }
      if (vdFromManager(manager, number, &vd) != 0) {
        result.note(-1);
        continue;
      }
    }
    // A drive that is there shows nothing with -ProgDsply.
    if (action == kProgressDisplay) continue;
    if (action == kStart) {
      const int status = startVdErase(target, vd, record);
      if (status != 0) {
        printMessageWithStatus(status, 0x3700C, index, number);
        result.note(status);
        continue;
      }
      printMessage(0x3700D, index, number);
    } else if (action == kStop) {
      const int status = vd->stopErase();
      if (status != 0) {
        printMessageWithStatus(status, 0x3700F, index, number);
        result.note(status);
        continue;
      }
      printMessage(0x37010, index, number);
    } else if (action == kShowProgress) {
      progress_ = {};
      // As for a drive: the other VDs' progress is still shown.
      if (const int read = vd->getProgress(&progress_); read != 0) {
        printMessageWithStatus(read, 0x37013, index, number);
        result.note(read);
        continue;
      }
      if ((progress_.activeOperations & kLdErase) == 0) {
        printMessage(0x37011, number);
        continue;
      }
      // An erase reports in the consistency check's entry.
      const QdxProgressValue& erase = progress_.cc;
      if (const int read = countsPointInTime()) {
        result.note(read);
        continue;
      }
      printMessage(0x37012, number, static_cast<int>(vdTargetIdOf(vd)), progressPercent(erase.progress),
                   elapsedMinutes(erase.progress, erase.seconds, pointInTime));
      printTimeLeft(pointInTime, erase.progress, erase.seconds);
    } else {
      return -1;
    }
  }
  return result.get();
}

int PdReprovisionCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<PdReprovisionParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "PdReprovisionParsedObject *");
    return -1;
  }
  if (record->getCommandType() == kReprovision) {
    printMessage(0x3611A);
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
  // Every named drive is erased or the run fails.
  FirstFailure result;
  EnclSlotList* drives = record->getDriveList();
  for (std::uint16_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    const EnclSlotId* entry = drives->get(i);
    std::uint16_t enclosure = entry->getEnclosureId();
    const std::uint8_t slot = entry->getSlot();
    PhysicalDevice* drive = nullptr;
    int status = findDrive(*this, controller, manager, &enclosure, slot, &drive);
    if (status != 0) {
      result.note(status);
      return result.get();
    }
    if (drive == nullptr) {
      printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), slot);
      result.note(-1);
      return result.get();
    }
    // Which erase a drive takes, and whether it may be erased at all, is
    // read: a drive that cannot be read is erased by neither.
    std::uint8_t forced = 0;
    status = drive->needsForcedErase(&forced);
    if (status != 0) {
      printMessageWithStatus(status, 0x36112, index, formatEnclosureId(enclosure), slot);
      result.note(status);
      return result.get();
    }
    if (forced != 0) {
      if (record->force == 0) {
        printMessage(0x3610D);
        result.note(-1);
        return result.get();
      }
      status = drive->forcedSecureErase();
    } else {
      std::uint8_t capable = 0;
      std::uint8_t supported = 0;
      std::uint8_t locked = 0;
      status = drive->isSecureEraseCapable(&capable);
      if (status == 0) status = adapter->isSecuritySupported(&supported);
      if (status == 0) status = drive->isLocked(&locked);
      if (status != 0) {
        printMessageWithStatus(status, 0x36112, index, formatEnclosureId(enclosure), slot);
        result.note(status);
        return result.get();
      }
      if (capable != 1 || supported != 1 || locked != 1) {
        printMessage(0x36110, index, formatEnclosureId(enclosure), slot);
        result.note(-1);
        continue;
      }
      if (record->force == 0) {
        printMessage(0x3610D);
        result.note(-1);
        return result.get();
      }
      status = drive->secureErase();
    }
    if (status != 0) {
      printMessageWithStatus(status, 0x36112, index, formatEnclosureId(enclosure), slot);
      result.note(-1);
      return result.get();
    }
    printMessage(0x36111, index, formatEnclosureId(enclosure), slot);
  }
  return result.get();
}
