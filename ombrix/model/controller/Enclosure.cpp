#include "ombrix/model/controller/Enclosure.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "model/element/ReportValues.h"
#include "ombrix/CodeNames.h"
#include "ombrix/Help.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/enclfw/CmlImage.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ElementSupport.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/ObjectTable.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr unsigned kSyntaxError = 115;
constexpr unsigned kInvalidCommand = 116;
constexpr unsigned kInvalidShowCommand = 117;
constexpr unsigned kInvalidOperation = 24;
constexpr unsigned kNotInstantiated = 21;
// The enclosure's own reports need a controller above this generation.
constexpr int kFirmwareGeneration = 7;
// Element numbers come from one address byte.
constexpr unsigned kElementNumbers = 256;

// The entries a list holds, never more than it has room for.
template <class List>
uint32_t entriesOf(const List& list) {
  return std::min<uint32_t>(list.count, sizeof list.entry / sizeof list.entry[0]);
}

template <class List>
void cleared(List& list) {
  std::memset(&list, 0, sizeof list);
}

// Puts a new element under its name; CLI error 21 when the table then holds
// none under that name.
template <class Element>
void addElement(std::map<std::string, Element*>& table, const std::string& name,
                Element* element) {
  delete table[name];
  table[name] = element;
  if (table[name] == nullptr) throw QZ_Exception(kNotInstantiated);
}

// The elements by their numbers 0, 1, 2 ...; the first row found brings
// the header.
template <class Element>
void printTable(const std::map<std::string, Element*>& table, const char* prefix) {
  size_t printed = 0;
  for (unsigned n = 0; n < kElementNumbers && printed < table.size(); ++n) {
    auto found = table.find(prefix + std::to_string(n));
    if (found == table.end()) continue;
    found->second->printRow(printed == 0);
    ++printed;
  }
}

// The identity attributes of an SES enclosure: the word that shows one
// alone, its line's label, what names it when it cannot be read, and its
// reader.
struct IdentityLine {
  const char* word;
  const char* label;
  const char* what;
  std::string (Enclosure::*read)() const;
};
constexpr IdentityLine kIdentityLines[] = {
    {"vendor", " Vendor = ", "The vendor of ", &Enclosure::getVendor},
    {"prodid", " Product ID = ", "The product ID of ", &Enclosure::getProductId},
    {"prodrev", " Product Revision = ", "The product revision of ", &Enclosure::getProductRevision},
};

constexpr CodeName kEnclosureStatusNames[] = {
    {0, "NOT-REPORTABLE"}, {1, "OK"}, {2, "FAIL"}, {3, "WARNING"},
    {4, "-"},              {5, "NOT-INSTALLED"}, {6, "NOT-REPORTABLE"},
};

}  // namespace

Enclosure::Enclosure(const std::string& name, int number) : path("/" + name), name(name), number(number) {
  std::memset(&address, 0xFF, sizeof address);
}

Enclosure::Enclosure(const std::string& name, int number, CmlAddress address)
    : name(name), number(number), address(address) {
  protocol = getProtocolText();
  path = "/" + name;
  try {
    const bool fansFound = discoverFans();
    const bool slotsFound = discoverSlots();
    const bool suppliesFound = discoverPowerSupplies();
    const bool sensorsFound = discoverTempSensors();
    const bool alarmsFound = discoverAlarms();
    if (!fansFound && !slotsFound && !suppliesFound && !sensorsFound && !alarmsFound)
      discoveryFailed = 1;
  } catch (...) {
    // The destructor does not run for an enclosure that was never built.
    deleteTable(fans);
    deleteTable(slots);
    deleteTable(alarms);
    deleteTable(tempSensors);
    deleteTable(powerSupplies);
    throw;
  }
}

Enclosure::~Enclosure() {
  deleteTable(fans);
  deleteTable(slots);
  deleteTable(doors);
  deleteTable(alarms);
  deleteTable(tempSensors);
  deleteTable(powerSupplies);
}

// ---- discovery ----

// An element list or number the library could not give: the discovery
// ends there, and the kind's table is not known. It is kept, not told: a
// command that does not depend on the kind is served as it is, one that
// does names it (nameUnlisted) and fails.
bool Enclosure::listingFailed(const char* kind, const char* what) {
  unlisted.emplace(kind, Unlisted{what, element::keepLastFailure()});
  return false;
}

void Enclosure::nameUnlisted(const char* kind) const {
  const auto found = unlisted.find(kind);
  if (found == unlisted.end()) return;
  std::cout << "Error: Cannot get " << found->second.what << " from API\n" << std::flush;
  Controller::showUnread(std::string("The ") + found->second.what + " of " + element::namedPath(*this, "/" + name),
                         found->second.failure.failure);
}

void Enclosure::nameEveryUnlisted(bool withAlarms) const {
  for (const char* kind : {"fan", "slot", "pwrs", "temp"}) nameUnlisted(kind);
  if (withAlarms) nameUnlisted("alm");
}

bool Enclosure::discoverFans() {
  CmlAddressList16 list;
  cleared(list);
  if (CmlGetFanList(address, &list) != 0) return listingFailed("fan", "fan ID list");
  for (uint32_t i = 0; i < entriesOf(list); ++i) {
    uint8_t index = 0, fan = 0;
    if (CmlAdapterGetFan(list.entry[i], &index, &fan) != 0) return listingFailed("fan", "fan number");
    const std::string element = "fan" + std::to_string(fan);
    addElement(fans, element, new Fan(this, element, fan, list.entry[i]));
  }
  return true;
}

bool Enclosure::discoverSlots() {
  CmlAddressList128 list;
  cleared(list);
  if (CmlGetSlotList(address, &list) != 0) return listingFailed("slot", "slot ID list");
  for (uint32_t i = 0; i < entriesOf(list); ++i) {
    uint8_t index = 0, slot = 0;
    if (CmlAdapterGetSlot(list.entry[i], &index, &slot) != 0) return listingFailed("slot", "slot number");
    const std::string element = "slot" + std::to_string(slot);
    addElement(slots, element, new Slot(this, element, slot, list.entry[i]));
  }
  return true;
}

bool Enclosure::discoverPowerSupplies() {
  CmlAddressList16 list;
  cleared(list);
  if (CmlGetPowerSupplyList(address, &list) != 0) return listingFailed("pwrs", "power supply ID list");
  for (uint32_t i = 0; i < entriesOf(list); ++i) {
    const std::string element = "pwrs" + std::to_string(i);
    addElement(powerSupplies, element,
               new PowerSupply(this, element, static_cast<int>(i), list.entry[i]));
  }
  return true;
}

bool Enclosure::discoverTempSensors() {
  CmlAddressList32 list;
  cleared(list);
  if (CmlGetTempSensorList(address, &list) != 0) return listingFailed("temp", "temp sensor ID list");
  for (uint32_t i = 0; i < entriesOf(list); ++i) {
    const std::string element = "temp" + std::to_string(i);
    addElement(tempSensors, element,
               new TempSensor(this, element, static_cast<int>(i), list.entry[i]));
  }
  return true;
}

bool Enclosure::discoverAlarms() {
  CmlAddressList16 list;
  cleared(list);
  if (CmlGetAlarmList(address, &list) != 0) return listingFailed("alm", "alarm ID list");
  for (uint32_t i = 0; i < entriesOf(list); ++i) {
    uint8_t index = 0, alarm = 0;
    if (CmlAdapterGetAlarm(list.entry[i], &index, &alarm) != 0) return listingFailed("alm", "alarm number");
    const std::string element = "alm" + std::to_string(alarm);
    addElement(alarms, element, new Alarm(this, element, alarm, list.entry[i]));
  }
  return true;
}

// ---- lookups and texts ----

// An element not in its table is not known to be absent when the kind's
// list could not be read: that list is named and its failure raised. One
// in the table was listed, and is served.
template <class Element>
Element* Enclosure::lookUp(const std::map<std::string, Element*>& table, const std::string& name, unsigned code,
                           const char* kind) const {
  if (auto failure = unlisted.find(kind); failure != unlisted.end() && table.count(name) == 0) {
    std::cout << "Error: Cannot get " << failure->second.what << " from API\n";
    throw failure->second.failure.failure;
  }
  return findInTable(table, name, code);
}

Slot* Enclosure::getSlot(const std::string& name) const {
  // The drive port tables write a slot as "slt" and its number: that name
  // is typed back too.
  const bool shortName = name.compare(0, 3, "slt") == 0;
  return lookUp(slots, shortName ? "slot" + name.substr(3) : name, 113, "slot");
}
Fan* Enclosure::getFan(const std::string& name) const { return lookUp(fans, name, 114, "fan"); }
TempSensor* Enclosure::getTempSensor(const std::string& name) const {
  return lookUp(tempSensors, name, 127, "temp");
}
PowerSupply* Enclosure::getPowerSupply(const std::string& name) const {
  return lookUp(powerSupplies, name, 129, "pwrs");
}
Alarm* Enclosure::getAlarm(const std::string& name) const { return lookUp(alarms, name, 111, "alm"); }
Door* Enclosure::getDoor(const std::string& name) const { return findInTable(doors, name, 111); }

std::string Enclosure::getProtocolText() const {
  // The library's enclosure addresses carry the controller's enclosure
  // protocol, as the list that gave the address read it: the record is
  // not read again.
  const uint8_t code = address.b[7];
  if (code == 0) return "SAF-TE";
  if (code == 1) return "SES";
  return "Unknown";
}

std::string Enclosure::getVendor() const {
  char text[9] = {};
  if (CmlGetEnclosureVendor(address, text) != 0) raiseApiError();
  text[sizeof text - 1] = '\0';
  return text;
}

std::string Enclosure::getProductId() const {
  char text[17] = {};
  if (CmlGetEnclosureProductId(address, text) != 0) raiseApiError();
  text[sizeof text - 1] = '\0';
  return text;
}

std::string Enclosure::getProductRevision() const {
  char text[5] = {};
  if (CmlGetEnclosureRevision(address, text) != 0) raiseApiError();
  text[sizeof text - 1] = '\0';
  return text;
}

std::string Enclosure::getStatusWord() const {
  uint32_t code = 0;
  // A status that cannot be read is no status the enclosure reported.
  return CmlGetEnclosureStatus(address, &code) != 0
             ? element::unreadCell("The status of " + element::namedPath(*this, path))
             : std::string(nameOfCode(kEnclosureStatusNames, code, "-"));
}

EnclosureSummary Enclosure::getSummary() const {
  EnclosureSummary summary;
  summary.status = getStatusWord();
  // The protocol was read when the enclosure was built.
  summary.protocol = protocol;
  summary.slots = static_cast<int>(slots.size());
  summary.drives = countDrives();
  summary.fans = static_cast<int>(fans.size());
  summary.tempSensors = static_cast<int>(tempSensors.size());
  summary.powerSupplies = static_cast<int>(powerSupplies.size());
  summary.alarms = static_cast<int>(alarms.size());
  summary.doors = static_cast<int>(doors.size());
  return summary;
}

int Enclosure::countDrives() const {
  int drives = 0;
  bool unread = false;
  for (const auto& [key, slot] : slots) {
    const std::string status = slot->getStatusText();
    // A slot whose status cannot be read (named by the read) leaves the
    // count unknown; the other slots are still asked.
    if (status == report::kUnread)
      unread = true;
    else if (status != "NO-DEVICE")
      ++drives;
  }
  return unread ? -1 : drives;
}

std::string Enclosure::getStatusText() const {
  if (isSes()) {
    // The alarms decide the status first: one that cannot be read leaves
    // the status untold. The discovery's list and each alarm's status serve,
    // as read once (a failure stays that failure).
    if (const auto unread = unlisted.find("alm"); unread != unlisted.end())
      return element::unreadCell("The alarms of " + element::namedPath(*this, path), unread->second.failure);
    for (unsigned n = 0; n < kElementNumbers; ++n) {
      const auto alarm = alarms.find("alm" + std::to_string(n));
      if (alarm == alarms.end()) continue;
      const auto& read = alarm->second->status();
      if (const auto* failed = std::get_if<element::KeptFailure>(&read))
        return element::unreadCell("The alarm states of " + element::namedPath(*this, path), *failed);
      const uint32_t state = std::get<uint32_t>(read);
      if (state == 4) return "ALARM-FAIL";
      if (state == 1 || state == 5) return "ALARM-ACTIVATED";
    }
  }
  // The status word alone: the slots' drive count of the summary is not
  // shown here, and a slot that cannot be read decides nothing of it.
  return getStatusWord();
}

// ---- listing rows ----

namespace {

// The Drives column: "Unread" when a slot could not be read.
std::string drivesColumn(int drives) {
  return drives < 0 ? element::column(report::kUnread, 8) : element::column(static_cast<unsigned long>(drives), 8);
}

// The headers of the two summary tables: with the alarm column (the
// listing's enclosures) and without it (the /eN enclosures).
void printSummaryHeader(bool withAlarms) {
  using element::column;
  if (withAlarms)
    std::cout << '\n'
              << column("Enclosure", 14) << column("Slots", 7) << column("Drives", 8)
              << column("Fans", 6) << column("TSUnits", 9) << column("PSUnits", 9)
              << column("Alarms", 9) << '\n'
              << std::string(62, '-') << '\n'
              << std::flush;
  else
    std::cout << '\n'
              << column("Encls", 14) << column("Slots", 7) << column("Drives", 8)
              << column("Fans", 6) << column("TSUnits", 9) << column("PSUnits", 9) << '\n'
              << std::string(53, '-') << '\n'
              << std::flush;
}

}  // namespace

void Enclosure::printUnreadSummary(const std::string& name, const std::string& reason,
                                   bool withHeader, bool withAlarms) {
  if (withHeader) printSummaryHeader(withAlarms);
  std::cout << element::column(name, 14) << reason << '\n';
}

void Enclosure::printSummary(bool withHeader) {
  using element::column;
  nameEveryUnlisted(true);
  if (withHeader) printSummaryHeader(true);
  if (discoveryFailed == 1) {
    std::cout << "Error: Enclosure elements discovery fail.\n";
    return;
  }
  std::cout << column(summaryName(), 14) << countCell("slot", slots.size(), 7) << drivesCell()
            << countCell("fan", fans.size(), 6) << countCell("temp", tempSensors.size(), 9)
            << countCell("pwrs", powerSupplies.size(), 9) << countCell("alm", alarms.size(), 9) << '\n';
}

void Enclosure::printSummaryWithoutAlarms(bool withHeader) {
  using element::column;
  // The alarms are not in this table: their list is not named here.
  nameEveryUnlisted(false);
  if (withHeader) printSummaryHeader(false);
  std::cout << column(summaryName(), 14) << countCell("slot", slots.size(), 7) << drivesCell()
            << countCell("fan", fans.size(), 6) << countCell("temp", tempSensors.size(), 9)
            << countCell("pwrs", powerSupplies.size(), 9) << '\n';
}

std::string Enclosure::countCell(const char* kind, size_t count, int width) const {
  return unlisted.count(kind) != 0 ? element::unreadColumn(width)
                                   : element::column(static_cast<unsigned long>(count), width);
}

std::string Enclosure::drivesCell() const {
  return unlisted.count("slot") != 0 ? element::column(report::kUnread, 8) : drivesColumn(countDrives());
}

// ---- commands ----

int Enclosure::processCommand(std::stringstream& rest) {
  std::string word;
  if (!element::nextWord(rest, word)) throw QZ_Exception(kSyntaxError);
  if (element::isHelpWord(word)) {
    printHelp();
  } else if (word == "show") {
    showCommand(rest);
  } else if (word == "update") {
    updateCommand(rest);
  } else {
    throw QZ_Exception(kInvalidCommand);
  }
  return 0;
}

void Enclosure::printHelp() {
  if (generation == 6)
    element::help().printExHelp("all");
  else
    element::help().printEnclosureHelp("all");
}

void Enclosure::showCommand(std::stringstream& words) {
  std::vector<std::string> attributes;
  std::string word;
  while (element::nextWord(words, word)) attributes.push_back(word);
  if (attributes.empty()) {
    showAll();
    return;
  }
  // "all" as one of the words; the text around them (the path, a host
  // name) is not looked at.
  if (std::find(attributes.begin(), attributes.end(), "all") != attributes.end()) {
    if (isSes()) {
      for (const IdentityLine& line : kIdentityLines) showIdentity(line.label, line.what, line.read);
      showFirmwareOrName();
    }
    showAll();
    return;
  }
  for (const std::string& attribute : attributes) showAttribute(attribute);
}

// A value that cannot be read is marked in its line and named; the run
// fails, and the attributes after it are still shown.
void Enclosure::showIdentity(const char* label, const char* what, std::string (Enclosure::*read)() const) const {
  const std::string text =
      Controller::textOrUnread(what + element::namedPath(*this, path), [&] { return (this->*read)(); });
  std::cout << "/c" << controllerNumber << "/" << name << label << text << '\n';
}

void Enclosure::showFirmwareOrName() {
  // A SEP whose version cannot be read keeps its line without one, and the
  // attributes after the list are still shown; a generation without SEP
  // versions refuses the report.
  Controller::showOrName("The firmware versions of " + element::namedPath(*this, path), [&] { showFirmware(); });
}

void Enclosure::showAttribute(const std::string& word) {
  const auto identity = std::find_if(std::begin(kIdentityLines), std::end(kIdentityLines),
                                     [&](const IdentityLine& line) { return word == line.word; });
  if (word == "slot" || word == "slots") {
    showSlots();
  } else if (word == "fan" || word == "fans") {
    showFans();
  } else if (word == "temp" || word == "temps" || word == "tempsensors") {
    showTempSensors();
  } else if (word == "attribute") {
    printStatusTable();
  } else if (word == "alarms" || word == "alms") {
    showAlarms();
  } else if (word == "controllers" || word == "controller") {
    std::cout << "/" << name << " connects to controller /c" << controllerNumber << '\n';
  } else if (word == "protocol") {
    if (isSes()) std::cout << "/c" << controllerNumber;
    std::cout << "/" << name << " Protocol = " << protocol << '\n';
  } else if (element::isHelpWord(word)) {
    printHelp();
  } else if (!isSes()) {
    throw QZ_Exception(kInvalidShowCommand);
  } else if (word == "pwrs") {
    showPowerSupplies();
  } else if (word == "diag" || word == "helptext") {
    Controller::showOrName("The help text of " + element::namedPath(*this, path), [&] { showHelpText(); });
  } else if (identity != std::end(kIdentityLines)) {
    showIdentity(identity->label, identity->what, identity->read);
  } else if (word == "firmware") {
    showFirmwareOrName();
  } else {
    throw QZ_Exception(kInvalidShowCommand);
  }
}

void Enclosure::showAll() {
  printStatusTable();
  showFans();
  showTempSensors();
  showPowerSupplies();
  showSlots();
  showAlarms();
}

void Enclosure::printStatusTable() {
  using element::column;
  const std::string status = getStatusText();
  const std::string controller = "/c" + std::to_string(controllerNumber);
  if (!isSes()) {
    std::cout << "\nEncl    Status      Controller\n"
              << std::string(33, '-') << '\n'
              << column(name, 8) << column(status, 12) << controller << '\n';
  } else if (generation <= kFirmwareGeneration) {
    std::cout << "\nEncl    Status      Controller\n"
              << std::string(29, '-') << '\n'
              << column(name, 12) << column(status, 12) << controller << '\n';
  } else {
    std::cout << "\nEncl        Status      \n"
              << std::string(29, '-') << '\n'
              << column(controller + "/" + name, 12) << column(status, 16) << '\n';
  }
}

// A table whose list could not be read names the failure and shows what
// was found; the run fails.
template <class Element>
void Enclosure::showKind(const std::map<std::string, Element*>& table, const char* kind) const {
  nameUnlisted(kind);
  printTable(table, kind);
}

void Enclosure::showSlots() { showKind(slots, "slot"); }
void Enclosure::showFans() { showKind(fans, "fan"); }
void Enclosure::showTempSensors() { showKind(tempSensors, "temp"); }
void Enclosure::showPowerSupplies() { showKind(powerSupplies, "pwrs"); }

void Enclosure::showAlarms() {
  if (protocol == "SAF-TE") return;
  showKind(alarms, "alm");
}

void Enclosure::showFirmware() {
  if (generation <= kFirmwareGeneration) throw QZ_Exception(kInvalidOperation);
  CmlImageVersionReport report;
  std::memset(&report, 0, sizeof report);
  const int read = CmlGetEnclosureFirmwareVersions(address, &report);
  // A count byte, then up to four entries of the SEP number and its
  // version text.
  constexpr unsigned kEntries = 4, kEntrySize = 33, kTextSize = 32;
  const unsigned count = std::min<unsigned>(report.bytes[0], kEntries);
  if (read != 0 && count == 0) raiseApiError();
  // The SEPs that could be read are shown; one that could not keeps its
  // line without a version, and the command then fails with the error.
  const std::optional<QZ_Exception> failure =
      read != 0 ? std::optional<QZ_Exception>(lastApiError()) : std::nullopt;
  unsigned next = 0;
  for (unsigned sep = 0; sep < kEntries; ++sep) {
    const uint8_t* entry = report.bytes + 1 + next * kEntrySize;
    const bool listed = next < count && entry[0] == sep;
    if (!listed && !failure) continue;
    std::cout << "/c" << controllerNumber << "/e" << number << " SEP"
              << "=" << sep << ", "
              << "Firmware Version = ";
    if (listed) {
      std::cout << std::string(reinterpret_cast<const char*>(entry + 1),
                               strnlen(reinterpret_cast<const char*>(entry + 1), kTextSize));
      ++next;
    } else {
      std::cout << report::kUnread;
    }
    std::cout << '\n';
  }
  if (failure) throw *failure;
}

void Enclosure::showHelpText() {
  uint32_t length = 0;
  const bool read = CmlGetEnclosureHelpText(address, nullptr, &length) == 0;
  if (!read && length == 0) {
    // Only the library's answer that the enclosure has no help-text page is
    // an absence; a page that could not be read fails with its error.
    if (lastApiCode() != kCmlApiNotSupported) raiseApiError();
    std::cout << "There is no enclosure help text for /" << name
              << " or the help text is not available.\n";
    return;
  }
  if (length == 0) return;
  std::vector<char> text(length + 1, '\0');
  uint32_t filled = length;
  if (CmlGetEnclosureHelpText(address, text.data(), &filled) != 0) raiseApiError();
  std::cout << "/" << name << " Diagnostic Help Text = \n"
            << std::string(text.data(), strnlen(text.data(), std::min(filled, length)));
}
