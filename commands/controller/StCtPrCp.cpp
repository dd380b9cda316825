#include "commands/controller/StCtPrCp.h"

#include <cctype>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistration.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/KeywordTables.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlBranches.h"
#include "commands/controller/CtrlReportSections.h"

namespace {

constexpr int kRebootRequired = 116;
constexpr const char* kCtrlPropertiesFailed = "CTRL_PROPERTIES_GET failed";

CtrlBranch findBranch(std::uint16_t key) {
  for (const CtrlBranchRow& row : ctrlSetBranches())
    if (row.key == key) return row.branch;
  return nullptr;
}

// The option's word as the grammar knows it, in small letters, for the row
// of an option that was not applied; "-" for a code no word gives.
std::string optionWord(std::uint16_t key) {
  for (const KeywordRow& row : objectKeywordTable()) {
    if (row.code != key || row.keyword == nullptr) continue;
    std::string word(row.keyword);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
  }
  return "-";
}

// One run over the options, in bag order. With `staged`, each property row
// added is marked by whether its option changed the kept properties record
// (and so waits for the record's write) and did not fail.
void runOptions(CtrlCommand& run, std::vector<bool>* staged = nullptr) {
  const int total = static_cast<int>(run.lookup->size());
  for (run.position = 0; run.position < total && !run.ended; ++run.position) {
    const KeyValue* item = run.lookup->itemAt(run.position);
    // Once an option failed to be made the later ones are not sent, each
    // named as not applied; a value of another option's branch is named by
    // that branch.
    CtrlBranch branch = findBranch(item->getKey());
    if (run.skipAfterFailure(branch != nullptr ? optionWord(item->getKey()) : std::string())) continue;
    run.key = item->getKey();
    run.item = item;
    run.typed = item->getText();
    run.text = ctrlcmd::upper(run.typed);
    std::uint32_t before = 0, after = 0;
    const auto rows = static_cast<std::size_t>(run.properties.size());
    const bool failedBefore = run.failed;
    // A count kept by this process: it fails only for a null output.
    if (staged != nullptr) (void)run.adapter->getCtlrPropChangeCount(&before);
    if (branch != nullptr) {
      branch(run);
    } else if (!isCtrlSetValueKey(run.key)) {
      run.refuse("-", "Invalid Option");
    }
    if (staged == nullptr) continue;
    (void)run.adapter->getCtlrPropChangeCount(&after);
    // The rows of the option that failed stand as its branch reported
    // them (a branch that puts back its own changes names what it left).
    staged->resize(rows);
    staged->resize(static_cast<std::size_t>(run.properties.size()), after != before && failedBefore == run.failed);
  }
}

constexpr const char* kNotSentRow = "Not applied: not sent when a later request failed";
constexpr const char* kPutBackRow = "Not applied: put back when a later request failed";

// After a request of the command failed, its change is taken back: the
// rows of options that only changed the kept properties record (which is
// then not written) and of options whose own request is put back leave
// the property list; with `stagedText` each is named by a failed row. A
// put-back that fails leaves its row, and a row names it with its status.
void takeBack(CtrlCommand& run, const std::vector<bool>& staged, const char* stagedText) {
  const auto count = static_cast<std::size_t>(run.properties.size());
  std::vector<const char*> dropped(count, nullptr);
  for (std::size_t i = 0; i < count && i < staged.size(); ++i)
    if (staged[i]) dropped[i] = stagedText != nullptr ? stagedText : "";
  std::vector<std::pair<std::size_t, int>> left;
  for (auto it = run.putBacks.rbegin(); it != run.putBacks.rend(); ++it) {
    if (it->row >= count) continue;
    const int undone = it->undo();
    if (undone == 0) dropped[it->row] = kPutBackRow;
    else left.emplace_back(it->row, undone);
  }
  run.putBacks.clear();
  json::Array kept;
  std::vector<std::pair<std::string, const char*>> named;
  std::size_t i = 0;
  for (const json::UnknownElement& element : run.properties) {
    const json::Object& row = element;
    if (dropped[i] == nullptr) kept.insert(element);
    else if (*dropped[i] != '\0') named.emplace_back(report::memberText(row, "Ctrl_Prop"), dropped[i]);
    ++i;
  }
  std::vector<std::pair<std::string, int>> unmade;
  for (const auto& [row, undone] : left) {
    const json::Object& object = run.properties[row];
    unmade.emplace_back(report::memberText(object, "Ctrl_Prop"), undone);
  }
  run.properties = kept;
  for (const auto& [name, text] : named) run.addRow(name, -1, text);
  // The row names the put-back's own status.
  for (const auto& [name, undone] : unmade) run.addRow(name, undone, "The setting written before could not be put back");
}

}  // namespace

CommandProcessor* StCtPrCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {kCpTypeRaid};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) StCtPrCp;
}

[[gnu::hot]] ArrayList<unsigned short>* StCtPrCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_SET_CTRL_PROPS);
  return ids;
}

int StCtPrCp::process(CpController* controller, ParsedObject* parsed) {
  auto* command = dynamic_cast<CmdObject*>(parsed);
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  CtrlCommand run;
  run.processor = this;
  run.cp = controller;
  run.controller = ctrl;
  run.command = command;
  run.response = responseObject;
  run.isSet = true;
  if (ctrl != nullptr && ctrl->getControllerId() != nullptr)
    run.ctrlIndex = static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex());

  run.manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  int status = -1;
  if (run.manager != nullptr) {
    status = run.manager->refresh();
    if (status == 0) status = run.manager->getAdapter(&run.adapter);
  }
  if (status != 0 || run.adapter == nullptr) {
    if (status == 0) status = -1;
    return report(status, "Failed to Communicate with the Controller");
  }
  KeyValueLookup lookup(command != nullptr ? command->getKeyValues() : nullptr);
  run.lookup = &lookup;

  std::uint8_t info[kCtrlInfoSize];
  status = ctrlcmd::readCtrlInfo(ctrl, info);
  if (status != 0) {
    ctrlreport::addFailedReadRow(run.ctrlIndex, status, ctrlreport::kCtrlInfoFailed, *detailedStatus);
    return report(status, ctrlreport::kCtrlInfoFailed);
  }
  run.info = info;
  std::uint8_t properties[64] = {};
  status = ctrlcmd::sendDcmd(ctrl, 0x01020100, 0, properties, 0);
  if (status != 0) {
    ctrlreport::addFailedReadRow(run.ctrlIndex, status, kCtrlPropertiesFailed, *detailedStatus);
    return report(status, kCtrlPropertiesFailed);
  }
  run.oemStatus = run.adapter->getOem(&run.oem);
  status = run.adapter->beginCtlrPropUpdate();
  if (status != 0) return report(status, ctrlcmd::format("beginCtlrPropUpdate failed with error code %d", status));

  // Every option's value is checked before anything is sent: the branches
  // first run only to check, and only when none refused its option do they
  // run again to apply them. An option the controller then fails stops the
  // options after it, each named as not applied.
  run.checking = true;
  runOptions(run);
  if (run.failed) {
    if (!run.failures.isEmpty()) *detailedStatus = run.failures;
    report(1, run.description);
    return run.result(0);
  }
  run.startApplying();
  std::vector<bool> staged;
  runOptions(run, &staged);

  // A change is whole or absent: after an option failed the record's
  // changes are not written, and what options sent on their own is put
  // back, as it is when the record's write is refused.
  const bool ended = run.ended;
  const int branchResult = run.status;
  int written = 0;
  if (run.failed) {
    takeBack(run, staged, kNotSentRow);
  } else {
    written = run.adapter->endCtlrPropUpdate();
    if (written == kRebootRequired) {
      run.description = "Please reboot the system for the changes to take effect";
    } else if (written != 0) {
      takeBack(run, staged, nullptr);
      run.addRow("-", written, "endCtlrPropUpdate failed");
    }
  }
  if (!run.failures.isEmpty()) *detailedStatus = run.failures;
  if (!run.properties.isEmpty()) (*responseObject)["Controller Properties"] = run.properties;
  report(run.failed ? 1 : 0, run.description);
  if (ended && branchResult != 0) return branchResult;
  return run.result(written);
}
