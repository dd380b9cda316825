#include "CpMgmt/CmdPro/AdBootCp.h"

#include <cstring>

#include "model/element/Adapter.h"
#include "model/element/EnclSlotId.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

namespace {

constexpr std::uint16_t kGet = 151;
constexpr std::uint16_t kUnset = 471;
constexpr std::uint16_t kJbodState = 64;

// Changes the BIOS data: the change runs only after the update began, and
// the record is written only after the change succeeded.
template <class Change>
[[nodiscard]] int changeBootDevice(Adapter* adapter, Change change) {
  int status = adapter->beginBiosDataUpdate();
  if (status == 0) status = change();
  if (status == 0) status = adapter->endBiosDataUpdate();
  return status;
}

}  // namespace

int AdpBootDriveCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  SnapShotRaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  if (openLegacyCommand(controller, command, true, "AdpBootDriveParsedObject", &manager, &adapter) != 0) return -1;
  auto* record = dynamic_cast<AdpBootDriveParsedObject*>(command);
  if (record == nullptr) {
    printMessage(0x36017, index, "Adapter Boot drive");
    return -1;
  }
  const std::uint16_t action = record->getAction();
  if (action == kGet) {
    VirtualDisk* vd = nullptr;
    if (const int read = adapter->getBootVd(&vd); read != 0) {
      legacy::printMessageWithStatus(read, 0x31502, index);
      return read;
    }
    PhysicalDevice* drive = nullptr;
    if (const int read = adapter->getBootDrive(&drive)) {
      legacy::printMessageWithStatus(read, 0x31506, index);
      return read;
    }
    auto* id = vd != nullptr ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
    if (id != nullptr) {
      printMessage(0x31501, index, id->getNumber(), id->getTargetId());
    } else if (drive != nullptr) {
      std::uint16_t enclosure = 0;
      std::uint8_t slot = 0;
      int status = drive->getEnclosureDeviceId(&enclosure);
      if (status == 0) status = drive->getSlotNumber(&slot);
      if (status != 0) {
        legacy::printMessageWithStatus(status, 0x31506, index);
        return status;
      }
      printMessage(0x33609, index, enclosure, slot);
    } else {
      printMessage(0x31505, index);
    }
    return 0;
  }

  const bool unset = action == kUnset;
  EnclSlotList* drives = record->getDriveList();
  if (drives != nullptr && drives->getCount() > 0) {
    EnclSlotId* first = drives->get(0);
    std::uint16_t enclosure = first->getEnclosureId();
    PhysicalDevice* drive = nullptr;
    if (int status = legacy::findDrive(*this, controller, manager, &enclosure, first->getSlot(), &drive)) return status;
    if (drive == nullptr) {
      printMessage(0x33005, index, formatEnclosureId(enclosure), first->getSlot());
      return -1;
    }
    // A drive whose state cannot be read is not called one that is no JBOD.
    std::uint16_t state = 0;
    if (const int read = drive->getFirmwareState(&state); read != 0) {
      legacy::printDriveUnread(index, enclosure, first->getSlot(), read);
      return read;
    }
    if (state != kJbodState) {
      printMessage(0x31507, index, formatEnclosureId(enclosure), first->getSlot());
      return -1;
    }
    const int status = changeBootDevice(adapter, [&] { return unset ? adapter->clearBootDevice() : adapter->setBootPd(drive); });
    if (unset) {
      if (status > 0) legacy::printMessageWithStatus(status, 0x33616, index);
      else printMessage(status == 0 ? 0x33617 : 0x33616, index);
    } else {
      if (status > 0) legacy::printMessageWithStatus(status, 0x33607, index);
      else printMessage(status == 0 ? 0x33608 : 0x33607, index);
    }
    return status;
  }

  std::uint16_t count = 0;
  if (const int counted = legacy::readVdCount(manager, index, &count); counted != 0) return counted;
  const std::uint8_t target = record->getLd();
  if (const int there = legacy::requireVd(manager, target, 0, index); there != 0) return there;
  VdIdQdx id(target, VdIdQdx::kUnresolvedSequence);
  VirtualDisk* vd = nullptr;
  if (int status = manager->getVd(&id, &vd)) {
    legacy::printMessageWithStatus(status, legacy::kMsgVdDataFailed, index, target);
    return status;
  }
  if (vd == nullptr) {
    printMessage(0x32005, index, target);
    return -1;
  }
  auto* vdId = dynamic_cast<VdId*>(vd->getId());
  const int targetId = vdId != nullptr ? vdId->getTargetId() : target;
  const int status = changeBootDevice(adapter, [&] { return unset ? adapter->clearBootDevice() : adapter->setBootLd(vd); });
  if (status == 0) printMessage(unset ? 0x31508 : 0x31503, target, targetId, index);
  else if (status > 0) legacy::printMessageWithStatus(status, unset ? 0x31509 : 0x31504, index);
  else printMessage(unset ? 0x31509 : 0x31504, index);
  return status;
}

int AdpSetGetTimeCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  auto* record = dynamic_cast<AdpTimeParsedObject*>(command);
  if (record == nullptr) {
    printMessage(0x11, index, "AdpTimeParsedObject *");
    return -1;
  }
  std::uint8_t time[8] = {};
  if (record->getCommandId() == 13) {
    const int status = legacycp::sendDcmd(controller, 0x01080101, 0, time, 0);
    if (status != 0) {
      legacy::printMessageWithStatus(status, 0x30007, index);
      return status;
    }
    const legacycp::Bytes t(time, sizeof time);
    printMessage(0x31f01, index, t.u8(2), t.u8(3), t.u16(0), t.u8(4), t.u8(5), t.u8(6));
    return 0;
  }
  AdpDateTime when;
  if (record->getDateTime(&when) != 0) {
    printMessage(0x30008, index);
    return -1;
  }
  time[0] = static_cast<std::uint8_t>(when.year & 0xFF);
  time[1] = static_cast<std::uint8_t>(when.year >> 8);
  time[2] = when.month;
  time[3] = when.day;
  time[4] = when.hour;
  time[5] = when.minute;
  time[6] = when.second;
  const int status = legacycp::sendDcmd(controller, 0x01080102, 0, time, 0);
  if (status > 0) legacy::printMessageWithStatus(status, 0x30008, index);
  else printMessage(status == 0 ? 0x31f02 : 0x30008, index);
  return status;
}

const char* AdpPhyInfoCp::linkSpeedText(std::uint8_t linkRateByte) {
  switch (linkRateByte >> 2) {
    case 0: return "No limit ";
    case 1: return "1.5Gb/s ";
    case 2: return "3.0Gb/s ";
    case 4: return "6.0Gb/s ";
    case 8: return "12.0Gb/s ";
    default: return "Not In Range ";
  }
}

const char* AdpPhyInfoCp::deviceTypeText(std::uint8_t deviceType, std::uint8_t targetProtocol) {
  switch (deviceType & 0x07) {
    case 1: return "End Device";
    case 2: return "Edge Expander";
    case 3: return "Fanout Expander";
    default: break;
  }
  if (deviceType & 0x08) return "SATA Device";
  if (deviceType & 0x10) return "SMP Initiator";
  if (deviceType & 0x20) return "STP Initiator";
  if (deviceType & 0x40) return "SSP Initiator";
  if (deviceType & 0x80) return "SMP Target";
  if (targetProtocol & 0x01) return "STP Target";
  if (targetProtocol & 0x02) return "SSP Target";
  return "";
}

int AdpPhyInfoCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  auto* record = dynamic_cast<AdpPhyInfoParsedObject*>(command);
  if (record == nullptr) {
    printMessage(0x11, index, "AdpPhyInfoParsedObject *");
    return -1;
  }
  std::memset(phyList, 0, sizeof phyList);
  const int status = legacycp::sendDcmd(controller, 0x07010000, 0, phyList, 0);
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x3600d, index);
    return status;
  }
  const legacycp::Bytes list(phyList, sizeof phyList);
  const std::uint8_t phy = record->getPhy();
  if (phy >= list.u32(0) || phy >= 24) {
    legacycp::text("Phy No. ");
    printMessage(0x3, phy);
    legacycp::text(" is Invalid");
    legacycp::text("\n");
    return -1;
  }
  const std::size_t entry = 8 + 16 * static_cast<std::size_t>(phy);
  printMessage(0x3600c, phy);
  printMessage(0x36039, static_cast<unsigned long long>(list.u64(entry)));
  printMessage(0x36038, list.u8(entry + 8), deviceTypeText(list.u8(entry + 12), list.u8(entry + 13)));
  legacycp::text(legacycp::format("    Link Speed is : %s \n", linkSpeedText(list.u8(entry + 14))));
  return 0;
}
