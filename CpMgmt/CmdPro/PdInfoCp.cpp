#include "CpMgmt/CmdPro/PdInfoCp.h"

#include <cstring>
#include <vector>

#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"

using namespace legacy;

namespace {

constexpr std::uint32_t kOpcodeMfcRead = 0x010E0201;
constexpr std::uint32_t kOpcodeMfcWrite = 0x010E0202;
constexpr std::size_t kMfcSize = 76;
constexpr std::size_t kMfcDirectMapping = 31;

constexpr std::uint16_t kOptionDisplay = 273;
constexpr std::uint16_t kOptionEnable = 269;
constexpr std::uint16_t kOptionDisable = 270;

}  // namespace

int PdInfoCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<PdInfoParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "PdInfoParsedObject *");
    return -1;
  }
  RaidManager* manager = RaidManager::getInstance(controller != nullptr ? controller->getController() : nullptr);
  if (manager == nullptr) {
    printMessage(kMsgNoRaidManager, record->getControllerIndex());
    return -1;
  }
  // Every named drive is reported; one that is not there, or whose record
  // cannot be read, fails the command.
  FirstFailure result;
  EnclSlotList* drives = record->getDriveList();
  for (std::uint32_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    const EnclSlotId* entry = drives->get(static_cast<std::uint16_t>(i));
    std::uint16_t enclosure = entry->getEnclosureId();
    PhysicalDevice* drive = nullptr;
    const int resolved = findDrive(*this, controller, manager, &enclosure, entry->getSlot(), &drive);
    if (resolved != 0) {
      result.note(resolved);
      return result.get();
    }
    if (drive == nullptr) {
      printMessage(kMsgDriveNotFound, record->getControllerIndex(), formatEnclosureId(enclosure),
                   entry->getSlot());
      result.note(-1);
      continue;
    }
    result.note(printDriveRecord(drive));
  }
  return result.get();
}

int PdListCp::compareByEnclosureAndSlot(PhysicalDevice* a, PhysicalDevice* b) { return compareDrivePlaces(a, b); }

int PdListCp::process(CpController* controller, ParsedObject* command) {
  const int index = legacyControllerIndex(controller, command);
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  if (manager->refresh() != 0) {
    printMessage(kMsgRefreshFailed, index);
    return -1;
  }
  ArrayList<PhysicalDevice*>* all = nullptr;
  int status = manager->getAllPds(&all);
  // A list read again after its read failed would stand in for the
  // failure: the listing fails with the first read's status.
  if (status == 0) status = manager->getDriveListReadStatus();
  if (status != 0 || all == nullptr) {
    printMessageWithStatus(status != 0 ? status : -1, kMsgOperationFailed, index, "get PD list");
    return status != 0 ? status : -1;
  }
  // The manager's list keeps its order; the listing sorts its own copy.
  // Insertion sort: stable.
  std::vector<PhysicalDevice*> sorted;
  for (std::uint32_t i = 0; i < all->getCount(); ++i) {
    PhysicalDevice* drive = all->get(static_cast<std::uint16_t>(i));
    if (drive == nullptr) continue;
    std::size_t at = sorted.size();
    while (at > 0 && compareByEnclosureAndSlot(sorted[at - 1], drive) > 0) --at;
    sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), drive);
  }
  printMessage(kMsgAdapterHeading, index);
  // A drive whose record cannot be read is named in its place and fails
  // the listing; the others are shown.
  FirstFailure result;
  for (PhysicalDevice* drive : sorted) result.note(printDriveRecord(drive));
  return result.get();
}

int PdMappingCp::process(CpController* controller, ParsedObject* command) {
  std::uint8_t mfc[kMfcSize] = {};
  Controller* target = controller != nullptr ? controller->getController() : nullptr;
  const int index = controllerIndexOf(controller);
  auto* record = dynamic_cast<PdMappingParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, index, "PdMappingParsedObject *");
    return -1;
  }
  if (target == nullptr) return -1;
  DcmdQdxDpParams read(kOpcodeMfcRead, 0, 0, 0, mfc, sizeof mfc);
  const int readStatus = target->execute(&read);
  if (readStatus != 0) {
    legacy::printMessageWithStatus(readStatus, 0x30007, index);
    return readStatus;
  }
  const std::uint16_t option = record->getOption();
  if (option == kOptionDisplay) {
    printMessage(0x31704, index, mfc[kMfcDirectMapping] != 0 ? "Enabled" : "Disabled");
    return 0;
  }
  if (option != kOptionEnable && option != kOptionDisable) return -1;
  mfc[kMfcDirectMapping] = option == kOptionEnable ? 1 : 0;
  DcmdQdxDpParams write(kOpcodeMfcWrite, 0, 0, 0, mfc, sizeof mfc);
  if (const int written = target->execute(&write); written != 0) {
    printMessageWithStatus(written, 0x30008, index);
    return written;
  }
  printMessage(0x31703, index);
  printMessage(0x31705);
  return 0;
}
