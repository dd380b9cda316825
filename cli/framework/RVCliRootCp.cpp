#include "cli/framework/RVCliRootCp.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "model/element/ArraySpaceInfo.h"
#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpFactory.h"
#include "cli/framework/CpRegistration.h"
#include "cli/services/BuildVariant.h"
#include "cli/services/CtPrint.h"
#include "model/request/DcmdQdxDpParams.h"
#include "cli/services/DocumentTree.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/framework/RVCliRootCpErrorTexts.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ReportWriters.h"
#include "cli/frontend/TokenCodes.h"

namespace {

constexpr int kObjectTypeNoController = 8;
constexpr const char* kNoSpaceLeft = "Destination does not have enough space";
constexpr const char* kUnsupportedCommand = "Un-supported command";

// The verbs of the object syntax, in registration order.
constexpr unsigned short kVerbs[] = {
    TOKEN_SHOW,   TOKEN_ADD,      TOKEN_SET,      TOKEN_GET,      TOKEN_DEL,      TOKEN_DELETE,
    TOKEN_START,  TOKEN_STOP,     TOKEN_PAUSE,    TOKEN_RESUME,   TOKEN_IMPORT,   TOKEN_SUSPEND,
    TOKEN_COMPARE, TOKEN_INSERT,  TOKEN_HELP_RVCLI, TOKEN_DOWNLOAD, TOKEN_FLUSH, TOKEN_FLASHERASE,
    TOKEN_TRANSFORM, TOKEN_RESTART, TOKEN_SHUTDOWN, TOKEN_APPLY, TOKEN_UNLOCK,  TOKEN_SPLIT,
    TOKEN_RESET,  TOKEN_ERASE,
};
static_assert(sizeof(kVerbs) / sizeof(kVerbs[0]) == 26);

json::TrivialType_T<std::string> text(const std::string& value) {
  return json::TrivialType_T<std::string>(value);
}

json::TrivialType_T<long> number(long value) { return json::TrivialType_T<long>(value); }

const char* findErrorText(std::uint32_t code) {
  for (const FwStatusTextRow& row : kFwStatusTextRows) {
    if (row.code == code) return row.text;
  }
  return nullptr;
}

// Set when a report of the current command could not reach its report file
// (or the copy file): the command has failed, whatever its own status.
bool reportLost = false;

// The report goes to standard output from now on: the report file could
// not take the last one.
void dropReportFile() {
  setOutputWriteFailed(false);
  setOutputToFile(false);
  reportLost = true;
}

}  // namespace

std::uint8_t RVCliRootCp::currentControllerIndex = 0;
std::uint8_t RVCliRootCp::noControllerContext = 0;
RaidManager* RVCliRootCp::currentRaidManager = nullptr;
CpController* RVCliRootCp::currentCpController = nullptr;
std::uint8_t RVCliRootCp::reportPrinted = 0;
int RVCliRootCp::commandStatus = 0;
int RVCliRootCp::selectionUnreadStatus = 0;
std::uint8_t RVCliRootCp::showDetailAlways = 0;

RVCliRootCp::RVCliRootCp() {
  const SharedReportObjects& shared = getSharedReportObjects();
  detailedStatus = shared.detailedStatus;
  responseArray = shared.responseArray;
  responseObject = shared.responseObject;
  statusText = shared.statusText;
  operationName = shared.operationName;
}

RVCliRootCp::~RVCliRootCp() = default;

CommandProcessor* RVCliRootCp::create(unsigned short controllerType) {
  static ArrayList<unsigned short> accepted(2);
  static const unsigned short kTypes[] = {kCpTypeNoController};
  if (!isControllerTypeAccepted(accepted, kTypes, controllerType)) return nullptr;
  return new (std::nothrow) RVCliRootCp;
}

[[gnu::hot]] ArrayList<unsigned short>* RVCliRootCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids == nullptr) return nullptr;
  for (unsigned short verb : kVerbs) {
    // quendixkl numbers TOKEN_ERASE past the registry's slots; no command of
    // its grammar has that verb.
    if (kOlderBuild && verb >= kCpRegistrySlots) continue;
    ids->add(verb);
  }
  return ids;
}

int RVCliRootCp::process(CpController* controller, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  CpSubFactory* sub = CpSubFactory::getInstance();
  if (sub == nullptr) return 0;

  currentControllerIndex = 0;
  noControllerContext = 0;
  currentRaidManager = nullptr;
  currentCpController = nullptr;
  reportPrinted = 0;
  commandStatus = 0;
  selectionUnreadStatus = 0;
  showDetailAlways = 0;
  reportLost = false;
  statusText->clear();
  detailedStatus->clear();
  responseObject->clear();
  responseArray->clear();

  setControllerContext(controller);
  if (gObjectSyntaxMode && cmd != nullptr && cmd->getObjectType() == kObjectTypeNoController) {
    noControllerContext = 1;
  }
  if (noControllerContext == 0 && controller != nullptr && controller->getController() != nullptr) {
    currentRaidManager = RaidManager::getInstance(controller->getController());
    currentCpController = controller;
  }

  CommandProcessor* processor = sub->create(controller, cmd);
  if (processor == nullptr) {
    *statusText = kUnsupportedCommand;
    report(-1, *statusText);
    return 255;
  }
  commandStatus = processor->process(controller, command);
  // A selected drive that could not be read is the command's first failure,
  // whatever the drives that were read gave.
  if (selectionUnreadStatus != 0) commandStatus = selectionUnreadStatus;
  const std::string description = *statusText;
  const int result = report(commandStatus, description);
  delete processor;
  if (result < 0) return 255;
  // A report that did not reach its file fails a command that succeeded.
  return result == 0 && reportLost ? 255 : result;
}

void RVCliRootCp::setControllerContext(CpController* controller) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl != nullptr && ctrl->getControllerId() != nullptr) {
    currentControllerIndex = static_cast<std::uint8_t>(ctrl->getControllerId()->getIndex());
  } else {
    noControllerContext = 1;
  }
}

std::uint8_t RVCliRootCp::getControllerIndex() const { return currentControllerIndex; }

void RVCliRootCp::setStatus(int status, const std::string& description) {
  commandStatus = status;
  *statusText = description;
}

int RVCliRootCp::report(int status, const std::string& description) {
  // The console printer's copy file gets what it collected so far; a
  // failed write sets the output's failure flag, read below.
  (void)CtPrint::getInstance()->print("", true);
  if (reportPrinted != 0) return status;

  json::Object statusObject;
  json::Object document;
  if (noControllerContext == 0) statusObject["Controller"] = number(getControllerIndex());
  if (getOutputWriteFailed()) {
    dropReportFile();
    statusObject["Status"] = text("Failure");
    statusObject["Description"] = text(kNoSpaceLeft);
    document["Command Status"] = statusObject;
  } else {
    statusObject["Status"] = text(status != 0 ? "Failure" : "Success");
    if (!description.empty()) {
      statusObject["Description"] = text(description);
    } else if (!operationName->empty()) {
      statusObject["Description"] =
          text(*operationName + (status != 0 ? " Failed." : " Succeeded."));
    } else {
      statusObject["Description"] = text("None");
    }
    if (!detailedStatus->isEmpty() && (status != 0 || showDetailAlways != 0)) {
      statusObject["Detailed Status"] = *detailedStatus;
    }
    document["Command Status"] = statusObject;
    // The response goes into the document whole: it is printed once.
    if (!responseObject->isEmpty()) {
      document["Response Data"] = std::move(*responseObject);
    } else if (!responseArray->isEmpty()) {
      document["Response Data"] = std::move(*responseArray);
    }
  }
  printDocument(document);

  if (getOutputWriteFailed()) {
    dropReportFile();
    statusObject.clear();
    document.clear();
    if (noControllerContext == 0) statusObject["Controller"] = number(getControllerIndex());
    statusObject["Status"] = text("Failure");
    statusObject["Description"] = text(kNoSpaceLeft);
    document["Command Status"] = statusObject;
    printDocument(document);
  }
  reportPrinted = 1;
  return status;
}

void RVCliRootCp::printReport(const json::Object& status, const json::Object& response) {
  json::Object document;
  document["Command Status"] = status;
  if (!response.isEmpty()) document["Response Data"] = response;
  printDocument(document);
}

void RVCliRootCp::printDocument(const json::Object& document) {
  writeDocument(document);
  (void)closeOutputFile();  // a failed close sets the failure flag report() reads
}

int RVCliRootCp::reportFailure(std::uint8_t status, std::uint8_t controllerIndex,
                               const char* description) {
  char buffer[100];
  if (description != nullptr) {
    std::snprintf(buffer, sizeof(buffer), "%s", description);
  } else {
    std::snprintf(buffer, sizeof(buffer), "On Controller %d, Operation failed!", controllerIndex);
  }
  printFailureDocument(status, buffer);
  return -1;
}

int RVCliRootCp::printFailureDocument(std::uint8_t status, const char* description) {
  json::Object document;
  CtError::getInstance()->buildStatus(status, description != nullptr ? description : "",
                                      json::Object(), document);
  writeDocument(document);
  return status;
}

void RVCliRootCp::addDriveStatusRow(const std::string& path, const std::string& message,
                                    int code) {
  json::Object row;
  row["Drive"] = text(path);
  row["Status"] = text(code != 0 ? "Failure" : "Success");
  row["ErrCd"] = number(code);
  row["ErrMsg"] = text(message);
  detailedStatus->insert(row);
}

void RVCliRootCp::fillVdOperationRow(std::uint8_t vd, const std::string& operation,
                                     std::uint32_t code, const std::string& message,
                                     json::Object& row) {
  row[targetLabel_] = number(vd);
  row["Operation"] = text(operation.empty() ? "-" : operation);
  row["Status"] = text(code != 0 ? "Failed" : "Success");
  row["ErrCd"] = number(static_cast<std::int32_t>(code));
  row["ErrMsg"] = text(code != 0 ? message : "-");
}

void RVCliRootCp::addTargetKindRow(int number, const std::string& operation, int code, const std::string& message) {
  json::Object row;
  fillVdOperationRow(static_cast<std::uint8_t>(number & 0xFF), operation, static_cast<std::uint32_t>(code), message, row);
  detailedStatus->insert(row);
}

#if !QOV_OLDER_BUILD
int RVCliRootCp::checkVdJbodEpdTarget(CpController* /*controller*/, KeyValueLookup& options,
                                      const std::string& /*operation*/, bool* isVdTarget, bool* isAll, bool* ended) {
  KeyValue* first = options.getKeyValue(TOKEN_OBJ_VD, 0);
  if (ended != nullptr) *ended = false;
  if (isVdTarget != nullptr) *isVdTarget = true;
  if (isAll != nullptr) *isAll = first != nullptr && keyValueToInt(first) == TOKEN_OBJ_ALL;
  return 0;
}

int RVCliRootCp::checkTargetKind(VirtualDisk* /*vd*/, bool /*isVdTarget*/, const std::string& /*operation*/,
                                 bool /*isAll*/, int /*number*/, bool /*epdWording*/, int* unread) {
  if (unread != nullptr) *unread = 0;
  return 0;
}

// Every drive of this build is a virtual drive.
int RVCliRootCp::isOfTargetKind(VirtualDisk* /*vd*/, bool /*isVdTarget*/, bool* ofKind) {
  *ofKind = true;
  return 0;
}

int RVCliRootCp::allTargetsExist(KeyValueLookup& /*options*/, bool /*isVdTarget*/, bool* allFound) {
  if (allFound == nullptr) return -1;
  *allFound = true;
  return 0;
}

std::uint16_t RVCliRootCp::targetKey(bool /*isVdTarget*/) { return TOKEN_OBJ_VD; }

bool RVCliRootCp::isEpdWording(KeyValueLookup& /*options*/) { return false; }
#endif

std::string RVCliRootCp::getErrorText(int code) {
  if (code < 1 || code > 254) return std::string();
  const char* found = findErrorText(static_cast<std::uint32_t>(code));
  return found != nullptr ? std::string(found) : std::string();
}

std::string RVCliRootCp::namedFailureText(const std::string& what, int status) {
  // The firmware's text of a status is its reason for refusing a request
  // ("invalid arguments"): for a read it would blame what the user typed.
  return status > 0 ? report::withStatus(what, status) : what;
}

void RVCliRootCp::formatErrorText(std::uint32_t code, char* buffer) {
  if (buffer == nullptr) return;
  if (code == 0 || code > 254) {
    std::strcpy(buffer, "-");
    return;
  }
  const char* found = findErrorText(code);
  if (found != nullptr) std::strcpy(buffer, found);
}

int RVCliRootCp::sendDcmd(std::uint32_t opcode, void* data, CpController* controller) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl == nullptr) return -1;
  DcmdQdxDpParams request(opcode, 0, 0, 0, data, 0);
  return ctrl->execute(&request);
}

void RVCliRootCp::freeArraySpaceList(ArrayList<ArraySpaceInfo*>* list) {
  if (list == nullptr) return;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) delete list->get(i);
  delete list;
}
