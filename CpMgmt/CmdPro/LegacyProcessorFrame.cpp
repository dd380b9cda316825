#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "data/drive/SesPages.h"
#include "model/element/ArraySpaceInfo.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/services/MessageCatalogue.h"
#include "model/manager/RaidManager.h"

namespace {

constexpr std::uint32_t kMsgDynamicCast = 0x00011;
constexpr std::uint32_t kMsgNoManager = 0x30021;
constexpr std::uint32_t kMsgRefreshFailed = 0x30022;
constexpr std::uint32_t kMsgNoAdapter = 0x30023;

}  // namespace

[[nodiscard]] int legacyControllerIndex(CpController* controller, ParsedObject* command) {
  if (command != nullptr) return command->getControllerIndex();
  Controller* raw = controller != nullptr ? controller->getController() : nullptr;
  if (raw != nullptr && raw->getControllerId() != nullptr) return static_cast<int>(raw->getControllerId()->getIndex());
  return 0;
}

[[nodiscard]] int openLegacyCommand(CpController* controller, ParsedObject* command, bool recordOk, const char* typeName,
                      SnapShotRaidManager** manager, Adapter** adapter) {
  const int index = legacyControllerIndex(controller, command);
  if (!recordOk) {
    char name[96];
    std::snprintf(name, sizeof(name), "%s *", typeName);
    printMessage(kMsgDynamicCast, index, name);
    return -1;
  }
  RaidManager* rm = RaidManager::getInstance(controller != nullptr ? controller->getController() : nullptr);
  auto* snapshot = dynamic_cast<SnapShotRaidManager*>(rm);
  if (snapshot == nullptr) {
    printMessage(kMsgNoManager, index);
    return -1;
  }
  if (snapshot->refresh() != 0) {
    printMessage(kMsgRefreshFailed, index);
    return -1;
  }
  if (adapter != nullptr) {
    Adapter* found = nullptr;
    if (snapshot->getAdapter(&found) != 0 || found == nullptr) {
      printMessage(kMsgNoAdapter, index);
      return -1;
    }
    *adapter = found;
  }
  *manager = snapshot;
  return 0;
}

int ConfigurationCp::getSecurityOption(const CfgAddParsedObject* record, std::uint8_t* out) const {
  if (record == nullptr) return -1;
  *out = record->encryptionType;
  return 0;
}

int ConfigurationCp::getPowerSavingLevel(const CfgAddParsedObject* record, std::uint8_t* out) const {
  if (record == nullptr) return 255;
  *out = record->powerSavePolicy;
  return 0;
}

int ConfigurationCp::freeSpaceInfoList(ArrayList<ArraySpaceInfo*>* list) const {
  if (list == nullptr) return 0;
  for (std::uint32_t i = 0; i < list->getCount(); ++i) delete list->get(static_cast<std::uint16_t>(i));
  delete list;
  return 0;
}

std::uint16_t encElementStatusOffset(const std::uint8_t* record, std::size_t size, std::uint8_t elementType,
                                     std::uint8_t elementIndex) {
  constexpr std::size_t kHead = 16;
  if (record == nullptr || size <= kHead) return 0;
  const std::uint8_t* page = record + kHead;
  const std::uint32_t held = static_cast<std::uint32_t>(std::min<std::size_t>(size - kHead, UINT32_MAX));
  const std::uint32_t offset = sespage::elementOffset(page, sespage::extent(page, held), elementType, elementIndex);
  return offset <= 0xFFFFu ? static_cast<std::uint16_t>(offset) : 0;
}
