#include "ombrix/model/controller/Controller.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "model/element/ReportValues.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/ModelFactory.h"
#include "ombrix/model/unit/ObjectTable.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr int kInvalidOperation = 24;
constexpr int kInvalidCommand = 31;
constexpr int kCommandSyntax = 32;
constexpr int kInvalidUnitConfiguration = 18;
}  // namespace

Controller::Controller(const std::string& name, int number, CmlAddress address)
    : name(name), number(number), address(address) {
  uint32_t libraryGeneration = 0;
  if (CmlGetControllerGeneration(address, &libraryGeneration) != 0)
    throw ControllerUnread(lastApiError(), "The firmware compatibility of /" + name + " could not be read");
  const int code = static_cast<int32_t>(libraryGeneration);
  // What is being read, for the line naming a read that fails.
  std::string reading;
  // The object never comes into being: what was built is given back.
  const auto giveBack = [this] {
    deleteTable(units);
    deleteTable(ports);
    deleteTable(phys);
    deleteTable(enclosures);
  };
  // The PHYs are a table of their own: a list that cannot be read leaves
  // the controller without PHY objects, and what names a PHY fails with
  // the list's failure; the rest of the controller stands.
  const auto loadPhysOrNote = [this, &name] {
    try {
      loadPhys();
    } catch (const QZ_Exception& failure) {
      if (failure.getCode() != 0) throw;
      deleteTable(phys);
      phyListFailure = ControllerUnread(failure, "The PHYs of /" + name + " could not be listed");
    }
  };
  // The ports likewise: what names a port fails with the list's failure,
  // and the controller's own values still stand.
  const auto loadPortsOrNote = [this, &name] {
    try {
      loadPorts();
    } catch (const QZ_Exception& failure) {
      if (failure.getCode() != 0) throw;
      deleteTable(ports);
      portListFailure = ControllerUnread(failure, "The ports of /" + name + " could not be listed");
    }
  };
  try {
    reading = "The units of /" + name + " could not be listed";
    loadUnits();
    loadPortsOrNote();
    if (code > 7) {
      loadPhysOrNote();
      loadEnclosures();
    } else if (code == 7) {
      uint32_t supported = 0;
      if (CmlCompatLevelAbove35(address, &supported) != 0)
        phyFailure = lastApiError();
      else if (supported == 1)
        loadPhysOrNote();
    }
  } catch (const QZ_Exception& failure) {
    giveBack();
    // A refusal (a CLI error) is no read.
    if (failure.getCode() != 0) throw;
    throw ControllerUnread(failure, reading);
  } catch (...) {
    giveBack();
    throw;
  }
  uint32_t above35 = 0;
  if (CmlCompatLevelAbove35ByGeneration(address, &above35) == 0) {
    basicVerifySupported = above35 == 1 ? 1 : 0;
  } else {
    // The object is built all the same; only a command that uses the
    // answer says that it could not be had, and fails with this failure.
    basicVerifyFailure = lastApiError();
  }
}

Controller::Controller(const std::string& name, int number, CmlAddress address, HandBuilt)
    : name(name), number(number), address(address) {}

void Controller::requireBasicVerifyAnswer() const {
  if (!basicVerifyFailure) return;
  if (!basicVerifyFailureShown) {
    std::cout << "Basic Verify support inquiry error!\n";
    basicVerifyFailureShown = true;
  }
  throw *basicVerifyFailure;
}

bool Controller::basicVerifyAnswer() const {
  requireBasicVerifyAnswer();
  return basicVerifySupported == 1;
}

Controller::~Controller() {
  delete bbu;
  deleteTable(units);
  deleteTable(ports);
  deleteTable(phys);
  // The enclosures serve no one after their controller: a later command
  // line builds its own.
  deleteTable(enclosures);
}

void Controller::loadUnits() {
  CmlAddressList128 list;
  std::memset(&list, 0, sizeof list);
  if (CmlGetUnitList(address, &list) != 0) throwLibraryError();
  const uint32_t count = list.count < 128 ? list.count : 128;
  for (uint32_t i = 0; i < count; ++i) {
    const CmlAddress unitAddress = list.entry[i];
    uint32_t unitNumber = 0;
    if (CmlAddressGetUnitNumber(unitAddress, &unitNumber) != 0) throwLibraryError();
    const std::string key = objectName('u', unitNumber);
    // A unit that cannot be read keeps its name, so that no other takes its
    // place: a command naming it fails with its failure, the unit table
    // names it, and the other units are built.
    LogicalDisk* unit = nullptr;
    // Only a migrator reads anything while it is built: its two halves.
    std::string reading = "The type of /" + name + "/" + key + " could not be read";
    try {
      uint32_t type = 0;
      if (CmlGetUnitType(unitAddress, &type) != 0) throwLibraryError();
      const int code = static_cast<int32_t>(type);
      if (code == LogicalDisk::kTypeNone || code == LogicalDisk::kTypeDrive) continue;
      reading = "The sub-units of /" + name + "/" + key + " could not be read";
      unit = newUnitOfType(code, this, key, static_cast<int>(unitNumber), unitAddress);
    } catch (const QZ_Exception& failure) {
      if (units.count(key) == 0) unreadUnits.emplace(key, ControllerUnread(failure, reading));
      continue;
    }
    if (unit == nullptr) {
      std::cerr << QZ_Exception(static_cast<unsigned>(kInvalidUnitConfiguration)).getMessage()
                << "[/" << name << "/" << key << "]\n\n";
      continue;
    }
    // A unit number listed twice keeps its first object (or failure).
    if (unreadUnits.count(key) != 0 || !units.emplace(key, unit).second) delete unit;
  }
}

uint32_t Controller::listedPortCount() {
  if (!portsListed) {
    uint32_t count = 0;
    if (CmlGetPortCount(address, &count) != 0) throwLibraryError();
    portsListed = count;
  }
  return *portsListed;
}

int Controller::loadPorts() {
  const uint32_t count = listedPortCount();
  for (uint32_t i = 0; i < count; ++i) {
    CmlAddress portAddress;
    if (CmlMakeDriveAddress(static_cast<uint32_t>(number), i, &portAddress) != 0)
      throwLibraryError();
    const std::string key = objectName('p', i);
    Port* port = newDrivePort(this, key, static_cast<int>(i), portAddress);
    if (port != nullptr) ports[key] = port;
  }
  return 1;
}

int Controller::loadPhys() {
  uint32_t count = 0;
  if (CmlGetControllerPhyCount(address, &count) != 0) throwLibraryError();
  for (uint32_t i = 0; i < count; ++i) {
    CmlAddress phyAddress;
    if (CmlMakePhyAddress(static_cast<uint32_t>(number), i, &phyAddress) != 0)
      throwLibraryError();
    const std::string key = "phy" + std::to_string(i);
    Phy* phy = newControllerPhy(this, key, static_cast<int>(i), phyAddress);
    if (phy != nullptr) phys[key] = phy;
  }
  return 1;
}

void Controller::loadEnclosures() {
  CmlAddressList16 list;
  CmlAddressList16 unread;
  std::memset(&list, 0, sizeof list);
  std::memset(&unread, 0, sizeof unread);
  // A list that cannot be read is no controller without enclosures: an
  // enclosure it does not name fails with the list's failure, and one
  // whose position could not be probed keeps its name and fails with it.
  enclosureListing.read = true;
  const bool listed = CmlGetEnclosureList(address, &list, &unread) == 0;
  if (!listed) enclosureListing.failure = lastApiError();
  enclosureListing.found = list;
  enclosureListing.unread = unread;
  if (!listed) {
    const QZ_Exception failure = *enclosureListing.failure;
    if (unread.count == 0) enclosureListFailure = failure;
    const uint32_t missed = unread.count < 16 ? unread.count : 16;
    for (uint32_t i = 0; i < missed; ++i) {
      uint8_t controllerId = 0;
      uint8_t enclosureNumber = 0;
      if (CmlAdapterGetEnclosure(unread.entry[i], &controllerId, &enclosureNumber) != 0) continue;
      unreadEnclosures.emplace(objectName('e', enclosureNumber), failure);
    }
  }
  const uint32_t count = list.count < 16 ? list.count : 16;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t controllerId = 0;
    uint8_t enclosureNumber = 0;
    if (CmlAdapterGetEnclosure(list.entry[i], &controllerId, &enclosureNumber) != 0) continue;
    const std::string key = objectName('e', enclosureNumber);
    if (enclosures.count(key) != 0 || unreadEnclosures.count(key) != 0) continue;
    // An enclosure whose own reads fail keeps its name, unread: a command
    // naming it fails with its failure, and the others are built.
    Enclosure* enclosure = nullptr;
    try {
      enclosure = newControllerEnclosure(*this, key, enclosureNumber, list.entry[i]);
    } catch (const QZ_Exception& failure) {
      if (failure.getCode() != 0) throw;
      unreadEnclosures.emplace(key, failure);
      continue;
    }
    if (enclosure != nullptr) enclosures[key] = enclosure;
  }
}

int Controller::processCommand(std::stringstream& words) {
  words >> std::ws;
  if (words.eof()) throwCliError(kCommandSyntax);
  std::string word;
  if (!(words >> word)) throwCliError(kCommandSyntax);
  if (word == "help" || word == "?") {
    // The whole help of the controller, whatever follows, as a unit, port
    // or phy gives its own.
    theShell->getHelp()->printControllerHelp("all");
  } else if (word == "set") {
    setCommand(words);
  } else if (word == "show") {
    showCommand(words);
  } else if (word == "remove" || word == "export") {
    removeCommand(words);
  } else if (word == "deleteunit") {
    deleteUnitCommand(words);
  } else if (word == "createunit") {
    createUnitCommand(words);
  } else if (word == "flush") {
    flushCommand(words);
  } else if (word == "start") {
    startCommand(words);
  } else if (word == "stop") {
    stopCommand(words);
  } else if (word == "commit" || word == "shutdown") {
    commitCommand();
  } else if (word == "rescan") {
    rescanCommand(words);
  } else if (word == "add") {
    addCommand(words);
  } else if (word == "del") {
    delCommand(words);
  } else if (word == "update") {
    updateCommand(words, 1);
  } else if (word == "get") {
    getCommand(words);
  } else if (word == "clear") {
    clearCommand(words);
  } else {
    throwCliError(kInvalidCommand);
  }
  return 0;
}

LogicalDisk* Controller::getUnit(const std::string& key) const {
  // A command naming a unit that could not be read fails with what could
  // not be read and the firmware's status.
  if (auto unread = unreadUnits.find(key); unread != unreadUnits.end())
    throw QZ_Exception(unread->second.getWhat() + ": " + oneLine(unread->second));
  return findInTable(units, key, 6);
}
Port* Controller::getPort(const std::string& key) const { return findInTable(listedPorts(), key, 9); }

bool Controller::namePortListFailure() const {
  if (!portListFailure) return false;
  showFailure(portListFailure->getWhat(), *portListFailure);
  return true;
}

const std::map<std::string, Port*>& Controller::listedPorts() const {
  if (namePortListFailure()) throw NamedFailure(*portListFailure);
  return ports;
}
Phy* Controller::getPhy(const std::string& key) const {
  if (phyListFailure) {
    std::cout.flush();
    std::cerr << phyListFailure->getWhat() << ": " << oneLine(*phyListFailure) << std::endl;
    throw NamedFailure(*phyListFailure);
  }
  if (phyFailure) throw *phyFailure;
  return findInTable(phys, key, 136);
}
Enclosure* Controller::getEnclosure(const std::string& key) const {
  if (auto unread = unreadEnclosures.find(key); unread != unreadEnclosures.end()) {
    nameUnreadEnclosure("/" + name + "/" + key, unread->second);
    throw NamedFailure(unread->second);
  }
  if (enclosureListFailure && enclosures.count(key) == 0) {
    nameUnlistedEnclosures("/" + name, *enclosureListFailure);
    throw NamedFailure(*enclosureListFailure);
  }
  return findInTable(enclosures, key, 112);
}

Enclosure* Controller::builtEnclosure(const std::string& key, const QZ_Exception** unread) const {
  *unread = nullptr;
  if (auto failed = unreadEnclosures.find(key); failed != unreadEnclosures.end()) {
    *unread = &failed->second;
    return nullptr;
  }
  auto built = enclosures.find(key);
  return built == enclosures.end() ? nullptr : built->second;
}

void Controller::throwCliError(int code) { raiseCliError(nullptr, static_cast<unsigned>(code)); }

void Controller::throwLibraryError() { raiseApiError(); }

void Controller::showFailure(const std::string& what, const QZ_Exception& failure) {
  std::cout.flush();
  std::cerr << what << ": " << oneLine(failure) << std::endl;
  if (theShell != nullptr) theShell->noteFailure();
}

void Controller::showUnread(const std::string& what, const QZ_Exception& failure) {
  // What the report printed before the failure comes first.
  std::cout.flush();
  std::cerr << what << " could not be read: " << oneLine(failure) << std::endl;
  if (theShell != nullptr) theShell->noteFailure();
}

std::string Controller::unreadEnclosureWhat(const std::string& path) {
  return "The enclosure " + path + " could not be read";
}

std::string Controller::unlistedEnclosuresWhat(const std::string& controllerPath) {
  return "The enclosures of " + controllerPath + " could not be listed";
}

void Controller::nameUnreadEnclosure(const std::string& path, const QZ_Exception& failure) {
  std::cout.flush();
  std::cerr << unreadEnclosureWhat(path) << ": " << oneLine(failure) << std::endl;
}

void Controller::nameUnlistedEnclosures(const std::string& controllerPath, const QZ_Exception& failure) {
  std::cout.flush();
  std::cerr << unlistedEnclosuresWhat(controllerPath) << ": " << oneLine(failure) << std::endl;
}

std::string Controller::unreadCell(const std::string& what) {
  if (lastApiCode() == kCmlApiNotSupported) return "-";
  return unreadValue(what, lastApiError());
}

std::string Controller::unreadValue(const std::string& what, const QZ_Exception& failure) {
  showUnread(what, failure);
  return report::kUnread;
}

std::string Controller::textOrUnread(const std::string& what, const std::function<std::string()>& read) {
  return readOrUnread(what, read, std::string(report::kUnread));
}

void Controller::showOrName(const std::string& what, const std::function<void()>& show) {
  try {
    show();
  } catch (const QZ_Exception& failure) {
    if (failure.getCode() != 0) throw;
    showUnread(what, failure);
  }
}

std::optional<QZ_Exception> Controller::judgeWarning(const std::function<void()>& warn,
                                                     const std::string& unjudged) {
  try {
    warn();
  } catch (const QZ_Exception& failure) {
    std::cout << unjudged;
    return failure;
  }
  return std::nullopt;
}

int Controller::intPower(int base, int exponent) {
  // Wraps like the 32-bit multiplication it stands for, without overflow.
  uint32_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= static_cast<uint32_t>(base);
  return static_cast<int32_t>(result);
}

std::string Controller::aenSeverityName(uint8_t severity) {
  switch (severity) {
    case 1:
      return "ERROR";
    case 2:
      return "WARNING";
    case 3:
      return "INFO";
    case 4:
      return "DEBUG";
    default:
      return "UNKNOWN";
  }
}

void Controller::toLowerCase(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// ---- operations that only some generations offer ----

int Controller::setAutoRebuild(const std::string&) { throwCliError(kInvalidOperation); }
std::string Controller::getAutoRebuildText(const std::string&) { throwCliError(kInvalidOperation); }
void Controller::showControllerBus() { throwCliError(kInvalidOperation); }
std::string Controller::getCarveSizeText(const std::string&) { throwCliError(kInvalidOperation); }
int Controller::setCarveSize(const std::string&) { throwCliError(kInvalidOperation); }
int Controller::getMaxConnections() { throwCliError(kInvalidOperation); }
int Controller::getUnitLimit() { throwCliError(kInvalidOperation); }
int Controller::getMaxUnits() { throwCliError(kInvalidOperation); }
int Controller::getMaxDrives() { throwCliError(kInvalidOperation); }
int Controller::getMaxActiveUnits() { throwCliError(kInvalidOperation); }
int Controller::getMaxDrivesPerUnit() { throwCliError(kInvalidOperation); }
int Controller::getControllerPhyCount() { throwCliError(kInvalidOperation); }
int Controller::getActiveDriveCount() { throwCliError(kInvalidOperation); }
std::string Controller::getSasEnclosureLinkLimitText() { throwCliError(kInvalidOperation); }
std::string Controller::getSataEnclosureLinkLimitText() { throwCliError(kInvalidOperation); }
int Controller::getActiveUnitCount() { throwCliError(kInvalidOperation); }
int Controller::showModePageControl(std::stringstream&) { throwCliError(kInvalidOperation); }
int Controller::setModePageControl(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
int Controller::showAutoExport(std::stringstream&) { throwCliError(kInvalidOperation); }
int Controller::setAutoExport(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
int Controller::showForceHaltTimer(std::stringstream&) { throwCliError(kInvalidOperation); }
int Controller::setForceHaltTimer(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
int Controller::showForcePeerRead(std::stringstream&) { throwCliError(kInvalidOperation); }
int Controller::setForcePeerRead(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
int Controller::showPciReset(std::stringstream&) { throwCliError(kInvalidOperation); }
int Controller::setPciReset(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
int Controller::setRebuildTaskMode(std::stringstream&, const std::string&, int) {
  throwCliError(kInvalidOperation);
}
int Controller::setVerifyTaskMode(std::stringstream&, const std::string&, int) {
  throwCliError(kInvalidOperation);
}
int Controller::showTaskMode(int, int, int) { throwCliError(kInvalidOperation); }
