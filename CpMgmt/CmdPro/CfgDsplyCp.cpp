#include "CpMgmt/CmdPro/CfgDsplyCp.h"

#include <cstring>
#include <string>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/element/DiskGroup.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/ConfigRestoreOutcome.h"
#include "model/manager/RaidManager.h"
#include "model/element/Span.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

constexpr std::uint32_t kMsgGroupCount = 0x35011;
constexpr std::uint32_t kMsgGroupLine = 0x35012;
constexpr std::uint32_t kMsgSpanLine = 0x35018;
constexpr std::uint32_t kMsgVdInformation = 0x35019;
constexpr std::uint32_t kMsgPdInformation = 0x3501C;
constexpr std::uint32_t kMsgPdLine = 0x3501D;

constexpr std::size_t kCtrlInfoSize = 2384;
constexpr std::size_t kProductName = 1344;
constexpr std::size_t kSerialNumber = 1424;
constexpr std::size_t kHardwarePresent = 1456;
constexpr std::size_t kMemorySize = 1488;

constexpr const char* kSeparator = "==============================================================================\n";

VirtualDisk* firstVd(ArrayList<VirtualDisk*>* vds) {
  return vds != nullptr && vds->getCount() > 0 ? vds->get(0) : nullptr;
}

// Whether the array's first drive is an SSD-cache drive: 0, or the status
// of its read, named with it.
[[nodiscard]] int isCacheArray(ArrayList<VirtualDisk*>* vds, bool* cache) {
  *cache = false;
  VirtualDisk* first = firstVd(vds);
  if (first == nullptr) return 0;
  std::uint8_t answer = 0;
  if (const int read = first->isSsdCacheVd(&answer)) {
    printMessageWithStatus(read, kMsgFailedToGet, "VD");
    return read;
  }
  *cache = answer != 0;
  return 0;
}

// The drives of an array, each with its three blocks. The list's status;
// a drive whose record cannot be read is named in its place and noted in
// *unread, and the display goes on.
[[nodiscard]] int printArrayDrives(Array* array, FirstFailure* unread) {
  printMessage(kMsgPdInformation);
  ArrayList<PhysicalDevice*>* drives = nullptr;
  const int status = array->getPhysicalDevices(&drives);
  if (status != 0) {
    printMessageWithStatus(status, kMsgFailedToGet, "PD");
    return status;
  }
  for (std::uint16_t m = 0; drives != nullptr && m < drives->getCount(); ++m) {
    printMessage(kMsgPdLine, static_cast<int>(m));
    unread->note(printDriveRecord(drives->get(m)));
  }
  return 0;
}

// The arrays of a group; the group's label ("SPANNED ", "TERVALUNE " or
// none) through *kind (0 plain, 1 SSD cache, 2 spanned).
[[nodiscard]] int classifyGroup(DiskGroup* group, ArrayList<Array*>** arrays, int* kind) {
  int status = group->getArrays(arrays);
  if (status != 0 || *arrays == nullptr) {
    printMessage(kMsgFailedToGet, "Array List");
    return status != 0 ? status : -1;
  }
  if ((*arrays)->getCount() >= 2) {
    *kind = 2;
    return 0;
  }
  Array* first = (*arrays)->getCount() > 0 ? (*arrays)->get(0) : nullptr;
  if (first == nullptr) {
    printMessage(kMsgFailedToGet, "Array");
    return -1;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  status = first->getVirtualDisks(&vds);
  if (status != 0) {
    printMessageWithStatus(status, kMsgFailedToGet, "VD");
    return status;
  }
  bool cache = false;
  if (const int read = isCacheArray(vds, &cache)) return read;
  *kind = cache ? 1 : 0;
  return 0;
}

}  // namespace

[[nodiscard]] int printDiskGroups(ArrayList<DiskGroup*>* groups, const DiskGroupWalkStyle& style) {
  const std::uint16_t groupCount = groups != nullptr ? groups->getCount() : 0;
  printMessage(kMsgGroupCount, static_cast<int>(groupCount));
  static const char* const kLabels[] = {"", "TERVALUNE ", "SPANNED "};
  std::uint16_t counters[3] = {0, 0, 0};
  FirstFailure unread;
  for (std::uint16_t g = 0; g < groupCount; ++g) {
    DiskGroup* group = groups->get(g);
    ArrayList<Array*>* arrays = nullptr;
    int kind = 0;
    int status = classifyGroup(group, &arrays, &kind);
    if (status != 0) return unread.end(status);
    printMessage(kMsgGroupLine, kLabels[kind], static_cast<int>(counters[kind]++));
    for (std::uint16_t j = 0; j < arrays->getCount(); ++j) {
      Array* array = arrays->get(j);
      if (array == nullptr) {
        printMessage(kMsgFailedToGet, "Array");
        return unread.end(-1);
      }
      ArrayList<VirtualDisk*>* vds = nullptr;
      status = array->getVirtualDisks(&vds);
      if (status != 0) {
        printMessageWithStatus(status, kMsgFailedToGet, "VD");
        return unread.end(status);
      }
      bool cacheArray = false;
      status = isCacheArray(vds, &cacheArray);
      if (status != 0) return unread.end(status);
      if (cacheArray) {
        VirtualDisk* cache = firstVd(vds);
        printMessage(kMsgVdInformation, "Tervalune ");
        printMessage(kMsgVdLine, "Tervalune ", 0, static_cast<int>(vdTargetIdOf(cache)));
        // A VD whose report cannot be read is named there with its status, which
        // the listing keeps; its drives and the other VDs are still shown.
        (void)printVdReport(cache, &unread);
        printText(" \n");
        if (style.drivesUnderCacheVd) {
          status = printArrayDrives(array, &unread);
          if (status != 0) return unread.end(status);
        }
        continue;
      }
      if (j == 0) printText(group->toString());
      printMessage(kMsgSpanLine, static_cast<int>(j));
      printText(array->toString());
      printMessage(kMsgVdInformation, "");
      for (std::uint16_t k = 0; vds != nullptr && k < vds->getCount(); ++k) {
        VirtualDisk* vd = vds->get(k);
        const int targetId = vdTargetIdOf(vd);
        printMessage(kMsgVdLine, "", style.numberByPosition ? static_cast<int>(k) : targetId, targetId);
        ArrayList<Span*>* spans = nullptr;
        status = vd->getSpans(&spans);
        if (status != 0) {
          printMessageWithStatus(status, kMsgFailedToGet, "Span list");
          unread.note(status);
          continue;
        }
        // A VD whose report cannot be read is named there with its status, which
        // the listing keeps; its drives and the other VDs are still shown.
        (void)printVdReport(vd, &unread);
      }
      status = printArrayDrives(array, &unread);
      if (status != 0) return unread.end(status);
    }
  }
  return unread.get();
}

int CfgDsplyCp::hasSsdCacheVd(ArrayList<VirtualDisk*>* list, bool* out) {
  VirtualDisk* cache = nullptr;
  if (const int read = VirtualDisk::findSsdCacheVd(list, &cache)) {
    printMessageWithStatus(read, kMsgFailedToGet, "VD");
    return read;
  }
  *out = cache != nullptr;
  return 0;
}

int CfgDsplyCp::printControllerHeader(int controllerIndex, Controller* controller) {
  RaidManager* manager = RaidManager::getInstance(controller);
  Adapter* adapter = nullptr;
  std::uint8_t info[kCtrlInfoSize] = {};
  // The adapter keeps the controller information it read; a failed read
  // prints nothing of it.
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr ||
      adapter->readCtrlInfo(info) != 0) {
    printMessage(kMsgOperationFailed, controllerIndex, "get/print controller properties");
    return -1;
  }
  char product[81] = {};
  char serial[33] = {};
  std::memcpy(product, info + kProductName, 80);
  std::memcpy(serial, info + kSerialNumber, 32);
  std::uint32_t hardware = 0;
  std::uint16_t memory = 0;
  std::memcpy(&hardware, info + kHardwarePresent, 4);
  std::memcpy(&memory, info + kMemorySize, 2);
  printText(kSeparator);
  printMessage(0x3501F, controllerIndex, product, static_cast<int>(memory), (hardware & 1) != 0 ? "Present" : "Absent",
               serial);
  printText(kSeparator);
  return 0;
}

int CfgDsplyCp::process(CpController* controller, ParsedObject* command) {
  if (command == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "CfgDsplyParsedObject *");
    return -1;
  }
  const int index = command->getControllerIndex();
  Controller* target = controller != nullptr ? controller->getController() : nullptr;
  if (printControllerHeader(index, target) != 0) return -1;
  RaidManager* manager = RaidManager::getInstance(target);
  if (manager == nullptr) {
    printMessage(kMsgNoRaidManager, index);
    return -1;
  }
  if (manager->refresh() != 0) {
    printMessage(kMsgRefreshFailed, index);
    return -1;
  }
  // The groups as this build numbers them, as every drive-group number
  // the tool shows or takes.
  ArrayList<DiskGroup*> groups(4);
  int status = manager->getNumberedDiskGroups(&groups);
  if (status != 0) {
    printMessageWithStatus(status, kMsgNoDiskGroups);
    return status;
  }
  if (command->getCommandId() != 130) return printDiskGroups(&groups, DiskGroupWalkStyle{});

  // The SSD-cache groups only.
  std::uint16_t cacheGroups = 0;
  std::uint16_t vdNumber = 0;
  FirstFailure unread;
  for (std::uint16_t g = 0; g < groups.getCount(); ++g) {
    DiskGroup* group = groups.get(g);
    ArrayList<Array*>* arrays = nullptr;
    int kind = 0;
    status = classifyGroup(group, &arrays, &kind);
    if (status != 0) return unread.end(status);
    if (arrays->getCount() == 1) {
      ArrayList<VirtualDisk*>* vds = nullptr;
      if (arrays->get(0) == nullptr) {
        printMessage(kMsgFailedToGet, "Array");
        return unread.end(-1);
      }
      status = arrays->get(0)->getVirtualDisks(&vds);
      if (status != 0) {
        printMessageWithStatus(status, kMsgFailedToGet, "VD");
        return unread.end(status);
      }
      bool cached = false;
      status = hasSsdCacheVd(vds, &cached);
      if (status != 0) return unread.end(status);
      if (cached) printMessage(kMsgGroupLine, "TERVALUNE ", static_cast<int>(cacheGroups++));
    }
    for (std::uint16_t j = 0; j < arrays->getCount(); ++j) {
      Array* array = arrays->get(j);
      if (array == nullptr) {
        printMessage(kMsgFailedToGet, "Array");
        return unread.end(-1);
      }
      ArrayList<VirtualDisk*>* vds = nullptr;
      status = array->getVirtualDisks(&vds);
      if (status != 0) {
        printMessageWithStatus(status, kMsgFailedToGet, "VD");
        return unread.end(status);
      }
      bool cached = false;
      status = hasSsdCacheVd(vds, &cached);
      if (status != 0) return unread.end(status);
      if (!cached) continue;
      if (j == 0) printText(group->toString());
      printMessage(kMsgSpanLine, static_cast<int>(j));
      printText(array->toString());
      printMessage(kMsgVdInformation, "");
      for (std::uint16_t k = 0; k < vds->getCount(); ++k) {
        VirtualDisk* vd = vds->get(k);
        // A VD that cannot be read keeps its number.
        printMessage(kMsgVdLine, "", static_cast<int>(vdNumber++), static_cast<int>(vdTargetIdOf(vd)));
        ArrayList<Span*>* spans = nullptr;
        status = vd->getSpans(&spans);
        if (status != 0) {
          printMessageWithStatus(status, kMsgFailedToGet, "Span list");
          unread.note(status);
          continue;
        }
        // A VD whose report cannot be read is named there with its status, which
        // the listing keeps; its drives and the other VDs are still shown.
        (void)printVdReport(vd, &unread);
      }
      status = printArrayDrives(array, &unread);
      if (status != 0) return unread.end(status);
    }
  }
  return unread.get();
}

int AdpCfgClrCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<AdpCfgClrParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "AdpCfgClrParsedObject *");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  int status = 0;
  if (record->force != 0) {
    status = manager->clearConfig(1);
  } else {
    // Partitions that cannot be read let no drive go without -Force, and
    // the read is named: it is no answer that the drives hold an OS.
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
    std::uint8_t partitions = 0;
    if (const int read = manager->readOsVds(&partitions); read != 0) {
      printReadFailure(index, "Failed to get the partition tables of the virtual drives", read);
      return read;
    }
    if (partitions != 0) {
      printText(
          "\n There are one or more Virtual Disks which are OS drives - cannot clear configuration without force "
          "option. \n");
      return -1;
    }
    status = manager->clearConfig(0);
    if (status == 102) printMessage(0x3610D);
    printMessage(kMsgNewline);
  }
  if (status == 0) {
    printMessage(0x35001, index);
    return 0;
  }
  // -2: the host could not let go of its drives, so nothing was cleared.
  if (status == -2) printMessage(kMsgOsUpdateFailed);
  printMessage(0x35002, index);
  return status;
}

namespace {

// The manager for a save or a restore, refreshed: 0, or the result after
// the message.
[[nodiscard]] int openSaveRestore(CpController* controller, RaidManager** manager) {
  const int index = controllerIndexOf(controller);
  *manager = RaidManager::getInstance(controller != nullptr ? controller->getController() : nullptr);
  if (*manager == nullptr) {
    printMessage(kMsgNoRaidManager, index);
    return -1;
  }
  const int status = (*manager)->refresh();
  if (status != 0) printMessage(kMsgRefreshFailed, index);
  return status;
}

}  // namespace

int CfgSaveRestoreCp::save(CpController* controller, ParsedObject* command) {
  RaidManager* manager = nullptr;
  const int opened = openSaveRestore(controller, &manager);
  if (opened != 0) return opened;
  const std::string file = static_cast<CfgSaveRestorePo*>(command)->getFileName();
  const int status = manager->saveConfig(file.c_str());
  if (status != 0) {
    printMessageWithStatus(status, 0x35021);
    return status;
  }
  printMessage(0x35022);
  return 0;
}

int CfgSaveRestoreCp::restore(CpController* controller, ParsedObject* command) {
  RaidManager* manager = nullptr;
  const int opened = openSaveRestore(controller, &manager);
  if (opened != 0) return opened;
  const std::string file = static_cast<CfgSaveRestorePo*>(command)->getFileName();
  // The controller properties the restore applies behind the configuration
  // are read before anything is written: a restore that could not apply
  // them changes nothing.
  Adapter* adapter = nullptr;
  std::uint16_t sequence = 0;
  if (manager->getAdapter(&adapter) == 0 && adapter != nullptr) {
    if (const int read = adapter->getCtrlPropSeqNum(&sequence); read != 0) {
      printReadFailure(controllerIndexOf(controller), "Failed to get the controller properties", read);
      printMessage(0x35023);
      return read;
    }
  }
  ConfigRestoreOutcome made;
  if (const int status = manager->restoreConfig(file.c_str(), &made); status != 0) {
    // A configuration written before a later step failed is there: the
    // report names it and each setting that was not applied. A request the
    // adapter failed before that (the record's write among them) is named
    // with its status, which is the result.
    const bool requestFailed = !made.partlyApplied() && status != -1 && status != -2;
    if (made.partlyApplied()) printText(made.describe() + ".\n");
    if (requestFailed && !made.stoppedBy.empty()) {
      printText("Configuration not restored: " + made.stopped() + ".\n");
    } else if (requestFailed) {
      printText(legacycp::format("Configuration not restored: the adapter failed a request (status 0x%X).\n",
                                 static_cast<unsigned>(status)));
    }
    printMessage(0x35023);
    // A step the adapter failed after the write ends the run with its status.
    return requestFailed || (made.partlyApplied() && status > 0) ? status : -1;
  }
  printMessage(0x35024);
  return 0;
}

int CfgSaveRestoreCp::process(CpController* controller, ParsedObject* command) {
  if (dynamic_cast<CfgSaveRestorePo*>(command) == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "CfgSaveRestorePo *");
    return -1;
  }
  if (command->getCommandId() == 48) return save(controller, command);
  if (command->getCommandId() == 49) return restore(controller, command);
  return 0;
}
