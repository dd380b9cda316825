#include "cli/framework/CpControllerMgmt.h"

#include <cstdio>
#include <new>

#include "cli/frontend/CmdObject.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "model/discovery/AbItControllerMgmt.h"
#include "model/discovery/ControllerMgmt.h"
#include "model/provider/AmbrisolItDp.h"
#include "ambrisol/AbLibCommand.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpRegistrationTables.h"
#include "cli/frontend/DavUruvManager.h"
#include "model/request/DcmdQdxDpParams.h"
#include "cli/services/BuildVariant.h"
#include "cli/services/CtPrint.h"
#include "cli/services/DocumentTree.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/frontend/ParsedObject.h"
#include "cli/frontend/ProgramStart.h"
#include "model/manager/RaidManager.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ReportWriters.h"
#include "cli/frontend/RunStatus.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/frontend/VendorFilter.h"
#include "model/element/ReportValues.h"

namespace {

constexpr std::uint32_t kMsgText = 1;  // "%s"
constexpr std::uint32_t kMsgNoControllerMgmt = 0x30001;
constexpr std::uint32_t kMsgNoControllerIds = 0x30002;
constexpr std::uint32_t kMsgControllerNotPresent = 0x30003;
constexpr std::uint32_t kMsgNoCpController = 0x30004;
constexpr std::uint32_t kMsgCpControllerFailed = 0x30005;
constexpr std::uint32_t kMsgControllerCount = 0x31001;

// Command ids the manager treats apart: the older syntax's command words,
// as its records carry them (the older-syntax layer's numbering, the same
// in both programs), and the object syntax's help verb.
constexpr std::uint16_t kCmdVersion = 1;
constexpr std::uint16_t kCmdAdapterCount = 3;
constexpr std::uint16_t kCmdVdCount = 22;
constexpr std::uint16_t kCmdPdCount = 31;
constexpr std::uint16_t kCmdAdapterInfoCompare = 98;
constexpr std::uint16_t kCmdHelp = 137;
constexpr std::uint16_t kCmdObjectHelp = TOKEN_HELP_RVCLI;
constexpr std::uint16_t kCmdHelpH = 158;
constexpr std::uint16_t kCmdHelpQuestion = 167;

// The controller count's result when the controllers could not be listed:
// the count is the run's status, so a failure must be no possible count.
constexpr int kCountFailed = 255;
constexpr int kStatusUnsupported = -9;
constexpr int kStatusSkipped = -2;

// The vendor query: the OEM id is its first data byte.
constexpr std::uint32_t kOpcodeOemInfo = 0x010E8481;
constexpr std::uint32_t kOemInfoSize = 24;

using CpList = ArrayList<CpController*>;
using ParsedList = ArrayList<ParsedObject*>;

bool isAdapter(const Controller* controller) {
  const ControllerId* id = controller->getControllerId();
  if (id == nullptr) return false;
  const std::uint8_t type = id->getType();
  return type == kIdTypeItLibrary || type == kIdTypeIrLibrary;
}

// The end of a run for the libraries built into the tool: the exit
// command to the IT library, then to the IR library. `anyProvider` sends it
// to every provider that exists (the controller count), otherwise only to
// an initialised one. False when a library refused; `failure` is printed.
bool exitLibraries(bool anyProvider, const char *itFailure, const char *irFailure) {
  const std::uint8_t types[2] = {kIdTypeItLibrary, kIdTypeIrLibrary};
  const char *failures[2] = {itFailure, irFailure};
  for (int i = 0; i < 2; ++i) {
    AmbrisolItDp *provider = AmbrisolItDp::existing(types[i]);
    if (provider == nullptr || (!anyProvider && !provider->isInitialised())) continue;
    AB_LIB_CMD_PARAM_S record{};
    record.cmdType = AB_SYSTEM_CMD_TYPE;
    record.cmd = AB_SYSTEM_EXIT_LIB;
    if (provider->processCommand(&record) != 0) {
      printMessage(kMsgText, failures[i]);
      return false;
    }
  }
  return true;
}

// Commands that run without a controller when none is found.
bool runsWithoutController(std::uint16_t commandId) {
  return commandId == kCmdHelp || commandId == kCmdHelpH || commandId == kCmdHelpQuestion ||
         commandId == kCmdVersion;
}

// Counts of the older syntax: their status is the count, not an outcome.
bool answersCount(std::uint16_t commandId) {
  return commandId == kCmdVdCount || commandId == kCmdPdCount;
}

// IR and IT adapters are always kept. A RAID controller is kept when the
// vendor filter accepts its OEM id. A controller whose query fails, with any
// status, keeps its number too, marked as not read: dropping it would hand
// its number to the next controller. *vendorUnread tells that case apart:
// whether that controller takes a number at all is then not known.
bool keepController(Controller* controller, bool* vendorUnread) {
  *vendorUnread = false;
  if (isAdapter(controller)) return true;
  ControllerId* id = controller->getControllerId();
  if (id != nullptr && id->getReadStatus() != 0) {
    // A controller that could not be read (or a place the library could not
    // tell from the end of its list) may be one the vendor filter refuses:
    // every number after it is in doubt, as after a vendor query that failed.
    *vendorUnread = true;
    return true;
  }
  std::uint8_t oemInfo[kOemInfoSize] = {};
  DcmdQdxDpParams query(kOpcodeOemInfo, 0, 0, 0, oemInfo, sizeof(oemInfo));
  const int status = controller->execute(&query);
  if (status == 0) return acceptsOemId(oemInfo[0]);
  if (id != nullptr) {
    id->setReadStatus(status);
    *vendorUnread = true;
  }
  return true;
}

// Whether a command over all controllers reaches the controller. The older
// syntax's commands are those of the RAID controllers: its "all adapters"
// leaves the IR and IT adapters out (named by number, an adapter still
// runs the command and reports its own failure).
bool reachedByAll(const Controller* controller) { return gObjectSyntaxMode || !isAdapter(controller); }

void setIndex(Controller* controller, std::uint32_t index) {
  controller->getControllerId()->setIndex(index & 0xFF);
}

void registerProcessorTables(const CpController* cp) {
  // quendixkl's command driver registers them before its first parse.
  if constexpr (kOlderBuild) return;
  runLegacyProcessorRegistration();
  const Controller* controller = cp->getController();
  if (controller != nullptr && isAdapter(controller)) {
    registerItCommandProcessors();
  } else {
    registerRaidCommandProcessors();
  }
}

CpList* singleList(CpController* cp) {
  auto* list = new (std::nothrow) CpList(1);
  if (list == nullptr) return nullptr;
  list->add(cp);
  return list;
}

void deleteProcessors(CpList* list) {
  if (list == nullptr) return;
  for (std::uint32_t i = 0; i < list->getCount(); ++i) {
    delete list->get(static_cast<std::uint16_t>(i));
  }
  delete list;
}

// The controller layer's supported-device list, freed when main returns.
void releaseVendorDeviceIds() {
  ControllerMgmt::getInstance();
  ControllerMgmt::clearVendorDeviceIds();
}


// The older syntax's lines for controllers that could not be listed: a
// listing that failed with a status names it, and the run ends with that
// status (-1 when the listing named none).
int listingFailureStatus() {
  const int failure = ControllerMgmt::getListingFailure();
  return failure > 0 ? failure : -1;
}

int sayControllersUndetected() {
  std::puts("ERROR:Could not detect controller.");
  const int failure = ControllerMgmt::getListingFailure();
  const char* catalogued = findMessageText(kMsgNoControllerIds);
  if (failure <= 0 || catalogued == nullptr) {
    printMessage(kMsgNoControllerIds);
    return listingFailureStatus();
  }
  std::string text(catalogued);
  while (!text.empty() && (text.back() == '\n' || text.back() == '.')) text.pop_back();
  std::fputs((report::withStatus(text, failure) + ".\n").c_str(), stdout);
  return failure;
}

}  // namespace

bool acceptsOemId(std::uint8_t oemId) { return isOemIdAccepted(oemId); }

CpControllerMgmt* CpControllerMgmt::getInstance() {
  static CpControllerMgmt instance;
  return &instance;
}

CpControllerMgmt::CpControllerMgmt() {
  registerControllerProcessors();
  ControllerMgmt::getInstance();
  ControllerMgmt::registerBackEnds();
  setVendorDeviceIdRelease(&releaseVendorDeviceIds);
}

CpControllerMgmt::~CpControllerMgmt() = default;

void CpControllerMgmt::loadControllerIds(std::uint16_t commandId) {
  if (controllerIds_ != nullptr) return;
  ControllerMgmt* mgmt = ControllerMgmt::getInstance();
  if (mgmt == nullptr) {
    printMessage(kMsgNoControllerMgmt);
    return;
  }
  controllerIds_ = mgmt->getControllerIds(commandId);
  // The libraries' start-up enabled the adapters' driver events: one it
  // could not arm is named here, on standard error, so the report (and a
  // JSON document) stays as it is. The failure is the exit of what reaches
  // that adapter only: a command on it is refused with the arming status
  // (no event would keep what it reads or changes current), while a count
  // or a command on another controller keeps its own exit.
  for (const ControllerMgmt::ArmingFailure& failure : ControllerMgmt::takeArmingFailures()) {
    std::fprintf(stderr, "%s\n", armingFailureText(failure).c_str());
    unarmed_.push_back(failure);
  }
}

const ControllerMgmt::ArmingFailure* CpControllerMgmt::armingFailureOf(const Controller* controller) const {
  if (controller == nullptr || !isAdapter(controller)) return nullptr;
  const auto* id = dynamic_cast<const AbItCtrlId*>(controller->getControllerId());
  if (id == nullptr) return nullptr;
  for (const ControllerMgmt::ArmingFailure& failure : unarmed_)
    if (failure.ctrlId == id->getLibCtrlId()) return &failure;
  return nullptr;
}

std::string CpControllerMgmt::armingFailureText(const ControllerMgmt::ArmingFailure& failure) {
  char text[96];
  std::snprintf(text, sizeof text, "Events of adapter 0x%X could not be enabled (status 0x%X)", failure.ctrlId,
                static_cast<unsigned>(failure.status));
  return text;
}

Controller* CpControllerMgmt::findListedController(std::uint8_t index,
                                                   ArrayList<Controller*>* controllers) {
  if (controllers == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < controllers->getCount(); ++i) {
    Controller* controller = controllers->get(static_cast<std::uint16_t>(i));
    const ControllerId* id = controller != nullptr ? controller->getControllerId() : nullptr;
    if (id != nullptr && static_cast<std::uint8_t>(id->getIndex()) == index) return controller;
  }
  return nullptr;
}

bool CpControllerMgmt::loadControllers(std::uint16_t commandId) {
  if (controllers_ == nullptr) {
    loadControllerIds(commandId);
    if (controllerIds_ == nullptr) return false;
    ArrayList<Controller*>* created = ControllerMgmt::getInstance()->createControllers(controllerIds_);
    if (created == nullptr) return false;
    auto* kept = new (std::nothrow) ArrayList<Controller*>(created->getCount());
    for (std::uint32_t i = 0; i < created->getCount(); ++i) {
      Controller* controller = created->get(static_cast<std::uint16_t>(i));
      bool vendorUnread = false;
      if (kept != nullptr && keepController(controller, &vendorUnread)) {
        kept->add(controller);
        if (vendorUnread && vendorUnread_ == nullptr) vendorUnread_ = controller;
      } else {
        delete controller;
      }
    }
    delete created;
    if (kept == nullptr || kept->getCount() == 0) {
      delete kept;
      return false;
    }
    std::uint32_t index = kept->get(0)->getIndexBase();
    for (std::uint32_t i = 0; i < kept->getCount(); ++i, ++index) {
      setIndex(kept->get(static_cast<std::uint16_t>(i)), index);
    }
    controllers_ = kept;
  }
  return true;
}

ArrayList<CpController*>* CpControllerMgmt::discoverControllers(ParsedObject* command) {
  if (command == nullptr || !loadControllers(command->getCommandId())) return nullptr;

  CpControllerFactory* factory = CpControllerFactory::getInstance();
  if (factory == nullptr) return nullptr;
  auto* list = new (std::nothrow) CpList(controllers_->getCount());
  if (list == nullptr) return nullptr;
  auto* objectCommand = dynamic_cast<CmdObject*>(command);
  for (std::uint32_t i = 0; i < controllers_->getCount(); ++i) {
    Controller* controller = controllers_->get(static_cast<std::uint16_t>(i));
    if (!reachedByAll(controller)) continue;
    ParsedObject* copy = gObjectSyntaxMode && objectCommand != nullptr
                             ? new (std::nothrow) CmdObject(*objectCommand, 0)
                             : command->create();
    CpController* cp = nullptr;
    if (copy != nullptr) {
      copy->setControllerIndex(static_cast<std::uint8_t>(controller->getControllerId()->getIndex()));
      cp = factory->create(controller, copy);
      if (cp == nullptr) delete copy;
    }
    if (cp == nullptr) {
      deleteProcessors(list);
      return nullptr;
    }
    list->add(cp);
  }
  if (list->getCount() == 0) {
    delete list;
    return nullptr;
  }
  return list;
}

Controller* CpControllerMgmt::lookUpController(std::uint8_t index, std::uint16_t commandId, bool* idsMissing) {
  *idsMissing = false;
  if (controllerIds_ == nullptr) loadControllerIds(commandId);
  // A back end that could not list its controllers leaves every number
  // unknown: the controllers listed would take the numbers of those it
  // holds, so no number names a controller.
  if (controllerIds_ == nullptr || listingFailed()) {
    *idsMissing = true;
    return nullptr;
  }
  Controller* found = findListedController(index, controllers_);
  if (found == nullptr) {
    // Numbering goes on after the last controller numbered so far.
    std::uint32_t position = 0;
    std::uint32_t next = 0;
    bool numbered = false;
    for (std::uint32_t i = controllerIds_->getCount(); i > 0; --i) {
      const ControllerId* id = controllerIds_->get(static_cast<std::uint16_t>(i - 1));
      if (id->getIndex() != ControllerId::kUnnumbered) {
        position = i;
        next = id->getIndex() + 1;
        numbered = true;
        break;
      }
    }
    ControllerMgmt* mgmt = ControllerMgmt::getInstance();
    for (; position < controllerIds_->getCount() && mgmt != nullptr; ++position) {
      Controller* controller = mgmt->createController(controllerIds_->get(static_cast<std::uint16_t>(position)));
      if (controller == nullptr) continue;
      bool vendorUnread = false;
      if (!keepController(controller, &vendorUnread)) {
        delete controller;
        continue;
      }
      if (vendorUnread && vendorUnread_ == nullptr) vendorUnread_ = controller;
      const std::uint32_t assigned = numbered ? next : controller->getIndexBase();
      numbered = true;
      setIndex(controller, assigned);
      next = (assigned + 1) & 0xFF;
      if (controllers_ == nullptr) controllers_ = new (std::nothrow) ArrayList<Controller*>(4);
      if (controllers_ == nullptr) {
        delete controller;
        break;
      }
      controllers_->add(controller);
      if (static_cast<std::uint8_t>(assigned) == index) {
        found = controller;
        break;
      }
    }
  }
  return found;
}

CpController* CpControllerMgmt::findController(ParsedObject* command) {
  if (command == nullptr) return nullptr;
  const std::uint8_t index = command->getControllerIndex();
  const std::uint16_t commandId = command->getCommandId();
  if (index == kNoController) return new (std::nothrow) CpController(nullptr, command);

  bool idsMissing = false;
  Controller* found = lookUpController(index, commandId, &idsMissing);
  if (idsMissing) {
    if (runsWithoutController(commandId)) return new (std::nothrow) CpController(nullptr, command);
    if (!gObjectSyntaxMode) {
      sayControllersUndetected();
    }
    return nullptr;
  }

  if (found != nullptr) {
    CpControllerFactory* factory = CpControllerFactory::getInstance();
    if (factory == nullptr) return nullptr;
    CpController* cp = factory->create(found, command);
    if (cp == nullptr) {
      printMessage(kMsgNoCpController);
      return nullptr;
    }
    noteNumberInDoubt(cp, found);
    return cp;
  }
  if (runsWithoutController(commandId)) return new (std::nothrow) CpController(nullptr, command);
  if (!gObjectSyntaxMode) printMessage(kMsgControllerNotPresent);
  return nullptr;
}

int CpControllerMgmt::printStatus(int status, const std::string& text, std::uint8_t controllerIndex) {
  json::Object statusObject;
  if (controllerIndex != kAllControllers) {
    statusObject["Controller"] = json::TrivialType_T<long>(controllerIndex);
  }
  statusObject["Status"] = json::TrivialType_T<std::string>(status != 0 ? "Failure" : "Success");
  if (status > 0) statusObject["ErrCd"] = json::TrivialType_T<long>(status);
  if (status < 0) statusObject["ErrCd"] = json::TrivialType_T<long>(1000L - status);
  statusObject["Description"] = json::TrivialType_T<std::string>(text.empty() ? "None" : text);
  json::Object document;
  document["Command Status"] = statusObject;
  writeDocument(document);
  return 0;
}

const Controller* CpControllerMgmt::vendorUnreadBefore(const Controller* controller) const {
  if (vendorUnread_ == nullptr || controllers_ == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < controllers_->getCount(); ++i) {
    const Controller* listed = controllers_->get(static_cast<std::uint16_t>(i));
    if (listed == controller) return nullptr;
    if (listed == vendorUnread_) return vendorUnread_;
  }
  return nullptr;
}

void CpControllerMgmt::noteNumberInDoubt(CpController* cp, const Controller* controller) const {
  if (const Controller* unread = vendorUnreadBefore(controller))
    cp->setNumberInDoubt(static_cast<std::uint8_t>(unread->getControllerId()->getIndex()),
                         unread->getControllerId()->getReadStatus());
}

void CpControllerMgmt::releaseControllers() {
  vendorUnread_ = nullptr;
  RaidManager::releaseAll();
  if (controllers_ != nullptr) {
    for (std::uint32_t i = 0; i < controllers_->getCount(); ++i) {
      delete controllers_->get(static_cast<std::uint16_t>(i));
    }
    delete controllers_;
    controllers_ = nullptr;
  }
  if (controllerIds_ != nullptr) {
    for (std::uint32_t i = 0; i < controllerIds_->getCount(); ++i) {
      delete controllerIds_->get(static_cast<std::uint16_t>(i));
    }
    delete controllerIds_;
    controllerIds_ = nullptr;
  }
}

int CpControllerMgmt::countControllers(ParsedObject* command) {
  // The count record has no copy for a controller: the controllers that a
  // command over all of them reaches are counted, no processor is made.
  adapterCountCommandSeen = true;
  int count = 0;
  bool adapters = false;
  // A counted controller that its library could not read at discovery
  // keeps its place, but whether that place holds one is not known: the
  // count is withheld, and each such controller named with its status.
  int unread = 0;
  if (command != nullptr && loadControllers(command->getCommandId())) {
    for (std::uint32_t i = 0; i < controllers_->getCount(); ++i) {
      const Controller* controller = controllers_->get(static_cast<std::uint16_t>(i));
      adapters = adapters || isAdapter(controller);
      if (!reachedByAll(controller)) continue;
      ++count;
      const ControllerId* id = controller != nullptr ? controller->getControllerId() : nullptr;
      if (id == nullptr || id->getReadStatus() == 0) continue;
      const int failed =
          CpController::refuseUnreadable(id->getReadStatus(), static_cast<std::uint8_t>(id->getIndex()));
      if (unread == 0) unread = failed;
    }
  }
  if (adapters && !exitLibraries(true, "Failed to Exit From Library.\n", "Failed to Exit From Library.\n")) {
    releaseControllers();
    return -1;
  }
  releaseControllers();
  if (listingFailed()) {
    sayControllersUndetected();
    return kCountFailed;
  }
  if (unread != 0) return unread;
  printMessage(kMsgControllerCount, count);
  return count;
}

bool CpControllerMgmt::listingFailed() const { return ControllerMgmt::getListingFailure() != 0; }

int CpControllerMgmt::compareWithFile(CpList* list) {
  const std::uint32_t total = list->getCount();
  std::uint32_t successes = 0;
  std::uint32_t skips = 0;
  int status = 0;
  std::uint32_t i = 0;
  for (; i < total; ++i) {
    CpController* cp = list->get(static_cast<std::uint16_t>(i));
    if (cp == nullptr) continue;
    registerProcessorTables(cp);
    status = cp->execute();
    delete cp;
    if (status == 0) {
      ++successes;
    } else if (status == kStatusSkipped) {
      ++skips;
    } else {
      ++i;
      break;
    }
  }
  for (; i < total; ++i) delete list->get(static_cast<std::uint16_t>(i));
  delete list;
  if (skips > 0 && successes + skips == total) status = successes > 0 ? 0 : -1;
  printMessage(kMsgText, status == 0 ? "AdpInfoCompare successful\n" : "AdpInfoCompare failed\n");
  return status;
}

int CpControllerMgmt::execute(ArrayList<ParsedObject*>* parsedObjects) {
  if (parsedObjects == nullptr) return 0;
  int status = 0;
  CpList* pending = nullptr;
  RunStatus& run = RunStatus::getInstance();
  std::uint32_t position = 0;
  bool stop = false;
  bool returnNow = false;

  // The older syntax runs a line once per named controller: every one of
  // them is found before the first is changed.
  for (std::uint32_t k = 0; !gObjectSyntaxMode && k < parsedObjects->getCount() && !stop; ++k) {
    const ParsedObject* named = parsedObjects->get(static_cast<std::uint16_t>(k));
    if (named == nullptr) continue;
    const std::uint8_t index = named->getControllerIndex();
    const std::uint16_t commandId = named->getCommandId();
    if (index == kAllControllers || index == kNoController || runsWithoutController(commandId)) continue;
    bool idsMissing = false;
    if (Controller* found = lookUpController(index, commandId, &idsMissing)) {
      // One that could not be read, or whose number is in doubt, is refused
      // before any other is changed, as one not present is.
      CpController probe(found, nullptr);
      noteNumberInDoubt(&probe, found);
      const int refused = probe.refuseIfUnserved();
      if (refused == 0) continue;
      status = refused;
      stop = true;
      continue;
    }
    status = -1;
    if (idsMissing) {
      status = sayControllersUndetected();
    } else {
      printMessage(kMsgControllerNotPresent);
    }
    printMessage(kMsgCpControllerFailed);
    stop = true;
  }

  while (position < parsedObjects->getCount() && !stop && !returnNow) {
    ParsedObject* command = parsedObjects->get(static_cast<std::uint16_t>(position++));
    if (command == nullptr) continue;
    const std::uint16_t commandId = command->getCommandId();
    const std::uint8_t index = command->getControllerIndex();

    if (commandId == kCmdAdapterCount) {
      status = countControllers(command);
      delete command;
      returnNow = true;
      break;
    }

    CpList* list = nullptr;
    // The command itself, when no controller processor took it over.
    ParsedObject* unowned = nullptr;
    if (index == kAllControllers) {
      list = discoverControllers(command);
      unowned = command;
      if (list == nullptr) {
        if (runsWithoutController(commandId) || commandId == kCmdObjectHelp) {
          CpController* cp = new (std::nothrow) CpController(nullptr, command);
          list = cp != nullptr ? singleList(cp) : nullptr;
          if (list == nullptr) delete cp;
          else unowned = nullptr;
        } else if (gObjectSyntaxMode) {
          DavUruvManager::getInstance()->printStatus(-1, "No Controller found", kAllControllers);
          delete command;
          continue;
        } else {
          // No controller the older syntax serves: said, not a bare exit code.
          status = sayControllersUndetected();
          delete command;
          stop = true;
          break;
        }
      }
    } else {
      CpController* cp = findController(command);
      if (cp == nullptr) {
        delete command;
        if (gObjectSyntaxMode) {
          char text[48];
          if (listingFailed())
            std::snprintf(text, sizeof(text), "Failed to get Information from Host");
          else
            std::snprintf(text, sizeof(text), "Controller %d not found", index);
          DavUruvManager::getInstance()->printStatus(-1, text, index);
          continue;
        }
        printMessage(kMsgCpControllerFailed);
        // A listing that failed ends the run with its status.
        status = listingFailed() ? listingFailureStatus() : -1;
        stop = true;
        break;
      }
      list = singleList(cp);
      if (list == nullptr) {
        delete cp;
        status = -1;
        stop = true;
        break;
      }
    }
    if (list == nullptr) {
      delete unowned;
      status = -1;
      stop = true;
      break;
    }

    if (commandId == kCmdAdapterInfoCompare) {
      status = compareWithFile(list);
      delete unowned;
      returnNow = true;
      break;
    }

    std::uint8_t lastIndex = kNoController;
    const std::uint32_t count = list->getCount();
    for (std::uint32_t i = 0; i < count; ++i) {
      CpController* cp = list->get(static_cast<std::uint16_t>(i));
      if (cp == nullptr) continue;
      if (Controller* controller = cp->getController()) {
        lastIndex = static_cast<std::uint8_t>(controller->getControllerId()->getIndex());
      }
      registerProcessorTables(cp);
      status = cp->execute();
      // A count that its controller's checks stopped counted nothing: its
      // status (the refusal said why) is no count but the run's failure, as
      // a count's own failed read is.
      if (answersCount(commandId) && cp->stoppedAtChecks()) {
        run.recordCommand(status);
        status = -1;
      }
      if (!answersCount(commandId)) run.recordCommand(status);

      // Each controller has its own result: a failing one does not keep the
      // command from the next (the run keeps the first failure).
      if (status != 0 && !answersCount(commandId)) {
        delete cp;
        continue;
      }
      if (cp->isFinished()) {
        delete cp;
      } else {
        if (pending == nullptr) pending = new (std::nothrow) CpList(4);
        if (pending != nullptr) pending->add(cp);
        else delete cp;
      }
    }
    // The line end belongs to the text layout; in JSON mode the run's
    // wrapper alone separates and closes the documents. While a report or
    // copy file takes the text the console stays silent; text the file
    // lost comes to the console, and the line end with it (a copy file that
    // cannot take its text says so once it is flushed).
    CtPrint* printer = CtPrint::getInstance();
    (void)printer->print("", true);  // a failed write sets the failure flag, read next
    const bool fileTakesText = (printer->getMode() & CtPrint::kModeConsole) == 0 && !getOutputWriteFailed() &&
                               (!gObjectSyntaxMode || isOutputToFile());
    if (getOutputMode() != kOutputModeJson && !fileTakesText) std::putchar('\n');
    if (status == kStatusUnsupported) {
      const std::uint8_t where = count > 1 ? 0 : lastIndex;
      if (where != kNoController) printStatus(-1, "Un-supported command", where);
    }
    delete list;
    delete unowned;
  }

  // Parsed objects a stop left unrun.
  for (; position < parsedObjects->getCount(); ++position) {
    delete parsedObjects->get(static_cast<std::uint16_t>(position));
  }
  delete parsedObjects;
  if (returnNow) {
    releaseControllers();
    return status;
  }

  // Pending passes: processors whose command is not complete yet run again.
  bool ranOne = true;
  while (status == 0 && pending != nullptr && pending->getCount() > 0 && ranOne) {
    ranOne = false;
    for (std::uint32_t i = 0; i < pending->getCount() && status == 0; ++i) {
      CpController* cp = pending->get(static_cast<std::uint16_t>(i));
      if (cp->isFinished()) continue;
      ranOne = true;
      status = cp->execute();
      run.recordCommand(status);
    }
  }
  if (!exitLibraries(false, "Failed to Exit From Ambrisol IT Library.\n", "Failed to Exit From Ambrisol IR3 Library.\n"))
    status = -1;
  deleteProcessors(pending);
  releaseControllers();
  return status;
}
