/*
 * Starts and tracks the reconstruction of a virtual drive, expands virtual drives, and reports how
 * far they could grow. An expansion is a reconstruction too: it goes through the same
 * startReconstruction call with the drive's present level, no drives added or removed, and a
 * percentage. The report starts nothing and works its figures out from free segments, drive sizes
 * and the RAID level. The two expansion commands share the support check and walk drive by drive,
 * then span by span, with a FirstFailure holding the result, while the reconstruction handles one
 * drive and returns its status directly.
 */
#include "CpMgmt/CmdPro/LdReconCp.h"

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "cli/framework/CpController.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "cli/services/SizeText.h"
#include "model/element/Span.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

// What getAction can hold: start, show the progress, or the progress display.
constexpr std::uint16_t kStart = 148;
constexpr std::uint16_t kShowProgress = 271;
constexpr std::uint16_t kProgressDisplay = 272;
// What getAddOrRemove can hold. Another value means that only the level is to change, and typed
// drives are then not looked at.
constexpr std::uint16_t kAdd = 135;
constexpr std::uint16_t kRemove = 276;
// Tested against activeOperations as a bit: 0x09 has it and 0x01 does not.
constexpr std::uint32_t kOpReconstruction = 0x08;
// getFreeSegments returns this for a group without free space. Both expansion commands treat it as
// an answer and not as a failed read.
constexpr int kStatusNoSpace = 26;

// Deletes the entries and then the list, so no segment may be used after the call. A null list is
// allowed, which lets callers pass on what a failed read left behind.
void freeSegments(ArrayList<ArraySpaceInfo*>* list) {
  if (list == nullptr) return;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) delete list->get(i);
  delete list;
}

// The controller's expansion support: 0 when the command can go on, else
// the command's result (its message printed).
[[nodiscard]] int checkExpansionSupport(RaidManager* manager, int index, Adapter** adapter, bool* supported) {
  // The order of the tests below matters: the adapter is called only once it is known to be there.
  std::uint8_t value = 0;
  if (manager->getAdapter(adapter) != 0 || *adapter == nullptr || (*adapter)->isOceWithoutDrivesSupported(&value) != 0) {
    printMessage(kMsgNoAdapter, index);
    return -1;
  }
  *supported = value != 0;
  if (*supported) return 0;
  printMessage(0x37005);
  return -1;
}

// Takes 512-byte blocks and halves them to KB: 2048 blocks are printed as 1024 KB. An odd block is
// dropped.
void printKbLine(std::uint32_t id, std::uint64_t blocks) {
  char text[kKbSizeTextSize] = {};
  formatKbSize(blocks / 2, text);
  printMessage(id, text);
}

}  // namespace

// Finds the manager again from the command, so it needs nothing that process has worked out. The
// lists and their drives stay the caller's.
int LdReconstructCp::spinUpDrives(CpController* controller, ParsedObject* command,
                                  ArrayList<ArrayList<PhysicalDevice*>*>* lists) {
  RaidManager* manager = raidManagerOf(controller, legacyControllerIndex(controller, command));
  if (manager == nullptr) return -1;
  return spinUpDriveLists(manager, lists);
}

// Handles one virtual drive. The progress actions return early; a start collects the typed drives,
// checks the ones to be added, spins those up and then starts. Each failure on the way returns
// before startReconstruction, so a bad drive late in the list means that nothing was started.
int LdReconstructCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<LdReconstructParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "LdRecnPoPtr");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  if (vdCount == 0) {
    printMessage(kMsgNoVd, index);
    return -1;
  }
  Adapter* adapter = nullptr;
  int status = manager->getAdapter(&adapter);
  // A status of 0 with no adapter becomes -1, so the caller does not see success.
  if (status != 0 || adapter == nullptr) {
    printText("Failed To Get Adapter.\n");
    return status != 0 ? status : -1;
  }
  const std::uint8_t number = record->getLd();
  if (const int there = requireVd(manager, number, 0, index); there != 0) return there;
  VirtualDisk* vd = nullptr;
  if (vdFromManager(manager, number, &vd) != 0) return -1;
  // A drive that is there shows nothing with -ProgDsply.
  if (record->getAction() == kProgressDisplay) return 0;
  if (record->getAction() == kShowProgress) {
    // Cleared first because it is a member: values of an earlier call must not show through.
    progress_ = {};
    status = vd->getProgress(&progress_);
    if (status != 0) {
      printMessageWithStatus(status, 0x32317, number);
      return status;
    }
    // No reconstruction running is a valid answer, told by its own message and returned as 0.
    if ((progress_.activeOperations & kOpReconstruction) == 0) {
      printMessage(0x3230D, number);
      return 0;
    }
    // Has to be known before the line is printed, since both the elapsed minutes and the time left
    // are worked out differently by it.
    bool pointInTime = false;
    if (const int read = pointInTimeProgress(adapter, index, &pointInTime)) return read;
    const QdxProgressValue& recon = progress_.recon;
    printMessage(0x3230C, number, static_cast<int>(vdTargetIdOf(vd)), progressPercent(recon.progress),
                 elapsedMinutes(recon.progress, recon.seconds, pointInTime));
    printTimeLeft(pointInTime, recon.progress, recon.seconds);
    return 0;
  }
  if (record->getAction() != kStart) return -1;
  ArrayList<PhysicalDevice*> drives(4);
  const std::uint16_t change = record->getAddOrRemove();
  EnclSlotList* typed = record->getDriveList();
  // For any other value the drive list stays empty and mode becomes 0 below.
  if (change == kAdd || change == kRemove) {
    for (std::uint16_t i = 0; typed != nullptr && i < typed->getCount(); ++i) {
      const EnclSlotId* entry = typed->get(i);
      // A local copy, because findDrive is given its address. The copy is also what the message
      // for an unread drive prints.
      std::uint16_t enclosure = entry->getEnclosureId();
      PhysicalDevice* drive = nullptr;
      status = findDrive(*this, controller, manager, &enclosure, entry->getSlot(), &drive);
      if (status != 0) return status;
      if (drive == nullptr) {
        printMessage(kMsgOperationFailed, index, "LD reconstruction");
        return -1;
      }
      // Only a drive to be added is compared with the virtual drive; one to be removed goes
      // straight into the list.
      if (change == kAdd) {
        // A block size or security that cannot be read passes neither the
        // size check nor the secured-drive warning.
        ArrayList<PhysicalDevice*> members(32);
        std::uint16_t memberSize = 0;
        std::uint16_t newSize = 0;
        std::uint8_t vdSecured = 0;
        std::uint8_t driveSecured = 0;
        status = manager->getPdsOfVd(&members, static_cast<std::uint8_t>(vdTargetIdOf(vd)));
        // The first member stands for the whole drive. With no members memberSize stays 0, so a
        // new drive with 512-byte sectors is then refused as a mismatch.
        if (status == 0 && members.getCount() > 0) status = members.get(0)->getLogicalSectorSize(&memberSize);
        if (status == 0) status = vd->isSecured(&vdSecured);
        if (status != 0) {
          printMessageWithStatus(status, kMsgOperationFailed, index, "LD reconstruction");
          return status;
        }
        status = drive->getLogicalSectorSize(&newSize);
        if (status == 0) status = drive->isSecured(&driveSecured);
        if (status != 0) {
          printDriveUnread(index, enclosure, entry->getSlot(), status);
          return status;
        }
        // A drive with 4096-byte sectors cannot join members that have 512. The force option does
        // not lift this check, only the next one.
        if (memberSize != newSize) {
          printText("Reconstruction operation failed due to sector size mismatch.");
          return -1;
        }
        // Stops only a secured drive that would go into a virtual drive that is not secured. When
        // both are secured, or only the virtual drive is, the drive is taken without force.
        if (vdSecured != 1 && driveSecured == 1 && record->force == 0) {
          printMessage(0x35089);
          return -1;
        }
      }
      drives.add(drive);
    }
  }
  // Add gives 1, remove gives 2 and a change of level alone gives 0, the mode that the expansion
  // also uses.
  const std::uint8_t mode = change == kAdd ? 1 : change == kRemove ? 2 : 0;
  if (mode == 1) {
    // Holds the address of the local list, so the drives spun up here are the same ones the start
    // below is given. Drives to be removed are not spun up.
    ArrayList<ArrayList<PhysicalDevice*>*> lists(1);
    lists.add(&drives);
    status = spinUpDrives(controller, command, &lists);
    if (status != 0) return status;
  }
  // The last argument is the percentage to expand by; 0 asks for no expansion.
  status = vd->startReconstruction(record->getRaidLevel(), mode, &drives, 0);
  // Only a positive status is printed with its number. A negative one has just the failure text,
  // and the status is returned in each case.
  if (status > 0) printMessageWithStatus(status, 0x3230F);
  else printMessage(status == 0 ? 0x3230E : 0x3230F);
  return status;
}

// Grows each selected drive by the given percentage, span by span. For a span it reads the level
// and members, grows the drive group unless told not to, checks for free space and starts the
// reconstruction. A group that was grown for nothing is put back. Failed reads end the command,
// while a drive that may not be expanded or a span without room only counts as a failure and the
// loop goes on.
int LdExpansionCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<LdExpansionParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "LdExpansionInfoParsedObject *...");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  Adapter* adapter = nullptr;
  bool supported = false;
  int status = checkExpansionSupport(manager, index, &adapter, &supported);
  if (status != 0) return status;
  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  const VdSelection selection(record, vdCount);
  // 100 is still accepted and 101 is not. The check comes before the one for an empty controller,
  // so a bad percentage is refused there as well.
  if (record->getExpansionAmount() > 100) {
    printText("Invalid input, Percentage of expansion cannot be more than 100 \n");
    return -1;
  }
  if (vdCount == 0) {
    printMessage(kMsgNoVd, index);
    return 0;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  // A number that names no drive expands none of them.
  if (const int missing = requireListedVds(manager, selection, vds, index); missing != 0) return missing;
  FirstFailure result;
  for (std::uint16_t i = 0; i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, vds);
    VirtualDisk* vd = nullptr;
    if (const int selected = selectedVd(manager, selection, vds, number, index, &vd); selected != 0) {
      result.note(selected);
      continue;
    }
    // A read or a step that fails ends the command with its status, the
    // drive named as not expanded.
    auto failed = [&](int code) {
      // The value returned is that of the result and not the code just noted: if an earlier drive
      // noted -1 and this one fails with 3, the command returns -1.
      if (code > 0) printMessageWithStatus(code, 0x37007, number, index);
      else printMessage(0x37007, number, index);
      result.note(code);
      return result.get();
    };
    std::uint8_t allowed = 0;
    status = vd->isExpansionAllowed(&allowed);
    if (status != 0) return failed(status);
    // The controller's answer that this drive may not grow. It counts as a failure, but the next
    // selected drive is still tried.
    if (allowed == 0) {
      printMessage(0x37008, number, index);
      result.note(-1);
      continue;
    }
    ArrayList<Span*>* spans = nullptr;
    status = vd->getSpans(&spans);
    if (status != 0 || spans == nullptr) return failed(status != 0 ? status : -1);
    for (std::uint16_t s = 0; s < spans->getCount(); ++s) {
      Array* array = nullptr;
      if (spans->get(s) == nullptr) return failed(-1);
      status = spans->get(s)->getArray(&array);
      if (status != 0 || array == nullptr) return failed(status != 0 ? status : -1);
      std::uint8_t missing = 0;
      status = array->isMissing(&missing);
      if (status != 0) return failed(status);
      // A group marked missing is passed over without a message and without a failure, before
      // anything is grown.
      if (missing != 0) continue;
      // What the request names is read before the group is grown: after it,
      // only the free space and the expansion's start can fail.
      std::uint8_t level = 0;
      status = vd->getRaidLevel(&level);
      if (status != 0) return failed(status);
      ArrayList<PhysicalDevice*>* members = nullptr;
      status = array->getPhysicalDevices(&members);
      if (status != 0) {
        printMessageWithStatus(status, kMsgOperationFailed, index, "to get PD list");
        result.note(status);
        return result.get();
      }
      // Made anew for each span, and tied to this span's group. It has to outlive the putBack
      // calls below, which undo the growth through it.
      ArrayGrowth growth(array);
      if (record->getDontExpandArray() != 1) {
        status = growth.grow();
        if (status != 0) return failed(status);
      }
      // A group grown for an expansion that is not started is given its
      // size back; one that stays grown is named.
      auto putBack = [&]() {
        // A failure to put back is noted after the one that led here, so it does not replace that
        // one as the command's result.
        if (const int back = growth.takeBack()) {
          printReadFailure(index,
                           "The drive group of Virtual Drive " + std::to_string(number) +
                               " grown before could not be put back",
                           back);
          result.note(back);
        }
      };
      ArrayList<ArraySpaceInfo*>* segments = nullptr;
      status = array->getFreeSegments(&segments);
      // Status 26 and an empty list both mean that there is no room. The continue below goes to
      // the next span of the same drive, not to the next drive.
      if (status == kStatusNoSpace || (status == 0 && (segments == nullptr || segments->getCount() == 0))) {
        printMessage(0x37009, number, index);
        freeSegments(segments);
        // No room to grow: the drive cannot be expanded as asked.
        result.note(-1);
        putBack();
        continue;
      }
      // Only whether there are segments matters here, not their sizes, so the list can go before
      // the status is looked at, and the failure path needs no release of its own.
      freeSegments(segments);
      // Free space that cannot be read is no answer that there is none.
      if (status != 0) {
        // The result is taken before the group is put back, so the read's failure is named first
        // and its line stands above one from putBack.
        const int ended = failed(status);
        putBack();
        return ended;
      }
      // Same level, mode 0 and the group's present members: only the percentage changes the drive.
      status = vd->startReconstruction(level, 0, members, record->getExpansionAmount());
      if (status == 0) {
        printMessage(0x37006, number, index);
      } else {
        // The span's failure is noted; the next span is still expanded.
        (void)failed(status);
        putBack();
      }
    }
  }
  return result.get();
}

// Reports for each span the free space behind it and what larger drives would allow, without
// changing anything. Reads are checked before their values are used, so a failed one leads to the
// unread message and not to a size of 0. Numbers that name no drive are met inside the loop, so
// the other drives are still reported.
int LdExpansionInfoCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<LdExpansionInfoParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "LdExpansionInfoParsedObject *...");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  Adapter* adapter = nullptr;
  bool supported = false;
  int status = checkExpansionSupport(manager, index, &adapter, &supported);
  if (status != 0) return status;
  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  const VdSelection selection(record, vdCount);
  if (vdCount == 0) {
    printMessage(kMsgNoVd, index);
    return 0;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  FirstFailure result;
  for (std::uint16_t i = 0; i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, vds);
    VirtualDisk* vd = nullptr;
    if (const int selected = selectedVd(manager, selection, vds, number, index, &vd); selected != 0) {
      result.note(selected);
      continue;
    }
    const int targetId = vdTargetIdOf(vd);
    // A drive whose records cannot be read is named with the read's status
    // and fails the report; the other drives are still shown.
    bool unreadVd = false;
    // Marks the drive as finished as well as noting the failure. A caller inside the span loop
    // must still leave it with break, since the rest of that pass would use values that were not
    // read.
    auto unread = [&](int read) {
      printReadFailure(index, "Failed to get the expansion information of Virtual Drive " + std::to_string(number), read);
      result.note(read);
      unreadVd = true;
    };
    std::uint8_t allowed = 0;
    if (const int read = vd->isExpansionAllowed(&allowed); read != 0) {
      unread(read);
      continue;
    }
    // Not a failure in this report: the drive gets its own message and nothing is noted, whereas
    // the expansion command notes -1 for it.
    if (allowed != 1) {
      printMessage(0x37002, static_cast<int>(number), targetId);
      continue;
    }
    ArrayList<Span*>* spans = nullptr;
    status = vd->getSpans(&spans);
    if (status != 0 || spans == nullptr) {
      unread(status != 0 ? status : -1);
      continue;
    }
    for (std::uint16_t s = 0; s < spans->getCount() && !unreadVd; ++s) {
      Span* span = spans->get(s);
      Array* array = nullptr;
      const int arrayRead = span != nullptr ? span->getArray(&array) : -1;
      if (arrayRead != 0 || array == nullptr) {
        unread(arrayRead != 0 ? arrayRead : -1);
        break;
      }
      // Belongs to one span, so the heading comes at most once per span, and a span with nothing
      // to tell prints none.
      bool header = false;
      auto printHeader = [&]() {
        if (header) return;
        printMessage(0x37001, static_cast<int>(number), targetId);
        header = true;
      };
      std::uint64_t start = 0;
      std::uint64_t length = 0;
      status = span->getStartBlock(&start);
      if (status == 0) status = span->getNumBlocks(&length);
      if (status != 0) {
        unread(status);
        break;
      }
      // Free space that cannot be read is no answer that there is none.
      ArrayList<ArraySpaceInfo*>* segments = nullptr;
      status = array->getFreeSegments(&segments);
      // A full group can still grow when its drives are larger than the part in use, so the span
      // goes on with no segments.
      if (status == kStatusNoSpace) {
        status = 0;
      } else if (status != 0) {
        freeSegments(segments);
        unread(status);
        break;
      }
      // Tells whether free space lies behind the span. For a span from block 500 with 1000 blocks,
      // a segment at 1500 is behind it and one at 0 is not. The end itself counts as behind, since
      // it is the first block after the span.
      bool behind = start == 0 && length == 0;
      for (std::uint16_t k = 0; segments != nullptr && k < segments->getCount(); ++k) {
        if (segments->get(k)->getStart() >= start + length) behind = true;
      }
      std::uint8_t missing = 0;
      status = array->isMissing(&missing);
      if (status != 0) {
        freeSegments(segments);
        unread(status);
        break;
      }
      if (missing != 0) {
        freeSegments(segments);
        continue;
      }
      // A single segment behind the span is printed. A single one in front is not, but its size is
      // kept in inFront. With more than one, the first is taken as in front and the last is
      // printed; those between are not looked at.
      const std::uint16_t n = segments != nullptr ? segments->getCount() : 0;
      std::uint64_t inFront = 0;
      bool skipSpan = false;
      if (n == 1 && behind) {
        printHeader();
        std::uint64_t usable = 0;
        if (array->computeVdSizeForSegment(segments->get(0), &usable) != 0) {
          skipSpan = true;
        } else {
          printKbLine(0x37003, usable);
        }
      } else if (n == 1) {
        if (array->computeVdSizeForSegment(segments->get(0), &inFront) != 0) skipSpan = true;
      } else if (n > 1) {
        printHeader();
        std::uint64_t last = 0;
        if (array->computeVdSizeForSegment(segments->get(0), &inFront) != 0 ||
            array->computeVdSizeForSegment(segments->get(static_cast<std::uint16_t>(n - 1)), &last) != 0) {
          skipSpan = true;
        } else {
          printKbLine(0x37003, last);
        }
      }
      // Released before the skip, so both ways out of the cases above free the list once.
      freeSegments(segments);
      if (skipSpan) continue;
      std::uint64_t arraySize = 0;
      std::uint64_t smallest = 0;
      int sized = array->getSize(&arraySize);
      if (sized == 0) sized = array->getSmallestDriveSize(&smallest);
      if (sized != 0) {
        unread(sized);
        break;
      }
      // Larger drives help only if even the smallest has more than the size in use: with both at
      // 1000 blocks nothing is printed, with 1200 against 1000 the span goes on.
      if (smallest <= arraySize) continue;
      printHeader();
      std::uint8_t level = 0;
      std::uint8_t perSpan = 0;
      std::uint64_t vdSize = 0;
      int status = vd->getRaidLevel(&level);
      if (status == 0) status = vd->getDrivesPerSpan(&perSpan);
      if (status == 0) status = vd->getSize(&vdSize);
      if (status != 0) {
        unread(status);
        break;
      }
      std::uint64_t whole = 0;
      // What the span could hold if each drive were used up to the smallest one's size. With 4
      // drives of 1000 blocks, level 0 gives 4000, level 1 gives 2000, level 5 gives 3000 and
      // level 6 gives 2000.
      switch (level) {
        case 0:
          whole = std::uint64_t{perSpan} * smallest;
          break;
        case 1:
          whole = std::uint64_t{perSpan} * smallest / 2;
          break;
        case 5:
          // The drive count is tested first because the subtraction is unsigned: 0 drives less 1
          // would wrap to a huge number. Level 6 needs the same guard for 0 and 1.
          whole = perSpan > 0 ? std::uint64_t{perSpan - 1u} * smallest : 0;
          break;
        case 6:
          whole = perSpan > 1 ? std::uint64_t{perSpan - 2u} * smallest : 0;
          break;
        // A level without a formula here ends the whole report with a failure noted, and the
        // drives after it are not shown.
        default:
          result.note(-1);
          return result.get();
      }
      // Sizes that do not add up show nothing to grow, not a wrapped value.
      const std::uint64_t used = vdSize + inFront;
      // Free space in front counts as used, as it cannot be grown into. With 3000 blocks in all, a
      // drive of 2400 and 100 in front, 500 blocks are left and 250 KB is printed.
      printKbLine(0x37004, whole > used ? whole - used : 0);
    }
  }
  return result.get();
}
