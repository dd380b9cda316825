#include "commands/controller/CtPhyCp.h"

#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/frontend/KeyValue.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "model/element/ReportValues.h"
#include "commands/controller/CtrlCommand.h"

using ctrlcmd::format;

namespace {

constexpr std::uint32_t kPhyInfoRead = 0x07010000;
constexpr std::uint32_t kLinkSpeedSet = 0x07050000;
constexpr std::uint32_t kMaxPhys = 24;
constexpr const char* kInvalidPhy = "Either PhyNo is Invalid or Exceeded Max phys per controller";
constexpr const char* kInvalidSpeed = "Phy-Link-Speed can have only 5 values(0,1.5,3,6 and 12)";
constexpr const char* kLegend =
    "Invld_Dwrd_Cnt=Invalid DWord Count|\nDis_Prt_Err_Cnt=Running Disparity Error Count|\n"
    "Ls_Dwrd_Syn_Cnt=Loss of DWord Synch Count|\nPhy_Rst_Prbl_Cnt=Phy Reset problem Count|\n";

const char* speedText(std::uint8_t code) {
  switch (code) {
    case 0: return "No limit ";
    case 1: return "1.5Gb/s ";
    case 2: return "3.0Gb/s ";
    case 4: return "6.0Gb/s ";
    case 8: return "12.0Gb/s ";
    default: return "Not In Range ";
  }
}

const char* deviceTypeText(const std::uint8_t* entry) {
  switch (entry[12] & 0x07) {
    case 1: return "End Device";
    case 2: return "Edge Expander";
    case 3: return "Fanout Expander";
    default: break;
  }
  if (entry[12] & 0x08) return "SATA Device";
  if (entry[12] & 0x10) return "SMP Initiator";
  if (entry[12] & 0x20) return "STP Initiator";
  if (entry[12] & 0x40) return "SSP Initiator";
  if (entry[12] & 0x80) return "SMP Target";
  if (entry[13] & 0x01) return "STP Target";
  if (entry[13] & 0x02) return "SSP Target";
  return "-";
}

// The value as typed, normalised to one decimal ("6" is "6.0", "1.50" is
// "1.5"); false for a value with another second decimal digit.
bool normaliseSpeed(const std::string& typed, std::string* out) {
  const std::size_t dot = typed.find('.');
  if (dot == std::string::npos) {
    *out = typed + ".0";
    return true;
  }
  if (dot + 1 >= typed.size()) return false;
  const std::string head = typed.substr(0, dot + 2);
  const std::string tail = typed.substr(dot + 2, 1);
  if (!tail.empty() && tail != "0") return false;
  // Every further digit must be 0 as well: 6.001 is no speed.
  for (std::size_t i = dot + 2; i < typed.size(); ++i)
    if (typed[i] != '0') return false;
  *out = head;
  return true;
}

[[nodiscard]] int speedCode(const std::string& text) {
  static const struct {
    const char* text;
    int code;
  } kSpeeds[] = {{"0.0", 0}, {"1.5", 1}, {"3.0", 2}, {"6.0", 4}, {"12.0", 8}};
  for (const auto& s : kSpeeds)
    if (text == s.text) return s.code;
  return -1;
}

std::uint32_t u32At(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

CommandProcessor* CtPhyCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) CtPhyCp;
}

[[gnu::hot]] ArrayList<unsigned short>* CtPhyCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_PHYINFO);
  return ids;
}

void CtPhyCp::addFailedRow(std::uint32_t phy, const std::string& message, int status, const std::string* speed) {
  json::Object row;
  row["Ctrl"] = ctrlcmd::number(ctrlIndex_);
  row["Status"] = ctrlcmd::text("Failed");
  row["Phy No"] = ctrlcmd::number(phy);
  if (speed != nullptr) row["LinkSpeed"] = ctrlcmd::text(*speed);
  row["ErrMsg"] = ctrlcmd::text(message);
  row["ErrCd"] = ctrlcmd::number(status);
  failedRows_.insert(row);
}

int CtPhyCp::prepareAdapter(Controller* controller) {
  RaidManager* manager = controller != nullptr ? RaidManager::getInstance(controller) : nullptr;
  int status = manager != nullptr ? manager->refresh() : -1;
  if (status != 0) return report(status, "Memory Allocation Failed");
  status = manager->getAdapter(&adapter_);
  if (status != 0 || adapter_ == nullptr) {
    if (status == 0) status = -1;
    return report(status, "Failed to communicate with the controller");
  }
  return 0;
}

int CtPhyCp::choosePhys(KeyValueLookup& options, std::vector<std::uint32_t>* phys) {
  if (allPhys_) {
    std::uint32_t count = 0;
    const int status = adapter_->getPhyCount(&count);
    if (status != 0) return report(status, "Failed to get Phy count");
    // The record describes 24 PHYs at most.
    if (count > kMaxPhys) count = kMaxPhys;
    for (std::uint32_t p = 0; p < count; ++p) phys->push_back(p);
    return 0;
  }
  std::uint32_t known = u32At(phyInfo_);
  if (known > kMaxPhys) known = kMaxPhys;
  const int items = options.getKeyCount(TOKEN_OBJ_PHY);
  if (items > static_cast<int>(kMaxPhys)) return report(-1, kInvalidPhy);
  for (int i = 0; i < items; ++i) {
    long long n = -1;
    if (!ctrlcmd::parseWhole(options.getKeyValue(TOKEN_OBJ_PHY, i)->getText(), &n) || n < 0 ||
        n >= static_cast<long long>(known))
      return report(-1, kInvalidPhy);
    phys->push_back(static_cast<std::uint32_t>(n));
  }
  return 0;
}

int CtPhyCp::process(CpController* controller, ParsedObject* parsed) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl != nullptr && ctrl->getControllerId() != nullptr)
    ctrlIndex_ = static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex());
  auto* command = dynamic_cast<CmdObject*>(parsed);
  KeyValueLookup options(command != nullptr ? command->getKeyValues() : nullptr);
  // Nothing here compares a PHY with the value given: the compare form is
  // refused rather than answered by a plain show that says Success.
  if (options.getKeyCount(TOKEN_COMPARE) > 0) return report(-1, "Unsupported Command.");

  int status = ctrlcmd::sendDcmd(ctrl, kPhyInfoRead, 0, phyInfo_, 0);
  if (status != 0) return report(status, "Failed to get phy information !!");
  // "all" is the path word /pall, not the number of TOKEN_OBJ_ALL.
  const KeyValue* first = options.getKeyValue(TOKEN_OBJ_PHY, 0);
  allPhys_ = first != nullptr && first->getText() == tokenCodeText(TOKEN_OBJ_ALL) && options.getKeyCount(TOKEN_PALL) > 0;
  showAll_ = options.getKeyCount(TOKEN_ALL) > 0;
  if (const KeyValue* speed = options.getKeyValue(TOKEN_PHY_LINK_SPEED, 0))
    linkSpeedValid_ = normaliseSpeed(speed->getText(), &linkSpeed_);

  std::string description;
  const std::uint16_t verb = command != nullptr ? command->getCommandId() : 0;
  if (verb == TOKEN_SHOW) {
    status = showPhyInfo(controller, options);
  } else if (verb == TOKEN_SET) {
    status = setLinkSpeed(controller, options);
    if (!failedRows_.isEmpty()) *detailedStatus = failedRows_;
    if (!successRows_.isEmpty()) {
      (*responseObject)["Phy Info"] = successRows_;
      description = "System reboot required";
    }
  } else {
    status = 0;
  }
  // A failed row fails the report, and the exit status says so.
  const bool failed = status != 0 || !failedRows_.isEmpty();
  report(failed ? (status != 0 ? status : 1) : 0, description);
  if (failed && status == 0) status = firstFailure_ != 0 ? firstFailure_ : -1;
  return status;
}

int CtPhyCp::showPhyInfo(CpController* controller, KeyValueLookup& options) {
  int status = prepareAdapter(controller != nullptr ? controller->getController() : nullptr);
  if (status != 0) return status;
  std::vector<std::uint32_t> phys;
  status = choosePhys(options, &phys);
  if (status != 0) return status;
  for (std::uint32_t phy : phys) {
    const std::uint8_t* entry = phyInfo_ + 8 + 16 * phy;
    std::uint64_t address = 0;
    std::memcpy(&address, entry, 8);
    json::Object row;
    row["PhyNo"] = ctrlcmd::number(phy);
    row["SAS_Addr"] = ctrlcmd::text(format("0x%.16llX", static_cast<unsigned long long>(address)));
    row["Phy_Identifier"] = ctrlcmd::number(entry[8]);
    row["Link_Speed"] = ctrlcmd::text(speedText(static_cast<std::uint8_t>(entry[14] >> 2)));
    row["Device_Type "] = ctrlcmd::text(deviceTypeText(entry));
    row["Description"] = ctrlcmd::text("-");
    successRows_.insert(row);
  }
  if (!successRows_.isEmpty()) (*responseObject)["PhyInfo"] = successRows_;
  successRows_.clear();
  if (!showAll_) return 0;

  // It picks which counters are read; unread, no phy's counters are.
  std::uint8_t pageModel = 0;
  if (const int read = adapter_->isConfigPageModelSupported(&pageModel)) return read;
  for (std::uint32_t phy : phys) {
    std::uint8_t disabled = 0;
    status = adapter_->isPhyDisabled(phy, &disabled);
    if (status != 0) {
      addFailedRow(phy, "Failed to get Phy disable info", status, nullptr);
      if (firstFailure_ == 0) firstFailure_ = status;
      continue;
    }
    if (disabled) {
      addFailedRow(phy, "Phy is Disabled", -1, nullptr);
      if (firstFailure_ == 0) firstFailure_ = -1;
      continue;
    }
    std::uint8_t counters[28] = {};
    status = pageModel ? adapter_->getPhyErrorCountersPageModel(phy, counters)
                       : adapter_->getPhyErrorCounters(phy, counters);
    if (status != 0) {
      addFailedRow(phy, "Failed to get configmpi2 info", status, nullptr);
      if (firstFailure_ == 0) firstFailure_ = status;
      continue;
    }
    json::Object row;
    row["Phy_No"] = ctrlcmd::number(phy);
    row["Invld_Dwrd_Cnt"] = ctrlcmd::number(u32At(counters + 12));
    row["Dis_Prt_Err_Cnt"] = ctrlcmd::number(u32At(counters + 16));
    row["Ls_Dwrd_Syn_Cnt"] = ctrlcmd::number(u32At(counters + 20));
    row["Phy_Rst_Prbl_Cnt"] = ctrlcmd::number(u32At(counters + 24));
    successRows_.insert(row);
  }
  if (!failedRows_.isEmpty()) *detailedStatus = failedRows_;
  if (!successRows_.isEmpty()) {
    (*responseObject)["Phy Error Counters"] = successRows_;
    (*responseObject)[json::kLegacyMessage] = ctrlcmd::text(kLegend);
  }
  return 0;
}

int CtPhyCp::setLinkSpeed(CpController* controller, KeyValueLookup& options) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  int status = prepareAdapter(ctrl);
  if (status != 0) return status;
  const int code = linkSpeedValid_ ? speedCode(linkSpeed_) : -1;
  if (code < 0) return report(-1, kInvalidSpeed);
  const std::string speed = linkSpeed_ + "Gb/s";
  std::uint8_t info[kCtrlInfoSize];
  status = ctrlcmd::readCtrlInfo(ctrl, info);
  if (status != 0) return report(status, "Failed to get controller information");
  if (code == 8 && !(info[104] & 0x20)) return report(-1, "Requested Phy-Link-Speed is not supported on this controller");
  std::vector<std::uint32_t> phys;
  status = choosePhys(options, &phys);
  if (status != 0) return status;
  status = 0;
  for (std::uint32_t phy : phys) {
    status = ctrlcmd::sendDcmd(ctrl, kLinkSpeedSet, (phy & 0xFF) | (static_cast<std::uint32_t>(code) << 8), nullptr, 0);
    if (status != 0) {
      std::string text = getErrorText(status);
      addFailedRow(phy, report::withStatus(text.empty() ? "Set link speed failed" : text, status), status, &speed);
      if (firstFailure_ == 0) firstFailure_ = status;
    } else {
      json::Object row;
      row["Phy No"] = ctrlcmd::number(phy);
      row["LinkSpeed"] = ctrlcmd::text(speed);
      row["Description"] = ctrlcmd::text("-");
      successRows_.insert(row);
    }
  }
  return status;
}
