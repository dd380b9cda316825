#include "commands/ops/CtLaneCp.h"

#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/frontend/KeyValue.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/OpsSupport.h"
#include "model/element/ReportValues.h"

namespace {

constexpr std::uint32_t kSetLaneSpeed = 0x0C040000;
constexpr std::size_t kLaneInfoSize = 392;
constexpr std::size_t kLaneEntrySize = 16;
constexpr std::uint32_t kMaxLanes = 24;
constexpr int kRebootRequired = 116;
constexpr const char* kNotValid = "Not_Valid";
constexpr const char* kLaneNotFound = "Lane not found";
// 12 GT/s has no bit of its own in the lane record's speed bitmaps; the
// next free bit is its code.
constexpr int kCode12GtS = 8;

}  // namespace

CommandProcessor* CtLaneCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(1);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) CtLaneCp;
}

[[gnu::hot]] ArrayList<unsigned short>* CtLaneCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_LANEINFO);
  return ids;
}

std::string CtLaneCp::speedText(std::uint8_t bitmap) {
  static const char* const kSpeeds[] = {"2.5", "5", "8"};
  std::string text;
  for (unsigned bit = 0; bit < 3; ++bit) {
    if ((bitmap & (1u << bit)) == 0) continue;
    if (!text.empty()) text += ",";
    text += kSpeeds[bit];
  }
  return text;
}

std::string CtLaneCp::normaliseSpeed(const std::string& typed) {
  const std::size_t point = typed.find('.');
  if (point == std::string::npos) return typed + ".0";
  std::string cut = typed.substr(0, point + 2 <= typed.size() ? point + 2 : typed.size());
  // Every digit past the first decimal must be 0: 8.001 is no speed.
  for (std::size_t i = point + 2; i < typed.size(); ++i)
    if (typed[i] != '0') return kNotValid;
  return cut;
}

int CtLaneCp::speedCode(const std::string& normalised) {
  if (normalised == "0.0") return 0;
  if (normalised == "2.5") return 1;
  if (normalised == "5.0") return 2;
  if (normalised == "8.0") return 4;
  if (normalised == "12.0") return kCode12GtS;
  return -1;
}

void CtLaneCp::buildLaneRow(const std::uint8_t* entry) {
  std::uint64_t wwid = 0;
  std::uint16_t lane = 0;
  std::memcpy(&wwid, entry, 8);
  std::memcpy(&lane, entry + 8, 2);
  const std::uint8_t flags = entry[13];
  const bool disabled = (flags & 0x01) != 0;
  resultRow_.clear();
  resultRow_["Lane#"] = ctrlcmd::number(lane);
  resultRow_["Enbl"] = ctrlcmd::text(disabled ? "No" : "Yes");
  resultRow_["Conn"] = ctrlcmd::number(entry[11]);
  if ((flags & 0x80) != 0) resultRow_["Link"] = ctrlcmd::number((flags >> 1) & 0x3F);
  else resultRow_["Link"] = ctrlcmd::text("--");
  resultRow_["CurrSpeed"] = ctrlcmd::text(speedText(entry[14]) + "GT/s");
  resultRow_["Wwid"] = ctrlcmd::text(disabled ? "" : ctrlcmd::format("%llx", static_cast<unsigned long long>(wwid)));
  resultRow_["SupSpeed"] = ctrlcmd::text(speedText(entry[12]));
}

void CtLaneCp::buildSetRow(int status, int lane, const std::string& speed, const std::string& message) {
  if (status == 0) {
    resultRow_.clear();
    resultRow_["Lane No"] = ctrlcmd::number(lane);
    resultRow_["LaneSpeed"] = ctrlcmd::text(speed);
    resultRow_["Description"] = ctrlcmd::text(message.empty() ? "-" : message);
    return;
  }
  failureRow_.clear();
  failureRow_["Ctrl"] = ctrlcmd::number(ctrlIndex_);
  failureRow_["Status"] = ctrlcmd::text("Failed");
  failureRow_["Lane No"] = ctrlcmd::number(lane);
  failureRow_["LaneSpeed"] = ctrlcmd::text(speed);
  failureRow_["ErrMsg"] = ctrlcmd::text(message);
  failureRow_["ErrCd"] = ctrlcmd::number(status);
}

int CtLaneCp::sendLaneCommand(std::uint32_t opcode, std::uint8_t lane, std::uint8_t code, Controller* controller) {
  // The opcode table gives the command a data phase to the controller and
  // the library refuses such a transfer without data: the mailbox's two
  // bytes go along as a small block.
  std::uint8_t block[4] = {lane, code, 0, 0};
  return ctrlcmd::sendDcmd(controller, opcode, static_cast<std::uint32_t>(lane) | static_cast<std::uint32_t>(code) << 8,
                           block, sizeof block);
}

int CtLaneCp::process(CpController* controller, ParsedObject* parsed) {
  ctrlIndex_ = ops::controllerIndexOf(ops::controllerOf(controller));
  CmdObject* command = ops::commandOf(parsed);
  const std::uint16_t verb = command != nullptr ? command->getCommandId() : 0;
  if (const KeyValue* item = ops::firstItem(command, TOKEN_OBJ_LANE)) {
    laneGiven_ = true;
    // Every lane only by the path word /lnall: a typed number is one lane,
    // whatever its value (one past a byte is refused below).
    if (ops::hasKey(command, TOKEN_LNALL)) allLanes_ = true;
    else if (!ctrlcmd::parseWhole(item->getText(), &lane_)) lane_ = -1;
  }
  if (ops::hasKey(command, TOKEN_PCI_LANE_SPEED)) speed_ = normaliseSpeed(ops::keyText(command, TOKEN_PCI_LANE_SPEED));

  int status = 0;
  std::string description;
  if (verb == TOKEN_SHOW) {
    status = showLanes(controller);
  } else if (verb == TOKEN_SET) {
    status = setLaneSpeed(controller);
    if (!statusRows_.isEmpty()) *detailedStatus = statusRows_;
    if (!infoRows_.isEmpty()) {
      (*responseObject)["Lane Info"] = infoRows_;
      description = "System reboot required";
    }
  }
  return report(status, description);
}

int CtLaneCp::readLanes(std::uint8_t* info, std::uint32_t* count) {
  *count = 0;
  const int status = adapter_->getLaneInfo(info);
  if (status != 0) return status;
  std::memcpy(count, info, 4);
  if (*count > kMaxLanes) *count = kMaxLanes;
  return 0;
}

int CtLaneCp::showLanes(CpController* controller) {
  int status = ops::managerAndAdapter(controller, nullptr, &adapter_);
  if (status != 0) return report(status, "Failed to communicate with the controller");
  infoRows_.clear();
  const bool oneLane = !allLanes_ && laneGiven_;
  if (oneLane && (lane_ < 0 || lane_ > 255)) return report(-1, "");
  // One lane is taken from the whole record, read here: a record that
  // cannot be read is told apart from a lane the controller does not have.
  std::uint8_t info[kLaneInfoSize] = {};
  std::uint32_t count = 0;
  status = readLanes(info, &count);
  if (status != 0) return report(status, "Failed to get Lane Information");
  if (oneLane && lane_ >= static_cast<long long>(count)) return report(-1, kLaneNotFound);
  const std::uint32_t from = oneLane ? static_cast<std::uint32_t>(lane_) : 0;
  const std::uint32_t to = oneLane ? from + 1 : count;
  for (std::uint32_t i = from; i < to; ++i) {
    buildLaneRow(info + 8 + kLaneEntrySize * i);
    infoRows_.insert(resultRow_);
  }
  if (!statusRows_.isEmpty()) *detailedStatus = statusRows_;
  if (!infoRows_.isEmpty()) (*responseObject)["LaneInformation"] = infoRows_;
  infoRows_.clear();
  return 0;
}

int CtLaneCp::setOneLane(Controller* controller, int lane, int code) {
  const std::string speed = speed_ + "GT/s";
  const int status = sendLaneCommand(kSetLaneSpeed, static_cast<std::uint8_t>(lane), static_cast<std::uint8_t>(code),
                                     controller);
  if (status == 0 || status == kRebootRequired) {
    message_ = status == 0 ? std::string() : getErrorText(kRebootRequired);
    buildSetRow(0, lane, speed, message_);
    infoRows_.insert(resultRow_);
    return 0;
  }
  message_ = getErrorText(status);
  if (message_.empty()) message_ = "Set lane speed failed";
  message_ = report::failedWith(message_, status);
  buildSetRow(status, lane, speed, message_);
  statusRows_.insert(failureRow_);
  return status;
}

int CtLaneCp::setLaneSpeed(CpController* controller) {
  Controller* ctrl = ops::controllerOf(controller);
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  int status = manager != nullptr ? manager->refresh() : -1;
  if (status != 0) return report(status, "Memory Allocation Failed");
  status = manager->getAdapter(&adapter_);
  if (status == 0 && adapter_ == nullptr) status = -1;
  if (status != 0) return report(status, "Failed to communicate with the controller");
  if (speed_ == kNotValid) return report(-1, "Lane-Speed can have only 5 values(0,2.5,5.0,8.0 and 12)");
  const int code = speedCode(speed_);
  if (code < 0) return report(-1, "Lane-Speed can have only values(0,2.5,5.0,8.0 and 12)");
  if (!allLanes_) {
    // The lane number goes out in one byte: a larger one is refused, not cut.
    if (!laneGiven_ || lane_ < 0 || lane_ > 255) return report(-1, "");
    return setOneLane(ctrl, static_cast<int>(lane_), code);
  }
  // Every lane the controller describes, each with its row.
  std::uint8_t info[kLaneInfoSize] = {};
  std::uint32_t count = 0;
  status = readLanes(info, &count);
  if (status != 0) return report(status, "Failed to get Lane Information");
  int first = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint16_t lane = 0;
    std::memcpy(&lane, info + 8 + kLaneEntrySize * i + 8, 2);
    if (lane > 255) continue;
    const int result = setOneLane(ctrl, lane, code);
    if (result != 0 && first == 0) first = result;
  }
  return first;
}
