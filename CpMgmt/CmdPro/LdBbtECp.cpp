#include "CpMgmt/CmdPro/LdBbtECp.h"

#include <cstring>
#include <memory>
#include <new>

#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

constexpr std::uint32_t kOpLogEntry = 0x030E0100;
constexpr std::uint32_t kOpLogList = 0x030E0200;
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kListSize = 0x40008;
constexpr std::size_t kListHeader = 8;
constexpr int kStatusNotEnabled = 1;
constexpr int kStatusBadTarget = 12;

void printHeader() {
  printText("TargetID        ");
  printText("Corrected Entries        ");
  printText("UnCorrected Entries");
  printMessage(kMsgNewline);
}

void printRow(int targetId, const std::uint8_t* entry) {
  std::uint64_t corrected = 0;
  std::uint64_t uncorrected = 0;
  std::memcpy(&corrected, entry, 8);
  std::memcpy(&uncorrected, entry + 8, 8);
  printMessage(kMsgNumber, targetId);
  printText("              ");
  printMessage(0x00007, static_cast<long long>(corrected));
  printText("                      ");
  printMessage(0x00007, static_cast<long long>(uncorrected));
  printMessage(kMsgNewline);
}

}  // namespace

int LdBbtEntriesCp::showLogEntry(CpController* controller, std::uint32_t mailbox, int controllerIndex) {
  std::uint8_t entry[kEntrySize] = {};
  DcmdQdxDpParams read(kOpLogEntry, mailbox, 0, 0, entry, sizeof entry);
  const int status = controller->getController()->execute(&read);
  if (status == 0) {
    printHeader();
    printRow(static_cast<int>(mailbox & 0xFF), entry);
  } else if (status == kStatusNotEnabled) {
    printMessage(kMsgAdapterText, controllerIndex, "LD bad block management is not enabled.");
  } else if (status == kStatusBadTarget) {
    printMessage(kMsgAdapterText, controllerIndex, "TargetId is invalid.");
  } else {
    logCommandFailure("Get LD BBM Log", kOpLogEntry, status);
    printMessageWithStatus(status, kMsgAdapterText, controllerIndex, "Get LD BBM Log Failed.");
  }
  return status;
}

int LdBbtEntriesCp::showLogList(CpController* controller, ArrayList<VirtualDisk*>* sorted, int controllerIndex) {
  std::unique_ptr<std::uint8_t[]> list(new (std::nothrow) std::uint8_t[kListSize]());
  if (!list) return -1;
  DcmdQdxDpParams read(kOpLogList, 0, 0, 0, list.get(), kListSize);
  const int status = controller->getController()->execute(&read);
  if (status == kStatusNotEnabled) {
    printMessage(kMsgAdapterText, controllerIndex, "LD bad block management is not enabled.");
    return status;
  }
  if (status != 0) {
    logCommandFailure("Get LD BBM Log List", kOpLogList, status);
    printMessageWithStatus(status, kMsgAdapterText, controllerIndex, "Get LD BBM Log List Failed.");
    return status;
  }
  std::uint32_t count = 0;
  std::memcpy(&count, list.get(), 4);
  printHeader();
  for (std::uint32_t i = 0; sorted != nullptr && i < sorted->getCount() && i < count; ++i) {
    const std::uint8_t number = vdNumberOf(sorted->get(static_cast<std::uint16_t>(i)));
    // The entry of that target id, inside the buffer whatever the count said.
    const std::size_t at = kListHeader + kEntrySize * number;
    if (at + kEntrySize > kListSize) continue;
    printRow(number, list.get() + at);
  }
  return 0;
}

int LdBbtEntriesCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<LdBbtEntriesParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "LdBbtEntriesParsedObject *...");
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
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  if (selection.all()) return showLogList(controller, vds, index);
  FirstFailure result;
  for (std::uint16_t i = 0; i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, vds);
    if (const int listed = checkListedVd(manager, selection, number, index); listed != 0) {
      result.note(listed);
      continue;
    }
    VirtualDisk* vd = findVdByTargetId(vds, number);
    VdIdQdx* id = vdIdOf(vd);
    if (id == nullptr) {
      result.note(-1);
      continue;
    }
    const std::uint32_t mailbox = (id->getTargetId() & 0xFFFFu) | (std::uint32_t{id->getSequence() & 0xFFu} << 16);
    // An entry that cannot be read fails the run; the other VDs' entries
    // are still shown, unless the controller keeps no log at all.
    const int status = showLogEntry(controller, mailbox, index);
    result.note(status);
    if (status == kStatusNotEnabled) return result.get();
  }
  return result.get();
}

int LdBBMClearCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<LdBBMClearParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "LdBBMClearParsedObject *...");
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
  // An answer that cannot be read is no answer that the table is off.
  std::uint8_t enabled = 0;
  if (const int status = adapter->isLdBbmEnabled(&enabled); status != 0) {
    printMessageWithStatus(status, kMsgNoAdapter, index);
    return status;
  }
  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  const VdSelection selection(record, vdCount);
  if (vdCount == 0) {
    printMessage(kMsgNoVd, index);
    return 0;
  }
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  // A number that names no drive clears none of their logs.
  if (const int missing = requireListedVds(manager, selection, vds, index); missing != 0) return missing;
  FirstFailure result;
  bool handled = false;
  for (std::uint16_t i = 0; i < selection.count(); ++i) {
    const std::uint8_t number = selection.numberAt(i, vds);
    VirtualDisk* vd = nullptr;
    if (const int selected = selectedVd(manager, selection, vds, number, index, &vd); selected != 0) {
      result.note(selected);
      continue;
    }
    if (enabled == 0) {
      printMessage(0x36303);
      result.note(-1);
      return result.get();
    }
    handled = true;
    std::uint8_t badBlocks = 0;
    int status = vd->getBadBlockCount(&badBlocks);
    if (status != 0) {
      result.note(status);
      continue;
    }
    if (badBlocks == 0) {
      printMessage(0x36302);
      continue;
    }
    status = vd->clearBadBlockTable();
    if (status != 0) {
      printMessageWithStatus(status, 0x36300);
      result.note(status);
      return result.get();
    }
    printMessage(0x36301);
  }
  if (!handled) result.note(-1);
  return result.get();
}
