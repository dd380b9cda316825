// The one-row battery summary: a bare "/cx/bbu show" or "/cx/qv show", and
// the battery section of the controller summary ("/cx show"), which calls
// it on a processor whose process never ran. It reads its own records.
#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "model/element/ReportValues.h"
#include "cli/framework/CpController.h"
#include "model/manager/RaidManager.h"
#include "commands/system/SwBbuCp.h"
#include "commands/system/SystemText.h"

using systemtext::format;

namespace {

const char* summaryState(std::uint32_t code) {
  switch (code) {
    case 0: return "Missing";
    case 1: return "Optimal";
    case 2: return "Failed";
    case 3: return "Dgd";
    case 4:
    case 5:
    case 6:
    case 7: return "Dgd (Needs Attention)";
    case 255: return "Unknown";
    default: return "";
  }
}

json::TrivialType_T<std::string> text(const std::string& value) {
  return json::TrivialType_T<std::string>(value);
}

}  // namespace

int SwBbuCp::addBbuSummary(CpController* controller, json::Object& target) {
  propertyRows.clear();
  propertyRow.clear();
  bool designOk = true;
  cpController = controller;
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl != nullptr && ctrl->getControllerId() != nullptr) {
    controllerIndex = static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex());
  }
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return failureExit(-1, "Memory allocation failed");
  if (const int opened = openController(manager)) return opened;
  int status = 0;
  const std::uint32_t oem = oemId;

  QdxBbuStatus batteryStatus{};
  status = sendBbuCommand(0x05010000, &batteryStatus, controller);
  // Nothing is added without the record: the caller takes 34 and 1 for no
  // battery; any other failure, unread, would show a battery of type 0 at 0C.
  if (status != 0) return status;
  const std::uint8_t type = batteryStatus.batteryType;
  const std::uint8_t variant = batteryStatus.batteryType2;
  isSorvanique = type == 6;

  // A value whose record cannot be read is shown unread and its read named
  // in the detailed status, the rest is still shown, and the summary answers
  // the first such read's status.
  int unread = 0;
  QdxBbuDesignInfo design{};
  if (const int designRead = sendBbuCommand(0x05030000, &design, controller)) {
    designOk = false;
    design = QdxBbuDesignInfo{};
    unread = designRead;
    noteUnread(designRead, "-", "Get BBU Design Info Failed");
  }

  static constexpr const char* kModels[] = {"NO_BATT", "Pondrel", "BBU", "KESTROVAN", "Mirrowen", "Sallufen"};
  if (type <= 4 || (type == 5 && variant == 0)) {
    propertyRow["Model"] = text(kModels[type]);
  } else if (designOk) {
    // The device name runs to the end of the record at most.
    propertyRow["Model"] = text(systemtext::fieldText(
        reinterpret_cast<const std::uint8_t*>(&design) + offsetof(QdxBbuDesignInfo, deviceName),
        sizeof design - offsetof(QdxBbuDesignInfo, deviceName)));
  } else {
    propertyRow["Model"] = text(report::kUnread);
  }
  std::uint32_t state = 0;
  status = adapter->getBatteryState(&state);
  if (status == 0) {
    workText = summaryState(state);
    propertyRow["State"] = text(workText);
  } else {
    propertyRow["State"] = text(report::kUnread);
    noteUnread(status, "-", "Get BBU Status Failed");
    if (unread == 0) unread = status;
  }
  if (!isSorvanique) {
    const std::uint8_t hours = batteryStatus.backupChargeHours;
    // One edition says N/A for no charge time.
    propertyRow["RetentionTime"] =
        text(hours == 0   ? oemWorded(oem == 6 ? std::string("N/A") : format("%d hour(s)", hours))
             : hours > 48 ? std::string("48 hours +")
                          : format("%d hour(s)", hours));
  }
  propertyRow["Temp"] = text(format("%dC", batteryStatus.temperature));
  if (designOk) {
    propertyRow["Mode"] =
        text(design.batteryModeFlag != 0 ? format("%d", design.batteryModeFlag) : std::string("-"));
    const std::uint32_t date = design.mfgDate;
    propertyRow["MfgDate"] = text(format("%u/%02u/%02u", (date >> 9) & 0xFFFF, (date >> 5) & 0xF, date & 0x1F));
  } else {
    propertyRow["Mode"] = text(report::kUnread);
    propertyRow["MfgDate"] = text(report::kUnread);
  }
  if (!isSorvanique) {
    QdxBbuProperties properties{};
    status = sendBbuCommand(0x05050100, &properties, controller);
    if (status == 0) {
      char next[32] = "None";
      if (properties.autoLearnMode == 0 || properties.autoLearnMode == 2) {
        formatLearnTime(properties.nextLearnTime, next);
      }
      if (oem != 2) propertyRow["Next Learn"] = text(oemWorded(next));
    } else {
      if (oem != 2) propertyRow["Next Learn"] = text(report::kUnread);
      noteUnread(status, "-", "Get BBU Properties Failed");
      if (unread == 0) unread = status;
    }
  }
  // A value worded by an OEM id that could not be read fails the summary.
  if (oemMarked && unread == 0) unread = oemRead;
  noteOemUnread();
  propertyRows.insert(propertyRow);
  target[isSorvanique ? "Sorvanique_Info" : "BBU_Info"] = propertyRows;

  std::string line1, line2;
  if (getDesignModeText(controller, &line1, &line2) == 1 && (!line1.empty() || !line2.empty())) {
    target[json::kLegacyMessage] = text(format("Mode %s \n        %s", line1.c_str(), line2.c_str()));
  }
  return unread;
}
