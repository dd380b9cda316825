#include "commands/vd/STFSHintingCp.h"

#include <cstring>
#include <new>
#include <vector>

#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VdIdQdx.h"

using report::number;
using report::text;
using namespace vdcmd;

namespace {

constexpr std::uint32_t kOpHintingRead = 0x03100300;
constexpr std::uint32_t kOpHintingWrite = 0x03100400;
// The reply: u32 entry count at 4, then 8-byte entries from 12 (target id
// at +0, state at +4).
constexpr std::size_t kHintingListSize = 2068;
constexpr std::size_t kFirstEntry = 12;
constexpr std::size_t kEntrySize = 8;
// Entries the reply can hold whatever count it announces.
constexpr std::uint32_t kMaxEntries = (kHintingListSize - kFirstEntry - 5) / kEntrySize + 1;

const char* stateText(std::uint8_t state) {
  switch (state) {
    case 1: return "   Enabled";
    case 0: return "   Disabled";
    default: return "    -";
  }
}

}  // namespace

CommandProcessor* STFSHintingCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) STFSHintingCp; }

[[gnu::hot]] ArrayList<unsigned short>* STFSHintingCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_FSHINT);
  return ids;
}

int STFSHintingCp::setHintingStatus(int status, const std::string& message) {
  // What failed, else the controller's text of the status, with the status.
  const std::string errorText = getErrorText(status);
  std::string description = message;
  if (description.empty()) description = errorText.empty() ? "Set FSHinting failed" : errorText;
  setStatus(status, report::failedWith(description, status));
  return status;
}

int STFSHintingCp::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  if (cmd == nullptr || controller == nullptr) return setHintingStatus(-1, "");
  KeyValueLookup options(cmd->getKeyValues());
  if (const int refused = checkNamedVds(options, true)) return refused;
  Controller* ctrl = controller->getController();
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return setHintingStatus(-1, "Memory Allocation Failed");
  // The options are checked before anything is read: their refusal rests
  // on no read.
  const bool setting = has(options, TOKEN_STFSHINTING);
  // The value is checked in its full range: only 0 and 1 are settings.
  const int value = setting ? intValue(options, TOKEN_STFSHINTING) : 0;
  if (setting && value != 0 && value != 1) return setHintingStatus(-1, "Option not supported");
  const int vdNumber = setting ? intValue(options, kKeyVd) : 0;
  if (setting && (vdNumber & 0xFFFF) == kAll) return setHintingStatus(-1, "Vall Option not supported");
  if (int status = manager->refresh()) return setHintingStatus(status, "Failed to read the configuration");
  Adapter* adapter = nullptr;
  if (int status = manager->getAdapter(&adapter))
    return setHintingStatus(status, "Failed to get the controller information");
  std::uint16_t count = 0;
  if (int status = manager->getVdCount(&count)) return setHintingStatus(status, "Failed to get VD count");
  if (count == 0) return setHintingStatus(-1, "Failed to get VD Information");

  if (setting) {
    bool present = false;
    if (const int read = namedVdPresent(manager, vdNumber, 0, &present); read != 0)
      return setHintingStatus(read, kVdInfoUnread);
    if (!present) return setHintingStatus(-1, "Invalid VD");
    VdIdQdx id(static_cast<std::uint16_t>(vdNumber), VdIdQdx::kUnresolvedSequence);
    // The lookup fills in the sequence number the write names.
    VirtualDisk* vd = nullptr;
    if (int status = manager->getVd(&id, &vd)) return setHintingStatus(status, kVdInfoUnread);
    std::vector<std::uint8_t> request(std::size_t{count} * kEntrySize, 0);
    request[0] = static_cast<std::uint8_t>(id.getTargetId());
    const std::uint16_t sequence = id.getSequence();
    std::memcpy(request.data() + 2, &sequence, sizeof sequence);
    request[4] = static_cast<std::uint8_t>(value);
    std::uint32_t reference = 0;
    std::memcpy(&reference, request.data(), sizeof reference);
    DcmdQdxDpParams write(kOpHintingWrite, reference, 0, 0, request.data(), static_cast<std::uint32_t>(request.size()));
    if (const int status = ctrl->execute(&write))
      return setHintingStatus(status,
                              value == 1 ? "File Sytem Hinting Enable Failed" : "File Sytem Hinting Disable Failed");
    json::Object result;
    result[json::kLegacyMessage] =
        text(value == 1 ? "File Sytem Hinting Enable Success" : "File Sytem Hinting Disable Success");
    *responseObject = result;
    return 0;
  }

  if (has(options, TOKEN_SHOW)) {
    std::vector<std::uint8_t> list(kHintingListSize, 0);
    DcmdQdxDpParams read(kOpHintingRead, 0xFF, 0, 0, list.data(), static_cast<std::uint32_t>(list.size()));
    if (const int status = ctrl->execute(&read)) return setHintingStatus(status, "Show FSHinting failed");
    std::uint32_t entries = 0;
    std::memcpy(&entries, list.data() + 4, sizeof entries);
    // No entry is read beyond the reply, whatever count it announces.
    if (entries > kMaxEntries) entries = kMaxEntries;
    json::Array rows;
    for (std::uint32_t i = 0; i < entries; ++i) {
      json::Object row;
      row[" VD"] = number(list[kFirstEntry + kEntrySize * i]);
      row["  File_Hinting"] = text(stateText(list[kFirstEntry + 4 + kEntrySize * i]));
      rows.insert(row);
    }
    (*responseObject)["File System Hinting Information"] = rows;
    return 0;
  }
  return setHintingStatus(-1, "Option not supported");
}
