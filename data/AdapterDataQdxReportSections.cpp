// AdapterDataQdx: the sections of the full controller report. Each printer
// appends its members to the section object the caller gives, in a fixed
// order that is part of the report; a member set twice keeps its place.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "cli/services/BuildVariant.h"
#include "model/element/PersonalityName.h"
#include "model/element/ReportValues.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/services/DocumentTree.h"
#include "model/request/DriverQdxDPParams.h"
#include "model/manager/RaidManager.h"
#include "data/config/RmDataQdx.h"
#include "cli/services/SizeText.h"
#include "model/system/SystemVmware.h"
#include "qdx/QdxBattery.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxMfcRecords.h"
#include "qdx/QdxSchedules.h"
#include "qdx/QdxStatus.h"

using namespace adapterdata;

namespace {

struct CapabilityRow {
  const char* name;
  std::uint16_t byte;
  std::uint8_t bit;
};

#include "data/AdapterDataQdxCapabilityRows.inc"

constexpr std::uint32_t kMfcData = 0x010E0301;
constexpr std::uint32_t kMfcSettings = 0x010E8481;
constexpr std::uint32_t kBatteryFru = 0x010E0302;
constexpr std::uint32_t kDriverInfo = 0xF0010100;
constexpr std::size_t kImageCountAt = 180;
constexpr std::size_t kImagesAt = 184;
constexpr std::size_t kPendingCountAt = 760;
constexpr std::size_t kPendingAt = 764;
constexpr std::size_t kImageEntry = 72;
constexpr std::size_t kImageVersionAt = 8;
constexpr std::size_t kImageVersionSize = 32;
// The record has room for eight image entries in each list.
constexpr std::uint32_t kMaxImages = 8;
constexpr std::uint32_t kNoReoccurrence = 0xFFFFFFFF;
constexpr std::uint32_t kLatencyOem = 2;

// The OEM customers of ids 1 to 10.
constexpr const char* kOemNames[10] = {"QOV",    "VINDT",   "MARAZ",  "ORVELL", "TESSAN",
                                       "KALDOR", "BRENNIX", "SOLVAR", "ETRIVA", "ARDENNE"};

void setText(json::Object& object, const char* name, const std::string& text) {
  object[name] = json::TrivialType_T<std::string>(text);
}

void setNumber(json::Object& object, const char* name, long value, int display = 0) {
  object[name] = json::TrivialType_T<long>(value, display);
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char buffer[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

// A text field: up to its first zero byte, never past the field.
std::string fieldText(const std::uint8_t* field, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(field);
  return std::string(text, boundedLength(text, size));
}

const char* yesNo(bool value) { return value ? "Yes" : "No"; }
const char* presentAbsent(bool value) { return value ? "Present" : "Absent"; }
const char* onOff(bool value) { return value ? "On" : "Off"; }

bool bitOf(const std::uint8_t* record, std::size_t byte, unsigned bit) { return (record[byte] >> bit) & 1u; }

// Packed date: bits 0-4 day, 5-8 month, 9-15 year.
std::string packedDate(std::uint16_t date) {
  return format("%02d/%02d/%02d", (date >> 5) & 0x0F, date & 0x1F, date >> 9);
}

// Controller time: seconds since 1 January 2000 local time, shown one
// daylight-saving shift earlier when it falls in daylight-saving time.
std::tm controllerTime(std::uint32_t seconds) {
  std::time_t t = localTimeOf2000() + static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  if (tm.tm_isdst > 0) {
    t = localTimeOf2000() + static_cast<std::time_t>(seconds) - dstOffsetOf2000();
    localtime_r(&t, &tm);
  }
  return tm;
}

std::string scheduleText(const std::tm& tm) {
  return format("%02d/%02d/%02d, %02d:00:00", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, tm.tm_hour);
}

// The SAS address the manufacturing defaults hold, after `lead`: unread
// when their read failed, "N/A" when it is 0.
std::string sasAddressText(int defaultsRead, const QdxMfcDefaults* defaults, const char* lead) {
  if (defaultsRead != 0 || defaults == nullptr) return report::kUnread;
  const std::uint64_t sas = loadU64(reinterpret_cast<const std::uint8_t*>(defaults));
  if (sas == 0) return "N/A";
  std::string text = lead;
  text += format("%llx", static_cast<unsigned long long>(sas));
  return text;
}

std::string personalityText(std::uint8_t code) { return report::personalityName(code, kOlderBuild); }

// The report name of an image component, or null.
const char* imageKind(const std::uint8_t* name, bool productSection) {
  struct Kind {
    const char* tag;
    std::size_t length;
    const char* member;
  };
  static const Kind kKinds[] = {
      {"APP", 3, "Firmware Version"},    {"BIOS", 4, "Bios Version"},      {"BTBL", 4, "Boot Block Version"},
      {"NVDT", 4, "NVDATA Version"},     {"BOOT", 4, "Bootloader Version"}, {"BCON", 4, "Quasbo Version"},
      {"CTLR", 4, "Ctrl-R Version"},     {"CTLM", 4, "Ctrl-M Version"},    {"ZOL1", 4, "ZOL Version"},
      {"PCLI", 4, "Preboot CLI Version"}, {"HIIM", 4, "HII Version"},       {"SBR", 3, "SBR Version"},
  };
  if (productSection) {
    if (std::memcmp(name, "APP", 3) == 0) return "FW Version";
    if (std::memcmp(name, "BIOS", 4) == 0) return "BIOS Version";
    return nullptr;
  }
  for (const Kind& k : kKinds)
    if (std::memcmp(name, k.tag, k.length) == 0) return k.member;
  return nullptr;
}

void capabilityMembers(json::Object& section, const std::uint8_t* info, const CapabilityRow* rows, std::size_t count,
                       bool piRows) {
  for (std::size_t i = 0; i < count; ++i) {
    const CapabilityRow& row = rows[i];
    // The three LDPI members follow "Support PI" only when PI is supported.
    if (!piRows && row.byte == 1956 && row.bit >= 1 && row.bit <= 3) continue;
    setText(section, row.name, yesNo(bitOf(info, row.byte, row.bit)));
  }
}

}  // namespace

// ---- product, addresses and versions ----

namespace {

// Driver name and version: the driver's own answer for a controller of the
// second kind, the host's driver list otherwise. A text that cannot be read
// is shown unread and the section gets the first failure's status.
[[nodiscard]] int driverMembers(Controller* controller, ControllerId* id, json::Object& section, bool stopOnDriverFailure) {
  if (id != nullptr && id->getType() == kIdTypeSecondKind) {
    std::uint8_t answer[112] = {};
    DriverQdxDPParams request(kDriverInfo, 0, 0, 0, answer, sizeof answer);
    const int status = controller->execute(&request);
    if (status != 0 && stopOnDriverFailure) return status;
    setText(section, "Driver Name", status != 0 ? std::string(report::kUnread) : fieldText(answer + 40, 20));
    setText(section, "Driver Version", status != 0 ? std::string(report::kUnread) : fieldText(answer + 60, 52));
    return status;
  }
  const auto* library = dynamic_cast<AbCtrlId*>(id);
  const std::uint8_t libId = static_cast<std::uint8_t>(library != nullptr ? library->getLibCtrlId() : 0);
  SystemVmware* system = SystemVmware::getInstance();
  if (system == nullptr) return -1;
  std::string text;
  int first = system->getDriverName(&text, libId);
  setText(section, "Driver Name", first != 0 ? std::string(report::kUnread) : text);
  text.clear();
  const int version = system->getDriverVersion(&text, libId);
  setText(section, "Driver Version", version != 0 ? std::string(report::kUnread) : text);
  if (first == 0) first = version;
  return first;
}

}  // namespace

int AdapterDataQdx::printProductAndAddresses(json::Object* out) {
  if (out == nullptr) return -1;
  json::Object& section = *out;
  if (int status = fetchCtrlInfo()) return status;
  // A value whose record cannot be read is shown unread; the rest is still
  // shown and the section answers the first such read's status.
  std::uint8_t mfc[sizeof(QdxMfcData)] = {};
  const int mfcRead = send(kMfcData, mfc, sizeof mfc);
  const int defaultsRead = fetchMfcDefaults();
  int unread = mfcRead != 0 ? mfcRead : defaultsRead;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::uint8_t* ci = info();
  ControllerId* id = getControllerId();
  const bool secondKind = id != nullptr && id->getType() == kIdTypeSecondKind;

  setText(section, "Product Name", fieldText(ci + offsetof(QdxCtrlInfo, productName), sizeof ctrlInfo_->productName));
  setText(section, "Serial Number",
          secondKind ? std::string("NA") : mfcRead != 0 ? std::string(report::kUnread) : fieldText(mfc + 2, 16));
  setText(section, "SAS Address", sasAddressText(defaultsRead, mfcDefaults_, " "));
  std::uint8_t pci[112] = {};
  // The whole status: a failure whose low byte is 0 is still one.
  const int pciStatus = getController() != nullptr ? getController()->getPciInfo(pci) : -1;
  if (unread == 0) unread = pciStatus;
  setText(section, "PCI Address",
          pciStatus != 0 ? std::string("NA") : format("00:%02x:%02x:%02x", loadU32(pci), pci[4], pci[5]));
  setText(section, "System Time",
          format("%02d/%02d/%02d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour,
                 local.tm_min, local.tm_sec));
  setText(section, "Mfg. Date", mfcRead != 0 ? std::string(report::kUnread) : packedDate(loadU16(mfc)));
  QdxCtrlTime time{};
  const int timeRead = readCtrlTime(&time);
  if (unread == 0) unread = timeRead;
  setText(section, "Controller Time",
          timeRead != 0 ? std::string(report::kUnread)
                      : format("%02d/%02d/%02d %02d:%02d:%02d", time.month, time.day, time.year, time.hour,
                               time.minute, time.second));
  setText(section, "FW Package Build",
          secondKind ? std::string("NA")
                     : fieldText(ci + offsetof(QdxCtrlInfo, packageVersion), sizeof ctrlInfo_->packageVersion));
  const std::uint32_t images = std::min(loadU32(ci + kImageCountAt), kMaxImages);
  for (std::uint32_t i = 0; i < images; ++i) {
    const std::uint8_t* entry = ci + kImagesAt + kImageEntry * i;
    if (const char* member = imageKind(entry, true))
      setText(section, member, fieldText(entry + kImageVersionAt, kImageVersionSize));
  }
  const int driver = driverMembers(getController(), id, section, false);
  if (unread == 0) unread = driver;
  if ((ci[2024] & 0x03) != 0) {
    std::uint8_t personality[24] = {};
    const int personalityRead = getPersonality(personality);
    setText(section, "Current Personality",
            personalityRead != 0 ? std::string(report::kUnread) : personalityText(personality[0]));
    if (unread == 0) unread = personalityRead;
  }
  const int bus = printBusInfo(out);
  return unread != 0 ? unread : bus;
}

int AdapterDataQdx::printVersions(json::Object* out) {
  if (out == nullptr) return -1;
  json::Object& section = *out;
  if (int status = fetchCtrlInfo()) return status;
  const std::uint8_t* ci = info();
  ControllerId* id = getControllerId();
  const bool secondKind = id != nullptr && id->getType() == kIdTypeSecondKind;
  const std::string package =
      secondKind ? std::string("NA")
                 : fieldText(ci + offsetof(QdxCtrlInfo, packageVersion), sizeof ctrlInfo_->packageVersion);
  setText(section, "Firmware Package Build", package);
  setText(section, "Firmware Version", package);
  if (bitOf(ci, 1457, 6) && bitOf(ci, 2026, 5))
    setText(section, "CPLD Version", fieldText(ci + offsetof(QdxCtrlInfo, cpldVersion), sizeof ctrlInfo_->cpldVersion));
  const std::uint32_t images = std::min(loadU32(ci + kImageCountAt), kMaxImages);
  for (std::uint32_t i = 0; i < images; ++i) {
    const std::uint8_t* entry = ci + kImagesAt + kImageEntry * i;
    if (const char* member = imageKind(entry, false))
      setText(section, member, fieldText(entry + kImageVersionAt, kImageVersionSize));
  }
  return driverMembers(getController(), id, section, true);
}

// ---- capability sections ----

int AdapterDataQdx::printSupportedAdapterOperations(json::Object* out) {
  if (out == nullptr) return -1;
  if (int status = fetchCtrlInfo()) return status;
  capabilityMembers(*out, info(), kAdapterOperationRows, std::size(kAdapterOperationRows), bitOf(info(), 1956, 0));
  return 0;
}

int AdapterDataQdx::printSupportedVdOperations(json::Object* out) {
  if (out == nullptr) return -1;
  if (int status = fetchCtrlInfo()) return status;
  capabilityMembers(*out, info(), kVdOperationRows, std::size(kVdOperationRows), true);
  return 0;
}

int AdapterDataQdx::printSupportedPdOperations(json::Object* out) {
  if (out == nullptr) return -1;
  if (int status = fetchCtrlInfo()) return status;
  capabilityMembers(*out, info(), kPdOperationRows, std::size(kPdOperationRows), true);
  return 0;
}

int AdapterDataQdx::printCapabilities(json::Object* out) {
  if (out == nullptr) return -1;
  json::Object& section = *out;
  if (int status = fetchCtrlInfo()) return status;
  const std::uint8_t* ci = info();
  std::uint8_t settings[24] = {};
  const bool sasDisabled = send(kMfcSettings, settings, sizeof settings) == 0 && settings[2] != 0;

  std::string drives;
  if (bitOf(ci, 1520, 0)) drives = "SAS";
  if (bitOf(ci, 1520, 1)) drives += drives.empty() ? "SATA" : ", SATA";
  if (bitOf(ci, 2120, 4)) drives += drives.empty() ? "PCIe" : ", PCIe";
  setText(section, "Supported Drives", drives.empty() ? "NONE" : drives);
  setText(section, "Boot Volume Supported", bitOf(ci, 1958, 6) ? "YES" : "NO");

  struct Level {
    bool present;
    const char* first;
    const char* appended;
  };
  const Level levels[] = {
      {bitOf(ci, 1500, 0), "RAID0", ""},
      {bitOf(ci, 1500, 1), "RAID1", ", RAID1"},
      {bitOf(ci, 1500, 2), "RAID5", ", RAID5"},
      {bitOf(ci, 1500, 3), "RAID1E", ", RAID1E"},
      {bitOf(ci, 1500, 4), "RAID6", ", RAID6"},
      {!bitOf(ci, 1501, 1), "RAID00", ", RAID00"},
      {bitOf(ci, 1500, 5), "RAID10", ", RAID10"},
      {bitOf(ci, 1500, 6), "RAID50", ", RAID50\n"},
      {bitOf(ci, 1500, 7), "RAID60", ", RAID60"},
      {bitOf(ci, 1501, 2), "PRL 11", ", PRL 11"},
      {bitOf(ci, 1501, 3), "PRL 11 with spanning", ", PRL 11 with spanning"},
      {bitOf(ci, 1501, 0), "SRL 3 supported ", ", SRL 3 supported, \n"},
      {bitOf(ci, 1501, 2), "PRL11-RLQ0 DDF layout with no span", "PRL11-RLQ0 DDF layout with no span"},
      {bitOf(ci, 1501, 3), ", PRL11-RLQ0 DDF layout with span", ", PRL11-RLQ0 DDF layout with span"},
      {bitOf(ci, 1502, 0), "R1-EC", ", R1-EC"},
  };
  std::string list;
  for (const Level& level : levels)
    if (level.present) list += list.empty() ? level.first : level.appended;
  setText(section, "RAID Level Supported", list);
  setText(section, "Enable JBOD", yesNo(bitOf(ci, 1569, 5)));
  if (int status = fetchMfcDefaults()) return status;
  const auto* mfc = reinterpret_cast<const std::uint8_t*>(mfcDefaults_);
  auto allowed = [](std::uint8_t b) { return b != 0 ? "Allowed" : "Not Allowed"; };
  setText(section, "Mix in Enclosure", allowed(mfc[24]));
  setText(section, "Mix of SAS/SATA of HDD type in VD", allowed(mfc[25]));
  setText(section, "Mix of SAS/SATA of SSD type in VD", allowed(mfc[44]));
  setText(section, "Mix of SSD/HDD in VD", allowed(mfc[45]));
  setText(section, "SAS Disable", yesNo(sasDisabled));
  setNumber(section, "Max Arms Per VD", ci[1340]);
  setNumber(section, "Max Spans Per VD", ci[1341]);
  setNumber(section, "Max Arrays", ci[1342]);
  setNumber(section, "Max VD per array", ci[1928]);
  setNumber(section, "Max Number of VDs", ci[1343]);
  setNumber(section, "Max Parallel Commands", loadU16(ci + 1464));
  setNumber(section, "Max SGE Count", loadU16(ci + 1466));
  setText(section, "Max Data Transfer Size", format("%u sectors", loadU32(ci + 1468)));
  setNumber(section, "Max Strips PerIO", loadU16(ci + 1498));
  setNumber(section, "Max Configurable Tervalune Size(GB)", loadU16(ci + 1936));
  setNumber(section, "Max Transportable VDs", ci[1998]);
  return 0;
}

// ---- defaults, policies, high availability, images, hardware ----

int AdapterDataQdx::printDefaults(json::Object* out) {
  if (out == nullptr) return -1;
  json::Object& s = *out;
  if (int status = fetchMfcDefaults()) return status;
  if (int status = fetchCtrlInfo()) return status;
  const auto* d = reinterpret_cast<const std::uint8_t*>(mfcDefaults_);
  auto yesAt1 = [](std::uint8_t b) { return b == 1 ? "Yes" : "No"; };
  setNumber(s, "Phy Polarity", d[8]);
  setNumber(s, "Phy PolaritySplit", d[30]);
  setText(s, "Strip Size", d[10] == 0 ? std::string("512Bytes") : format("%u KB", 1u << std::min(d[10] - 1, 31)));
  setText(s, "Write Policy", d[12] == 0 ? "WT" : d[12] == 2 ? "Adaptive" : "WB");
  setText(s, "Read Policy", d[13] == 0 ? "No Read Ahead" : d[13] == 2 ? "Adaptive" : "RA");
  setText(s, "Cache When BBU Bad", onOff(d[14] != 0));
  setText(s, "Cached IO", onOff(d[15] != 0));
  if (int status = fetchCtrlProperties()) return status;
  const std::uint8_t policy = props()[40];
  const char* policyText = policy == 1 || policy == 5 ? "Automatic"
                           : policy == 2             ? "Maximum with caching"
                           : policy == 6             ? (bitOf(info(), 1509, 5) ? "Maximum without caching" : "Maximum")
                           : policy == 255           ? "None"
                                                     : "Controller Defined";
  setText(s, "VD PowerSave Policy", policyText);
  setNumber(s, "Default spin down time (mins)", loadU16(props() + 38));
  setText(s, "Coercion Mode", d[18] == 1 ? "128 MB" : d[18] == 2 ? "1 GB" : "None");
  setText(s, "ZCR Config", d[19] == 1 ? "RAIDOS" : (d[19] >= 16 && d[19] <= 31) ? "IDSEL" : "Unknown");
  setNumber(s, "Max Chained Enclosures", d[27]);
  setText(s, "Direct PD Mapping", yesAt1(d[31]));
  setText(s, "Restore Hot Spare on Insertion", yesAt1(d[33]));
  setText(s, "Expose Enclosure Devices", yesAt1(d[34]));
  setText(s, "Maintain PD Fail History", yesAt1(d[35]));
  setText(s, "Zero Based Enclosure Enumeration", yesAt1(d[37]));
  setText(s, "Disable Puncturing", yesAt1(d[36]));
  setText(s, "EnableLDBBM", yesAt1(d[48]));
  setText(s, "DisableHII", yesNo(bitOf(d, 65, 5)));
  setText(s, "Un-Certified Hard Disk Drives", d[49] == 1 ? "Allow" : d[49] == 2 ? "Warn & Allow" : "Block");
  setText(s, "SMART Mode", d[16] == 1 ? "Disable" : d[16] == 2 ? "Mode 2" : "Mode 6");
  setText(s, "Enable LED Header", yesAt1(d[43]));
  setText(s, "LED Show Drive Activity", yesAt1(d[40]));
  setText(s, "Dirty LED Shows Drive Activity", yesAt1(d[20]));
  setText(s, "EnableCrashDump", yesAt1(d[47]));
  setText(s, "Disable Online Controller Reset", yesAt1(d[54]));
  setText(s, "Treat Single span R1E as R10", yesAt1(d[50]));
  setText(s, "Power Saving option", d[55] == 255 ? "Disabled" : "Enabled");
  setText(s, "TTY Log In Flash", yesNo(bitOf(d, 64, 0)));
  setText(s, "Auto Enhanced Import", yesNo(bitOf(d, 64, 1)));
  setText(s, "BreakMirror RAID Support", yesNo(bitOf(d, 64, 2) && !bitOf(d, 64, 3)));
  setText(s, "Disable Join Mirror", yesNo(bitOf(d, 64, 4)));
  setText(s, "Enable Shield State", yesNo(bitOf(d, 64, 7)));
  setText(s, "Time taken to detect CME", d[68] == 0 ? std::string("60 sec") : format("%d sec", d[68]));
  return 0;
}

int AdapterDataQdx::printPropertiesAndRates(json::Object* out) {
  if (out == nullptr) return -1;
  json::Object& s = *out;
  if (int status = fetchCtrlProperties()) return status;
  const std::uint8_t* p = props();
  json::Array table;
  json::Object row;
  auto addRow = [&](const char* policy, const std::string& current, const char* defaultText) {
    fillPolicyRow(policy, current, defaultText, &row);
    table.insert(row);
  };
  addRow("Predictive Fail Poll Interval", format("%d sec", loadU16(p + 2)), "");
  addRow("Interrupt Throttle Active Count", format("%d", loadU16(p + 4)), "");
  addRow("Interrupt Throttle Completion", format("%d us", loadU16(p + 6)), "");
  addRow("Rebuild Rate", format("%d %%", p[8]), "30%");
  addRow("PR Rate", format("%d %%", p[9]), "30%");
  addRow("BGI Rate", format("%d %%", p[10]), "30%");
  addRow("Check Consistency Rate", format("%d %%", p[11]), "30%");
  addRow("Reconstruction Rate", format("%d %%", p[12]), "30%");
  addRow("Cache Flush Interval", format("%ds", p[13]), "");
  s["Policies Table"] = table;
  setText(s, "Flush Time(Default)", "4s");
  setText(s, "Drive Coercion Mode", p[17] == 1 ? "128MB" : p[17] == 2 ? "1GB" : "none");
  setText(s, "Auto Rebuild", p[19] == 0 ? "On" : "Off");
  setText(s, "Battery Warning", p[20] == 0 ? "On" : "Off");
  setNumber(s, "ECC Bucket Size", p[21]);
  setNumber(s, "ECC Bucket Leak Rate (hrs)", loadU16(p + 22) / 60);
  setText(s, "Restore HotSpare on Insertion", onOff(p[24] != 0));
  setText(s, "Expose Enclosure Devices", onOff(p[25] != 0));
  setText(s, "Maintain PD Fail History", onOff(p[26] != 0));
  setText(s, "Reorder Host Requests", p[27] == 0 ? "On" : "Off");
  static const char* const kBackplane[] = {"SGPIO/i2c SEP", "disable auto detect SGPIO", "disable i2c SEP auto detect",
                                           "disable both auto detect"};
  setText(s, "Auto detect BackPlane", p[30] <= 3 ? kBackplane[p[30]] : kBackplane[0]);
  setText(s, "Load Balance Mode", p[29] == 0 ? "Auto" : "None");
  if (int status = fetchCtrlInfo()) return status;
  setText(s, "Security Key Assigned", onOff(bitOf(info(), 1528, 1)));
  setText(s, "Disable Online Controller Reset", onOff(bitOf(p, 33, 2)));
  setText(s, "Use drive activity for locate", onOff(bitOf(p, 33, 7)));
  return 0;
}

int AdapterDataQdx::printHighAvailability(json::Object* out) {
  if (out == nullptr) return -1;
  json::Object& s = *out;
  if (int status = fetchCtrlInfo()) return status;
  const std::uint8_t* ci = info();
  const std::uint8_t nodes = ci[1496];
  setText(s, "Topology Type", nodes > 1 ? "Server Storage Cluster" : "None");
  if (nodes <= 1) {
    setText(s, "Cluster Permitted", yesNo(nodes != 0));
    setText(s, "Cluster Active", yesNo(ci[1497] != 0));
    return 0;
  }
  std::string domain;
  for (int i = 0; i < 16; ++i)
    if (ci[2004 + i] != 0xFF) domain += format("%02x", ci[2004 + i]);
  setText(s, "Domain Id", domain);
  const std::uint8_t peer = ci[2000];
  setText(s, "Peer Controller Status", !(peer & 0x01) ? "Inactive" : (peer & 0x02) ? "Incompatible" : "Active");
  setNumber(s, "Maximum Controller Nodes", nodes);
  if (peer & 0x80) {
    if (bitOf(ci, 1959, 0)) setText(s, "ConfigAutoBalance", bitOf(ci, 1570, 6) ? "Enable" : "Disable");
    else setText(s, "Configuration Auto Balance", "Not supported");
  }
  json::Array reasons;
  json::Object reason;
  auto add = [&](bool set, const char* text) {
    if (!set) return;
    setText(reason, "Details", text);
    reasons.insert(reason);
  };
  add(peer & 0x04, "Hardware Incompatible");
  add(peer & 0x08, "FW Level Mismatch");
  add(peer & 0x10, "Controller Property Mismatch");
  add(peer & 0x40, "Cluster is Passive");
  add(ci[2001] & 0x01, "Security key mismatch between controllers");
  if (reasons.isEmpty()) setText(s, "Incompatible Details", "None");
  else s["Incompatible Details"] = reasons;
  return 0;
}

int AdapterDataQdx::printFirmwareImages(json::Object* out) {
  if (out == nullptr) return -1;
  json::Object& s = *out;
  if (int status = fetchCtrlInfo()) return status;
  const std::uint8_t* ci = info();
  // The record lists eight pending images at most.
  const std::uint32_t count = std::min(loadU32(ci + kPendingCountAt), kMaxImages);
  if (count == 0) {
    setText(s, "Image name", "No pending images");
    return 0;
  }
  json::Array details;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = ci + kPendingAt + kImageEntry * i;
    json::Object image;
    if (const char* name = imageKind(entry, false)) {
      setText(image, "Name", name);
      setText(image, "Version", fieldText(entry + kImageVersionAt, kImageVersionSize));
    }
    details.insert(image);
  }
  s["Details"] = details;
  return 0;
}

int AdapterDataQdx::printHwConfig(json::Object* out) {
  if (out == nullptr) return -1;
  json::Object& s = *out;
  if (int status = fetchCtrlInfo()) return status;
  const std::uint8_t* ci = info();
  ControllerId* id = getControllerId();
  const bool secondKind = id != nullptr && id->getType() == kIdTypeSecondKind;
  setText(s, "ChipRevision", secondKind ? std::string("NA") : ' ' + fieldText(ci + 10, 2));
  // A value that cannot be read is shown unread, not as absent; the rest is
  // still shown and the section answers the first such read's status.
  int unread = 0;
  auto keep = [&unread](int status) {
    if (unread == 0) unread = status;
    return status;
  };
  std::string fru = "N/A";
  if (bitOf(ci, 1504, 7)) {
    std::uint8_t answer[32] = {};
    if (keep(send(kBatteryFru, answer, sizeof answer)) != 0) fru = report::kUnread;
    else if (answer[0] != 0) fru = fieldText(answer, sizeof answer);
  }
  setText(s, "BatteryFRU", fru);
  setNumber(s, "Front End Port Count", ci[39]);
  setNumber(s, "Backend Port Count", ci[111]);
  setText(s, "BBU", presentAbsent(bitOf(ci, 1456, 0)));
  std::uint8_t alarm = 0;
  const int alarmStatus = getAlarm(&alarm);
  if (alarmStatus != 34) keep(alarmStatus);
  const char* alarmText = alarmStatus == 34 ? "Absent"
                          : alarmStatus != 0 ? report::kUnread
                          : alarm == 0       ? "Disable"
                          : alarm == 2       ? "Silent"
                          : alarm == 3       ? "Missing"
                                             : "On";
  setText(s, "Alarm", alarmText);
  setText(s, "Serial Debugger", presentAbsent(bitOf(ci, 1456, 3)));
  setText(s, "NVRAM Size", format("%dKB", loadU16(ci + 1486)));
  setText(s, "Flash Size", format("%dMB", loadU16(ci + 1490)));
  setText(s, "On Board Memory Size", format("%dMB", loadU16(ci + 1488)));
  std::uint64_t count = 0, flashMb = 0;
  std::string flash = "NA";
  const int flashRead = getBadBlockCount(&count, 0, &flashMb);
  // Without a battery the size is not shown, read or not.
  if (bitOf(ci, 1456, 0)) {
    char text[kKbSizeTextSize] = {};
    formatKbSize(flashMb * 1024, text);
    flash = keep(flashRead) != 0 ? std::string(report::kUnread) : std::string(text);
  }
  setText(s, "Sorvanique Flash Size", flash);
  setText(s, "TPM", presentAbsent(bitOf(ci, 1456, 6)));
  setText(s, "On Board Expander", presentAbsent(bitOf(ci, 1456, 7)));
  setText(s, "Temperature Sensor for ROC", presentAbsent(bitOf(ci, 1457, 2)));
  setText(s, "Temperature Sensor for Controller", presentAbsent(bitOf(ci, 1457, 3)));
  setText(s, "Upgradable CPLD", presentAbsent(bitOf(ci, 1457, 6)));
  std::uint64_t sscBlocks = 0;
  if (keep(getConfiguredSscSize(&sscBlocks)) != 0) {
    setText(s, "Current Size of Tervalune (GB)", report::kUnread);
  } else if (sscBlocks != 0) {
    char text[kKbSizeTextSize] = {};
    formatKbSize(sscBlocks / 2, text);
    setText(s, "Current Size of Tervalune (GB)", text);
  } else {
    setNumber(s, "Current Size of Tervalune (GB)", loadU16(ci + 1938));
  }
  setNumber(s, "Current Size of FW Cache (MB)", loadU16(ci + 1954));
  if (bitOf(ci, 1457, 2)) setNumber(s, "ROC temperature(Degree Celsius)", ci[1993]);
  if (bitOf(ci, 1457, 3)) setNumber(s, "Ctrl temperature(Degree Celsius)", ci[1994]);
  return unread;
}

// ---- basics, status, bus and schedules ----

int AdapterDataQdx::printBasics(json::Object* out) {
  if (out == nullptr) return -1;
  json::Object& s = *out;
  if (int status = fetchCtrlInfo()) return status;
  // A value whose record cannot be read is shown unread; the values of the
  // other records are still shown and the section answers the first such
  // read's status.
  std::uint8_t mfc[sizeof(QdxMfcData)] = {};
  const int mfcRead = send(kMfcData, mfc, sizeof mfc);
  const std::uint8_t* ci = info();
  ControllerId* id = getControllerId();
  const bool secondKind = id != nullptr && id->getType() == kIdTypeSecondKind;
  auto fromMfc = [mfcRead](const std::string& value) {
    return mfcRead != 0 ? std::string(report::kUnread) : value;
  };
  setText(s, "Model", fieldText(ci + offsetof(QdxCtrlInfo, productName), sizeof ctrlInfo_->productName));
  setText(s, "Serial Number", secondKind ? std::string("NA") : fromMfc(fieldText(mfc + 2, 16)));
  const std::tm ctrl = controllerTime(loadU32(ci + offsetof(QdxCtrlInfo, currentFwTime)));
  setText(s, "Current Controller Date/Time",
          format("%02d/%02d/%02d, %02d:%02d:%02d", ctrl.tm_mon + 1, ctrl.tm_mday, ctrl.tm_year + 1900, ctrl.tm_hour,
                 ctrl.tm_min, ctrl.tm_sec));
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  setText(s, "Current System Date/time",
          format("%02d/%02d/%02d, %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                 local.tm_hour, local.tm_min, local.tm_sec));
  const int defaultsRead = fetchMfcDefaults();
  setText(s, "SAS Address", sasAddressText(defaultsRead, mfcDefaults_, ""));
  std::uint8_t pci[112] = {};
  const int pciStatus = getController() != nullptr ? getController()->getPciInfo(pci) : -1;
  setText(s, "PCI Address", pciStatus != 0 ? std::string("NA") : format("00:%02x:%02x:%02x", loadU32(pci), pci[4], pci[5]));
  setText(s, "Mfg Date", fromMfc(packedDate(loadU16(mfc))));
  setText(s, "Rework Date", fromMfc(packedDate(loadU16(mfc + 18))));
  setText(s, "Revision No", secondKind ? std::string("NA") : fromMfc(fieldText(mfc + 20, 8)));
  if (mfcRead != 0) return mfcRead;
  return defaultsRead != 0 ? defaultsRead : pciStatus;
}

int AdapterDataQdx::printStatus(json::Object* out) {
  if (out == nullptr) return -1;
  json::Object& s = *out;
  RaidManager* manager = getController() != nullptr ? RaidManager::getInstance(getController()) : nullptr;
  if (int status = fetchCtrlInfo()) return status;
  const std::uint8_t* ci = info();
  static const char* const kStates[] = {"Optimal", "Needs Attention", "Safe-Mode", "Failed"};
  // A status whose reads failed is shown unread ("Unknown" is the text of a
  // code past the states); the section shows its other rows and then fails
  // with the read's status.
  std::uint8_t code = 0;
  int codeStatus = -1;
  if (auto* data = manager != nullptr ? dynamic_cast<RmDataQdx*>(manager->getData()) : nullptr) {
    codeStatus = data->readSafeModeCode(&code);
  } else if (manager != nullptr) {
    code = manager->getSafeModeCode();
    codeStatus = 0;
  }
  setText(s, "Controller Status", codeStatus != 0 ? report::kUnread : code < 4 ? kStates[code] : "Unknown");
  setNumber(s, "Memory Correctable Errors", loadU16(ci + 1492));
  setNumber(s, "Memory Uncorrectable Errors", loadU16(ci + 1494));
  setNumber(s, "ECC Bucket Count", loadU16(ci + 1524));
  setText(s, "Any Offline VD Cache Preserved", yesNo(bitOf(ci, 1528, 5)));
  // "NA" is a controller without a battery; a battery status that could not
  // be read otherwise is unread, and the section fails with that read too.
  const int bbuRead = fetchBbuStatus();
  const bool noBattery = bbuRead != 0 && batteryAbsent(bbuRead);
  if (bbuRead == 0)
    setNumber(s, "BBU Status", static_cast<long>(loadU32(reinterpret_cast<const std::uint8_t*>(bbuStatus_) + 8)));
  else
    setText(s, "BBU Status", noBattery ? "NA" : report::kUnread);
  int unread = codeStatus;
  if (unread == 0 && !noBattery) unread = bbuRead;
  setText(s, "PD Firmware Download in progress", yesNo(bitOf(ci, 1528, 0)));
  setText(s, "Lock Key Assigned", yesNo(bitOf(ci, 1528, 1)));
  setText(s, "Failed to get lock key on bootup", yesNo(bitOf(ci, 1528, 2)));
  setText(s, "Lock key has not been backed up", yesNo(bitOf(ci, 1528, 3)));
  setText(s, "Bios was not detected during boot", yesNo(bitOf(ci, 1528, 4)));
  setText(s, "Controller must be rebooted to complete security operation", yesNo(bitOf(ci, 1528, 6)));
  setText(s, "A rollback operation is in progress", yesNo(bitOf(ci, 1528, 7)));
  setText(s, "SSC Policy is WB", yesNo(bitOf(ci, 1529, 1)));
  setText(s, "Controller has booted into safe mode", yesNo(bitOf(ci, 1529, 2)));
  if ((ci[2024] & 0x03) != 0) {
    std::uint8_t personality[24] = {};
    const int personalityRead = getPersonality(personality);
    setText(s, "Current Personality",
            personalityRead != 0 ? std::string(report::kUnread) : personalityText(personality[0]));
    if (unread == 0) unread = personalityRead;
  }
  return unread;
}

int AdapterDataQdx::printBusInfo(json::Object* out) {
  if (out == nullptr) return -1;
  json::Object& s = *out;
  if (int status = fetchCtrlInfo()) return status;
  const std::uint8_t* ci = info();
  setNumber(s, "Vendor Id", loadU16(ci + 0), 1);
  setNumber(s, "Device Id", loadU16(ci + 2), 1);
  setNumber(s, "SubVendor Id", loadU16(ci + 4), 1);
  setNumber(s, "SubDevice Id", loadU16(ci + 6), 1);
  const std::uint8_t host = ci[32];
  setText(s, "Host Interface", (host & 0x01)   ? "PCI-X"
                               : (host & 0x02) ? "PCI-E"
                               : (host & 0x04) ? "iSCSI"
                               : (host & 0x08) ? "SAS-3G"
                                               : "UNKNOWN");
  const bool pcie = bitOf(ci, 1510, 2);
  if ((host & 0x02) && pcie) {
    static const char* const kRates[] = {"Unrecognized Link Rate", "2.5GT/s", "5GT/s", "8GT/s"};
    const std::uint8_t rate = ci[34];
    setText(s, "PCIe Link Rate", format("0x%02x (%s)", rate, rate <= 3 ? kRates[rate] : kRates[0]));
  }
  const std::uint8_t device = ci[104];
  struct Interface {
    std::uint8_t mask;
    const char* text;
  };
  static const Interface kInterfaces[] = {{0x01, "SPI"},    {0x04, "SATA-1-5G"}, {0x08, "SATA-3G"}, {0x40, "SATA-6G"},
                                          {0x02, "SAS-3G"}, {0x10, "SAS-6G"},    {0x20, "SAS-12G"}};
  const char* deviceText = "UNKNOWN";
  for (const Interface& i : kInterfaces)
    if (device & i.mask) {
      deviceText = i.text;
      break;
    }
  setText(s, "Device Interface", deviceText);
  std::uint8_t pci[112] = {};
  const int pciStatus = getController() != nullptr ? getController()->getPciInfo(pci) : -1;
  if (pciStatus != 0) return pciStatus;
  setNumber(s, "Bus Number", static_cast<long>(loadU32(pci)));
  setNumber(s, "Device Number", pci[4]);
  setNumber(s, "Function Number", pci[5]);
  if (pcie) setText(s, "PCIe Link Width", format("X%x Lane(s)", (loadU16(pci + 72) >> 4) & 0x3F));
  return 0;
}

int AdapterDataQdx::printScheduledTasks(json::Object* out) {
  if (out == nullptr) return -1;
  json::Object& s = *out;
  std::uint32_t oem = 0;
  if (int status = getMfcModeSetting(&oem)) return status;
  std::tm ccStart{};
  if (int status = getCcSchedStartTime(&ccStart)) return status;
  const std::uint32_t ccRepeat =
      ccSchedule_ != nullptr ? ccSchedule_->execDelay : ccScheduleCompact_ != nullptr ? ccScheduleCompact_->execDelay : 0;
  setText(s, "Consistency Check Reoccurrence",
          ccRepeat == kNoReoccurrence ? std::string("Continuous") : format("%u hrs", ccRepeat / 3600));
  std::uint8_t mode = 255;
  if (int status = getCcSchedMode(&mode)) return status;
  setText(s, "Next Consistency check launch", mode != 0 ? scheduleText(ccStart) : std::string("NA"));
  if (int status = fetchPrProperties()) return status;
  const std::uint32_t prRepeat = prProperties_ != nullptr ? prProperties_->execDelay : prPropertiesCompact_->execDelay;
  const std::uint32_t prNext =
      prProperties_ != nullptr ? prProperties_->nextStartTime : prPropertiesCompact_->nextStartTime;
  setText(s, "Patrol Read Reoccurrence", prRepeat == kNoReoccurrence ? std::string("Continuous")
                                         : prRepeat == 0             ? std::string("Unknown")
                                                                     : format("%u hrs", prRepeat / 3600));
  setText(s, "Next Patrol Read launch", scheduleText(controllerTime(prNext)));
  // A controller without a battery answers so and has no learn schedule;
  // any other failure leaves the values unread and fails the section.
  const int batteryRead = fetchBbuProperties();
  const bool battery = batteryRead == 0;
  const bool noBattery = batteryRead == kQdxStatComponentAbsent || batteryRead == kQdxStatNotSupportedNow;
  const int unread = battery || noBattery ? 0 : batteryRead;
  const std::string notShown = unread != 0 ? std::string(report::kUnread) : std::string("NA");
  const auto* bbu = reinterpret_cast<const std::uint8_t*>(bbuProperties_);
  setText(s, "Battery learn Reoccurrence", battery ? format("%u hrs", loadU32(bbu) / 3600) : notShown);
  if (oem != kLatencyOem)
    setText(s, "Next Battery Learn", battery ? scheduleText(controllerTime(loadU32(bbu + 4))) : notShown);
  setText(s, "OEMID", oem >= 1 && oem <= 10 ? kOemNames[oem - 1] : "Unknown");
  return unread;
}
