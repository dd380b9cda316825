// The controller summary of "/cx show": identity and versions, foreign
// configuration, drive groups, missing drives, virtual and physical drive
// lists and the battery, in one document. A section that fails leaves what
// it added, shows its row in "Detailed Status" and the next one runs.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/element/Adapter.h"
#include "data/config/ConfigRecordView.h"
#include "cli/framework/CpController.h"
#include "cli/frontend/KeyValue.h"
#include "cli/services/MessageCatalogue.h"
#include "data/config/QdxData.h"
#include "model/manager/RaidManager.h"
#include "cli/services/ReportOutput.h"
#include "model/element/ReportValues.h"
#include "cli/services/SizeText.h"
#include "commands/controller/CtrlReportSections.h"
#include "commands/controller/SwCtPrCp.h"
#include "commands/system/SwBbuCp.h"
#include "commands/vd/ForeignCp.h"
#if QOV_OLDER_BUILD
#include "quendixkl/BehaviorMode.h"
#include "quendixkl/ShowEpdInfoCp.h"
#endif

using report::number;
using report::text;

namespace {

constexpr std::uint32_t kGeneratingSummary = 0x37232;
constexpr std::uint16_t kMissingDevice = 0xFFFF;
// Battery statuses that mean no module is fitted.
constexpr int kBatteryNotSupported = 1;
constexpr int kBatteryAbsent = 34;

// A drive row of the configuration that names no drive.
struct MissingRow {
  std::uint16_t array;
  std::uint16_t row;
  std::uint64_t arraySize;  // 512-byte blocks
};

}  // namespace

int SwCtPrCp::addMissingDrives(RaidManager* manager, json::Object& response) {
  if (manager == nullptr) return -1;
  QdxConfig* config = nullptr;
  const int status = manager->getRawConfig(&config);
  if (status != 0 || config == nullptr) return status;
  // The view reads the record with the layout it was fetched in and never
  // past what the controller returned.
  QdxData* cache = QdxData::getInstance(manager->getController());
  if (cache == nullptr) return -1;
  const ConfigRecordView view = cache->configView();
  if (!view.isValid()) return -1;

  std::vector<MissingRow> missing;
  for (std::uint16_t a = 0; a < view.arrayCount(); ++a) {
    for (std::uint16_t r = 0; r < view.arrayDriveCount(a); ++r) {
      if (view.driveDeviceId(a, r) == kMissingDevice) missing.push_back({a, r, view.arraySize(a)});
    }
  }
  json::Array rows;
  for (const MissingRow& m : missing) {
    char size[kKbSizeTextSize] = {};
    formatKbSize(m.arraySize / 2, size);
    json::Object row;
    row["Array"] = number(m.array);
    row["Row"] = number(m.row);
    row["Size"] = text(size);
    rows.insert(std::move(row));
  }
  if (!rows.isEmpty()) {
    response["Missing Drives Count"] = number(rows.size());
    response["Missing Drives"] = std::move(rows);
  }
  return status;
}

int SwCtPrCp::addBatterySummary(CpController* controller, json::Object& response) {
  std::unique_ptr<SwBbuCp> battery(static_cast<SwBbuCp*>(SwBbuCp::create(kCpTypeRaid)));
  if (battery == nullptr) return -1;
  const int status = battery->addBbuSummary(controller, response);
  if (status == kBatteryNotSupported || status == kBatteryAbsent) return 0;
  return status;
}

int SwCtPrCp::buildSummary(CtrlCommand& run) {
  if (getOutputMode() == kOutputModeText) printMessage(kGeneratingSummary);
  json::Object& response = *responseObject;
  ctrlreport::SectionOutcome outcome(getControllerIndex(), *detailedStatus);

  outcome.check(run.adapter->printProductAndAddresses(&response), "Failed to get Controller information");

  // The foreign processor writes into the same response; it lives until the
  // report is printed.
  std::unique_ptr<ForeignCp> foreign(static_cast<ForeignCp*>(ForeignCp::create(kCpTypeRaid)));
  int status = -1;
  if (foreign != nullptr && run.lookup != nullptr) status = foreign->showForeignConfig(*run.lookup, true);
  outcome.check(status, "Failed to get Foreign configuaration");

  ctrlreport::addTopology(run.manager, response, outcome, "Failed to get Drive Group Information");
  outcome.check(addMissingDrives(run.manager, response), "Failed to get missing Physical Drive Information");
  outcome.check(ctrlreport::addVdList(run.manager, response, 0), "Failed to get VD Information");
#if QOV_OLDER_BUILD
  // quendixkl lists the JBOD (or emulated) drives of a drive-exposing mode.
  // A mode that cannot be read may be one that lists them: the section
  // names the read instead.
  std::uint8_t mode = kBehaviorNone;
  if (const int modeRead = readBehaviorMode(run.adapter, &mode); modeRead != 0)
    outcome.check(modeRead, "Failed to get EPD Info");
  else if (mode != kBehaviorNone)
    outcome.check(addEpdList(run.manager, mode == kBehaviorEpd, response), "Failed to get EPD Info");
#endif
  outcome.check(ctrlreport::addPdList(run.manager, response), "Failed to get Physical drive Information");
  // The enclosures have no section of their own in the summary.
  outcome.check(addBatterySummary(run.cp, response), "Failed to get BBU Information");

  outcome.finish();
  report(outcome.failed() ? 1 : 0, "");
  foreign.reset();
  // The exit status follows the report: that of its first failed section.
  return outcome.shownStatus();
}
