// The detailed report of one drive ("show all"): its table row, the
// legend, and the state, device-attribute and policy sections with the
// drive's raw inquiry data; a tape drive gets a short object of its own.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "model/element/Adapter.h"
#include "model/element/ReportValues.h"
#include "model/provider/AmbrisolDp.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/FirstFailure.h"
#include "model/request/DpParams.h"
#include "data/drive/DriveTexts.h"
#include "data/drive/PdDataQdx.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxPdRecords.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;
using drivetext::format;

// Takes a bool, so masked flags can be passed directly: properties & 0x80 is 0 or 128, and any
// nonzero value converts to true and gives "Yes".
const char* yesNo(bool value) { return value ? "Yes" : "No"; }

// Writes two lower-case hex digits and a space per byte, so the text ends in a space: the bytes
// 0x0A 0xFF become "0a ff ". The caller must own at least count readable bytes.
std::string hexBytes(const std::uint8_t* bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += format("%.2x ", bytes[i]);
  return text;
}

// Capability questions of the report; a missing adapter answers no.
struct Capabilities {
  // The adapter may be null; it is held as a plain pointer and not owned, so it has to outlive
  // this object.
  explicit Capabilities(Adapter* adapter) : adapter(adapter) {}
  // A capability question: 0 and the flag in *out (0 without an adapter),
  // or the status of the read that failed, never taken as "no": the rows
  // that rest on it are then marked unread.
  [[nodiscard]] int ask(int (Adapter::*query)(std::uint8_t*), std::uint8_t* out) const {
    *out = 0;
    // query is a pointer to an Adapter member function, which lets one helper serve every yes/no
    // question. Callers must test the returned status before they trust *out, because 0 there also
    // stands for a failed read.
    return adapter != nullptr ? (adapter->*query)(out) : 0;
  }
  Adapter* adapter;
};

// The first run of decimal digits of a text; -1 when there is none.
long firstNumber(const std::string& text) {
  // For "C12 x4" the search stops at the 1 and strtol reads 12, ending at the space. A minus sign
  // in front is not seen, so a found number is never negative and -1 stays free to mean "no
  // digits".
  const std::size_t at = text.find_first_of("0123456789");
  if (at == std::string::npos) return -1;
  return std::strtol(text.c_str() + at, nullptr, 10);
}

}  // namespace

// Falls back to 0 when no controller id is set; the cast keeps the index within 0 to 255.
int PdDataQdx::controllerIndex() const {
  return controllerId_ != nullptr ? static_cast<std::uint8_t>(controllerId_->getIndex()) : 0;
}

// Reads info_ directly, so fetchPdInfo must have succeeded first. The titles serve as the keys of
// the report, and the three detail sections differ only in their suffix.
std::string PdDataQdx::sectionTitle(const char* prefix, const char* suffix) {
  return std::string(prefix) + drivetext::drivePath(controllerIndex(), info_->enclosureDeviceId, info_->slotNumber) +
         suffix;
}

// Sends a plain SCSI INQUIRY (opcode 0x12, no vital product data page). The allocation length is
// 0xFF, so at most 255 bytes are asked for and the last byte of the 256-byte buffer keeps what the
// caller put there. Needs info_ for the device id.
int PdDataQdx::standardInquiry(std::uint8_t* answer256) {
  const std::uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, 0xFF, 0x00};
  return scsiCommand(cdb, sizeof cdb, answer256, 256, kDirRead, nullptr, 0, info_->deviceId);
}

// Reads the serial number from vital product data page 0x80. There are three outcomes: a nonzero
// status with an empty text, "N/A" when another page came back, or the printable characters. out32
// must hold 32 bytes and is cleared before anything can fail, so it is a terminated string on
// every return.
int PdDataQdx::getUnitSerialNumber(char* out32) {
  std::memset(out32, 0, 32);
  // Without the pass-through library this is success with an empty text, not an error;
  // buildAttributesSection takes the empty text as its cue to try another source.
  if (!AmbrisolQdxDp::isAvailable()) return 0;
  if (const int status = fetchPdInfo()) return status;
  const std::uint8_t cdb[6] = {0x12, 0x01, 0x80, 0x00, 0x20, 0x00};
  std::uint8_t answer[256] = {};
  if (const int status = scsiCommand(cdb, sizeof cdb, answer, sizeof answer, kDirRead, nullptr, 0, info_->deviceId)) {
    return status;
  }
  // A drive without the serial-number page answers another one.
  if (answer[1] != 0x80) {
    std::strcpy(out32, "N/A");
    return 0;
  }
  // The page length is big-endian in bytes 2 and 3 and does not count the 4-byte header: 0x00 0x14
  // gives 20, so the serial number fills bytes 4 to 23.
  const unsigned length = static_cast<unsigned>(answer[2] << 8 | answer[3]);
  std::size_t at = 0;
  // The drive supplies the length, so the second bound is the one that protects out32: at most 20
  // characters are copied, whatever the page claims, and the terminator from the memset survives.
  for (unsigned i = 4; i < length + 4 && i <= 23; ++i) {
    // Unprintable bytes are dropped and the rest close up, because at moves on only when a
    // character is stored.
    if (std::isprint(answer[i])) out32[at++] = static_cast<char>(answer[i]);
  }
  return 0;
}

// Works in two steps: it reads the list of supported pages (page 0x00), and asks for page 0xC0
// only if the list names it. "N/A" with status 0 means that the drive does not list the page;
// "N/A" with another status means that a read failed. The two earliest returns leave out32
// unwritten, so the caller has to initialise it.
int PdDataQdx::getFirmwareReleaseNumber(char* out32) {
  if (!AmbrisolQdxDp::isAvailable()) return -1;
  int status = fetchPdInfo();
  if (status != 0) return status;
  std::uint8_t answer[256] = {};
  const std::uint8_t supported[6] = {0x12, 0x01, 0x00, 0x00, 0x20, 0x00};
  status = scsiCommand(supported, sizeof supported, answer, sizeof answer, kDirRead, nullptr, 0, info_->deviceId);
  bool listed = false;
  if (status == 0) {
    const unsigned length = static_cast<unsigned>(answer[2] << 8 | answer[3]);
    // The list is scanned no further than byte 31, since the command asked for only 0x20 bytes.
    for (unsigned i = 4; i < 4 + length && i <= 31 && !listed; ++i) listed = answer[i] == 0xC0;
  }
  // listed is also false when the first command failed, so this one exit serves both cases and
  // status tells them apart.
  if (!listed) {
    std::strcpy(out32, "N/A");
    return status;
  }
  std::memset(out32, 0, 32);
  // The buffer still holds the page list; clearing it keeps those bytes from passing for release
  // characters if the second answer is short.
  std::memset(answer, 0, sizeof answer);
  const std::uint8_t page[6] = {0x12, 0x01, 0xC0, 0x00, 0x20, 0x00};
  status = scsiCommand(page, sizeof page, answer, sizeof answer, kDirRead, nullptr, 0, info_->deviceId);
  if (status != 0) {
    std::strcpy(out32, "N/A");
    return status;
  }
  std::size_t at = 0;
  // Takes eight bytes at most and skips zeros, so the text always fits in out32 with its
  // terminator.
  for (int i = 4; i <= 11; ++i) {
    if (answer[i] != 0) out32[at++] = static_cast<char>(answer[i]);
  }
  return 0;
}

// "Inquiry Data": the first 128 bytes of the standard INQUIRY data, or of
// a SATA drive's identify data; unread, with the read's status, when that
// fails. -1 when the pass-through cannot be sent at all.
int PdDataQdx::inquiryDataText(std::string* text, bool* present) {
  *present = false;
  // The interface code is the upper half of the byte: 0x3A >> 4 is 3. Code 3 without a bridge goes
  // to the ATA identify read below; all other drives, including those behind a bridge, answer a
  // SCSI INQUIRY.
  const std::uint8_t interfaceCode = static_cast<std::uint8_t>(info_->ddfInterface >> 4);
  if (interfaceCode != 3 || info_->bridgePresent != 0) {
    // Leaves *present false, which tells printPdDetails to give up instead of showing an unread
    // row.
    if (!AmbrisolQdxDp::isAvailable()) return -1;
    std::uint8_t answer[256] = {};
    *present = true;
    if (const int status = standardInquiry(answer)) {
      *text = report::kUnread;
      // *present is already true here, so the caller shows the unread text and still gets the
      // status.
      return status;
    }
    *text = hexBytes(answer, 128);
    return 0;
  }
  std::uint8_t identify[512] = {};
  *present = true;
  // Only the first 128 of the 512 identify bytes are printed, which matches the amount shown for
  // an INQUIRY.
  if (const int status = getAtaIdentifyData(identify)) {
    *text = report::kUnread;
    return status;
  }
  *text = hexBytes(identify, 128);
  return 0;
}

// Needs info_ to be loaded. It carries on after a failed read, marks the rows that depend on it as
// unread, and returns the first failure noted.
int PdDataQdx::buildStateSection(Adapter* adapter, json::Object& section) {
  const Capabilities caps(adapter);
  const VZ_PD_INFO& info = *info_;
  section["Shield Counter"] = Number(info.shieldCounter);
  section["Media Error Count"] = Number(info.mediaErrorCount);
  section["Other Error Count"] = Number(info.otherErrorCount);
  // Bit 0 says whether the count is valid, and the bits above it hold the count: 0x0B has bit 0
  // set and gives 5, while 0x0A leaves the row out.
  if (info.bbmErrors & 1) section["BBM Error Count"] = Number(info.bbmErrors >> 1);

  FirstFailure failure;
  int temperature = info.temperature;
  bool fromLogPage = false;
  int pageRead = 0;
  std::uint8_t temperatureSupported = 0;
  const int temperatureRead = caps.ask(&Adapter::isTemperatureSupported, &temperatureSupported);
  failure.note(temperatureRead);
  // The temperature in the drive info is used only if the adapter supports it and the value is not
  // 0xFF; otherwise the log page is read. If the capability question itself failed, neither source
  // is used and the row becomes unread.
  if (temperatureRead == 0 && (temperatureSupported != 1 || info.temperature == 0xFF)) {
    std::uint8_t page[32] = {};
    pageRead = readTemperatureLogPage(page);
    failure.note(pageRead);
    temperature = page[9];
    fromLogPage = true;
  }
  // A zero means "N/A" only when it came from the log page; a zero from the drive info is passed
  // to temperatureText like any other value.
  section["Drive Temperature"] =
      Text(temperatureRead != 0 || pageRead != 0 ? std::string(report::kUnread)
                         : fromLogPage && temperature == 0 ? std::string("N/A") : drivetext::temperatureText(temperature));
  section["Predictive Failure Count"] = Number(info.predictiveFailureCount);
  section["S.M.A.R.T alert flagged by drive"] = Text(yesNo(info.predictiveFailureCount != 0));

  // Whether the drive has health rows is asked of its allowed operations;
  // rows that cannot be told or read are unread, not left out.
  std::uint8_t health = 0;
  // The secondary info is fetched only for a drive that reports health data. This leaves three
  // cases: a failed read gives unread rows, health 0 gives no rows, and otherwise secondary_ is
  // loaded and the rows are filled in.
  int secondaryRead = readSsdHealthInfo(&health);
  if (secondaryRead == 0 && health != 0) secondaryRead = fetchPdSecondaryInfo();
  // The threshold's name is the controller's wording: where that cannot be
  // read the row keeps its plain name and an unread value.
  std::uint8_t dff = 0;
  const int dffRead = caps.ask(&Adapter::isDffSupported, &dff);
  const char* const lifeLeftError = dffRead == 0 && dff == 1 ? "Jasko Life Left Error Threshold"
                                                             : "SSD Life Left Error Threshold";
  // The flash type is missing from this list because its row is optional even after a good read.
  if (secondaryRead != 0) {
    failure.note(secondaryRead);
    for (const char* name : {"Drive Temperature Warning Threshold", "Drive Temperature Error Threshold", "SSD Life Left",
                             "Life Curve Status", "SSD Life Left Warning Threshold", "ThermalIOThrottleStatus",
                             lifeLeftError, "Flash Module In  Locked State"}) {
      section[name] = Text(report::kUnread);
    }
  }
  // secondary_ may be dereferenced only under this condition, since fetchPdSecondaryInfo has then
  // been called and returned 0.
  if (secondaryRead == 0 && health != 0) {
    const QdxPdSecondaryInfo& s = *secondary_;
    section["Drive Temperature Warning Threshold"] = Number(s.tempWarningThreshold);
    section["Drive Temperature Error Threshold"] = Number(s.tempCriticalThreshold);
    // A fraction of 0 or 0xFF is shown as ".00". With lifeLeft 97, a fraction of 25 gives " 97.25"
    // and a fraction of 0xFF gives " 97.00".
    section["SSD Life Left"] = Text(s.lifeLeftFraction != 0 && s.lifeLeftFraction != 0xFF
                                        ? format(" %d.%d", s.lifeLeft, s.lifeLeftFraction)
                                        : format(" %d.00", s.lifeLeft));
    section["Life Curve Status"] = Number(s.wearCurve);
    section["SSD Life Left Warning Threshold"] = Number(s.lifeLeftWarning);
    section["ThermalIOThrottleStatus"] = Text((s.ssdFlags & 0x01) ? "Active" : "Optimal, No IO Throttling ");
    // Noted only here, because a drive without health rows shows nothing that rests on this
    // answer.
    failure.note(dffRead);
    if (dffRead != 0) section[lifeLeftError] = Text(report::kUnread);
    else section[lifeLeftError] = Number(s.lifeLeftError);
    static const char* const kFlashTypes[] = {"SLC", "cMLC", "eMLC"};
    // The test keeps the index inside the three-entry table; for any other type the row is left
    // out.
    if (s.flashType <= 2) section["SSD Flash Type"] = Text(kFlashTypes[s.flashType]);
    section["Flash Module In  Locked State"] = Text(yesNo((s.ssdFlags & 0x02) != 0));
  }
  return failure.get();
}

// Builds the connector name from the ports of both paths. Success with an empty name is possible,
// when the adapter has neither port capability or no path has an address. On an early failure
// *name may not have been touched, so it must be used only when the status is 0.
int PdDataQdx::connectorNameRule(Adapter* adapter, std::string* name) {
  const VZ_PD_INFO& info = *info_;
  const Capabilities caps(adapter);
  RaidManager* manager = RaidManager::getInstance(controller_);
  std::uint8_t enclosureFlag = 0;
  if (manager != nullptr) {
    QdxEnclList list;
    if (const int status = manager->getEnclosureList(&list)) return status;
    // The count is capped at 32 before it is used as an index.
    const std::uint32_t count = list.count < 32 ? list.count : 32;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (list.encl[i].deviceId != info.enclosureDeviceId) continue;
      // The flag is set when the drive's enclosure is not of type 3 and at least one of its two
      // connector indexes differs from 0xFF. It stays 0 if there is no manager or no enclosure
      // matches.
      enclosureFlag = list.encl[i].enclType != 3 && (info.connectorIndex[0] != 0xFF || info.connectorIndex[1] != 0xFF);
      break;
    }
  }
  // Which port numbers name the connectors is the controller's: a failed
  // read of that leaves the name unread.
  std::uint8_t extended = 0, morePhys = 0;
  if (const int status = caps.ask(&Adapter::isExtendedPortNumberSupported, &extended)) return status;
  // The extended port numbers take precedence, so the second question is asked only when the first
  // is not answered with 1.
  if (extended != 1) {
    if (const int status = caps.ask(&Adapter::isMoreThan8PhysSupported, &morePhys)) return status;
  }
  std::uint8_t ports[2] = {};
  name->clear();
  if (extended == 1) {
    ports[0] = info.portNumber[0];
    ports[1] = info.portNumber[1];
  } else if (morePhys == 1) {
    // One port per half byte: a connectedPorts of 0x52 gives port 2 for the first path and port 5
    // for the second.
    ports[0] = info.connectedPorts & 0x0F;
    ports[1] = static_cast<std::uint8_t>(info.connectedPorts >> 4);
  } else {
    return 0;
  }
  const std::uint64_t* addresses = nullptr;
  if (const int status = getSasAddresses(&addresses)) return status;
  std::string names[2];
  bool made[2] = {};
  for (int p = 0; p < 2; ++p) {
    // An address of 0 means that the path is not in use, so no name is asked for.
    if (addresses[p] == 0) continue;
    made[p] = true;
    if (const int status = getConnectorNameText(ports[p], &names[p], enclosureFlag)) return status;
  }
  // Two names are put in numeric order where both contain digits: "C10" and "C9" become "C9 &
  // C10", which a plain string comparison would reverse. Equal numbers keep the path order.
  if (made[0] && made[1]) {
    const long first = firstNumber(names[0]);
    const long second = firstNumber(names[1]);
    bool swap = false;
    if (first >= 0 && second >= 0) {
      swap = second < first;
    } else {
      swap = std::strcmp(names[1].c_str(), names[0].c_str()) < 0;
    }
    *name = swap ? names[1] + " & " + names[0] : names[0] + " & " + names[1];
  } else if (made[0]) {
    *name = names[0];
  } else if (made[1]) {
    *name = names[1];
  }
  return 0;
}

// Needs info_ to be loaded. Failed reads are marked row by row and the first one is returned. The
// exception is the early -1 in the serial number part, which leaves before any row has been
// written.
int PdDataQdx::buildAttributesSection(Adapter* adapter, json::Object& section) {
  const Capabilities caps(adapter);
  const VZ_PD_INFO& info = *info_;
  const std::uint8_t* inquiry = info.inquiryData;
  const std::uint8_t interfaceCode = static_cast<std::uint8_t>(info.ddfInterface >> 4);
  const bool bridge = info.bridgePresent != 0;
  FirstFailure failure;

  // Serial number.
  char unit[32];
  // The serial number page is tried first, and only an empty answer leads on to the INQUIRY data
  // or the ATA identify text. A failed read becomes unread and "N/A" is kept, so neither falls
  // through. getUnitSerialNumber clears unit before it can fail, so strnlen reads defined bytes.
  const int unitRead = getUnitSerialNumber(unit);
  failure.note(unitRead);
  std::string serial(unit, strnlen(unit, sizeof unit));
  if (unitRead != 0) {
    serial = report::kUnread;
  } else if (!serial.empty()) {
    // A serial number made up only of white space ends as an empty text; substr must not be called
    // with npos.
    const std::size_t first = serial.find_first_not_of(" \t\n\v\f\r");
    serial = first == std::string::npos ? std::string() : drivetext::trimRight(serial.substr(first));
  } else if (interfaceCode != 3 || bridge) {
    if (!AmbrisolQdxDp::isAvailable()) return -1;
    std::uint8_t answer[256] = {};
    const int read = standardInquiry(answer);
    failure.note(read);
    serial = read == 0 ? drivetext::printableOrBlank(answer + 36, 20, true) : std::string(report::kUnread);
  } else {
    // The 68 characters are used as three fields: the serial number in the first 20, the model in
    // the next 40, and the firmware revision in the last 8.
    char identity[68];
    std::uint8_t length = 0;
    const int read = getAtaIdentifyText(identity, &length);
    failure.note(read);
    if (read == 0) {
      // Leading white space is skipped and the length shrinks with it, so the read never runs into
      // the model field.
      std::size_t first = 0;
      while (first < 20 && std::isspace(static_cast<unsigned char>(identity[first]))) ++first;
      serial = drivetext::printableOrBlank(reinterpret_cast<const std::uint8_t*>(identity) + first, 20 - first, true);
    } else {
      serial = report::kUnread;
    }
  }
  section["SN"] = Text(serial);
  // The INQUIRY text fields have a fixed width and need not end in a zero, so strnlen stops at 8
  // bytes here and at 16 for the product.
  section["Manufacturer Id"] = Text(std::string(reinterpret_cast<const char*>(inquiry + 8), strnlen(reinterpret_cast<const char*>(inquiry + 8), 8)));

  // This copy is shared by the model and firmware rows, and identityRead records that it is
  // filled, so that the drive is not asked twice.
  char identity[68];
  bool identityRead = false;
  if (interfaceCode == 2 || interfaceCode == 5 || bridge) {
    section["Model Number"] = Text(drivetext::printableOrBlank(inquiry + 16, 16, true));
  } else if (interfaceCode == 3) {
    std::uint8_t length = 0;
    const int read = getAtaIdentifyText(identity, &length);
    failure.note(read);
    identityRead = read == 0;
    if (identityRead) {
      std::string model = drivetext::printableOrBlank(reinterpret_cast<const std::uint8_t*>(identity) + 20, 40, true);
      // Trailing blanks are cut, but one character is always kept: a model of blanks only ends as
      // a single space. An empty text stays empty.
      std::size_t end = model.size();
      while (end > 1 && model[end - 1] == ' ') --end;
      section["Model Number"] = Text(model.substr(0, end));
    } else {
      section["Model Number"] = Text(report::kUnread);
    }
  }

  std::string vendor;
  const std::string product(reinterpret_cast<const char*>(inquiry + 16), strnlen(reinterpret_cast<const char*>(inquiry + 16), 16));
  // The vendor is shown only when the lookup succeeds and the media type is 2; every other drive
  // gets "NA".
  section["NAND Vendor"] = Text(getNandVendor(vendor, product) && info.mediaType == 2 ? vendor : std::string("NA"));

  std::uint8_t found = 0;
  std::uint8_t fru[12] = {};
  const int fruRead = getOemFruText(&found, fru);
  failure.note(fruRead);
  if (fruRead != 0) {
    section["FRU/CRU"] = Text(report::kUnread);
  } else if (found != 0) {
    section["FRU/CRU"] = Text(drivetext::printableOrBlank(fru, 12, true));
  }

  char wwn[512] = {};
  getWwnText(wwn, sizeof wwn);
  section["WWN"] = Text(wwn[0] != '\0' ? std::string(wwn) : std::string("NA"));

  if (info.interfaceType == 3) {
    std::uint8_t length = 0;
    int read = 0;
    // The identify text is missing here if the model came from the INQUIRY data, as with a bridged
    // drive, or if its read failed. In both cases it is read now.
    if (!identityRead) {
      read = getAtaIdentifyText(identity, &length);
      failure.note(read);
      identityRead = read == 0;
    }
    const std::string revision = identityRead ? drivetext::unfiltered(reinterpret_cast<const std::uint8_t*>(identity) + 60, 8)
                                              : std::string(report::kUnread);
    section["Firmware Revision"] = Text(revision.empty() ? std::string("NA") : revision);
  } else if (info.interfaceType == 2 || info.interfaceType == 5) {
    const std::string revision = drivetext::unfiltered(inquiry + 32, 4);
    section["Firmware Revision"] = Text(revision.empty() ? std::string("NA") : revision);
    // Cleared up front because getFirmwareReleaseNumber can return without writing to it.
    char release[32] = {};
    const int releaseStatus = getFirmwareReleaseNumber(release);
    failure.note(releaseStatus);
    const std::string text(release, strnlen(release, 8));
    section["Firmware Release Number"] =
        Text(releaseStatus != 0 ? std::string(report::kUnread) : !text.empty() ? text : std::string("NA"));
  }

  section["Raw size"] = Text(drivetext::sizeWithSectors(info.rawSize, info.userDataBlockSize));
  section["Coerced size"] = Text(drivetext::sizeWithSectors(info.coercedSize, info.userDataBlockSize));
  section["Non Coerced size"] = Text(drivetext::sizeWithSectors(info.nonCoercedSize, info.userDataBlockSize));
  section["Device Speed"] = Text(drivetext::speedText(info.deviceSpeed));
  section["Link Speed"] = Text(drivetext::speedText(info.linkSpeed));
  if (info.interfaceType == 3) {
    std::uint8_t ncq = 0;
    const int ncqRead = caps.ask(&Adapter::isNcqSupported, &ncq);
    failure.note(ncqRead);
    section["NCQ setting"] = Text(ncqRead != 0 ? report::kUnread
                                  : ncq == 1  ? ((info.properties & 0x20) ? "Enabled" : "Disabled")
                                              : "N/A");
  }
  std::uint8_t writeCache = 0;
  const int writeCacheRead = caps.ask(&Adapter::isPdWriteCacheSupported, &writeCache);
  failure.note(writeCacheRead);
  if (writeCacheRead != 0) {
    section["Write Cache"] = Text(report::kUnread);
  } else if (writeCache == 1) {
    section["Write Cache"] = Text((info.properties & 0x40) ? "Enabled" : "Disabled");
  } else {
    section["Write cache"] = Text("N/A");
  }
  std::uint8_t emulated = 0;
  const int emulatedRead = caps.ask(&Adapter::isEmulatedDrivesSupported, &emulated);
  failure.note(emulatedRead);
  if (emulatedRead != 0) {
    section["Sector Size"] = Text(report::kUnread);
  } else if (emulated != 0) {
    section["Logical Sector Size"] = Text(drivetext::sectorSizeText(info.userDataBlockSize));
    // A block size of 0 counts as 512. The shift then gives the physical size: 512 << 3 is 4096,
    // passed on as 4 KB, while an exponent of 0 gives 512 and "512B". An exponent of 48 or more is
    // not shifted and also shows "512B".
    const std::uint64_t logical = info.userDataBlockSize != 0 ? info.userDataBlockSize : 512;
    const std::uint64_t physical = info.physicalSectorExponent < 48 ? logical << info.physicalSectorExponent : 0;
    section["Physical Sector Size"] =
        Text(physical == 0 || physical == 512 ? std::string("512B") : drivetext::kbSizeText(physical / 1024));
  } else {
    section["Sector Size"] = Text(drivetext::sectorSizeText(info.userDataBlockSize));
  }
  std::string connector;
  const int connectorRead = connectorNameRule(adapter, &connector);
  failure.note(connectorRead);
  section["Connector Name"] = Text(connectorRead != 0 ? std::string(report::kUnread) : connector);
  return failure.get();
}

// Needs info_ to be loaded. Most rows come straight from it; the drive position and the bridge log
// page are separate reads whose failure is returned, the first one winning.
int PdDataQdx::buildPoliciesSection(Adapter* adapter, json::Object& section) {
  const VZ_PD_INFO& info = *info_;
  FirstFailure failure;
  std::uint8_t group = 0;
  std::uint8_t span = 0;
  std::uint8_t row = 0;
  std::uint8_t exact = 1;
  bool found = false;
  // A drive in no group has no position member.
  if (const int positionRead = findDrivePosition(&group, &span, &row, &exact, &found)) {
    failure.note(positionRead);
    section["Drive position"] = Text(report::kUnread);
  } else if (found) {
    // Span and row are printed only when exact is 1; otherwise just the drive group is named.
    section["Drive position"] = Text(exact == 1 ? format("DriveGroup:%d, Span:%d, Row:%d", group, span, row)
                                                : format("DriveGroup:%d ", group));
  }
  section["Enclosure position"] = Number(info.enclosurePosition);
  std::uint8_t morePhys = 0;
  if (adapter != nullptr && adapter->isMoreThan8PhysSupported(&morePhys) == 0) {
    std::string ports;
    // connectedPorts is read in two ways. With more than 8 phys it holds one port number per half
    // byte, so 0x52 gives "2(path0) 5(path1) " when both addresses are set. Otherwise each bit is
    // a port, so 0x05 gives "0 2 ".
    if (morePhys != 0) {
      const std::uint64_t* addresses = nullptr;
      if (getSasAddresses(&addresses) == 0) {
        if (addresses[0] != 0) ports += format("%d(path0) ", info.connectedPorts & 0x0F);
        if (addresses[1] != 0) ports += format("%d(path1) ", info.connectedPorts >> 4);
      }
    } else {
      for (int bit = 0; bit < 8; ++bit) {
        if (info.connectedPorts & (1u << bit)) ports += format("%d ", bit);
      }
    }
    section["Connected Port Number"] = Text(ports);
  }
  section["Sequence Number"] = Number(info.sequenceNumber);
  section["Commissioned Spare"] = Text(yesNo(info.properties & 0x80));
  section["Emergency Spare"] = Text(yesNo(info.properties2 & 0x01));
  section["Last Predictive Failure Event Sequence Number"] = Number(info.lastPredictiveFailureSeq);
  const std::uint8_t* time = info.shieldDiagTime;
  // The year is little-endian: 0xE8 0x07 gives 2024. If the next bytes are 3, 15, 10, 5, 9, the
  // row reads "3-15-2024 10:5:9" with a line break at the end; numbers are not padded. A zero in
  // time[2] means that there is no date.
  const int year = time[0] | time[1] << 8;
  section["Successful diagnostics completion on"] =
      Text(time[2] != 0 ? format("%d%s%d%s%d%s %d%s%d%s%d\n", time[2], "-", time[3], "-", year, " ", time[4], ":", time[5],
                                 ":", time[6])
                        : std::string("N/A"));
  section["SED Capable"] = Text(yesNo(info.securityFlags & 0x01));
  section["SED Enabled"] = Text(yesNo(info.securityFlags & 0x02));
  section["Secured"] = Text(yesNo(info.securityFlags & 0x04));
  section["Cryptographic Erase Capable"] = Text(yesNo(info.properties3 & 0x01));
  section["Locked"] = Text(yesNo(info.securityFlags & 0x08));
  section["Needs EKM Attention"] = Text(yesNo(info.securityFlags & 0x20));
  const bool piEligible = (info.properties & 0x10) != 0;
  section["PI Eligible"] = Text(yesNo(piEligible));
  // The PI rows exist only for an eligible drive. The type is the low three bits of properties,
  // with 0 worded as "No PI" and the others shown as numbers.
  if (piEligible) {
    section["Drive is formatted for PI"] = Text(yesNo(info.properties & 0x08));
    const int piType = info.properties & 0x07;
    if (piType == 0) {
      section["PI type"] = Text("No PI");
    } else {
      section["PI type"] = Number(piType);
    }
    section["Number of bytes of user data in LBA"] = Text(drivetext::sectorSizeText(info.userDataBlockSize));
  }
  // The field is inverted: a nonzero value means not certified.
  section["Certified"] = Text(info.notCertified != 0 ? "No" : "Yes");
  section["Wide Port Capable"] = Text(yesNo(info.pathFlags & 0x80));
  json::Array ports;
  for (int p = 0; p < 2 && p < info.pathCount; ++p) {
    const bool passive = (info.pathFlags & (1u << p)) != 0;
    std::uint8_t code = info.linkSpeed;
    // linkSpeed belongs to the active path and otherLinkSpeed to the other one. With pathFlags
    // 0x01, port 0 is passive and takes otherLinkSpeed while port 1 takes linkSpeed. With no
    // passive bit set both are active, and port 1 takes otherLinkSpeed.
    if (passive || (p == 1 && (info.pathFlags & 0x0F) == 0)) code = info.otherLinkSpeed;
    json::Object port;
    port["Port"] = Number(p);
    port["Status"] = Text(passive ? "Passive" : "Active");
    port["Linkspeed"] = Text(drivetext::speedText(code));
    port["SAS address"] = Text(format("0x%llx", static_cast<unsigned long long>(info.sasAddress[p])));
    ports.insert(port);
  }
  section["Port Information"] = ports;
  if (info.bridgePresent != 0) {
    section["SasSataBridge Vendor"] = Text(drivetext::printableOrBlank(reinterpret_cast<const std::uint8_t*>(info.bridgeVendor), 8, true));
    section["SasSataBridge Product Id"] =
        Text(drivetext::printableOrBlank(reinterpret_cast<const std::uint8_t*>(info.bridgeProduct), 8, true));
    section["SasSataBridge Product Revision Level"] =
        Text(drivetext::printableOrBlank(reinterpret_cast<const std::uint8_t*>(info.bridgeRevision), 4, true));
    // The page is exactly as long as the fields read from it: 12 bytes at 126, 12 at 138 and 8 at
    // 150, which ends at 158.
    std::uint8_t page[158] = {};
    const int read = readBridgeLogPage(page, info.deviceId);
    failure.note(read);
    section["SasSataBridge FW Version"] = Text(read != 0 ? std::string(report::kUnread) : drivetext::unfiltered(page + 126, 12));
    section["SasSataBridge BTLDR Version"] =
        Text(read != 0 ? std::string(report::kUnread) : drivetext::unfiltered(page + 138, 12));
    section["SasSataBridge CFG Version"] = Text(read != 0 ? std::string(report::kUnread) : drivetext::unfiltered(page + 150, 8));
  }
  return failure.get();
}

// fetchPdInfo has to come first, as every section reads info_. The sections are built in local
// objects and put into response only near the end, so each early return leaves response as it was.
int PdDataQdx::printPdDetails(json::Object& response) {
  int status = fetchPdInfo();
  if (status != 0) return status;
  const VZ_PD_INFO& info = *info_;
  std::string inquiryText;
  bool inquiryPresent = false;

  if (info.scsiDeviceType == 1) {
    json::Object tape;
    tape["Device Id"] = Number(info.deviceId);
    tape["SCSI Device Type"] = Text("Tape");
    tape["Interface Type"] = Text(drivetext::interfaceName(info.interfaceType));
    tape["Link Speed"] = Text(drivetext::speedText(info.linkSpeed));
    status = inquiryDataText(&inquiryText, &inquiryPresent);
    // Only a pass-through that cannot be sent ends the report here; after a failed read the tape
    // object is still added and the status returned with it.
    if (status != 0 && !inquiryPresent) return status;
    if (inquiryPresent) tape["Inquiry Data"] = Text(inquiryText, 1);
    response[sectionTitle("Tape Drive ", "")] = tape;
    return status;
  }

  Adapter* adapter = nullptr;
  status = getAdapter(&adapter);
  if (status != 0) return status;
  json::Object state;
  json::Object attributes;
  json::Object policies;
  // What was read is shown; the report answers the first read that failed.
  FirstFailure failure;
  failure.note(buildStateSection(adapter, state));
  status = buildAttributesSection(adapter, attributes);
  // Both conditions are needed: -1 is taken as "no pass-through" only if the library is in fact
  // unavailable. Any other failure is noted and the report goes on.
  if (status == -1 && !AmbrisolQdxDp::isAvailable()) return status;
  failure.note(status);
  failure.note(buildPoliciesSection(adapter, policies));
  status = inquiryDataText(&inquiryText, &inquiryPresent);
  if (status != 0 && !inquiryPresent) return status;
  failure.note(status);

  // The table is an array holding this single row, and the legend that explains its columns
  // follows under a key of its own.
  json::Object row;
  // A row cut short by a failed read keeps the columns read before it.
  failure.note(showDriveTableRow(row));
  json::Array table;
  table.insert(row);
  response[sectionTitle("Drive ", "")] = table;
  response[json::kLegacyMessage] = Text(getDriveTableLegend());
  json::Object detail;
  detail[sectionTitle("Drive ", " State")] = state;
  detail[sectionTitle("Drive ", " Device attributes")] = attributes;
  detail[sectionTitle("Drive ", " Policies/Settings")] = policies;
  if (inquiryPresent) detail["Inquiry Data"] = Text(inquiryText, 1);
  response[sectionTitle("Drive ", " - Detailed Information")] = detail;
  // The order of the note calls above decides which status is returned: state comes before
  // attributes, then policies, inquiry data and the table row.
  return failure.get();
}
