#include "commands/system/SwBbuCp.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <iterator>
#include <new>

#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "commands/vd/VdCommandSupport.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "model/request/DcmdQdxDpParams.h"
#include "cli/frontend/KeyValue.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/system/ControllerTime.h"
#include "commands/system/SystemText.h"

using systemtext::format;

namespace {

constexpr int kStatusHardwareAbsent = 34;
constexpr int kStatusNotSupported = 1;
constexpr int kStatusModesNotAvailable = 2;
constexpr std::uint32_t kLearnActiveBit = 1u << 6;
// A mode list holds at most this many entries (its length must stay within
// what one read carries).
constexpr std::uint32_t kMaxModes = 31;

json::TrivialType_T<std::string> text(const std::string& value) {
  return json::TrivialType_T<std::string>(value);
}
json::TrivialType_T<long> number(long value) { return json::TrivialType_T<long>(value); }

const char* retentionText(std::uint8_t hours) {
  if (hours == 24) return "24+";
  if (hours == 48) return "48+";
  return "12+";
}

const char* serviceLifeText(std::uint8_t code) {
  if (code == 3) return "balanced";
  if (code == 5) return "best";
  return "moderate";
}

}  // namespace

SwBbuCp::SwBbuCp() = default;
SwBbuCp::~SwBbuCp() = default;

CommandProcessor* SwBbuCp::create(unsigned short) { return new (std::nothrow) SwBbuCp; }

[[gnu::hot]] ArrayList<unsigned short>* SwBbuCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_BBUINFO);
  return ids;
}

void SwBbuCp::formatLearnTime(std::uint32_t firmwareTime, char* out) {
  controllertime::formatLearnTime(firmwareTime, out);
}

void SwBbuCp::addRow(int status, const std::string& property, const std::string& value,
                     const std::string& errMsg) {
  if (status != 0) {
    failureRow.clear();
    failureRow["Ctrl"] = number(controllerIndex);
    failureRow["Status"] = text("Failed");
    failureRow["Property"] = text(property);
    failureRow["ErrMsg"] = text(errMsg.empty() ? "-" : errMsg);
    failureRow["ErrCd"] = number(status);
    return;
  }
  propertyRow.clear();
  propertyRow["Property"] = text(property);
  propertyRow["Value"] = text(value);
}

void SwBbuCp::addNumberRow(int status, const std::string& property, long value,
                           const std::string& errMsg) {
  if (status != 0) {
    addRow(status, property, "", errMsg);
    return;
  }
  propertyRow.clear();
  propertyRow["Property"] = text(property);
  propertyRow["Value"] = number(value);
}

int SwBbuCp::sendBbuCommand(std::uint32_t opcode, void* data, CpController* controller) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl == nullptr) return -1;
  DcmdQdxDpParams request(opcode, 0, 0, 0, data, 0);
  return ctrl->execute(&request);
}

void SwBbuCp::emitSection(const std::string& name) {
  (*responseObject)[name] = propertyRows;
  propertyRows.clear();
}

int SwBbuCp::failureExit(int status, const std::string& message) {
  addRow(status, "-", "-", message);
  failureRows.insert(failureRow);
  *detailedStatus = failureRows;
  report(status, "");
  return status;
}

void SwBbuCp::noteUnread(int status, const std::string& property, const std::string& message) {
  addRow(status, property, "-", status > 0 ? report::withStatus(message, status) : message);
  failureRows.insert(failureRow);
  if (firstUnread == 0) firstUnread = status;
}

int SwBbuCp::getOemId(std::uint32_t* out) {
  if (adapter == nullptr) return -1;
  return adapter->getOem(out);
}

int SwBbuCp::openController(RaidManager* manager) {
  int status = manager->refresh();
  if (status == 0) status = manager->getAdapter(&adapter);
  if (status == 0 && adapter == nullptr) status = -1;
  if (status != 0) return failureExit(status, "Failed to Communicate with the Controller");
  // The edition's wording of a few values is read from the OEM id; those
  // are marked when it cannot be read.
  oemMarked = false;
  oemNoted = false;
  oemRead = getOemId(&oemId);
  if (oemRead != 0) oemId = 0;
  return 0;
}

std::string SwBbuCp::oemWorded(const std::string& value) {
  if (oemRead == 0) return value;
  oemMarked = true;
  return report::kUnread;
}

void SwBbuCp::noteOemUnread() {
  if (!oemMarked || oemNoted) return;
  oemNoted = true;
  noteUnread(oemRead, "-", vdcmd::kOemUnread);
}

int SwBbuCp::process(CpController* controller, ParsedObject* parsed) {
  resultText.clear();
  isSorvanique = false;
  firstUnread = 0;
  cpController = controller;
  auto* command = dynamic_cast<CmdObject*>(parsed);
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl != nullptr && ctrl->getControllerId() != nullptr) {
    controllerIndex = static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex());
  }
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr || command == nullptr) return failureExit(-1, "Memory allocation failed");
  if (const int opened = openController(manager)) return opened;
  int status = 0;

  KeyValueLookup lookup(command->getKeyValues());
  const bool moduleObject = lookup.getKeyCount(TOKEN_OBJ_QV) > 0;
  bbuStatus = QdxBbuStatus{};
  status = sendBbuCommand(0x05010000, &bbuStatus, controller);
  if (status == kStatusHardwareAbsent || status == kStatusNotSupported) {
    return failureExit(status, moduleObject ? "Sorvanique is absent!" : "Battery is absent!");
  }
  // The battery type decides between the battery and the module, and every
  // report shows the record: one that cannot be read shows nothing.
  if (status != 0) return failureExit(status, report::failedWith("Get BBU Status Failed", status));
  if (moduleObject) {
    if (batteryType() != 6) return failureExit(-1, "Sorvanique doesn't exist");
    isSorvanique = true;
  } else if (batteryType() == 6) {
    return failureExit(-1, "use /cx/qv");
  }

  designInfo = QdxBbuDesignInfo{};
  const int designRead = sendBbuCommand(0x05030000, &designInfo, controller);
  designValid = designRead == 0;
  if (!designValid) designInfo = QdxBbuDesignInfo{};
  capacityInfo = QdxBbuCapacityInfo{};
  const int capacityRead = sendBbuCommand(0x05020000, &capacityInfo, controller);
  capacityValid = capacityRead == 0;
  if (!capacityValid) capacityInfo = QdxBbuCapacityInfo{};
  std::fill(std::begin(batteryFru), std::end(batteryFru), 0);
  const int fruRead = sendBbuCommand(0x010E0302, batteryFru, controller);
  fruValid = fruRead == 0;
  if (!fruValid) std::fill(std::begin(batteryFru), std::end(batteryFru), 0);
  bbuProperties = QdxBbuProperties{};
  const int propertiesRead = sendBbuCommand(0x05050100, &bbuProperties, controller);
  status = propertiesRead;
  propertiesValid = status == 0;
  if (!propertiesValid) bbuProperties = QdxBbuProperties{};
  // A view that shows a record that could not be read leaves it out (or
  // marks its value) and names it.
  bool designNoted = false;
  auto unreadDesign = [&] {
    if (!designValid && !designNoted) noteUnread(designRead, "-", "Get BBU Design Info Failed");
    designNoted = true;
  };
  bool propertiesNoted = false;
  auto unreadProperties = [&] {
    if (!propertiesValid && !propertiesNoted) noteUnread(propertiesRead, "-", "Get BBU Properties Failed");
    propertiesNoted = true;
    return !propertiesValid;
  };

  int moduleRead[2] = {0, 0};
  if (isSorvanique) {
    QdxBbuModulePage* pages[] = {&moduleInfo1, &moduleInfo2};
    bool* valid[] = {&moduleInfo1Valid, &moduleInfo2Valid};
    for (std::uint32_t page = 1; page <= 2; ++page) {
      *pages[page - 1] = QdxBbuModulePage{};
      DcmdQdxDpParams request(0x05070200, page, 0, 0, pages[page - 1], 0);
      moduleRead[page - 1] = ctrl->execute(&request);
      *valid[page - 1] = moduleRead[page - 1] == 0;
      if (!*valid[page - 1]) *pages[page - 1] = QdxBbuModulePage{};
    }
  }

  if (lookup.getKeyCount(TOKEN_ALL) > 0) {
    showStatus(controller);
    showCapacity();
    if (designValid) showDesignInfo();
    status = showProperties();
    unreadDesign();
    if (!capacityValid && batteryType() != 6) noteUnread(capacityRead, "-", "Get BBU Capacity Info Failed");
    if (!fruValid) noteUnread(fruRead, "-", "Get Battery FRU Failed");
    unreadProperties();
    for (int page = 0; page < 2; ++page)
      if (isSorvanique && moduleRead[page] != 0) noteUnread(moduleRead[page], "-", "Get Sorvanique Module Info Failed");
  }
  if (lookup.getKeyCount(TOKEN_STATUS) > 0) status = showStatus(controller);
  if (lookup.getKeyCount(TOKEN_BBU_SHOW) > 0) {
    json::Object summary;
    status = addBbuSummary(controller, summary);
    *responseObject = summary;
    // The summary reads the status record again: when that read fails it
    // shows nothing, and says so here.
    if (status != 0 && summary.isEmpty()) noteUnread(status, "-", "Get BBU Status Failed");
  }
  if (lookup.getKeyCount(TOKEN_BBU_PROP) > 0) {
    if (isSorvanique) return failureExit(-1, "Invalid command");
    status = showProperties();
    // An enabled learn's kind is in the design record.
    if (propertiesValid && bbuProperties.autoLearnMode == 0) unreadDesign();
    unreadProperties();
  }
  if (lookup.getKeyCount(TOKEN_MODES) > 0) {
    if (isSorvanique) return failureExit(-1, "Invalid command");
    // The current mode comes from the properties: unread, it is no mode.
    if (!unreadProperties()) status = showModes(controller);
  }
  if (lookup.getKeyCount(TOKEN_BBU_GASGAUGEGEEPDATA) > 0) {
    if (isSorvanique) return failureExit(-1, "Invalid command");
    status = showGasGauge(ctrl, command);
  }
  if (lookup.getKeyCount(TOKEN_LEARNJOB) > 0 && !unreadProperties()) {
    status = showLearn(controller);
    if (bbuProperties.autoLearnMode == 0) unreadDesign();
  }
  noteOemUnread();
  if (firstUnread != 0) {
    *detailedStatus = failureRows;
    if (status == 0) status = firstUnread;
  }
  report(status, resultText);
  return status;
}

int SwBbuCp::showStatus(CpController* controller) {
  buildStatusSections(controller != nullptr ? controller->getController() : nullptr);
  return 0;
}

int SwBbuCp::showCapacity() {
  if (batteryType() != 6 && capacityValid) addCapacityRows();
  if (batteryType() != 5 && batteryType() != 6) {
    addRow(0, "Max Error", format("%d%%", capacityInfo.maxError), "");
    appendRow();
    addRow(0, "Remaining Capacity Alarm", format("%d mAh", capacityInfo.remainingCapacityAlarm), "");
    appendRow();
    addRow(0, "Remaining Time Alarm", format("%d minutes(s)", capacityInfo.remainingTimeAlarm), "");
    appendRow();
  }
  if (!propertyRows.isEmpty()) emitSection("BBU_Capacity_Info");
  return 0;
}

int SwBbuCp::getModeList(CpController* controller, std::vector<QdxBbuModeEntry>* out) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl == nullptr) return -1;
  std::uint8_t head[12] = {};
  DcmdQdxDpParams first(0x05070100, 0, 0, 0, head, 0);
  if (int status = ctrl->execute(&first)) return status;
  std::uint32_t count = systemtext::loadU32(head);
  if (count > kMaxModes) count = kMaxModes;
  std::vector<std::uint8_t> list(count * sizeof(QdxBbuModeEntry) + 4, 0);
  DcmdQdxDpParams whole(0x05070100, 0, 0, 0, list.data(), static_cast<std::uint32_t>(list.size()));
  if (int status = ctrl->execute(&whole)) return status;
  // The second answer's count may differ; only fetched entries are read.
  const std::uint32_t listed = systemtext::loadU32(list.data());
  const std::uint32_t entries = listed < count ? listed : count;
  out->clear();
  for (std::uint32_t i = 0; i < entries; ++i) {
    QdxBbuModeEntry entry;
    std::memcpy(&entry, list.data() + 4 + i * sizeof entry, sizeof entry);
    out->push_back(entry);
  }
  return 0;
}

void SwBbuCp::buildModesSection(const std::vector<QdxBbuModeEntry>& modes) {
  json::Object section;
  for (const QdxBbuModeEntry& entry : modes) {
    section[format("Mode-%d", entry.mode)] =
        text(format("%s Hrs retention with a %s learn cycle and %s service life.",
                    retentionText(entry.retentionHours),
                    (entry.flags & 1) != 0 ? "transparent" : "non-transparent",
                    serviceLifeText(entry.serviceLife)));
  }
  (*responseObject)["Available BBU Modes"] = section;
}

int SwBbuCp::showModes(CpController* controller) {
  *operationName = "Get BBU Modes";
  if (bbuProperties.batteryMode == 0) {
    resultText = "Undefined BBU Modes.";
    return -1;
  }
  std::vector<QdxBbuModeEntry> modes;
  const int result = getModeList(controller, &modes);
  if (result == kStatusModesNotAvailable) {
    resultText = "BBU Mode Information not available.";
    return result;
  }
  if (result != 0) {
    resultText = "Get BBU Mode Failed.";
    return result;
  }
  buildModesSection(modes);
  return 0;
}

int SwBbuCp::showLearn(CpController*) {
  workText.clear();
  *operationName = isSorvanique ? "Get Sorvanique Learn" : "Get BBU Learn";
  const std::uint8_t mode = bbuProperties.autoLearnMode;
  const std::uint8_t weeks = static_cast<std::uint8_t>(bbuProperties.autoLearnPeriod / 604800);

  const std::time_t base = controllertime::epochBase();
  std::time_t t = base + static_cast<std::time_t>(bbuProperties.nextLearnTime);
  std::tm local{};
  localtime_r(&t, &local);
  if (local.tm_isdst > 0) {
    t = base + static_cast<std::time_t>(bbuProperties.nextLearnTime) - getDstOffsetSeconds();
    localtime_r(&t, &local);
  }

  const bool transparent = designInfo.appData != 0;
  if (batteryType() == 2 && bbuStatus.detail[11] == 0) {
    if (mode == 0 && !designValid) {
      addRow(0, "Auto Learn Mode", report::kUnread, "");
      appendRow();
    } else if (transparent && mode == 0) {
      addRow(0, "Auto Learn Mode", "Transparent", "");
      appendRow();
    } else if (mode == 0) {
      addRow(0, "Auto Learn Mode", "Enabled", "");
      appendRow();
    }
  } else {
    const char* value = mode == 0 && !designValid ? report::kUnread
                        : transparent && mode == 0 ? "Transparent"
                        : mode == 0              ? "Enabled"
                        : mode == 2              ? "Warn via Event"
                                                 : "Disabled";
    addRow(0, "Auto Learn Mode", value, "");
    appendRow();
  }

  static constexpr const char* kDays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};
  const std::string schedule =
      mode != 0 ? std::string("None")
                : format("%s, %s %d, %d at %.2d:%.2d:%.2d", kDays[local.tm_wday % 7], kMonths[local.tm_mon % 12],
                         local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  addRow(0, "Schedule Time", schedule, "");
  appendRow();
  addRow(0, "Interval", format("%d Weeks", weeks), "");
  appendRow();
  addRow(0, "Learn Cycle Active", (bbuStatus.fwStatus & kLearnActiveBit) != 0 ? "Yes" : "No", "");
  appendRow();
  emitSection(isSorvanique ? "Sorvanique Learn" : "BBU Learn");
  return 0;
}
