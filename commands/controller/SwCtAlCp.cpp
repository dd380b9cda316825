#include "commands/controller/SwCtAlCp.h"

#include <new>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "model/manager/RaidManager.h"
#include "cli/services/ReportOutput.h"
#include "model/element/ReportValues.h"
#include "cli/services/SizeText.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/controller/CtrlReportSections.h"
#include "commands/vd/ForeignCp.h"
#if QOV_OLDER_BUILD
#include "quendixkl/BehaviorMode.h"
#include "quendixkl/ShowEpdInfoCp.h"
#endif

using report::number;
using report::text;

namespace {

constexpr std::uint32_t kGeneratingSummary = 0x37232;
constexpr std::size_t kMinStripSizeAt = 1512;
constexpr std::size_t kMaxStripSizeAt = 1513;
// A controller that keeps no schedules answers the scheduled-task query so.
constexpr int kNoSchedules = 2;

using SectionPrinter = int (Adapter::*)(json::Object*);

struct SectionRow {
  const char* member;
  SectionPrinter printer;
  const char* failureText;
};

constexpr SectionRow kSections[] = {
    {"Basics", &Adapter::printBasics, "Failed to get Basic Information"},
    {"Version", &Adapter::printVersions, "Failed to get Version Info"},
    {"Bus", &Adapter::printBusInfo, "Failed to get Bus Information"},
    {"Pending Images in Flash", &Adapter::printFirmwareImages, "Failed to get Pending Images Information"},
    {"Status", &Adapter::printStatus, "Failed to get Status Information"},
    {"Supported Adapter Operations", &Adapter::printSupportedAdapterOperations,
     "Failed to get Controller operations Information"},
    {"Supported PD Operations", &Adapter::printSupportedPdOperations,
     "Failed to get Physical drive operations Information"},
    {"Supported VD Operations", &Adapter::printSupportedVdOperations, "Failed to get VD operations Information"},
    {"HwCfg", &Adapter::printHwConfig, "Failed to get Hwconfig"},
    {"Policies", &Adapter::printPropertiesAndRates, "Failed to get Policies"},
    {"Boot", &Adapter::printBootSettings, "Failed to get Boot Information"},
    {"High Availability", &Adapter::printHighAvailability, "Failed to get Cluster Information"},
    {"Defaults", &Adapter::printDefaults, "Failed to get Defaults Information"},
    {"Capabilities", &Adapter::printCapabilities, "Failed to get Capabilities"},
    {"Scheduled Tasks", &Adapter::printScheduledTasks, "Failed to get Schedule Task Information"},
};

}  // namespace

SwCtAlCp::SwCtAlCp() = default;
SwCtAlCp::~SwCtAlCp() = default;

CommandProcessor* SwCtAlCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) SwCtAlCp;
}

[[gnu::hot]] ArrayList<unsigned short>* SwCtAlCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(1);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_SWALL);
  return ids;
}

std::string SwCtAlCp::stripSizeText(std::uint8_t code) {
  if (code == 0) return "512Bytes";
  // 2^(n-1) KB; a code whose size has no 64-bit count of KB names no strip
  // size.
  if (code > 64) return "NA";
  char buffer[kKbSizeTextSize] = {};
  formatKbSize(std::uint64_t{1} << (code - 1), buffer);
  return buffer;
}

void SwCtAlCp::addControllerSections(Adapter* adapter, const std::uint8_t* info,
                                     ctrlreport::SectionOutcome& outcome) {
  json::Object& response = *responseObject;
  for (const SectionRow& row : kSections) {
    json::Object section;
    if (row.printer == &Adapter::printBasics) section["Controller"] = number(controllerIndex_);
    const int status = (adapter->*row.printer)(&section);
    if (row.printer == &Adapter::printScheduledTasks) {
      // A section that failed after some of its values were read still
      // shows them (the unread ones marked).
      if (status == kNoSchedules) {
        response[row.member] = text("NA");
      } else if (!outcome.check(status, row.failureText) || !section.isEmpty()) {
        response[row.member] = section;
      }
      continue;
    }
    outcome.check(status, row.failureText);
    if (row.printer == &Adapter::printCapabilities) {
      section["Min Strip Size"] = text(stripSizeText(info[kMinStripSizeAt]));
      section["Max Strip Size"] = text(stripSizeText(info[kMaxStripSizeAt]));
    }
    response[row.member] = section;
  }
}

int SwCtAlCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  reportFailed_ = false;
  controllerIndex_ = 0;
  if (ctrl != nullptr && ctrl->getControllerId() != nullptr)
    controllerIndex_ = static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex());

  std::uint8_t info[kCtrlInfoSize];
  int status = ctrlcmd::readCtrlInfoFromController(ctrl, info);
  if (status != 0) {
    ctrlreport::addFailedReadRow(controllerIndex_, status, ctrlreport::kCtrlInfoFailed, *detailedStatus);
    return report(status, ctrlreport::kCtrlInfoFailed);
  }

  if (getOutputMode() == kOutputModeText) printMessage(kGeneratingSummary);

  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  Adapter* adapter = nullptr;
  status = manager != nullptr ? manager->refresh() : -1;
  if (status == 0) status = manager->getAdapter(&adapter);
  if (status == 0 && adapter == nullptr) status = -1;
  if (status != 0) return report(status, "getAdapter failed");

  ctrlreport::SectionOutcome outcome(getControllerIndex(), *detailedStatus);
  addControllerSections(adapter, info, outcome);

  // The foreign processor writes its members straight into the response.
  foreign_.reset(static_cast<ForeignCp*>(ForeignCp::create(kCpTypeRaid)));
  KeyValueLookup options(command != nullptr ? command->getKeyValues() : nullptr);
  outcome.check(foreign_ != nullptr ? foreign_->showForeignConfig(options, true) : -1,
                "Failed to get Foreign configuration");

  status = manager->refresh();
  if (status == 0) status = manager->getAdapter(&adapter);
  if (status == 0 && adapter == nullptr) status = -1;
  if (status != 0) {
    reportFailed_ = true;
    return report(status, "getAdapter failed");
  }

  json::Object& response = *responseObject;
  ctrlreport::addTopology(manager, response, outcome, "Failed to get Drive Group Information");
  // The edition picks the legend of the VD list: one that cannot be read
  // leaves the legend's write-back word unread, the list is still shown and
  // the section fails with the read's status.
  std::uint32_t oem = 0;
  const int edition = adapter->getOem(&oem);
  const int listed = ctrlreport::addVdList(manager, response, oem, edition != 0);
  outcome.check(edition, "Failed to get VD Information");
  outcome.check(listed, "Failed to get VD Information");
#if QOV_OLDER_BUILD
  // A mode that cannot be read may be one that lists them.
  std::uint8_t mode = kBehaviorNone;
  if (const int modeRead = readBehaviorMode(adapter, &mode); modeRead != 0)
    outcome.check(modeRead, "Failed to get EPD Information");
  else if (mode != kBehaviorNone)
    outcome.check(addEpdList(manager, mode == kBehaviorEpd, response), "Failed to get EPD Information");
#endif
  outcome.check(ctrlreport::addPdList(manager, response), "Failed to get Physical Drive Information");

  outcome.finish();
  reportFailed_ = outcome.failed();
  report(reportFailed_ ? 1 : 0, "");
  // The exit status follows the report: that of the failure it shows.
  return outcome.shownStatus();
}
