#include "CpMgmt/CmdPro/LdInfoCp.h"

#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "cli/framework/CpController.h"
#include "cli/frontend/RunStatus.h"
#include "model/element/DiskGroup.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/manager/RmData.h"
#include "cli/services/SizeText.h"
#include "model/element/Span.h"
#include "model/element/Spare.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

constexpr int kStatusNoFreeSpace = 26;

// The prefix of an SSD-cache drive's line; a drive whose kind cannot be
// read is named and shown without it, and *unread keeps the read.
const char* cachePrefix(int index, VirtualDisk* vd, FirstFailure* unread) {
  bool cacheVd = false;
  if (vd == nullptr) return "";
  if (const int read = readSsdCacheVd(index, vd, &cacheVd)) unread->note(read);
  return cacheVd ? "Tervalune " : "";
}

}  // namespace

int LdInfoCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<LdInfoParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "LdInfoParsedObject *...");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  const VdSelection selection(record, vdCount);
  printMessage(0x32101, index);
  if (vdCount == 0) {
    printMessage(kMsgNoVd, index);
    return 0;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  int status = readSortedVdList(manager, &vds);
  if (status != 0) return status;
  // A listed drive that is not there is reported and fails the command;
  // the others are still shown.
  FirstFailure result;
  for (std::uint16_t i = 0; i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, vds);
    VirtualDisk* vd = nullptr;
    if (const int selected = selectedVd(manager, selection, vds, number, index, &vd); selected != 0) {
      result.note(selected);
      continue;
    }
    const int targetId = vdTargetIdOf(vd);
    printMessage(kMsgVdLine, cachePrefix(index, vd, &result), targetId, targetId);
    if (printVdReport(vd, &result) != 0) {
      result.note(-1);
      continue;
    }
    printMessage(kMsgNewline);
    printMessage(kMsgNewline);
    ArrayList<Spare*>* spares = nullptr;
    status = vd->getSpares(&spares);
    if (status != 0 && spares == nullptr) {
      printMessage(kMsgFailedToGet, "Hot Spare");
      result.note(status);
      return result.get();
    }
    if (spares == nullptr || spares->getCount() == 0) continue;
    printMessage(0x32106, static_cast<int>(spares->getCount()));
    for (std::uint16_t k = 0; k < spares->getCount(); ++k) {
      PhysicalDevice* drive = nullptr;
      status = spares->get(k)->getPhysicalDevice(&drive);
      if (status != 0 || drive == nullptr) {
        printMessage(kMsgFailedToGet, "PD object");
        result.note(status != 0 ? status : -1);
        return result.get();
      }
      std::uint16_t enclosure = 0;
      std::uint8_t slot = 0;
      status = drive->getEnclosureDeviceId(&enclosure);
      if (status == 0) status = drive->getSlotNumber(&slot);
      if (status != 0) {
        printMessageWithStatus(status, kMsgFailedToGet, "PD ID");
        result.note(status);
        return result.get();
      }
      printText("    ");
      printMessage(kMsgNumber, static_cast<int>(k));
      printText(": ");
      printMessage(0x33007, formatEnclosureId(enclosure), static_cast<int>(slot));
    }
  }
  return result.get();
}

int LdPdInfoCp::process(CpController* controller, ParsedObject* command) {
  const int index = legacyControllerIndex(controller, command);
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  int status = manager->refresh();
  if (status != 0) {
    printMessageWithStatus(status, kMsgRefreshFailed, index);
    return status;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  status = sortedVdList(manager, &vds);
  if (status != 0) {
    printMessageWithStatus(status, kMsgFailedToGet, "Disk Group list");
    return status;
  }
  const std::uint16_t count = vds->getCount();
  printMessage(kMsgAdapterHeading, index);
  printMessage(0x32002, static_cast<int>(count));
  // A drive whose record cannot be read is named in its place and fails
  // the report; the others are shown.
  FirstFailure unread;
  for (std::uint16_t i = 0; i < count; ++i) {
    VirtualDisk* vd = vds->get(i);
    if (vd == nullptr) {
      printMessage(kMsgOperationFailed, index, "to get LD/PD information");
      return unread.end(-1);
    }
    ArrayList<Span*>* spans = nullptr;
    status = vd->getSpans(&spans);
    if (status != 0) {
      printMessageWithStatus(status, kMsgOperationFailed, index, "to get LD/PD information");
      return unread.end(status);
    }
    const int targetId = vdTargetIdOf(vd);
    printMessage(kMsgVdLine, cachePrefix(index, vd, &unread), targetId, targetId);
    // A VD whose report cannot be read is named there with its status,
    // which the report keeps; its spans and drives and the other VDs are
    // still shown.
    (void)printVdReport(vd, &unread);
    const std::uint16_t spanCount = spans != nullptr ? spans->getCount() : 0;
    printMessage(0x32102, static_cast<int>(spanCount));
    for (std::uint16_t j = 0; j < spanCount; ++j) {
      Array* array = nullptr;
      status = spans->get(j)->getArray(&array);
      if (status != 0 || array == nullptr) {
        printMessage(kMsgOperationFailed, index, "to get LD/PD information");
        return unread.end(status != 0 ? status : -1);
      }
      ArrayList<PhysicalDevice*>* drives = nullptr;
      status = array->getPhysicalDevices(&drives);
      if (status != 0) {
        printMessageWithStatus(status, kMsgOperationFailed, index, "to get PD list");
        return unread.end(status);
      }
      const std::uint16_t driveCount = drives != nullptr ? drives->getCount() : 0;
      printMessage(0x32103, static_cast<int>(j), static_cast<int>(driveCount));
      for (std::uint16_t k = 0; k < driveCount; ++k) {
        printMessage(kMsgNewline);
        printMessage(0x32104, static_cast<int>(k));
        unread.note(printDriveRecord(drives->get(k)));
      }
    }
  }
  return unread.get();
}

int ObjNumberCp::process(CpController* controller, ParsedObject* command) {
  const int index = legacyControllerIndex(controller, command);
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  const std::uint16_t token = command != nullptr ? command->getCommandId() : 0;
  // The count is the exit status, which holds no more than 255. A count
  // that cannot be read is the run's failure: its status would read as a
  // count.
  if (token == 22) {
    std::uint16_t count = 0;
    if (const int counted = legacy::readVdCount(manager, index, &count); counted != 0) {
      RunStatus::getInstance().recordCommand(counted);
      return counted;
    }
    printMessage(0x32003, index, static_cast<int>(count));
    return count < 255 ? count : 255;
  }
  if (token == 31) {
    std::uint16_t count = 0;
    const int counted = manager->getData() != nullptr ? manager->getData()->getPdCount(&count) : -1;
    if (counted != 0) {
      printMessageWithStatus(counted, 0x33001, index);
      RunStatus::getInstance().recordCommand(counted);
      return counted;
    }
    printMessage(0x33003, index, static_cast<int>(count));
    return count < 255 ? count : 255;
  }
  printText("ObjNumberCp called incorrectly...");
  return 0;
}

int FreeSpaceInfoCp::process(CpController* controller, ParsedObject* command) {
  if (command == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "FreeSpaceInfoParsedObject *");
    return -1;
  }
  const int index = command->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  int status = manager->refresh();
  if (status != 0) {
    printMessageWithStatus(status, kMsgRefreshFailed, index);
    return status;
  }
  ArrayList<DiskGroup*> groups(4);
  status = manager->getNumberedDiskGroups(&groups);
  if (status != 0) {
    printMessageWithStatus(status, kMsgNoDiskGroups);
    return status;
  }
  const std::uint16_t groupCount = groups.getCount();
  printMessage(0x35011, static_cast<int>(groupCount));
  // An array whose free space cannot be read is shown as such and fails
  // the report; the others are shown.
  FirstFailure result;
  for (std::uint16_t i = 0; i < groupCount; ++i) {
    ArrayList<Array*>* arrays = nullptr;
    if (groups.get(i)->getArrays(&arrays) != 0 || arrays == nullptr) {
      printMessage(kMsgFailedToGet, "Array list");
      return -1;
    }
    printMessage(0x35013, static_cast<int>(i), static_cast<int>(arrays->getCount()));
    for (std::uint16_t j = 0; j < arrays->getCount(); ++j) {
      Array* array = arrays->get(j);
      if (array == nullptr) {
        printMessage(kMsgFailedToGet, "Array");
        return -1;
      }
      ArrayList<ArraySpaceInfo*>* segments = nullptr;
      // A missing array has no free space, and 26 says there is no free
      // segment; any other status, -1 included, is a read that failed (the
      // space map answers -1 too when a drive's size cannot be read).
      std::uint8_t missing = 0;
      status = array->isMissing(&missing);
      if (status == 0 && missing == 0) status = array->getFreeSegments(&segments);
      if (status != 0 || missing != 0) {
        printMessage(0x35014, static_cast<int>(j), 0);
        if (status != 0 && status != kStatusNoFreeSpace) result.note(status);
        continue;
      }
      const std::uint16_t segmentCount = segments != nullptr ? segments->getCount() : 0;
      printMessage(0x35014, static_cast<int>(j), static_cast<int>(segmentCount));
      // The sector size of the array's first virtual drive; an array
      // without one counts in 512-byte sectors.
      // A sector size that cannot be read would count the sizes in the
      // wrong unit.
      std::uint16_t sectorSize = 0;
      ArrayList<VirtualDisk*>* vds = nullptr;
      status = array->getVirtualDisks(&vds);
      if (status == 0 && vds != nullptr && vds->getCount() > 0) status = vds->get(0)->getSectorSize(&sectorSize);
      if (status != 0) {
        printMessageWithStatus(status, kMsgFailedToGet, "VD");
        result.note(status);
        for (std::uint16_t k = 0; k < segmentCount; ++k) delete segments->get(k);
        delete segments;
        continue;
      }
      std::uint64_t total = 0;
      char text[kKbSizeTextSize] = {};
      for (std::uint16_t k = 0; k < segmentCount; ++k) {
        ArraySpaceInfo* segment = segments->get(k);
        std::uint64_t usable = 0;
        if (array->computeVdSizeForSegment(segment, &usable) != 0) continue;
        if (segment->getVirtualDisk() == nullptr) {
          printMessage(0x35015, static_cast<int>(k));
        } else {
          printMessage(0x3501B, static_cast<int>(k));
        }
        printMessage(0x35020, static_cast<unsigned long long>(usable));
        formatKbSize(blocksToKb(usable, sectorSize), text);
        printMessage(0x36063, text);
        total += usable;
      }
      printMessage(0x35016, static_cast<int>(j), static_cast<unsigned long long>(total));
      formatKbSize(blocksToKb(total, sectorSize), text);
      printMessage(0x36062, text);
      for (std::uint16_t k = 0; k < segmentCount; ++k) delete segments->get(k);
      delete segments;
    }
  }
  return result.get();
}
