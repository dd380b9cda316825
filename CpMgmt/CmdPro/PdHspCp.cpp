#include "CpMgmt/CmdPro/PdHspCp.h"

#include <cstring>
#include <string>
#include <vector>

#include "data/config/ConfigRecordView.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/FirstFailure.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "data/config/QdxData.h"
#include "model/manager/RaidManager.h"
#include "model/element/Spare.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxPdRecords.h"

using namespace legacy;

namespace {

constexpr std::uint32_t kOpcodeCtrlInfo = 0x01010000;
constexpr std::uint32_t kOpcodeMakeSpare = 0x04040000;
constexpr std::size_t kCtrlInfoSize = 2384;
constexpr std::size_t kRevertibleSpareByte = 1505;
constexpr std::uint8_t kRevertibleSpareBit = 0x04;

constexpr std::uint32_t kMsgSpareOutcome = 0x33405;
constexpr const char* kOperation = "PD hotspare";

static_assert(sizeof(QdxSpare) == 40, "spare record");

// The drive-list entry at an enclosure and slot (any device type).
const QdxPdAddress* findEntry(QdxData* data, const QdxPdList* list, std::uint16_t enclosure, std::uint8_t slot) {
  const std::uint32_t count = data->pdListCount(list);
  for (std::uint32_t i = 0; i < count; ++i) {
    const QdxPdAddress& entry = list->addr[i];
    if (entry.enclosureDeviceId == enclosure && entry.slotNumber == slot) return &entry;
  }
  return nullptr;
}

bool isArrayMember(const ConfigRecordView& view, std::uint16_t deviceId) {
  for (std::uint16_t a = 0; a < view.arrayCount(); ++a) {
    for (std::uint16_t row = 0; row < view.arrayDriveCount(a); ++row) {
      if (view.driveDeviceId(a, row) == deviceId) return true;
    }
  }
  return false;
}

// The device id of a named drive that may be a spare: one not found, not
// a disk or a member of an array is refused here, with its message.
[[nodiscard]] int findSpareTarget(CommandProcessor& processor, CpController* controller, QdxData* data,
                                  const QdxPdList* list, const ConfigRecordView& view, std::uint16_t* enclosure,
                                  std::uint8_t slot, std::uint16_t* deviceId) {
  const int index = controllerIndexOf(controller);
  const int status = processor.resolveEnclosureId(controller, enclosure);
  if (status != 0) return status;
  const QdxPdAddress* address = findEntry(data, list, *enclosure, slot);
  if (address == nullptr) {
    printMessage(kMsgDriveNotFound, index, formatEnclosureId(*enclosure), slot);
    return 12;
  }
  if (address->scsiDeviceType != 0) {
    printMessage(kMsgOperationFailed, index, kOperation);
    return 12;
  }
  if (isArrayMember(view, address->deviceId)) {
    printMessage(kMsgOperationFailed, index, kOperation);
    return 11;
  }
  *deviceId = address->deviceId;
  return 0;
}

}  // namespace

int PdHspCp::process(CpController* controller, ParsedObject* command) {
  const int index = controllerIndexOf(controller);
  auto* record = dynamic_cast<PdHspParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, index, "PdHspParsedObject *");
    return -1;
  }
  Controller* target = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = RaidManager::getInstance(target);
  QdxData* data = QdxData::getInstance(target);
  if (manager == nullptr || data == nullptr) {
    printMessage(kMsgOperationFailed, index, kOperation);
    return -1;
  }
  QdxPdList* list = nullptr;
  int status = data->readPdList(&list);
  if (status != 0 || list == nullptr) {
    if (status != 0) printReadFailure(index, "Failed to get the PD list", status);
    printMessage(kMsgOperationFailed, index, kOperation);
    return status != 0 ? status : -1;
  }
  QdxConfig* config = nullptr;
  status = data->readConfig(&config, 0);
  const ConfigRecordView view = data->configView();
  if (status != 0 || !view.isValid()) {
    if (status != 0) printReadFailure(index, "Failed to get the configuration", status);
    printMessage(kMsgOperationFailed, index, kOperation);
    return status != 0 ? status : -1;
  }
  const bool set = record->setOrRemove != 0;
  ArrayList<unsigned char*>* arrays = record->arrays.get();
  const std::uint16_t arrayCount = arrays != nullptr ? arrays->getCount() : 0;
  // A spare record holds sixteen arrays: more are refused, not cut.
  if (set && record->dedicated != 0 && arrayCount > Spare::kMaxDedicatedArrays) {
    printMessage(kMsgOperationFailed, index, kOperation);
    return -1;
  }
  ArrayList<PdIdListObject*>* drives = record->drives.get();
  // Spares are removed only when every named drive is found: one that is
  // not there, or is no spare to remove, refuses the command with nothing
  // sent.
  for (std::uint32_t i = 0; !set && drives != nullptr && i < drives->getCount(); ++i) {
    const PdIdListObject* entry = drives->get(static_cast<std::uint16_t>(i));
    std::uint16_t enclosure = entry->getEnclosureId();
    std::uint16_t deviceId = 0;
    status = findSpareTarget(*this, controller, data, list, view, &enclosure, entry->getSlot(), &deviceId);
    if (status != 0) return status;
  }
  // The first failure is the result.
  FirstFailure result;
  // Spares are made only when every named drive can be one: each is
  // checked, and its record built, before the first is sent.
  struct PlannedSpare {
    QdxSpare spare;
    std::uint16_t enclosure;
    std::uint8_t slot;
  };
  std::vector<PlannedSpare> planned;
  for (std::uint32_t i = 0; drives != nullptr && i < drives->getCount(); ++i) {
    const PdIdListObject* entry = drives->get(static_cast<std::uint16_t>(i));
    std::uint16_t enclosure = entry->getEnclosureId();
    const std::uint8_t slot = entry->getSlot();
    std::uint16_t deviceId = 0;
    status = findSpareTarget(*this, controller, data, list, view, &enclosure, slot, &deviceId);
    if (status != 0) return result.end(status);
    PhysicalDevice* drive = manager->getPdByDeviceId(deviceId);
    std::uint8_t info[512] = {};
    status = drive != nullptr ? drive->copyInfo(info) : -1;
    if (status != 0) {
      printDriveUnread(index, enclosure, slot, status);
      // A spare whose record cannot be read is left; the other named
      // spares are still removed.
      if (!set) {
        result.note(status);
        continue;
      }
      return result.end(status);
    }
    if (!set) {
      status = drive->removeHotSpare();
      if (status != 0) printMessageWithStatus(status, kMsgSpareOutcome, index, "Remove", formatEnclosureId(enclosure), slot, "Failed");
      else printMessage(kMsgSpareOutcome, index, "Remove", formatEnclosureId(enclosure), slot, "Success");
      // Each spare is removed on its own: one refused fails the run, and
      // the next drive is still tried.
      result.note(status);
      continue;
    }
    QdxSpare spare = {};
    std::memcpy(&spare.deviceId, info, 2);
    std::memcpy(&spare.sequenceNumber, info + 2, 2);
    std::uint8_t ctrlInfo[kCtrlInfoSize] = {};
    DcmdQdxDpParams readInfo(kOpcodeCtrlInfo, 0, 0, 0, ctrlInfo, sizeof ctrlInfo);
    status = target->execute(&readInfo);
    if (status != 0) {
      printReadFailure(index, "Failed to get the controller information", status);
      printMessage(kMsgOperationFailed, index, kOperation);
      return result.end(status);
    }
    std::uint8_t type = 0;
    if ((ctrlInfo[kRevertibleSpareByte] & kRevertibleSpareBit) != 0 && record->revertible != 0) type |= kQdxSpareRevertible;
    if (record->dedicated != 0) type |= kQdxSpareDedicated;
    if (record->enclosureAffinity != 0) type |= kQdxSpareEnclAffinity;
    spare.spareType = type;
    // Block sizes that cannot be read pass no size check: the spare is
    // not made.
    std::uint16_t spareSectorSize = 0;
    status = drive->getLogicalSectorSize(&spareSectorSize);
    if (status != 0) {
      printDriveUnread(index, enclosure, slot, status);
      return result.end(status);
    }
    if (record->dedicated != 0) {
      spare.arrayCount = static_cast<std::uint8_t>(arrayCount);
      for (std::uint16_t a = 0; a < arrayCount; ++a) {
        const unsigned char* number = arrays->get(a);
        const std::uint8_t position = number != nullptr ? *number : 0xFF;
        if (position >= view.arrayCount()) {
          printMessage(kMsgOperationFailed, index, kOperation);
          return result.end(9);
        }
        // The array's sector size is that of its first present drive.
        for (std::uint16_t row = 0; row < view.arrayDriveCount(position); ++row) {
          const std::uint16_t member = view.driveDeviceId(position, row);
          if (member == 0xFFFF) continue;
          PhysicalDevice* memberDrive = manager->getPdByDeviceId(member);
          std::uint16_t memberSize = 0;
          if (memberDrive != nullptr) status = memberDrive->getLogicalSectorSize(&memberSize);
          if (status != 0) {
            status = printDriveUnread(index, memberDrive, status);
            printMessage(kMsgOperationFailed, index, kOperation);
            return result.end(status);
          }
          if (memberDrive != nullptr && memberSize != spareSectorSize) {
            printText("Failed to assign Ded. HS to one or more arrays due to sector size mismatch . \n");
            return result.end(-1);
          }
          break;
        }
        spare.arrayRef[a] = view.arrayRef(position);
      }
    }
    planned.push_back(PlannedSpare{spare, enclosure, slot});
  }
  // A spare the controller refuses ends the command; those made before it
  // are named by their lines.
  for (PlannedSpare& made : planned) {
    DcmdQdxDpParams makeSpare(kOpcodeMakeSpare, 0, 0, 0, &made.spare, sizeof made.spare);
    status = target->execute(&makeSpare);
    const std::string enclosure = formatEnclosureId(made.enclosure);
    if (status != 0) printMessageWithStatus(status, kMsgSpareOutcome, index, "Set", enclosure.c_str(), made.slot, "Failed");
    else printMessage(kMsgSpareOutcome, index, "Set", enclosure.c_str(), made.slot, "Success");
    if (status != 0) return result.end(status);
  }
  return result.get();
}
