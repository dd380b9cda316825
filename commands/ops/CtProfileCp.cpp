#include "commands/ops/CtProfileCp.h"

#include <cstring>
#include <memory>
#include <new>

#include "cli/services/ProcessExit.h"
#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/frontend/KeyValue.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/OpsSupport.h"
#include "cli/services/TypedNumber.h"

namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kEntryRoom = 64;
constexpr std::uint16_t kFirstRead = 80;
// The entries of the second read must fit the 16-bit transfer size.
constexpr std::uint16_t kMaxEntries = (0xFFFF - kHeaderSize) / kEntryRoom;
// The fields of an entry a row shows end with the flags byte.
constexpr std::size_t kEntryFields = 17;
constexpr std::uint8_t kFlagDefault = 0x01;
constexpr std::uint8_t kFlagInUse = 0x02;

std::uint16_t u16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

CommandProcessor* CtProfileCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(1);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) CtProfileCp;
}

[[gnu::hot]] ArrayList<unsigned short>* CtProfileCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_PRFL_INFO);
  return ids;
}

std::uint8_t CtProfileCp::parseProfileId(const std::string& text) {
  std::uint64_t value = 0;
  if (text.size() > 2 || !readTypedHex(text, 0xFF, &value)) return 255;
  return static_cast<std::uint8_t>(value);
}

const char* CtProfileCp::getLegend() {
  return "ProfID=Profile ID|MaxPhyDrv=Maximum Physical Drives \nMaxLD=Maximum Logical Devices|MaxNVMeDev=Maximum "
         "NVMe Devices\nMaxAHCIDev=Maximum AHCI Devices";
}

void CtProfileCp::buildProfileRow(const std::uint8_t* entry, std::uint16_t currentId) {
  row_.clear();
  const std::uint16_t id = u16At(entry);
  row_["Mode"] = ctrlcmd::text(entry[2] == 1 ? "RAID" : entry[2] == 2 ? "HBA" : "Undefined");
  row_["ProfID"] = ctrlcmd::text(ctrlcmd::format("%02x", id));
  row_["MaxPhyDrv"] = ctrlcmd::number(u16At(entry + 8));
  row_["MaxLD"] = ctrlcmd::number(u16At(entry + 10));
  row_["MaxNVMeDev"] = ctrlcmd::number(u16At(entry + 14));
  row_["MaxAHCIDev"] = ctrlcmd::number(u16At(entry + 12));
  row_["isDefault"] = ctrlcmd::text((entry[16] & kFlagDefault) != 0 ? "Yes" : "No");
  row_["isCurrent"] = ctrlcmd::text(id == currentId ? "Yes" : "No");
}

void CtProfileCp::buildStatusRow(std::uint8_t ctrl, int status, const std::string& method,
                                 const std::string& message) {
  row_.clear();
  row_["Ctrl"] = ctrlcmd::number(ctrl);
  row_["Status"] = ctrlcmd::text(status != 0 ? "Failed" : "Success");
  row_["Method"] = ctrlcmd::text(method);
  row_[status != 0 ? "ErrMsg" : "Value"] = ctrlcmd::text(message);
  row_["ErrCd"] = ctrlcmd::number(status);
}

std::size_t CtProfileCp::listProfiles(const std::uint8_t* buffer, std::size_t size) {
  if (size < kHeaderSize) return 0;
  const std::uint16_t current = u16At(buffer);
  const std::size_t step = u16At(buffer + 4);
  const std::size_t count = u16At(buffer + 6);
  // An entry too short for its fields, or entries running past what was
  // read, end the walk.
  if (step < kEntryFields) return 0;
  std::size_t rows = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kHeaderSize + i * step;
    if (at + kEntryFields > size) break;
    const std::uint8_t* entry = buffer + at;
    if ((entry[16] & kFlagInUse) == 0) continue;
    buildProfileRow(entry, current);
    profileRows_.insert(row_);
    ++rows;
  }
  return rows;
}

std::uint8_t CtProfileCp::getProfileList(CpController* controller) {
  Adapter* adapter = nullptr;
  if (ops::managerAndAdapter(controller, nullptr, &adapter) != 0) return 255;
  // A table that cannot be read is no controller without profiles: the
  // read's status (255 for one that does not fit a byte) is the answer.
  auto failure = [](int status) { return static_cast<std::uint8_t>(failureExitStatus(status)); };
  std::uint8_t head[kFirstRead] = {};
  int status = adapter->setProfile(head, sizeof head);
  if (status != 0) return failure(status);
  std::uint16_t count = u16At(head + 6);
  if (count > kMaxEntries) count = kMaxEntries;
  const auto size = static_cast<std::uint16_t>(kHeaderSize + kEntryRoom * count);
  std::unique_ptr<std::uint8_t[]> list(new (std::nothrow) std::uint8_t[size]());
  if (!list) return 255;
  status = adapter->setProfile(list.get(), size);
  if (status != 0) return failure(status);
  listProfiles(list.get(), size);
  return 0;
}

int CtProfileCp::process(CpController* controller, ParsedObject* parsed) {
  const std::uint8_t ctrl = ops::controllerIndexOf(ops::controllerOf(controller));
  CmdObject* command = ops::commandOf(parsed);
  const std::uint16_t verb = command != nullptr ? command->getCommandId() : 0;
  profileRows_.clear();

  Adapter* adapter = nullptr;
  if (ops::managerAndAdapter(controller, nullptr, &adapter) != 0) return -1;
  std::uint8_t support = 0;
  const int supportStatus = adapter->getProfileManagementSupport(&support);
  if (supportStatus != 0) return report(supportStatus, "Profile management operations are not supported");
  if (support == 0) {
    report(1, "Profile management operations are not supported");
    return -1;
  }

  int result = 0;
  bool legend = false;
  if (verb == TOKEN_SHOW) {
    const std::uint8_t listed = getProfileList(controller);
    if (listed == 0) {
      legend = true;
    } else {
      buildStatusRow(ctrl, listed, "CtrlProfileInfo", "Get Controller Profile Failed");
      statusRows_.insert(row_);
    }
    result = listed;
  } else if (verb == TOKEN_SET) {
    if (support != 1) {
      buildStatusRow(ctrl, -1, "CtrlProfileInfo", "Set profile not supported");
      statusRows_.insert(row_);
      result = -1;
    } else {
      const std::uint8_t id = parseProfileId(ops::keyText(command, TOKEN_PROFILE_ID));
      if (id == 255) {
        report(1, "Profile entry invalid");
        return -1;
      }
      std::uint8_t head[kFirstRead] = {};
      int status = adapter->setProfile(head, sizeof head);
      // A profile table that cannot be read is not taken as "no change".
      if (status != 0) return report(status, "Get Controller Profile Failed");
      if (u16At(head) == id) return report(0, "No change in profile settings");
      std::uint8_t personality[24] = {};
      status = adapter->getPersonality(personality);
      if (status != 0) return report(status, "Failed to get personality settings");
      status = adapter->setProfileId(personality[0], id);
      if (status != 0) return report(status, ops::operationFailure("Profile set", status));
      return report(0, ctrlcmd::format("%s %x %s", "ProfileID", id,
                                       "has been set. Please reboot the system for the changes to take effect"));
    }
  }
  if (!statusRows_.isEmpty()) *detailedStatus = statusRows_;
  if (!profileRows_.isEmpty()) {
    (*responseObject)["Controller Properties"] = profileRows_;
    if (legend) (*responseObject)[json::kLegacyMessage] = ctrlcmd::text(getLegend());
  }
  return result;
}
