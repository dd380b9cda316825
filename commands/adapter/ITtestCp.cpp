#include "commands/adapter/ITtestCp.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cli/framework/CpController.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/adapter/ItLibAccess.h"
#include "model/manager/RaidManager.h"

namespace {

constexpr std::size_t kComponentCount = 180, kComponents = 184, kComponentSize = 72, kComponentVersion = 8,
                      kMaxComponents = 8;
constexpr std::size_t kVersionLimit = 49, kSsidLimit = 99;

// The version text of the last component whose name begins with prefix.
std::string componentVersion(const std::vector<std::uint8_t>& info, const char* prefix) {
  std::string version;
  const std::uint32_t count = std::min<std::uint32_t>(itcmd::u32At(info.data(), kComponentCount), kMaxComponents);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = kComponents + i * kComponentSize;
    if (itcmd::fieldText(info.data(), at, 8).compare(0, std::strlen(prefix), prefix) == 0)
      version = itcmd::fieldText(info.data(), at + kComponentVersion, 32);
  }
  return version;
}

}  // namespace

namespace itcmd {

int parseHexU64(const char* text, std::uint64_t* out) {
  *out = 0;
  if (text == nullptr) return 1;
  for (int taken = 0; text[taken] != '\0'; ++taken) {
    if (taken == 16) return 1;
    const char c = text[taken];
    if (c == 'x') continue;
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return 1;
    *out = (*out << 4) | static_cast<std::uint64_t>(digit);
  }
  return 0;
}

}  // namespace itcmd

CommandProcessor* ITtestCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITtestCp>(controllerType);
}

[[gnu::hot]] ArrayList<unsigned short>* ITtestCp::getRegistrationIds() { return itcmd::cpidList({TOKEN_CPID_CTRL_TEST}); }

// Every check reports its outcome; a FAILED comparison is the command's
// failure status as well.
int ITtestCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  itcmd::AdapterRef adapter;
  if (command == nullptr || !itcmd::adapterOf(controller, &adapter))
    return report(-1, "Failed to get RAID Manager Instance");
  std::vector<std::uint8_t> info(itcmd::kCtrlInfoSize, 0);
  itcmd::getItCtrlInfo(adapter.type, adapter.libCtrlId, info.data());
  if (RaidManager::getInstance(controller->getController()) == nullptr)
    return report(-1, "Failed to get RAID Manager Instance");
  KeyValueLookup options(command->getKeyValues());
  KeyValue* ver = options.findKey(TOKEN_VER, 0);
  const std::string value = ver != nullptr ? ver->getValue() : std::string();

  if (options.getKeyCount(TOKEN_FIRMWARE) > 0 || options.getKeyCount(TOKEN_BIOS) > 0) {
    const bool firmware = options.getKeyCount(TOKEN_FIRMWARE) > 0;
    const std::string actual = componentVersion(info, firmware ? "APP" : "BIOS");
    const bool equal = value.size() <= kVersionLimit && value == actual;
    if (firmware)
      return report(equal ? 0 : -1, equal ? "Firmware Version check SUCCESSFUL." : "Firmware Version check FAILED.");
    return report(equal ? 0 : -1, equal ? "BIOS Version check SUCCESSFUL." : "BIOS Version check FAILED.");
  }
  if (options.getKeyCount(TOKEN_SSID) > 0) {
    const std::string text = value.substr(0, kSsidLimit);
    const std::size_t colon = text.find(':');
    // Without a device part the value names no SSDID: the check fails.
    bool equal = false;
    if (colon != std::string::npos && colon + 1 < text.size()) {
      std::uint64_t vendor = 0, device = 0;
      itcmd::parseHexU64(text.substr(0, colon).c_str(), &vendor);
      itcmd::parseHexU64(text.substr(colon + 1, text.find(':', colon + 1) - colon - 1).c_str(), &device);
      equal = vendor == itcmd::u16At(info.data(), 4) && device == itcmd::u16At(info.data(), 6);
    }
    return report(equal ? 0 : -1, equal ? "Current adapter verified for SSVID:SSDID." : "SSVID:SSDID Version check Failed");
  }
  if (options.getKeyCount(TOKEN_FWPRODID) > 0) {
    std::vector<std::uint8_t> image;
    int step = 0;
    const int status = itcmd::uploadItImage(adapter.type, adapter.libCtrlId, 0, &image, &step);
    if (step == 1) return report(-1, "Failed to Get the Length of Image.\n");
    if (step == 2) return report(-1, "Failed to Allocate memory.\n");
    if (step == 3) {
      report(-1, "Failed to upload the image \n");
      return status;
    }
    std::uint64_t wanted = 0;
    itcmd::parseHexU64(value.substr(0, kVersionLimit).c_str(), &wanted);
    const bool equal = wanted == itcmd::imageProductId(image);
    return report(equal ? 0 : -1,
                  equal ? "Firmware Product ID Version check SUCCESSFUL." : "Firmware Product ID Version check FAILED.");
  }
  return report(0, "");
}
