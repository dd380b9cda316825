#include "CpMgmt/CmdPro/AdPhyErrCp.h"

#include <string>
#include <vector>

#include "model/element/Adapter.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"

int AdpPhyErrorCtsCp::process(CpController* controller, ParsedObject*) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  SnapShotRaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  // Messages carry the controller's own index here.
  if (openLegacyCommand(controller, nullptr, true, "", &manager, &adapter) != 0) return -1;
  // Which page the counters come from cannot be guessed: a support bit
  // that cannot be read fails the display.
  std::uint8_t pageModel = 0;
  if (int status = adapter->isConfigPageModelSupported(&pageModel)) {
    legacy::printMessageWithStatus(status, 0x36035, index);
    return status;
  }
  std::uint32_t phys = 0;
  if (int status = adapter->getPhyCount(&phys)) {
    legacy::printMessageWithStatus(status, 0x36035, index);
    return status;
  }
  printMessage(0x12, index);
  printMessage(0xa);
  // A PHY whose state or counters cannot be read is named in its place and
  // fails the display; the PHYs after it are still shown.
  FirstFailure failure;
  auto unread = [&](std::uint32_t phy, int status) {
    legacy::printReadFailure(index, "Failed to get the error counters of Phy " + std::to_string(phy), status);
    failure.note(status);
  };
  for (std::uint32_t i = 0; i < phys; ++i) {
    std::uint8_t disabled = 0;
    if (int status = adapter->isPhyDisabled(i, &disabled)) {
      unread(i, status);
      continue;
    }
    // A disabled PHY is shown as such; the PHYs after it still are listed.
    if (disabled != 0) {
      printMessage(0x36040, static_cast<int>(i));
      continue;
    }
    std::uint8_t block[28] = {};
    const int status = pageModel != 0 ? adapter->getPhyErrorCountersPageModel(i, block)
                                      : adapter->getPhyErrorCounters(i, block);
    if (status != 0) {
      unread(i, status);
      continue;
    }
    const legacycp::Bytes b(block, sizeof block);
    printMessage(0x36034, static_cast<int>(i));
    printMessage(0x36030, b.u32(12));
    printMessage(0x36031, b.u32(16));
    printMessage(0x36032, b.u32(20));
    printMessage(0x36033, b.u32(24));
    printMessage(0x2);
  }
  return failure.get();
}

const char* MuxModeCp::getModeName(std::uint8_t mode) {
  switch (mode) {
    case 1: return "Internal";
    case 2: return "External";
    case 3: return "Auto";
    default: return nullptr;
  }
}

int MuxModeCp::process(CpController* controller, ParsedObject* command) {
  const std::uint8_t index = legacycp::adapterNumber(controller);
  auto* record = dynamic_cast<MuxModeParsedObject*>(command);
  if (record == nullptr) {
    printMessage(0x11, index, "MuxModeParsedObject");
    return -1;
  }
  Adapter* adapter = legacycp::adapterOf(controller, index, true);
  if (adapter == nullptr) return -1;
  std::uint8_t count = 0;
  if (int status = adapter->getConnectorModeCount(&count)) {
    legacy::printMessageWithStatus(status, 0x36012, index);
    return status;
  }
  if (count == 0) {
    printMessage(0x36036, index);
    return -1;
  }
  printMessage(0x36015, index, count);
  std::vector<std::uint8_t> connectors;
  if (record->getConnector(0) == 255) {
    for (std::uint8_t n = 0; n < count; ++n) connectors.push_back(n);
  } else {
    for (std::uint8_t i = 0; i < record->getConnectorCount(); ++i) connectors.push_back(record->getConnector(i));
  }
  if (record->getCommandId() == 72) {
    // A connector whose mode cannot be read is named; the others are shown.
    FirstFailure failure;
    for (std::uint8_t n : connectors) {
      std::uint8_t mode = 0;
      if (int status = adapter->getConnectorMode(&mode, n)) {
        if (status < 0) printMessage(0x3600e, index);
        else legacy::printReadFailure(index, "Failed to get the mode of Connector " + std::to_string(n), status);
        failure.note(status);
        continue;
      }
      const char* name = getModeName(mode);
      printMessage(0x3600f, index, n, name != nullptr ? name : "Unknown");
    }
    return failure.get();
  }
  if (int status = adapter->beginConnectorModeUpdate()) {
    legacy::printMessageWithStatus(status, 0x36012, index);
    return status;
  }
  const std::uint16_t token = record->getMode();
  const std::uint8_t mode = token == 324 ? 1 : token == 325 ? 2 : token == 326 ? 3 : 0;
  if (mode == 0) {
    printMessage(0x36011, index);
    return -1;
  }
  for (std::uint8_t n : connectors) {
    // A connector the controller does not have is refused before anything
    // is written.
    const int status = n < count ? adapter->setConnectorMode(mode, n) : -1;
    if (status != 0) {
      legacy::printMessageWithStatus(status, 0x36011, index);
      return status;
    }
  }
  if (int status = adapter->endConnectorModeUpdate()) {
    legacy::printMessageWithStatus(status, 0x36012, index);
    return status;
  }
  printMessage(0x36010, index);
  printMessage(0x3611e);
  return 0;
}
