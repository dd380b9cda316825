#include "CpMgmt/CmdPro/AdMaintCp.h"

#include <cstring>

#include "model/element/Adapter.h"
#include "cli/services/BuildVariant.h"
#include "model/controller/Controller.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"

using legacycp::format;
using legacycp::text;

namespace {

constexpr std::uint32_t kChunk = 1024;

}  // namespace

int AdpShutDownCp::process(CpController* controller, ParsedObject* command) {
  if (command == nullptr) {
    printMessage(0x11, legacycp::adapterNumber(controller), "AdpShutDownParsedObject *");
    return -1;
  }
  const int index = command->getControllerIndex();
  Adapter* adapter = legacycp::adapterOf(controller, index, true);
  if (adapter == nullptr) return -1;
  // quendixkl offers no controller shutdown.
  if (kOlderBuild) {
    printMessage(0x1, "Unsupported command");
    return -1;
  }
  const int status = adapter->shutdownController(1);
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x31f04, index);
    return status;
  }
  printMessage(0x31f03, index);
  return 0;
}

int AdpRestartCp::process(CpController* controller, ParsedObject* command) {
  if (command == nullptr) {
    printMessage(0x11, legacycp::adapterNumber(controller), "AdpRestartParsedObject *");
    return -1;
  }
  const int index = command->getControllerIndex();
  Adapter* adapter = legacycp::adapterOf(controller, index, true);
  if (adapter == nullptr) return -1;
  const int status = legacycp::sendDcmd(controller, 0x01010000, 0, ctrlInfo, 0);
  if (status != 0) {
    std::memset(ctrlInfo, 0, sizeof ctrlInfo);
    legacy::printReadFailure(index, "Failed to get the controller information", status);
    printMessage(0x36017, index, "AdpAll information");
    return status;
  }
  if (ctrlInfo[1958] & 0x01) {
    // A restart that is refused says so; one that is made prints nothing.
    const int restarted = adapter->restartController(1);
    if (restarted != 0) printMessage(0x36017, index, "Adapter Restart");
    return restarted;
  }
  text("Adapter Restart is not supported\n");
  return -1;
}

int AdpDowngradeCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  if (command == nullptr) {
    printMessage(0x11, index, "DowngradeParsedObject *");
    return -1;
  }
  Adapter* adapter = legacycp::adapterOf(controller, index, true);
  if (adapter == nullptr) return -1;
  const int status = adapter->downgradeController();
  if (status == 0) {
    text("Please shut down your system and ensure that the memory module is disconnected from the controller and "
         "reboot the system.\n");
    return 0;
  }
  text(report::failedWith("Failed to downgrade the controller", status) + ".\n");
  return status;
}

int AdpTTYLogCp::readTermLogChunk(CpController* controller, std::uint32_t length, std::uint32_t offset,
                                  void* buffer) {
  return legacycp::sendDcmd(controller, 0x01090200, offset, buffer, length);
}

int AdpTTYLogCp::displayTermLog(CpController* controller, int index) {
  printMessage(0x36007, index);
  std::uint8_t buffer[kChunk + 4];
  std::uint32_t offset = 0;
  for (;;) {
    std::memset(buffer, 0, sizeof buffer);
    const int status = readTermLogChunk(controller, kChunk, offset, buffer);
    if (status != 0) {
      printMessage(1, (report::termLogUnread(status) + "\n").c_str());
      return status;
    }
    // The text ends where the chunk's bytes end, and never past the buffer.
    const std::uint32_t count = legacycp::Bytes(buffer, sizeof buffer).u32(4);
    const std::size_t shown = count < kChunk - 8 ? count : kChunk - 8;
    text(std::string(reinterpret_cast<const char*>(buffer + 8), strnlen(reinterpret_cast<const char*>(buffer + 8), shown)));
    if (count < kChunk - 8) return 0;
    offset += static_cast<std::uint32_t>(shown);
  }
}

int AdpTTYLogCp::runTermLogAction(CpController* controller, std::uint8_t mode, int index) {
  std::uint32_t opcode = 0;
  switch (mode) {
    case 0: opcode = 0x01090100; break;
    case 2: opcode = 0x010A0300; break;
    case 3: opcode = 0x010A0200; break;
    case 4: opcode = 0x010A0400; break;
    case 5: opcode = 0x010A0100; break;
    default: return -1;
  }
  std::uint8_t reply[1] = {};
  const int status = legacycp::sendDcmd(controller, opcode, 0, mode == 5 ? reply : nullptr, mode == 5 ? 1 : 0);
  if (status != 0) {
    legacy::printMessageWithStatus(status, 0x3000a, index);
    return status;
  }
  switch (mode) {
    case 0: printMessage(0x31a10, index); break;
    case 2: printMessage(0x31a11, "ON", index); break;
    case 3: printMessage(0x31a11, "OFF", index); break;
    case 4: printMessage(0x31a11, "temporarily off for this boot", index); break;
    default: {
      const char* state = reply[0] == 0   ? "OFF"
                          : reply[0] == 1 ? "ON"
                          : reply[0] == 2 ? "temporarily off for this boot"
                                          : "Unknown";
      printMessage(0x31a12, state, index);
      break;
    }
  }
  return 0;
}

int AdpTTYLogCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  auto* record = dynamic_cast<AdpTTYLogPo*>(command);
  if (record == nullptr) {
    printMessage(0x11, index, "AdpTTYLogPo *");
    return -1;
  }
  if (record->getAction() != 1) return runTermLogAction(controller, record->getAction(), index);
  return displayTermLog(controller, index);
}

int AdpGetPciInfoCp::process(CpController* controller, ParsedObject* command) {
  std::memset(pciInfo, 0, sizeof pciInfo);
  Controller* c = legacycp::controllerOf(controller);
  const int status = c != nullptr ? c->getPciInfo(pciInfo) : -1;
  if (status != 0) {
    text("Unable to get PCI Information : ");
    return status;
  }
  const legacycp::Bytes pci(pciInfo, sizeof pciInfo);
  const int index = command != nullptr ? command->getControllerIndex() : legacycp::adapterNumber(controller);
  text(format("PCI information for Controller %d", index));
  printMessage(0x2);
  text("--------------------------------");
  printMessage(0x2);
  text(format("Bus Number      : %x", pci.u32(0)));
  printMessage(0x2);
  text(format("Device Number   : %x", pci.u8(4)));
  printMessage(0x2);
  text(format("Function Number : %x", pci.u8(5)));
  printMessage(0x2);
  printMessage(0x2);
  return 0;
}
