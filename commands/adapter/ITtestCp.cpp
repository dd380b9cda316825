#include "commands/adapter/ITtestCp.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cli/framework/CpController.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/TypedNumber.h"
#include "commands/adapter/ItLibAccess.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxCtrlInfo.h"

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

// A hexadecimal id as typed, whole: trailing characters, a third part or an
// empty part name no id, and the check fails.
bool readId(const std::string& text, std::uint64_t* value) {
  return readTypedHex(text, 0xFFFFFFFFFFFFFFFFULL, value);
}

// The status of the library's read that gives a compared value, 0 when
// it was read.
int unreadFor(const std::vector<std::uint8_t>& info, std::uint32_t read) {
  return static_cast<int>(itcmd::ctrlInfoReadStatus(info.data(), read));
}

}  // namespace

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
  // The versions compared come from this record.
  std::vector<std::uint8_t> info(itcmd::kCtrlInfoSize, 0);
  if (const int read = itcmd::getItCtrlInfo(adapter.type, adapter.libCtrlId, info.data()))
    return report(read, "Failed to get AbCtrlInfo");
  if (RaidManager::getInstance(controller->getController()) == nullptr)
    return report(-1, "Failed to get RAID Manager Instance");
  KeyValueLookup options(command->getKeyValues());
  KeyValue* ver = options.findKey(TOKEN_VER, 0);
  const std::string value = ver != nullptr ? ver->getValue() : std::string();

  if (options.getKeyCount(TOKEN_FIRMWARE) > 0 || options.getKeyCount(TOKEN_BIOS) > 0) {
    const bool firmware = options.getKeyCount(TOKEN_FIRMWARE) > 0;
    // A version the library could not read is compared with nothing.
    if (const int unread = unreadFor(info, firmware ? kQdxReadFirmwareVersion : kQdxReadBiosVersions))
      return report(unread, "Failed to get AbCtrlInfo");
    const std::string actual = componentVersion(info, firmware ? "APP" : "BIOS");
    const bool equal = value.size() <= kVersionLimit && value == actual;
    if (firmware)
      return report(equal ? 0 : -1, equal ? "Firmware Version check SUCCESSFUL." : "Firmware Version check FAILED.");
    return report(equal ? 0 : -1, equal ? "BIOS Version check SUCCESSFUL." : "BIOS Version check FAILED.");
  }
  if (options.getKeyCount(TOKEN_SSID) > 0) {
    if (const int unread = unreadFor(info, kQdxReadIocPage0)) return report(unread, "Failed to get AbCtrlInfo");
    // Exactly a vendor part and a device part: without a device part, or
    // with a third part, the value names no SSVID:SSDID and the check fails.
    const std::size_t colon = value.find(':');
    bool equal = false;
    std::uint64_t vendor = 0, device = 0;
    if (value.size() <= kSsidLimit && colon != std::string::npos && readId(value.substr(0, colon), &vendor) &&
        readId(value.substr(colon + 1), &device))
      equal = vendor == itcmd::u16At(info.data(), 4) && device == itcmd::u16At(info.data(), 6);
    return report(equal ? 0 : -1, equal ? "Current adapter verified for SSVID:SSDID." : "SSVID:SSDID Version check Failed");
  }
  if (options.getKeyCount(TOKEN_FWPRODID) > 0) {
    std::vector<std::uint8_t> image;
    int step = 0;
    const int status = itcmd::uploadItImage(adapter.type, adapter.libCtrlId, 0, &image, &step);
    if (step == 1) return report(-1, itcmd::imageLengthUnread(status));
    if (step == 2) return report(-1, "Failed to Allocate memory.\n");
    if (step == 3) {
      report(-1, "Failed to upload the image \n");
      return status;
    }
    std::uint64_t wanted = 0;
    const bool equal = readId(value, &wanted) && wanted == itcmd::imageProductId(image);
    return report(equal ? 0 : -1,
                  equal ? "Firmware Product ID Version check SUCCESSFUL." : "Firmware Product ID Version check FAILED.");
  }
  return report(0, "");
}
