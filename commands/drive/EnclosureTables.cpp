// The enclosure table rows, the detail sections, the rows of every
// enclosure, the enclosure failure rows and the connector and inquiry
// texts they show.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/services/DocumentTree.h"
#include "data/drive/DriveTexts.h"
#include "data/drive/ExtEnclList.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "commands/drive/ShowEncInfoCp.h"
#include "qdx/QdxPdRecords.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;

// The flags a capability query answers; a failed query counts as unset.
std::uint8_t flagOf(Adapter* adapter, int (Adapter::*query)(std::uint8_t*)) {
  std::uint8_t value = 0;
  // On a failed query the flag is not looked at, so a value written before the failure cannot
  // count as set. The callers compare the result with 1, so a flag of 2 would read as unset too.
  if ((adapter->*query)(&value) != 0) return 0;
  return value;
}

}  // namespace

// A device's drive-information record is the one its model object holds
// for the run.
int ShowEncInfoCp::readDeviceRecord(std::uint16_t deviceId, std::uint8_t* record512, RaidManager* manager) {
  PhysicalDevice* device = manager != nullptr ? manager->getPdByDeviceId(deviceId) : nullptr;
  if (device == nullptr) return -1;
  // Clearing first makes whatever copyInfo does not write read as zero. The caller's buffer must
  // hold at least sizeof(VZ_PD_INFO) bytes; callers here pass either the structure itself or a
  // byte array of that size.
  std::memset(record512, 0, sizeof(VZ_PD_INFO));
  return device->copyInfo(record512);
}

// The code alone decides the outcome: 0 gives Success and drops the text for "-", while anything
// else, negative or positive, gives Failed with the text. The row is only filled here; the caller
// inserts it into detailedStatus.
void ShowEncInfoCp::fillDetailedStatusRow(std::uint8_t controllerIndex, std::uint16_t enclosureId, int code,
                                          const std::string& text, json::Object& row) {
  row["Ctrl"] = Number(controllerIndex);
  row["EID"] = Number(enclosureId);
  row["Status"] = Text(code != 0 ? "Failed" : "Success");
  row["ErrCd"] = Number(code);
  row["ErrMsg"] = Text(code != 0 ? text : std::string("-"));
}

// Explains the shortened column heads that addEnclosureRow writes, so a column renamed there needs
// the same change here.
std::string ShowEncInfoCp::getEnclosureLegend() {
  return "EID-Enclosure Device ID |PD-Physical drive count |PS-Power Supply count|\n"
         "TSs-Temperature sensor count |Alms-Alarm count |SIM-SIM Count \n";
}

void ShowEncInfoCp::trimTrailingBlanks(std::string* text) {
  // The cast matters because isspace is undefined for negative char values. An empty or all-blank
  // text becomes one space, so the result is never empty: "AB  " gives "AB" and three blanks give
  // " ".
  std::size_t end = text->size();
  while (end > 0 && std::isspace(static_cast<unsigned char>((*text)[end - 1]))) --end;
  *text = end == 0 ? std::string(" ") : text->substr(0, end);
}

void ShowEncInfoCp::getInquiryTexts(const std::uint8_t* record, std::string* vendor, std::string* product,
                                    std::string* revision, std::string* vendorSpecific) {
  // The inquiry data starts 4 bytes into the record, and the offsets below count from there. The
  // product text, at 16 with length 16, is therefore bytes 20 to 35 of the record, and the last
  // field ends at byte 59.
  const std::uint8_t* inquiry = record + 4;
  const struct {
    std::size_t offset;
    std::size_t length;
    std::string* out;
  } fields[] = {{8, 8, vendor}, {16, 16, product}, {32, 4, revision}, {36, 20, vendorSpecific}};
  for (const auto& f : fields) {
    *f.out = drivetext::printableOrBlank(inquiry + f.offset, f.length);
    trimTrailingBlanks(f.out);
  }
}

// Takes the first run of digits wherever it stands and ignores the rest, so "C10 x4" gives 10.
// Without a digit the result is 1 and the number -1. Reading starts at a digit, so a sign in front
// is not seen and a found number is never negative.
int ShowEncInfoCp::getFirstNumber(const std::string& text, long* out) {
  const std::size_t at = text.find_first_of("0123456789");
  if (at == std::string::npos) {
    *out = -1;
    return 1;
  }
  *out = std::strtol(text.c_str() + at, nullptr, 10);
  return 0;
}

// Orders two connector texts so that the same pair reads the same whichever path comes first. When
// both hold a number, the numbers decide: "C2" goes before "C10", which a plain string comparison
// would reverse. Otherwise the strings are compared, and equal keys keep a in front. One empty
// text yields the other alone; with both empty, out is left as it was, so the caller must set it
// beforehand.
void ShowEncInfoCp::joinPathTexts(const std::string& a, const std::string& b, std::string* out) {
  long first = 0;
  long second = 0;
  const bool bothNumbered = getFirstNumber(a, &first) == 0 && getFirstNumber(b, &second) == 0;
  if (bothNumbered) {
    *out = second < first ? b + " & " + a : a + " & " + b;
  } else if (!a.empty() && !b.empty()) {
    *out = std::strcmp(b.c_str(), a.c_str()) < 0 ? b + " & " + a : a + " & " + b;
  } else if (!a.empty()) {
    *out = a;
  } else if (!b.empty()) {
    *out = b;
  }
}

// Builds the text for one controller port by walking the controller's phys, gathering the
// connectors that lead to that port, and then naming them in index order. A failed phy or name
// read does not stop the walk: the text is still written from what could be read, and the first
// failure is returned beside it. Only the early returns, before the walk, leave out untouched.
int ShowEncInfoCp::getPortConnectorText(std::uint8_t port, std::string* out, RaidManager* manager) {
  Adapter* adapter = nullptr;
  if (manager == nullptr) return -1;
  if (int status = manager->getAdapter(&adapter)) return status;
  if (adapter == nullptr) return -1;
  std::uint32_t phys = 0;
  std::uint8_t connectors = 0;
  if (int status = adapter->getPhyCount(&phys)) return status;
  if (int status = adapter->getConnectorCount(&connectors)) return status;
  int unread = 0;
  std::vector<std::uint8_t> indexes;
  std::uint32_t phyCounter = 0;
  for (std::uint32_t phy = 0; phy < phys; ++phy) {
    std::uint64_t address = 0;
    std::uint32_t portNumber = 0;
    std::uint8_t connector = 0;
    // Each read runs only if the one before it succeeded, so the values tested below are all valid
    // once read is 0.
    int read = adapter->getPhySasAddress(phy, &address);
    if (read == 0) read = adapter->getPhyAttachedDeviceIndex(phy, &portNumber);
    if (read == 0) read = adapter->getPhyConnectorIndex(phy, &connector);
    if (read != 0) {
      if (unread == 0) unread = read;
      continue;
    }
    if (address == 0 || portNumber != port) continue;
    // Counts the port's phys over all connectors together, not per connector. Four phys on each of
    // two connectors make 8.
    ++phyCounter;
    // A connector is listed once however many of its phys reach the port, and the list cannot
    // outgrow the connector count the adapter gave.
    if (std::find(indexes.begin(), indexes.end(), connector) == indexes.end() && indexes.size() < connectors) {
      indexes.push_back(connector);
    }
  }
  std::sort(indexes.begin(), indexes.end());
  std::string text;
  bool first = true;
  for (std::uint8_t index : indexes) {
    std::string* name = nullptr;
    const int named = adapter->getConnectorName(index, &name);
    // The name is owned by this loop once the call returns, so the failure path deletes it as
    // well; deleting a null pointer does nothing. A success without a name is recorded as -1.
    if (named != 0 || name == nullptr) {
      if (unread == 0) unread = named != 0 ? named : -1;
      delete name;
      continue;
    }
    if (first) {
      // A single connector carries the width itself, as in "C0 x4". With two, the first leaves it
      // off and the second adds the total: "C0 & C1 x8".
      text = indexes.size() > 1 ? drivetext::format("%s ", name->c_str())
                                : drivetext::format("%s x%u", name->c_str(), phyCounter);
      first = false;
    } else {
      text += drivetext::format("& %s x%u", name->c_str(), phyCounter);
    }
    delete name;
  }
  *out = text;
  return unread;
}

// Resolves the device's two paths to port numbers, then asks getPortConnectorText about the paths
// in use. A path counts as used when its SAS address is not zero. A failure on one path does not
// keep the other from being looked up, and the first failure is returned with the text.
int ShowEncInfoCp::getDeviceConnectorText(std::uint16_t deviceId, std::string* out, RaidManager* manager) {
  Adapter* adapter = nullptr;
  VZ_PD_INFO info;
  if (manager == nullptr) return -1;
  if (int status = manager->getAdapter(&adapter)) return status;
  if (adapter == nullptr) return -1;
  if (int status = readDeviceRecord(deviceId, reinterpret_cast<std::uint8_t*>(&info), manager)) return status;
  std::uint8_t ports[2] = {};
  bool looked[2] = {};
  if (flagOf(adapter, &Adapter::isExtendedPortNumberSupported) == 1) {
    ports[0] = info.portNumber[0];
    ports[1] = info.portNumber[1];
    looked[0] = info.sasAddress[0] != 0;
    looked[1] = info.sasAddress[1] != 0;
  } else if (flagOf(adapter, &Adapter::isMoreThan8PhysSupported) == 1) {
    // Both ports share one byte here, path 0 in the low four bits and path 1 in the high four. A
    // value of 0x21 means port 1 for path 0 and port 2 for path 1.
    ports[0] = info.connectedPorts & 0x0F;
    ports[1] = static_cast<std::uint8_t>(info.connectedPorts >> 4);
    looked[0] = info.sasAddress[0] != 0;
    looked[1] = info.sasAddress[1] != 0;
  }
  std::string texts[2];
  int unread = 0;
  for (int p = 0; p < 2; ++p) {
    const int read = looked[p] ? getPortConnectorText(ports[p], &texts[p], manager) : 0;
    if (unread == 0) unread = read;
  }
  // The choice rests on the paths looked at, not on their texts: a single used path whose text
  // came back empty stays empty and does not turn into "Internal". That word is left for a device
  // with no used path, or a controller with neither port flag set.
  if (looked[0] && looked[1]) {
    joinPathTexts(texts[0], texts[1], out);
  } else if (looked[0] || looked[1]) {
    *out = looked[0] ? texts[0] : texts[1];
  } else {
    *out = "Internal";
  }
  return unread;
}

// Answers through multipath and keeps the return value for failures, so a false beside a nonzero
// status means unknown, not single path.
int ShowEncInfoCp::isMultipathEnclosure(std::uint16_t deviceId, RaidManager* manager, bool* multipath) {
  *multipath = false;
  Adapter* adapter = nullptr;
  if (manager == nullptr) return -1;
  if (const int status = manager->getAdapter(&adapter)) return status;
  if (adapter == nullptr) return -1;
  std::uint8_t enumeration = 0;
  std::uint8_t supported = 0;
  if (const int status = adapter->isEnclosureEnumerationSupported(&enumeration)) return status;
  if (const int status = adapter->isMultipathSupported(&supported)) return status;
  // Without both supports the answer is a plain no, and the device record is not read.
  if (enumeration != 1 || supported != 1) return 0;
  VZ_PD_INFO info;
  // 0xFFFF stands for no linked enclosure and 0xFF for no connector. Either a partner or two
  // connectors is enough: connector indexes 0 and 1 make the enclosure multipath without a
  // partner, while 0 and 0xFF need a linked one.
  if (const int status = readDeviceRecord(deviceId, reinterpret_cast<std::uint8_t*>(&info), manager)) return status;
  *multipath =
      info.linkedEnclosureDeviceId != 0xFFFF || (info.connectorIndex[0] != 0xFF && info.connectorIndex[1] != 0xFF);
  return 0;
}

// Reads the enclosure's own connector and, unless partnerId is 0xFFFF, the partner's. All the
// reads are tried even after one fails, and the first failure is what comes back. When the
// enclosure is not multipath, the partner's text is left out.
int ShowEncInfoCp::getEnclosureConnectorText(std::uint16_t deviceId, std::uint16_t partnerId, std::string* out,
                                             RaidManager* manager) {
  std::string own;
  std::string partner;
  int unread = getDeviceConnectorText(deviceId, &own, manager);
  const int partnerRead = partnerId != 0xFFFF ? getDeviceConnectorText(partnerId, &partner, manager) : 0;
  if (unread == 0) unread = partnerRead;
  // Whether the texts are joined rests on the multipath answer: one that
  // cannot be read leaves the text unread.
  bool multipath = false;
  const int multipathRead = isMultipathEnclosure(deviceId, manager, &multipath);
  if (unread == 0) unread = multipathRead;
  if (multipath) {
    std::string joined;
    joinPathTexts(own, partner, &joined);
    *out = joined;
  } else {
    *out = own;
  }
  return unread;
}

// Records an unreadable connector without ending the command. The callers go on to build their
// output, and failed_ carries the failure past the row that is still shown.
void ShowEncInfoCp::addConnectorUnreadRow(std::uint16_t enclosureId, int status) {
  json::Object row;
  fillDetailedStatusRow(getControllerIndex(), enclosureId, status,
                        namedFailureText("Failed to get Connector Information", status), row);
  noteRowRead(status);
  detailedStatus->insert(row);
  failed_ = true;
}

// Adds one table row. The result tells addAllEnclosureRows how to go on: 0 means the row is in, -2
// means this enclosure failed and has its own row in detailedStatus, and another value comes from
// reportFailureText and ends the listing.
int ShowEncInfoCp::addEnclosureRow(const QdxExtEnclEntry& entry, json::Array& rows, RaidManager* manager) {
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    return reportFailureText("Failed to Communicate with the Controller.");
  }
  PhysicalDevice* device = manager->getPdByDeviceId(entry.deviceId);
  if (device == nullptr) {
    json::Object failure;
    fillDetailedStatusRow(getControllerIndex(), entry.deviceId, -1,
                          "Failed to get Physical drive Information", failure);
    detailedStatus->insert(failure);
    return -2;
  }
  std::uint16_t partner = 0xFFFF;
  // No partner is -1; a multipath support that cannot be read leaves the
  // port, which the partner's connector joins, unread.
  const int partnerStatus = device->getLinkedEnclosureDeviceId(&partner);
  // Whatever a failed call left in partner is discarded, so it cannot be looked up as a device id.
  if (partnerStatus != 0) partner = 0xFFFF;
  std::uint8_t enumeration = 0;
  if (const int read = adapter->isEnclosureEnumerationSupported(&enumeration); read != 0) {
    return reportFailureText(namedFailureText("Failed to get Connector Information", read), -1, read);
  }
  // A connector that cannot be read is shown unread and named; the row
  // stays.
  std::string port = "Unavailable";
  if (enumeration == 1) {
    int connectorRead = getEnclosureConnectorText(entry.deviceId, partner, &port, manager);
    bool multipath = false;
    const int multipathRead = isMultipathEnclosure(entry.deviceId, manager, &multipath);
    if (connectorRead == 0) connectorRead = multipathRead;
    // The table shows one word in place of the joined connector names. It is set before the test
    // below so that a failed read still replaces it with the unread mark.
    if (multipath) port = "Multipath";
    // Only a positive partner status counts as a failure, because -1 is the ordinary answer of an
    // enclosure without a partner.
    if (connectorRead != 0 || partnerStatus > 0) {
      port = report::kUnread;
      addConnectorUnreadRow(entry.deviceId, connectorRead != 0 ? connectorRead : partnerStatus);
    }
  }
  json::Object row;
  row["EID"] = Number(entry.deviceId);
  row["State"] = Text(entry.fault != 0 ? "Fault" : "OK");
  row["Slots"] = Number(entry.numSlots);
  row["PD"] = Number(entry.numPds);
  row["PS"] = Number(entry.numPowerSupplies);
  row["Fans"] = Number(entry.numFans);
  row["TSs"] = Number(entry.numTempSensors);
  row["Alms"] = Number(entry.numAlarms);
  row["SIM"] = Number(entry.numSims);
  row["Port#"] = Text(port);
  std::uint8_t record[sizeof(VZ_PD_INFO)];
  const int status = readDeviceRecord(entry.deviceId, record, manager);
  // The row goes into the table only after this read, so a failure here leaves no half-filled row
  // behind. The enclosure may by then already have a connector row in detailedStatus, and this
  // adds a second one.
  if (status != 0) {
    json::Object failure;
    fillDetailedStatusRow(getControllerIndex(), entry.deviceId, status,
                          namedFailureText("Failed to get Enclosure Physical drive Information", status), failure);
    noteRowRead(status);
    detailedStatus->insert(failure);
    return -2;
  }
  std::string vendor, product, revision, vendorSpecific;
  getInquiryTexts(record, &vendor, &product, &revision, &vendorSpecific);
  row["ProdID"] = Text(product);
  row["VendorSpecific"] = Text(vendorSpecific);
  rows.insert(row);
  return 0;
}

// Builds the two detail sections of one enclosure with the same return values as addEnclosureRow.
// Both sections are assigned to detail at the very end, so on a failure detail is unchanged.
// Unlike the table, the connector is shown by its joined names even for a multipath enclosure.
int ShowEncInfoCp::fillEnclosureDetails(const QdxExtEnclEntry& entry, json::Object& detail, RaidManager* manager) {
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    return reportFailureText("Failed to Communicate with the Controller.");
  }
  PhysicalDevice* device = manager->getPdByDeviceId(entry.deviceId);
  if (device == nullptr) {
    json::Object failure;
    fillDetailedStatusRow(getControllerIndex(), entry.deviceId, -1,
                          "Failed to get Physical Drive Information", failure);
    detailedStatus->insert(failure);
    return -2;
  }
  std::uint16_t partner = 0xFFFF;
  const int partnerStatus = device->getLinkedEnclosureDeviceId(&partner);
  std::uint8_t enumeration = 0;
  // A support that cannot be read is no "not supported".
  if (const int read = adapter->isEnclosureEnumerationSupported(&enumeration); read != 0) {
    return reportFailureText(namedFailureText("Failed to get the enclosure enumeration support", read), -1, read);
  }
  std::string connector = "Unavailable";
  if (enumeration == 1) {
    const int connectorRead = getEnclosureConnectorText(
        entry.deviceId, partnerStatus == 0 ? partner : static_cast<std::uint16_t>(0xFFFF), &connector, manager);
    // The connector joins the partner's: a multipath support that cannot
    // be read leaves it unread too.
    if (connectorRead != 0 || partnerStatus > 0) {
      connector = report::kUnread;
      addConnectorUnreadRow(entry.deviceId, connectorRead != 0 ? connectorRead : partnerStatus);
    }
  }
  static const char* const kTypes[] = {"Unknown", "SAFTE", "SES", "SGPIO"};
  json::Object information;
  information["Device ID"] = Number(entry.deviceId);
  information["Position"] = Number(entry.port);
  information["Connector Name"] = Text(connector);
  // The table has entries for 0 to 3, so the bound keeps a type of 4 or more from reading past its
  // end.
  information["Enclosure Type"] = Text(entry.enclType <= 3 ? kTypes[entry.enclType] : "Unknown");
  information["Status"] = Text(entry.fault != 0 ? "Faulty" : "OK");

  std::uint8_t found = 0;
  std::uint8_t fru[8] = {};
  std::uint8_t bytes3[3] = {};
  std::uint8_t serial[8] = {};
  std::uint8_t esm[6] = {};
  std::uint8_t zoning[4] = {};
  const int oem = device->getOemEnclosureInfo(&found, fru, bytes3, serial, esm, zoning);
  // The four texts below stand or fall together: each shows "N/A" unless the call succeeded and
  // also reported the data as found.
  const bool present = found == 1 && oem == 0;
  information["FRU Part Number"] = Text(present ? drivetext::printableOrBlank(fru, 8) : std::string("N/A"));
  information["Enclosure Serial Number"] = Text(present ? drivetext::printableOrBlank(serial, 8) : std::string("N/A"));
  information["ESM Serial Number"] = Text(present ? drivetext::printableOrBlank(esm, 6) : std::string("N/A"));
  information["Enclosure Zoning Mode"] = Text(present ? drivetext::printableOrBlank(zoning, 4) : std::string("N/A"));
  // Three cases are kept apart: a partner that was read, a positive status that makes the answer
  // unread, and everything else, which includes success with 0xFFFF, as no partner.
  if (partnerStatus == 0 && partner != 0xFFFF) {
    information["Partner Device ID"] = Number(partner);
  } else if (partnerStatus > 0) {
    information["Partner Device ID"] = Text(report::kUnread);
  } else {
    information["Partner Device ID"] = Text("Unavailable");
  }
  // An expander is told apart by what it lacks: the controller has one on board and the entry
  // shows neither fans nor power supplies. Type 3, SGPIO in the table above, stays an enclosure
  // even then.
  const bool expander = flagOf(adapter, &Adapter::hasOnBoardExpander) == 1 && entry.numFans == 0 &&
                        entry.numPowerSupplies == 0 && entry.enclType != 3;
  information["Device Type"] = Text(expander ? "Expander" : "Enclosure");

  std::uint8_t record[sizeof(VZ_PD_INFO)];
  const int status = readDeviceRecord(entry.deviceId, record, manager);
  if (status != 0) {
    json::Object failure;
    fillDetailedStatusRow(getControllerIndex(), entry.deviceId, status,
                          namedFailureText("Failed to get Enclosure Physical drive Information", status), failure);
    noteRowRead(status);
    detailedStatus->insert(failure);
    return -2;
  }
  std::string vendor, product, revision, vendorSpecific;
  getInquiryTexts(record, &vendor, &product, &revision, &vendorSpecific);
  json::Object inquiry;
  inquiry["Vendor Identification"] = Text(vendor);
  inquiry["Product Identification"] = Text(product);
  inquiry["Product Revision Level"] = Text(revision);
  detail["Information"] = information;
  detail["Inquiry Data"] = inquiry;
  return 0;
}

// Runs addEnclosureRow over the enclosure list. It returns 0 even when single enclosures failed,
// so the caller must look at failed_ as well. A controller without enclosures gets its report here
// and returns -1, although the reported status is 0.
int ShowEncInfoCp::addAllEnclosureRows(CpController* controller, json::Array& rows) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  RaidManager* manager = ctrl != nullptr ? RaidManager::getInstance(ctrl) : nullptr;
  if (manager == nullptr) return reportFailureText("Memory allocation failed.");
  std::uint32_t count = 0;
  // An unreadable count does not hide the enclosures the list holds.
  if (manager->getEnclosureCount(&count) == 0 && count == 0) {
    report(0, "No Enclosures found");
    return -1;
  }
  ExtEnclList* list = ExtEnclList::getInstance(ctrl);
  if (list == nullptr) return reportFailureText("Memory allocation failed.");
  for (std::uint8_t i = 0; i < list->getCount(); ++i) {
    QdxExtEnclEntry* entry = nullptr;
    if (list->getEntry(i, &entry) != 0 || entry == nullptr) continue;
    const int result = addEnclosureRow(*entry, rows, manager);
    // One failed enclosure does not hide the others; its detail row already exists, so only the
    // flag needs setting.
    if (result == -2) {
      failed_ = true;
      continue;
    }
    if (result != 0) return result;
  }
  return 0;
}
