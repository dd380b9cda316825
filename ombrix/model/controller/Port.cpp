#include "ombrix/model/controller/Port.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/services/ResultFunction.h"
#include "model/element/ReportValues.h"
#include "ombrix/AuditLog.h"
#include "ombrix/CodeNames.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlDriveStats.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentify.h"
#include "ombrix/mgmt/core/CmlPorts.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ElementSupport.h"
#include "ombrix/model/controller/ObjectWords.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

// The value of a line whose label is already printed: a read that fails
// ends the line with "Unread" and is thrown on; a refusal is thrown as it is.
template <class Read>
auto afterLabel(Read read) {
  try {
    return read();
  } catch (const QZ_Exception& failure) {
    if (failure.getCode() == 0) std::cout << report::kUnread << "\n";
    throw;
  }
}

constexpr uint32_t kNoUnit = 255;
constexpr uint8_t kNoSlot = 255;
constexpr uint8_t kDriveAttached = 0x80;
constexpr uint8_t kStatusOk = 255;
constexpr uint32_t kDiskUnitType = 12;
constexpr uint32_t kMigratingUnitType = 32;
constexpr uint8_t kUnusableDriveFlag = 0x01;
constexpr size_t kSmartBytes = 512;

Help* help() { return theShell->getHelp(); }
const Shell& shell() { return *theShell; }

bool attached(uint8_t status) { return (status & kDriveAttached) != 0; }

// The unit number of a drive's unit address; false when either read fails.
bool readUnitNumber(CmlAddress drive, CmlAddress* unitAddress, uint32_t* unit) {
  uint32_t controller = 0, level3 = 0, level1 = 0, level2 = 0;
  return CmlGetDriveUnitAddress(drive, unitAddress) == 0 &&
         CmlAddressGetUnit(*unitAddress, &controller, &level3, unit, &level1, &level2) == 0;
}

// A text the library copies into a buffer of `size` bytes, cut at its end.
template <size_t size, class Read>
bool readText(Read read, std::string* text) {
  char buffer[size + 1];
  std::memset(buffer, 0, sizeof buffer);
  if (read(buffer) != 0) return false;
  *text = std::string(buffer, strnlen(buffer, size));
  return true;
}

std::string hexBytes(const uint8_t* bytes, size_t count) {
  std::string text;
  char digits[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

std::string supportedSpeedsText(uint8_t mask) {
  switch (mask) {
    case 1: return "1.5 Gbps";
    case 2: return "3.0 Gbps";
    case 3: return "1.5 Gbps and 3.0 Gbps";
    case 4: return "6.0 Gbps";
    case 5: return "1.5 Gbps and 6.0 Gbps";
    case 6: return "3.0 Gbps and 6.0 Gbps";
    case 7: return "1.5Gbps, 3.0 Gbps and 6.0 Gbps";
    default: return "unknown";
  }
}

std::string speedText(uint8_t speed) {
  switch (speed) {
    case 1: return "1.5 Gbps";
    case 2: return "3.0 Gbps";
    case 4: return "6.0 Gbps";
    default: return "unknown";
  }
}

// What each attribute line shows, for the line naming a reading of it that
// failed.
constexpr WordName kAttributeNames[] = {
    {"status", "The status"},
    {"model", "The model"},
    {"serial", "The serial number"},
    {"firmware", "The firmware version"},
    {"capacity", "The capacity"},
    {"smart", "The SMART data"},
    {"unit", "The unit"},
    {"drvintf", "The drive interface"},
    {"ports", "The drive port count"},
    {"connections", "The drive connection count"},
    {"rasect", "The reallocated sector count"},
    {"pohrs", "The power on hours"},
    {"temperature", "The temperature"},
    {"spindlespd", "The spindle speed"},
    {"wwn", "The WWN"},
    {"identify", "The identify status"},
    {"ncq", "The queuing state"},
    {"lspeed", "The link speed"},
    {"iostat", "The I/O count"},
    {"driveinfo", "The drive information"},
};

std::string attributeWhat(const std::string& word) {
  const std::string_view what = nameOfWord(kAttributeNames, word, {});
  return what.empty() ? "The " + word : std::string(what);
}

}  // namespace

Port::Port(Controller* owner, const std::string& name, int number, CmlAddress address)
    : owner(owner),
      name(name),
      number(number),
      address(address),
      path("/" + owner->getName() + "/" + name) {}

int Port::processCommand(std::stringstream& rest) {
  std::string word;
  if (wordsExhausted(rest) || !nextWord(rest, word)) raiseCliError(this, 36);
  if (isHelpWord(word)) {
    help()->printPortHelp("all");
  } else if (word == "show") {
    show(rest);
  } else if (word == "export" || word == "remove") {
    removeCommand(rest);
  } else if (word == "set") {
    set(rest);
  } else {
    raiseCliError(this, 35);
  }
  return 0;
}

// ---- show ----

void Port::show(std::stringstream& words) {
  std::string word;
  if (wordsExhausted(words) || !nextWord(words, word)) {
    printTableRow(true);
    return;
  }
  if (word == "all") {
    if (!wordsExhausted(words)) raiseCliError(this, 84);
    std::optional<QZ_Exception> interfaceFailure;
    for (const std::string& attribute : listAllAttributes(&interfaceFailure)) {
      // The SMART data rest on the interface the list was made with: one
      // that could not be read marks their place, whatever a later read finds.
      if (attribute == "smart" && interfaceFailure) {
        Controller::showOrName(attributeWhat(attribute) + " of " + path,
                               [&] { showSmartUnread(*interfaceFailure); });
        continue;
      }
      showEachAttribute(attribute);
    }
    return;
  }
  if (isHelpWord(word)) {
    if (!wordsExhausted(words)) raiseCliError(this, 13);
    help()->printPortHelp("show");
    return;
  }
  if (word == "pmstat" || word == "dpmstat") {
    showStatisticsCommand(words);
    return;
  }
  do {
    showEachAttribute(word);
  } while (nextWord(words, word));
}

void Port::showEachAttribute(const std::string& word) {
  Controller::showOrName(attributeWhat(word) + " of " + path, [&] { showAttribute(word); });
}

std::vector<std::string> Port::listAllAttributes(std::optional<QZ_Exception>* interfaceFailure) {
  const int generation = owner->getGeneration();
  std::vector<std::string> list = {"status", "model", "firmware", "serial", "capacity"};
  if (generation >= 6) {
    if (generation >= 8) list.insert(list.end(), {"wwn", "drvintf", "ports", "connections"});
    if (generation >= 7) list.insert(list.end(), {"rasect", "pohrs", "temperature", "spindlespd"});
    list.insert(list.end(), {"lspeed", "ncq", "identify"});
  }
  list.push_back("unit");
  // An interface that cannot be read keeps the SMART line, which then shows
  // the failure.
  std::string interface = "SATA";
  if (generation >= 6) {
    try {
      interface = getConnectionText(false);
    } catch (const QZ_Exception& failure) {
      *interfaceFailure = failure;
      interface = "SATA";
    }
  }
  if (interface == "SATA") list.push_back("smart");
  return list;
}

void Port::showAttribute(const std::string& word) {
  if (word == "status") {
    showStatus();
  } else if (word == "model") {
    showModel();
  } else if (word == "serial") {
    showSerial();
  } else if (word == "firmware") {
    showFirmware();
  } else if (word == "capacity") {
    showCapacity();
  } else if (word == "smart") {
    showSmartData();
  } else if (word == "unit") {
    showUnit();
  } else if (word == "drvintf") {
    showDriveInterface();
  } else if (word == "ports" || word == "connections" || word == "rasect" || word == "pohrs" ||
             word == "temperature" || word == "spindlespd") {
    showDriveCount(word);
  } else if (word == "wwn") {
    showWwn();
  } else if (word == "identify") {
    showIdentifyStatus();
  } else if (word == "ncq") {
    showQueuing();
  } else if (word == "lspeed") {
    showLinkSpeed();
  } else if (word == "iostat") {
    showIoStat();
  } else if (word == "driveinfo") {
    // Each of the three is shown whatever the others read.
    for (const char* part : {"drvintf", "ports", "connections"}) showEachAttribute(part);
  } else {
    // The next word is still shown; the refused one fails the run.
    std::cout << "'" << word << "' is not a valid port parameter of the show command.\n";
    if (theShell != nullptr) theShell->noteFailure();
  }
}

void Port::showStatus() {
  uint8_t status = 0;
  // A status that cannot be read keeps its line.
  if (CmlGetPortStatus(address, &status) != 0) {
    const QZ_Exception failure = lastApiError();
    std::cout << path << " Status = " << report::kUnread << "\n";
    throw failure;
  }
  if (status == 0) raiseCliError(this, 175);
  std::cout << path << " Status = " << Controller::driveStatusName(status) << "\n";
}

void Port::showTextLine(const std::string& label, const std::function<bool(std::string*)>& read) {
  requireDriveFor({label});
  std::string text;
  if (!read(&text)) {
    const QZ_Exception failure = lastApiError();
    std::cout << path << label << report::kUnread << "\n";
    throw failure;
  }
  std::cout << path << label << text << "\n";
}

void Port::showModel() {
  showTextLine(" Model = ", [&](std::string* text) {
    return readText<64>([&](char* b) { return CmlGetDriveModel(address, b); }, text);
  });
}

void Port::showSerial() {
  showTextLine(" Serial = ", [&](std::string* text) {
    return readText<32>([&](char* b) { return CmlGetDriveSerialNumber(address, b); }, text);
  });
}

void Port::showFirmware() {
  showTextLine(" Firmware Version = ", [&](std::string* text) {
    return readText<32>([&](char* b) { return CmlGetDriveFirmwareVersion(address, b); }, text);
  });
}

void Port::showCapacity() {
  requireDriveFor({" Capacity = "});
  uint64_t sectors = 0;
  // A capacity that cannot be read keeps its line with the value unread,
  // named on standard error, and the run fails.
  if (CmlGetDriveCapacity(address, &sectors) != 0) {
    std::cout << path << " Capacity = " << report::kUnread << "\n";
    Controller::showUnread(attributeWhat("capacity") + " of " + path, lastApiError());
    return;
  }
  char text[32] = {};
  // Fails only for a null buffer.
  (void)shell().formatCapacity(sectors, text);
  std::cout << path << " Capacity = " << text << " (" << sectors << " Blocks)\n";
}

// Generations below 6 have no connection reading: their drives count as
// SATA, as in the "all" list, so that their SMART data can be shown.
void Port::showSmartData() {
  if (owner->getGeneration() >= 6) {
    uint8_t connection = 0;
    // A connection that cannot be read leaves the data's place marked: it
    // may be a SATA drive's.
    if (CmlGetDriveConnection(address, &connection) != 0) showSmartUnread(lastApiError());
    if (connection == 3 || connection == 7) raiseCliError(this, 142);
  }
  std::cout << "\n" << path << " Drive SMART Data:\n";
  afterLabel([&] { requireDrive(); });
  uint8_t data[kSmartBytes];
  std::memset(data, 0, sizeof data);
  afterLabel([&] {
    if (theAuditLog->getDriveSmartData(address, data) != 0) raiseApiError();
  });
  char byte[4];
  for (size_t i = 0; i < kSmartBytes; ++i) {
    std::snprintf(byte, sizeof byte, "%02X ", data[i]);
    std::cout << byte;
    if (i % 16 == 15) std::cout << "\n";
  }
  std::cout << "\n";
}

void Port::showSmartUnread(const QZ_Exception& failure) {
  std::cout << "\n" << path << " Drive SMART Data:\n" << report::kUnread << "\n";
  throw failure;
}

void Port::showUnit() {
  requireDriveFor({" Belongs to Unit = "});
  std::cout << path << " Belongs to Unit = " << std::flush;
  const std::string unit = afterLabel([&] { return getUnitText(); });
  std::cout << unit << "\n";
}

void Port::showDriveInterface() {
  requireGeneration(6);
  requireDriveFor({" Drive Type = ", " Interface Type = "});
  uint8_t value = 0;
  // Both lines come from the one connection byte.
  if (CmlGetDriveConnection(address, &value) != 0) {
    const QZ_Exception failure = lastApiError();
    std::cout << path << " Drive Type = " << report::kUnread << "\n";
    std::cout << path << " Interface Type = " << report::kUnread << "\n";
    throw failure;
  }
  const std::string interface = connectionText(value, false);
  const std::string connection = connectionText(value, true);
  std::cout << path << " Drive Type = " << interface << "\n";
  std::cout << path << " Interface Type = " << connection << "\n";
}

void Port::showDriveCount(const std::string& word) {
  static constexpr WordName kCountLabels[] = {
      {"ports", " Drive Ports = "},         {"connections", " Drive Connections = "},
      {"rasect", " Reallocated Sectors = "}, {"pohrs", " Power On Hours = "},
      {"temperature", " Temperature = "},   {"spindlespd", " Spindle Speed = "},
  };
  requireGeneration(6);
  const std::string label(nameOfWord(kCountLabels, word, {}));
  requireDriveFor({label});
  std::cout << path << label;
  std::string value;
  bool read = false;
  if (word == "ports") {
    uint8_t count = 0;
    read = CmlGetDrivePortCount(address, &count) == 0;
    value = std::to_string(count);
  } else if (word == "connections") {
    uint8_t count = 0;
    read = CmlGetDriveConnectionCount(address, &count) == 0;
    value = std::to_string(count);
  } else if (word == "rasect") {
    uint32_t count = 0;
    read = CmlGetDriveReallocatedSectors(address, &count) == 0;
    value = std::to_string(static_cast<int32_t>(count));
  } else if (word == "pohrs") {
    uint32_t hours = 0;
    read = CmlGetDrivePowerOnHours(address, &hours) == 0;
    value = hours == 65535 ? "N/A" : std::to_string(static_cast<int32_t>(hours));
  } else if (word == "temperature") {
    uint16_t raw = 0;
    read = CmlGetDriveTemperature(address, &raw) == 0;
    const int degrees = static_cast<int16_t>(raw);
    value = degrees == -1 ? "Not available" : std::to_string(degrees) + " deg C";
  } else {
    uint32_t rpm = 0;
    read = CmlGetDriveSpindleSpeed(address, &rpm) == 0;
    value = std::to_string(static_cast<int32_t>(rpm)) + " RPM";
  }
  // A value that cannot be read is "Unread"; it is named on standard error
  // and the run fails.
  std::cout << (read ? value : std::string(report::kUnread)) << "\n";
  if (!read) Controller::showUnread(attributeWhat(word) + " of " + path, lastApiError());
}

void Port::showWwn() {
  requireGeneration(8);
  std::cout << path << " WWN = " << std::flush;
  uint8_t wwn[8] = {};
  afterLabel([&] {
    if (CmlGetDriveWwn(address, wwn) != 0) raiseApiError();
  });
  std::cout << hexBytes(wwn, sizeof wwn) << "\n";
}

void Port::showIdentifyStatus() {
  requireGeneration(6);
  requireDriveFor({" Identify Status = "});
  std::cout << path << " Identify Status = " << std::flush;
  bool inSlot = false;
  try {
    inSlot = isConnectedToSlot();
  } catch (const QZ_Exception& failure) {
    // A slot that cannot be read is no "N/A".
    std::cout << report::kUnread << "\n";
    Controller::showUnread("The slot of " + path, failure);
    return;
  }
  if (!inSlot) {
    std::cout << "N/A\n";
    return;
  }
  uint8_t on = 0;
  if (CmlGetPortIdentify(address, &on) != 0) {
    std::cout << report::kUnread << "\n";
    Controller::showUnread("The identify state of " + path, lastApiError());
    return;
  }
  std::cout << (on == 1 ? "on" : "off") << "\n";
}

void Port::showQueuing() {
  requireGeneration(6);
  const bool newer = owner->getGeneration() >= 8;
  const std::string kind = newer ? " Queuing" : " NCQ";
  requireDriveFor({kind + " Supported = ", kind + " Enabled = "});
  const struct {
    const char* label;
    ResultFunction<int(CmlAddress, uint8_t*)> read;
  } lines[] = {{" Supported = ", CmlGetQueuingSupported}, {" Enabled = ", CmlGetQueuingEnabled}};
  for (const auto& line : lines) {
    uint8_t value = 0;
    std::cout << path << kind << line.label;
    if (line.read(address, &value) == 0) {
      std::cout << (value != 0 ? "Yes" : "No") << "\n";
      continue;
    }
    try {
      raiseApiError();
    } catch (const QZ_Exception& error) {
      std::cout << (newer ? "Error" : "") << error.getMessage() << "\n";
    }
    // The command goes on, but the run ends with the failure's status.
    theShell->noteFailure();
  }
}

void Port::showLinkSpeed() {
  requireGeneration(6);
  requireDriveFor({" Link Speed Supported = ", " Link Speed = "});
  uint8_t value = 0;
  std::cout << path << " Link Speed Supported = " << std::flush;
  // The speeds a drive supports and the one it runs at are read apart: the
  // second line is shown whatever the first reads.
  if (CmlGetLinkSpeedSupported(address, &value) != 0) {
    std::cout << report::kUnread << "\n";
    Controller::showUnread("The supported link speeds of " + path, lastApiError());
  } else {
    std::cout << supportedSpeedsText(value) << "\n";
  }
  std::cout << path << " Link Speed = " << std::flush;
  afterLabel([&] {
    if (CmlGetLinkSpeed(address, &value) != 0) raiseApiError();
  });
  std::cout << speedText(value) << "\n";
}

// ---- the port table ----

bool Port::newerTableLayout() const {
  const int generation = owner->getGeneration();
  return generation > 7 || (generation == 7 && owner->basicVerifyAnswer());
}

void Port::printTableRow(bool withHeader) {
  const bool newer = newerTableLayout();
  const Shell& sh = shell();
  if (withHeader) {
    if (newer)
      std::cout << "\nVPort Status         Unit Size      Type  Phy Encl-Slot    Model\n"
                << std::string(78, '-') << "\n";
    else
      std::cout << "\nPort   Status           Unit   Size        Blocks        Serial\n"
                << std::string(63, '-') << "\n";
  }
  // A value that cannot be read marks its cell unread (and the cells that
  // follow from it), is named on standard error with its reason, and the
  // run fails; the row stands with what was read.
  uint8_t status = 0;
  if (CmlGetPortStatus(address, &status) != 0) {
    Controller::showUnread(attributeWhat("status") + " of " + path, lastApiError());
    // Whether a drive is there decides every other cell: the port keeps
    // its row, each cell unread.
    printDrivelessRow(newer, report::kUnread, report::kUnread);
    return;
  }

  if (!attached(status)) {
    // The newer layout leaves an empty port out of the controller's table.
    if (!newer || withHeader) printDrivelessRow(newer, Controller::driveStatusName(status), "-");
    return;
  }

  CmlAddress unitAddress{};
  std::string unitText;
  bool unitKnown = true;
  bool inUnit = false;
  try {
    uint32_t unit = kNoUnit;
    if (!readUnitNumber(address, &unitAddress, &unit)) raiseApiError();
    uint8_t flags = 0;
    if (unit == kNoUnit) {
      if (owner->getGeneration() >= 5 && CmlGetDriveFlags(address, &flags) != 0) raiseApiError();
    } else {
      unit = checkedUnit(unit);
    }
    if ((flags & kUnusableDriveFlag) != 0) {
      unitText = "u?";
    } else if (unit == kNoUnit) {
      unitText = "-";
    } else {
      unitText = objectName('u', unit);
      inUnit = true;
    }
  } catch (const QZ_Exception& failure) {
    Controller::showUnread(attributeWhat("unit") + " of " + path, failure);
    unitText = report::kUnread;
    unitKnown = false;
  }
  // A drive that is OK shows its unit's status; that status is read only
  // then.
  std::string statusText = Controller::driveStatusName(status);
  if (status == kStatusOk && !unitKnown) {
    statusText = report::kUnread;
  } else if (status == kStatusOk && inUnit) {
    uint8_t unitStatus = 0;
    if (CmlGetUnitStatus(unitAddress, &unitStatus) != 0) {
      Controller::showUnread("The status of /" + owner->getName() + "/" + unitText, lastApiError());
      statusText = report::kUnread;
    } else {
      statusText = Controller::unitStatusName(unitStatus);
    }
  }
  uint64_t sectors = 0;
  std::string capacity;
  std::string blocks;
  if (CmlGetDriveCapacity(address, &sectors) != 0) {
    Controller::showUnread(attributeWhat("capacity") + " of " + path, lastApiError());
    capacity = blocks = report::kUnread;
  } else {
    capacity = Controller::capacityText(sectors);
    blocks = std::to_string(sectors);
  }

  if (!newer) {
    std::string serial;
    if (!readText<32>([&](char* b) { return CmlGetDriveSerialNumber(address, b); }, &serial)) {
      Controller::showUnread(attributeWhat("serial") + " of " + path, lastApiError());
      serial = report::kUnread;
    }
    std::cout << sh.padColumn(name, 7) << sh.padColumn(statusText, 17) << sh.padColumn(unitText, 7)
              << sh.padColumn(capacity, 12) << sh.padColumn(blocks, 14)
              << sh.padColumn(serial, 20) << "\n";
    return;
  }
  std::string model;
  if (!readText<64>([&](char* b) { return CmlGetDriveModel(address, b); }, &model)) {
    Controller::showUnread(attributeWhat("model") + " of " + path, lastApiError());
    model = report::kUnread;
  }
  // The connection decides the Phy and Encl-Slot cells: one that cannot be
  // read marks them unread.
  std::string connection;
  bool connectionKnown = true;
  std::string interface;
  // Both come from one read.
  try {
    const uint8_t value = readConnection();
    connection = connectionText(value, true);
    interface = connectionText(value, false);
  } catch (const QZ_Exception& failure) {
    Controller::showUnread("The drive type and interface type of " + path, failure);
    connectionKnown = false;
    interface = report::kUnread;
  }
  const auto cell = [&](const std::string& text, int width) {
    return text == report::kUnread ? element::unreadColumn(width) : sh.padColumn(text, width);
  };
  std::cout << sh.padColumn(name, 6) << sh.padColumn(statusText, 15) << cell(unitText, 5)
            << cell(capacity, 10) << cell(interface, 6);
  const bool inEnclosure = connection == "Enclosure";
  if (!connectionKnown) {
    std::cout << element::unreadColumn(4);
  } else if (inEnclosure) {
    std::cout << sh.padColumn("-", 4);
  } else {
    const int phy = getPhyNumber();
    if (phy < 0) {
      Controller::showUnread("The PHY of " + path, lastApiError());
      std::cout << element::unreadColumn(4);
    } else {
      std::cout << sh.padColumn(static_cast<long>(phy), 4);
    }
  }
  std::string slot = "-";
  if (!connectionKnown)
    slot = report::kUnread;
  else if (inEnclosure)
    slot = getEnclosureSlotText();
  std::cout << sh.padColumn(slot, 13) << sh.padColumn(model, 20) << "\n";
}

void Port::printDrivelessRow(bool newer, const std::string& statusText, const std::string& filler) {
  const Shell& sh = shell();
  const auto cell = [&](int width) {
    return filler == report::kUnread ? element::unreadColumn(width) : sh.padColumn(filler, width);
  };
  if (!newer) {
    std::cout << sh.padColumn(name, 7) << sh.padColumn(statusText, 17) << cell(7) << cell(12)
              << cell(14) << filler << "\n";
    return;
  }
  std::cout << sh.padColumn(name, 6) << sh.padColumn(statusText, 15) << cell(5) << cell(10)
            << cell(6) << cell(4) << cell(13) << filler << "\n";
}

// ---- set and remove ----

void Port::set(std::stringstream& words) {
  std::string word;
  if (wordsExhausted(words) || !nextWord(words, word)) raiseCliError(this, 32);
  if (word.find("identify=") != std::string::npos) {
    setIdentify(word, words);
  } else if (isHelpWord(word)) {
    help()->printPortHelp("set");
  } else if (word == "pmstat=clear" || word == "dpmstat=clear") {
    clearStatisticsCommand(words);
  } else {
    raiseCliError(this, 87);
  }
}

void Port::setIdentify(const std::string& word, std::stringstream& words) {
  const std::string value = word.substr(word.find('=') + 1);
  requireGeneration(6);
  int on = 0;
  if (value == "on")
    on = 1;
  else if (value != "off")
    raiseCliError(this, 86);
  if (!wordsExhausted(words)) raiseCliError(this, 86);
  std::cout << "Setting port Identify on " << path << " to [" << value << std::flush;
  // The line is ended before a failure is thrown: a slot that cannot be
  // read is no "N/A", and the error follows on standard error.
  bool inSlot = false;
  try {
    inSlot = isConnectedToSlot();
  } catch (...) {
    std::cout << "] ... Failed." << std::endl;
    throw;
  }
  if (inSlot) {
    if (theAuditLog->identifyPort(address, static_cast<uint8_t>(on)) != 0) {
      std::cout << "] ... Failed." << std::endl;
      raiseApiError();
    }
    std::cout << "] ... Done.";
  } else {
    std::cout << "] ... N/A";
  }
  std::cout << std::endl;
}

void Port::removeCommand(std::stringstream& words) {
  int quiet = 0;
  for (std::string word; nextWord(words, word);) {
    if (isHelpWord(word)) {
      help()->printPortHelp("remove");
      return;
    }
    if (word != "quiet" && word != "q") raiseCliError(this, 85);
    quiet = 1;
  }
  remove(quiet);
}

void Port::remove(int quiet) {
  if (quiet != 1 && !theShell->confirm("Removing " + path + " will take the disk offline.")) return;
  std::cout << "Removing port " << path << " ... " << std::flush;
  // A drive of a unit being migrated stays; one whose unit cannot be told
  // stays too, the removal failing with the reading's error.
  auto fail = [] {
    std::cout << "Failed." << std::endl;
    raiseApiError();
  };
  CmlAddress unitAddress{};
  uint32_t unit = kNoUnit;
  if (!readUnitNumber(address, &unitAddress, &unit)) fail();
  if (unit != kNoUnit) {
    CmlAddress checked{};
    uint32_t type = 0;
    if (CmlMakeUnitAddress(static_cast<uint32_t>(owner->getId()), 255, unit, 255, 255, &checked) != 0 ||
        CmlGetUnitType(checked, &type) != 0)
      fail();
    if (type == kMigratingUnitType) {
      std::cout << "Failed." << std::endl;
      raiseCliError(this, 88);
    }
  }
  if (theAuditLog->removeDrive(address) != 0) {
    std::cout << "Failed." << std::endl;
    raiseApiError();
  }
  std::cout << "Done.\n" << std::endl;
}

// ---- readings ----

uint8_t Port::readStatus() {
  uint8_t status = 0;
  if (CmlGetPortStatus(address, &status) != 0) raiseApiError();
  return status;
}

void Port::requireDrive() {
  if (readStatus() == 0) raiseCliError(this, 20);
}

void Port::requireDriveFor(std::initializer_list<std::string> labels) {
  try {
    requireDrive();
  } catch (const QZ_Exception& failure) {
    if (failure.getCode() == 0)
      for (const std::string& label : labels) std::cout << path << label << report::kUnread << "\n";
    throw;
  }
}

void Port::requireGeneration(int generation) {
  if (owner->getGeneration() < generation) raiseCliError(this, 34);
}

std::string Port::getConnectionText(bool connection) { return connectionText(readConnection(), connection); }

uint8_t Port::readConnection() {
  uint8_t value = 0;
  if (CmlGetDriveConnection(address, &value) != 0) raiseApiError();
  return value;
}

std::string Port::connectionText(uint8_t value, bool connection) {
  switch (value) {
    case 0: return connection ? "N/A" : "None";
    case 1: return connection ? "Direct" : "SATA";
    case 3: return connection ? "Direct" : "SAS";
    case 5: return connection ? "Enclosure" : "SATA";
    case 7: return connection ? "Enclosure" : "SAS";
    default: return "";
  }
}

// A unit number whose unit reads as no unit (an invalid or absent unit, or a
// single drive's DISK record) becomes 255; other failures are thrown.
uint32_t Port::checkedUnit(uint32_t unit) {
  CmlAddress unitAddress{};
  if (CmlMakeUnitAddress(static_cast<uint32_t>(owner->getId()), 255, unit, 255, 255,
                         &unitAddress) != 0)
    raiseApiError();
  uint32_t type = 0;
  if (CmlGetUnitType(unitAddress, &type) != 0) {
    const uint32_t code = lastApiCode();
    if (code == kCmlApiBadUnit || code == kCmlApiNoUnit) return kNoUnit;
    raiseApiError();
  }
  return type == kDiskUnitType ? kNoUnit : unit;
}

Port::UnitTexts Port::getUnitTexts() {
  CmlAddress unitAddress{};
  uint32_t controller = 0, level3 = 0, unit = 0, level1 = 0, level2 = 0;
  if (CmlGetDriveUnitAddress(address, &unitAddress) != 0 ||
      CmlAddressGetUnit(unitAddress, &controller, &level3, &unit, &level1, &level2) != 0)
    raiseApiError();
  if (unit != kNoUnit) unit = checkedUnit(unit);
  if (unit == kNoUnit) return {"-", "Unknown"};
  uint8_t status = 0;
  if (CmlGetUnitStatus(unitAddress, &status) != 0) raiseApiError();
  return {objectName('u', unit), Controller::unitStatusName(status)};
}

std::string Port::getUnitText() {
  requireDrive();
  const std::string unit = getUnitTexts().unit;
  return unit == "-" ? "N/A" : unit;
}

// The library answers a drive in no slot in two ways: a slot address
// without a slot number, or (for enclosures it finds through SES) its error
// "Port is not connected to a drive slot". Both mean no slot; any other
// failure is thrown.
bool Port::isConnectedToSlot() {
  CmlAddress slot{};
  uint8_t enclosure = 0, slotNumber = 0;
  if (CmlGetPortSlot(address, &slot) != 0) {
    if (lastApiCode() == kCmlApiPortNotInSlot) return false;
    raiseApiError();
  }
  if (CmlAdapterGetSlot(slot, &enclosure, &slotNumber) != 0) raiseApiError();
  return slotNumber != kNoSlot;
}

std::string Port::getEnclosureSlotText() {
  CmlAddress slot{};
  // No slot is "-"; a slot that cannot be read marks the cell unread, named
  // on standard error, and the run fails.
  if (CmlGetPortSlot(address, &slot) != 0) {
    if (lastApiCode() == kCmlApiPortNotInSlot) return "-";
    Controller::showUnread("The slot of " + path, lastApiError());
    return report::kUnread;
  }
  uint8_t enclosure = 0, slotNumber = 0;
  if (CmlAdapterGetSlot(slot, &enclosure, &slotNumber) != 0) return "-";
  if (owner->getGeneration() < 8)
    return "/e" + std::to_string(enclosure) + "/slt" + std::to_string(slotNumber);
  CmlAddress enclosureAddress{};
  uint8_t controller = 0;
  CmlSlotToEnclosureAddress(slot, &enclosureAddress);
  if (CmlAdapterGetEnclosure(enclosureAddress, &controller, &enclosure) != 0) return "-";
  return "/c" + std::to_string(controller) + "/e" + std::to_string(enclosure) + "/slt" +
         std::to_string(slotNumber);
}

int Port::getPhyNumber() {
  CmlAddress phy{};
  uint32_t controller = 0, phyNumber = 0;
  if (CmlGetPortPhy(address, &phy) != 0 || CmlAddressGetPhy(phy, &controller, &phyNumber) != 0)
    return -1;
  return static_cast<int>(phyNumber);
}
