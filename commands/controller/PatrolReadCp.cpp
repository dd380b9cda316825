#include "commands/controller/PatrolReadCp.h"

#include <new>

#include "model/element/Adapter.h"
#include "qdx/QdxSchedules.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/services/DocumentTree.h"
#include "cli/frontend/KeyValue.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlCommand.h"

namespace {

// The answer of an operation that is refused before it reaches the
// controller.
constexpr int kRefused = -1;

template <class X>
ArrayList<unsigned short>* idList(unsigned short cpid) {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(cpid);
  return ids;
}

}  // namespace

// The controller's words for a refused operation where it has them, else
// the operation that failed.
std::string PatrolReadCp::failureText(int status, const char* operation) {
  std::string text = getErrorText(status);
  return text.empty() ? std::string(operation) : text;
}

void PatrolReadCp::addResultRow(const char* method, int status, const std::string& text, bool failure) {
  json::Object row;
  row["Ctrl"] = ctrlcmd::number(ctrlIndex_);
  row["Method"] = ctrlcmd::text(method);
  if (status == 0) {
    row["Result"] = ctrlcmd::text(text);
  } else {
    // A request the controller failed is named with its status.
    row["Result"] = ctrlcmd::text("-");
    row["ErrMsg"] = ctrlcmd::text(status > 0 ? report::withStatus(text, status) : text);
    row["ErrCd"] = ctrlcmd::number(status);
  }
  if (failure) {
    failureRows_->insert(row);
    failed_ = true;
  } else {
    successRows_->insert(row);
  }
}

int PatrolReadCp::process(CpController* controller, ParsedObject* parsed) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl != nullptr && ctrl->getControllerId() != nullptr)
    ctrlIndex_ = static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex());
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  Adapter* adapter = nullptr;
  int status = -1;
  if (manager != nullptr) {
    status = manager->refresh();
    if (status == 0) status = manager->getAdapter(&adapter);
  }
  if (status != 0 || adapter == nullptr) {
    if (status == 0) status = -1;
    return report(status, "Failed to Communicate with the Controller");
  }
  json::Array successes, failures;
  successRows_ = &successes;
  failureRows_ = &failures;
  auto* command = dynamic_cast<CmdObject*>(parsed);
  KeyValueLookup options(command != nullptr ? command->getKeyValues() : nullptr);
  status = 0;
  bool acted = false;
  for (std::uint32_t i = 0; i < options.size() && !acted; ++i) {
    if (options.itemAt(static_cast<int>(i))->getKey() != TOKEN_PATROLREAD) continue;
    acted = true;
    status = operate(adapter);
  }
  if (skipReport_) return status;
  if (!failures.isEmpty()) *detailedStatus = failures;
  if (!successes.isEmpty()) (*responseObject)["Controller Properties"] = successes;
  report(failed_ ? 1 : 0, "");
  // A failed report never exits with 0.
  if (failed_ && status == 0) status = kRefused;
  return status;
}

// ---- start ----

CommandProcessor* StrtCtrP::create(unsigned short) { return new (std::nothrow) StrtCtrP; }
[[gnu::hot]] ArrayList<unsigned short>* StrtCtrP::getRegistrationIds() {
  return idList<StrtCtrP>(TOKEN_CPID_CTRL_START);
}

int StrtCtrP::operate(Adapter* adapter) {
  const int status = adapter->startPr();
  if (status == 0) {
    addResultRow("Start PatrolRead", 0, "Success", false);
  } else {
    addResultRow("Start PatrolRead", status, failureText(status, "startPr failed"), true);
  }
  return status;
}

// ---- stop ----

CommandProcessor* StopCtrP::create(unsigned short) { return new (std::nothrow) StopCtrP; }
[[gnu::hot]] ArrayList<unsigned short>* StopCtrP::getRegistrationIds() { return idList<StopCtrP>(TOKEN_CPID_CTRL_STOP); }

int StopCtrP::operate(Adapter* adapter) {
  // A status record that cannot be read says nothing of a run: nothing is
  // sent then.
  QdxPrStatus pr{};
  const int read = adapter->getPrStatus(&pr);
  if (read != 0) {
    addResultRow("Stop PatrolRead", read, "Patrol read status could not be read", true);
    return read;
  }
  if (pr.state == 0) {
    addResultRow("Stop PatrolRead", 0, "Patrol Read not in progress", true);
    return kRefused;
  }
  const int status = adapter->stopPr();
  if (status == 0) addResultRow("Stop PatrolRead", 0, "Success", false);
  else addResultRow("Stop PatrolRead", status, "stopPr failed", true);
  return status;
}

// ---- pause ----

CommandProcessor* SusCtrP::create(unsigned short) { return new (std::nothrow) SusCtrP; }
[[gnu::hot]] ArrayList<unsigned short>* SusCtrP::getRegistrationIds() { return idList<SusCtrP>(TOKEN_CPID_CTRL_SUSPEND); }

int SusCtrP::operate(Adapter* adapter) {
  std::uint8_t supported = 0;
  int status = adapter->isSuspendResumeBgOpsSupported(&supported);
  if (status != 0) {
    skipReport_ = true;
    return status;
  }
  if (supported != 1) {
    addResultRow("Pause PatrolRead", kRefused, "Not Supported", true);
    return kRefused;
  }
  status = adapter->suspendPr();
  if (status == 0) addResultRow("Pause PatrolRead", 0, "Success", false);
  else addResultRow("Pause PatrolRead", status, failureText(status, "suspendPr failed"), true);
  return status;
}

// ---- resume ----

CommandProcessor* ResCtrP::create(unsigned short) { return new (std::nothrow) ResCtrP; }
[[gnu::hot]] ArrayList<unsigned short>* ResCtrP::getRegistrationIds() { return idList<ResCtrP>(TOKEN_CPID_CTRL_RESUME); }

int ResCtrP::operate(Adapter* adapter) {
  std::uint8_t supported = 0;
  int status = adapter->isSuspendResumeBgOpsSupported(&supported);
  if (status != 0) {
    skipReport_ = true;
    return status;
  }
  if (supported != 1) {
    addResultRow("Resume PatrolRead", 0, "Not Supported", true);
    return kRefused;
  }
  status = adapter->resumePr();
  if (status == 0) addResultRow("Resume PatrolRead", 0, "Success", false);
  else addResultRow("Resume PatrolRead", status, "resumePr failed", true);
  return status;
}
