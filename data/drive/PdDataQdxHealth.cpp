// The health report of solid-state drives: five SCSI log pages of a SAS
// drive or the ATA SMART attributes of a SATA drive, each kind turned into
// the attributes its printer shows; and the SMART commands other reports
// build on.
#include <cmath>
#include <cstring>

#include "model/provider/AmbrisolDp.h"
#include "model/controller/Controller.h"
#include "model/element/ReportValues.h"
#include "cli/services/DocumentTree.h"
#include "data/drive/DriveTexts.h"
#include "data/drive/PdDataQdx.h"
#include "model/request/StpQdxDpParams.h"
#include "qdx/QdxPdRecords.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;
using drivetext::format;

constexpr std::size_t kSasListSize = 30;

std::uint32_t be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void append(SasAttributeEntry* list, std::uint32_t* count, std::uint8_t id, std::uint32_t value) {
  if (*count >= kSasListSize) return;
  list[*count].id = id;
  list[*count].value = value;
  ++*count;
}

// " %d.%d" of the secondary record's life left with its fraction digits.
std::string lifeLeftText(const QdxPdSecondaryInfo& s) {
  if (s.lifeLeftFraction == 0 || s.lifeLeftFraction == 0xFF) return format(" %d.00", s.lifeLeft);
  return format(" %d.%d", s.lifeLeft, s.lifeLeftFraction);
}

}  // namespace

const char* PdDataQdx::getSasAttributeName(std::uint8_t id) {
  static const char* const kNames[] = {"Vendor Specific",
                                       "Raw Read Error Rate",
                                       "Reallocated Block Count",
                                       "Power-On Hours",
                                       "Accumulated Start-Stop Cycles",
                                       "ECC Rate",
                                       "Unused Reserved Block Count",
                                       "Total Uncorrected(Write) Errors",
                                       "Erase Fail Count",
                                       "Current Temperature",
                                       "Uncorrectable Error Count",
                                       "ERROR Primitive Count",
                                       "Drive Life Protection Status",
                                       "SSD Life Left",
                                       "Vendor Specific",
                                       "Total Writes From Host",
                                       "Total Writes From Host",
                                       "Total Reads To Host",
                                       "Total Reads To Host",
                                       "Maximum Lifetime Temperature",
                                       "Gigabytes Erased"};
  return id < sizeof kNames / sizeof kNames[0] ? kNames[id] : "Vendor Specific";
}

const char* PdDataQdx::getSmartAttributeName(std::uint8_t id) {
  struct Row {
    std::uint8_t id;
    const char* name;
  };
  static constexpr Row kRows[] = {
      {1, "Bytes Read"},
      {5, "Retired Block Count"},
      {9, "Power-On Hours"},
      {12, "Device Power Cycle Count"},
      {13, "Soft Read Error Rate"},
      {100, "Gigabytes Erased"},
      {170, "Reserved (over-provisioned) Blocks"},
      {171, "Program Fail Count"},
      {172, "Erase Fail Count 1"},
      {174, "Unexpected Power Loss Count"},
      {177, "Wear Range Delta"},
      {181, "Program Fail Count"},
      {182, "Erase Fail Count 2"},
      {184, "I/O Error Detection Code Rate"},
      {187, "Uncorrectable RAISE Errors"},
      {194, "Current Temperature"},
      {195, "Uncorrectable ECC Errors"},
      {196, "Reallocation Count"},
      {198, "Uncorrectable RAISE Errors"},
      {199, "SATA R-Errors (CRC) Error Count"},
      {201, "Uncorrectable Soft Read Error Rate"},
      {204, "Soft ECC Correction Rate"},
      {230, "Drive Life Protection Status"},
      {231, "SSD Life Left"},
      {232, "Available Reserved Space"},
      {241, "Total Writes From Host"},
      {242, "Total Reads To Host"},
      {245, "Maximum Lifetime Temperature"},
  };
  for (const Row& row : kRows) {
    if (row.id == id) return row.name;
  }
  return "Vendor Specific";
}

bool PdDataQdx::getNandVendor(std::string& vendor, const std::string& productId) {
  const std::size_t dash = productId.find('-');
  if (dash == std::string::npos) return false;
  if (dash + 1 >= productId.size()) return true;
  switch (productId[dash + 1]) {
    case 'G': case 'g': vendor = "Samsung"; break;
    case 'I': case 'i': vendor = "Vindt"; break;
    case 'M': case 'm': vendor = "Micron"; break;
    case 'S': case 's': vendor = "Sandisk"; break;
    case 'T': case 't': vendor = "Toshiba"; break;
    default: break;
  }
  return true;
}

int PdDataQdx::stpCommand(const std::uint8_t* fis20, void* data, std::uint32_t length, std::uint8_t direction,
                          std::uint8_t protocol) {
  std::uint8_t response[20] = {};
  StpQdxDpParams request(kFrameStp, info_->deviceId, fis20, 20, response, length,
                         data, direction, protocol, 0, 0);
  return controller_->execute(&request);
}

int PdDataQdx::sendSmartCommand(std::uint8_t kind, bool dataLog, void* buffer, std::uint32_t length) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  static const std::uint8_t kFeatures[] = {0xD0, 0xD1, 0xD5, 0x00, 0xD6};
  if (kind > 4 || kind == 3 || length / 512 > 0xFF) return 1;
  std::uint8_t fis[20] = {};
  fis[0] = 0x27;
  fis[1] = 0x80;
  fis[2] = 0xB0;
  fis[3] = kFeatures[kind];
  if (kind == 2 || kind == 4) fis[4] = dataLog ? 0xE1 : 0xE0;
  fis[5] = 0x4F;
  fis[6] = 0xC2;
  fis[12] = static_cast<std::uint8_t>(length / 512);
  const bool write = kind == 4;
  // A refused command keeps its status: the callers name the read and end
  // with it.
  return stpCommand(fis, buffer, length, write ? kDirWrite : kDirRead, write ? 0x12 : 0x11);
}

int PdDataQdx::readSmartData(void* buffer, std::uint32_t length) { return sendSmartCommand(0, false, buffer, length); }

int PdDataQdx::readSmartThresholds(void* buffer, std::uint32_t length) {
  return sendSmartCommand(1, false, buffer, length);
}

int PdDataQdx::logSense(std::uint8_t pageControlCode, std::uint16_t length, std::uint8_t* buffer) {
  const int status = fetchPdInfo();
  if (status != 0) return status;
  if (!AmbrisolQdxDp::isAvailable()) return -1;
  const std::uint8_t cdb[10] = {0x4D, 0x00, pageControlCode, 0, 0, 0, 0, static_cast<std::uint8_t>(length >> 8),
                                static_cast<std::uint8_t>(length), 0};
  std::uint8_t sense[32] = {};
  return scsiCommand(cdb, sizeof cdb, buffer, length, kDirRead, sense, sizeof sense, info_->deviceId);
}

int PdDataQdx::readInformationalExceptionsPage(SasAttributeEntry* list, std::uint32_t* count) {
  std::uint8_t page[424] = {};
  const int status = logSense(0x6F, sizeof page, page);
  if (status != 0) return status;
  struct Map {
    std::uint16_t code;
    std::uint8_t id;
  };
  static constexpr Map kMap[] = {{1, 1},    {5, 2},    {9, 3},    {13, 5},   {32, 14},  {177, 13},
                                 {180, 6},  {182, 8},  {194, 9},  {195, 10}, {233, 20}};
  for (int p = 0; p < 17; ++p) {
    const std::uint8_t* parameter = page + 16 + 24 * p;
    const std::uint16_t code = be16(parameter);
    for (const Map& m : kMap) {
      if (m.code == code) {
        append(list, count, m.id, be32(parameter + 8));
        break;
      }
    }
  }
  append(list, count, 19, page[12]);
  return 0;
}

int PdDataQdx::readStartStopCyclePage(SasAttributeEntry* list, std::uint32_t* count) {
  int status = fetchPdInfo();
  if (status != 0) return status;
  if (!AmbrisolQdxDp::isAvailable()) return -1;
  const std::uint8_t testUnitReady[6] = {};
  std::uint8_t sense[32] = {};
  // Only wakes the drive for the page: its answer is not needed.
  (void)scsiCommand(testUnitReady, sizeof testUnitReady, nullptr, 0, 0, sense, sizeof sense, info_->deviceId);
  std::uint8_t page[40] = {};
  status = logSense(0x4E, sizeof page, page);
  if (status != 0) return status;
  append(list, count, 4, be32(page + 36));
  return 0;
}

int PdDataQdx::readGeneralStatisticsPage(SasAttributeEntry* list, std::uint32_t* count) {
  std::uint8_t page[164] = {};
  const int status = logSense(0x59, sizeof page, page);
  if (status != 0) return status;
  append(list, count, 15, be32(page + 28));
  append(list, count, 16, be32(page + 24));
  append(list, count, 17, be32(page + 36));
  append(list, count, 18, be32(page + 32));
  return 0;
}

int PdDataQdx::readVendorErrorPage(SasAttributeEntry* list, std::uint32_t* count) {
  std::uint8_t page[220] = {};
  const int status = logSense(0x76, sizeof page, page);
  if (status != 0) return status;
  for (int p = 0; p < 27; ++p) {
    const std::uint8_t* parameter = page + 4 + 8 * p;
    if (be16(parameter) == 6) {
      append(list, count, 11, be32(parameter + 4));
      break;
    }
  }
  return 0;
}

int PdDataQdx::readWriteErrorCounterPage(SasAttributeEntry* list, std::uint32_t* count) {
  std::uint8_t page[28] = {};
  const int status = logSense(0x42, sizeof page, page);
  if (status != 0) return status;
  for (int p = 0; p < 3; ++p) {
    const std::uint8_t* parameter = page + 4 + 8 * p;
    if (be16(parameter) == 6) {
      append(list, count, 7, be32(parameter + 4));
      break;
    }
  }
  return 0;
}

// The drive-information record is the one read for this run: the
// temperature rows show the value it holds.
int PdDataQdx::printSasDriveHealth(const SasAttributeEntry* list, std::uint32_t count, json::Object& section,
                                   std::uint64_t unread) {
  const auto isUnread = [unread](std::uint8_t id) { return id < 64 && ((unread >> id) & 1u) != 0; };
  const int secondaryStatus = fetchPdSecondaryInfo();
  const int infoStatus = fetchPdInfo();
  int lifeUnread = 0;
  json::Object current;
  json::Object cumulative;
  count = count < kSasListSize ? count : static_cast<std::uint32_t>(kSasListSize);

  for (std::uint32_t i = 0; i < count; ++i) {
    const SasAttributeEntry& e = list[i];
    if (e.id == 0) continue;
    const std::string label = getSasAttributeName(e.id);
    if (isUnread(e.id)) {
      // The temperature shown is the drive record's where it was read.
      if (e.id == 9 && infoStatus == 0) current[label] = Text(drivetext::temperatureText(info_->temperature));
      else if (e.id == 1 || e.id == 5 || e.id == 9 || e.id == 10 || e.id == 11) current[label] = Text(report::kUnread);
      continue;
    }
    switch (e.id) {
      case 1: current[label] = Number(static_cast<std::uint32_t>(e.value * 512u)); break;
      case 5:
      case 10:
      case 11: current[label] = Number(e.value); break;
      case 9:
        current[label] = Text(infoStatus != 0 ? format("%d", e.value & 0xFF) + " (degree C)"
                                              : drivetext::temperatureText(info_->temperature));
        break;
      case 12:
        if (e.value == 90) {
          current[label] = Text("Protection Enabled");
        } else if (e.value != 100) {
          current[label] = Text("Protection Unknown");
        }
        break;
      default: break;
    }
  }

  bool seen2 = false;
  bool seen6 = false;
  std::uint32_t value2 = 0;
  std::uint32_t value6 = 0;
  std::uint32_t lowWrites = 0;
  std::uint32_t lowReads = 0;
  std::uint32_t warranty = 100;
  bool reserveUnread = false, lifeLeftUnread = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const SasAttributeEntry& e = list[i];
    if (e.id == 0) continue;
    const std::string label = getSasAttributeName(e.id);
    if (isUnread(e.id)) {
      switch (e.id) {
        case 2:
        case 6: reserveUnread = true; cumulative[label] = Text(report::kUnread); break;
        case 13: lifeLeftUnread = true; cumulative["SSD Life Left"] = Text(report::kUnread); break;
        case 14: cumulative["Write Amplification"] = Text(report::kUnread); break;
        case 3: case 4: case 7: case 8: case 16: case 18: case 19: case 20: cumulative[label] = Text(report::kUnread); break;
        default: break;
      }
      continue;
    }
    switch (e.id) {
      case 2:
      case 6:
        cumulative[label] = Number(e.value);
        if (e.id == 2) {
          seen2 = true;
          value2 = e.value;
        } else {
          seen6 = true;
          value6 = e.value;
        }
        break;
      case 3:
      case 4:
      case 7:
      case 8: cumulative[label] = Number(e.value); break;
      case 13: {
        const char* suffix = (e.value & 1) ? " (Bad Blocks)" : " (PE Cycles)";
        if (secondaryStatus != 0) {
          // The raw value is shown as read; the row the secondary record
          // gives is marked, and fails the report.
          cumulative[std::string("SSD Life Left") + suffix] = Number(e.value);
          cumulative["SSD Life Left"] = Text(report::kUnread);
          lifeUnread = secondaryStatus;
        } else {
          cumulative["SSD Life Left"] = Text(lifeLeftText(*secondary_));
        }
        if (e.value <= warranty) warranty = e.value;
        break;
      }
      case 14: cumulative["Write Amplification"] = Number(e.value / 100); break;
      case 15: lowWrites = e.value; break;
      case 17: lowReads = e.value; break;
      case 16:
      case 18: {
        const std::uint64_t blocks = static_cast<std::uint64_t>(e.value) << 32 | (e.id == 16 ? lowWrites : lowReads);
        cumulative[label] = Number(static_cast<std::uint32_t>(blocks >> 21));
        break;
      }
      case 19: cumulative[label] = Text(format("%d", static_cast<int>(e.value)) + " (degree C)"); break;
      case 20: cumulative[label] = Number(static_cast<std::uint32_t>(e.value * 512u)); break;
      default: break;
    }
  }
  const std::uint32_t sum = value2 + value6;
  if (reserveUnread) {
    cumulative["Reserved Blocks Remaining"] = Text(report::kUnread);
  } else if (seen2 && seen6 && sum != 0) {
    const int percent = static_cast<int>(static_cast<double>(value6) / sum * 100.0);
    cumulative["Reserved Blocks Remaining"] = Text(format("%d", percent) + " (percentage)");
  }
  if (warranty <= 9) warranty = 10;
  const float remaining = static_cast<float>(warranty - 10) * 1.1111111640930176f;
  // The warranty rests on the life value of the page that could not be read.
  cumulative["Warranty Remaining"] =
      lifeLeftUnread ? Text(report::kUnread)
                     : Text(format("%d", static_cast<std::uint8_t>(static_cast<int>(remaining))) + " (percentage)");

  section.clear();
  section["Current (since last Power Cycle)"] = current;
  section["Cumulative"] = cumulative;
  return lifeUnread;
}

int PdDataQdx::printSataDriveHealth(const SmartSummary& summary, json::Object& section) {
  const int secondaryStatus = fetchPdSecondaryInfo();
  const int infoStatus = fetchPdInfo();
  int lifeUnread = 0;
  json::Object current;
  json::Object cumulative;

  for (int i = 0; i < 30; ++i) {
    const std::uint8_t id = summary.attribute[i].id;
    if (id == 0) continue;
    const std::uint32_t low = summary.raw[i].low;
    const std::uint32_t high = summary.raw[i].high;
    const std::uint8_t value = summary.attribute[i].current;
    const std::string label = getSmartAttributeName(id);
    switch (id) {
      case 1:
        current[label] = Text(format("%llu", static_cast<unsigned long long>(low) * 512ull));
        break;
      case 13:
        if (low == 0) {
          current[label] = Text("NA");
        } else {
          const double ratio = static_cast<double>(high) / low;
          current[label] = Text(high != 0 && high / low == 0 ? format("%e", ratio) : format("%-10.2f", ratio));
        }
        break;
      case 177: current[label] = Text(format("%u", value) + " (percentage)"); break;
      case 187: current[label] = Number(low & 0xFF); break;
      case 194:
        current[label] = Text(infoStatus != 0 ? format("%d", low & 0xFF) + " (degree C)"
                                              : drivetext::temperatureText(info_->temperature));
        break;
      case 195: current[label] = Number(high); break;
      case 199: current[label] = Number(low); break;
      case 230:
        if (value == 90) {
          current[label] = Text("Protection Enabled");
        } else if (value != 100) {
          current[label] = Text("Protection Unknown " + format("%d", value));
        }
        break;
      default: break;
    }
  }

  bool seen5 = false;
  bool seen170 = false;
  bool seen233 = false;
  bool seen234 = false;
  std::uint32_t value5 = 0;
  std::uint32_t value170 = 0;
  std::uint32_t value233 = 0;
  std::uint32_t value234 = 0;
  for (int i = 0; i < 30; ++i) {
    const std::uint8_t id = summary.attribute[i].id;
    if (id == 0) continue;
    const std::uint32_t low = summary.raw[i].low;
    const std::uint32_t high = summary.raw[i].high;
    const std::uint8_t value = summary.attribute[i].current;
    const std::string label = getSmartAttributeName(id);
    switch (id) {
      case 5:
      case 170:
        cumulative[label] = Number(low);
        if (id == 5) {
          seen5 = true;
          value5 = low;
        } else {
          seen170 = true;
          value170 = low;
        }
        break;
      case 9: {
        const float hours = static_cast<float>(low) + static_cast<float>(high) / 3.6e6f;
        cumulative[label] = Text(format("%-10.1f", static_cast<double>(hours)));
        break;
      }
      case 12:
      case 171:
      case 172:
      case 174:
      case 184:
      case 241:
      case 242: cumulative[label] = Number(low); break;
      case 100: cumulative[label] = Text(format("%u", low) + " (Gigabytes)"); break;
      case 187: cumulative[label] = Number(low & 0xFF); break;
      case 194:
        cumulative["Maximum Lifetime Temperature"] = Text(format("%d", (low >> 16) & 0xFF) + " (degree C)");
        break;
      case 231: {
        const char* suffix = (low & 1) ? " (Bad Blocks)" : " (PE Cycles)";
        if (secondaryStatus != 0) {
          cumulative[std::string("SSD Life Left") + suffix] = Number(value);
          cumulative["SSD Life Left"] = Text(report::kUnread);
          lifeUnread = secondaryStatus;
        } else {
          cumulative["SSD Life Left"] = Text(lifeLeftText(*secondary_));
        }
        break;
      }
      case 233:
        seen233 = true;
        value233 = low;
        break;
      case 234:
        seen234 = true;
        value234 = low;
        break;
      default: break;
    }
  }
  if (seen233 && seen234) {
    cumulative["Write Amplification"] =
        Text(value234 == 0 ? std::string("NA") : format("%-10.2f", static_cast<double>(value233) / value234));
  }
  const std::uint32_t sum = value5 + value170;
  if (seen5 && seen170 && sum != 0) {
    const unsigned percent = static_cast<unsigned>(static_cast<double>(value170) / sum * 100.0);
    cumulative["Reserved Blocks Remaining"] = Text(format("%u", percent) + " (percentage)");
  }

  section.clear();
  section["Current (since last Power Cycle)"] = current;
  section["Cumulative"] = cumulative;
  return lifeUnread;
}

int PdDataQdx::showHealthInfo(json::Object& response) {
  int status = fetchPdInfo();
  if (status != 0) return status;
  // An allowed-operations word that cannot be read is a failure, not a
  // drive without health data.
  std::uint8_t granted = 0;
  status = queryAllowedOps(&granted);
  if (status != 0) return status;
  if (hasSsdHealthInfo() == 0) return 61;

  json::Object section;
  const std::uint8_t interfaceCode = static_cast<std::uint8_t>(info_->ddfInterface >> 4);
  if (interfaceCode == 2) {
    SasAttributeEntry list[kSasListSize] = {};
    std::uint32_t count = 0;
    using Reader = int (PdDataQdx::*)(SasAttributeEntry*, std::uint32_t*);
    // Each log page gives its own attributes: a page that cannot be read
    // leaves its rows marked unread beside the others', and the first such
    // read is the section's status.
    struct Page {
      Reader reader;
      std::initializer_list<std::uint8_t> ids;
    };
    static const Page kPages[] = {
        {&PdDataQdx::readInformationalExceptionsPage, {1, 2, 3, 5, 14, 13, 6, 8, 9, 10, 20, 19}},
        {&PdDataQdx::readStartStopCyclePage, {4}},
        {&PdDataQdx::readGeneralStatisticsPage, {15, 16, 17, 18}},
        {&PdDataQdx::readVendorErrorPage, {11}},
        {&PdDataQdx::readWriteErrorCounterPage, {7}}};
    int firstUnread = 0;
    std::uint64_t unread = 0;
    for (const Page& page : kPages) {
      const std::uint32_t before = count;
      const int read = (this->*page.reader)(list, &count);
      if (read == 0) continue;
      if (firstUnread == 0) firstUnread = read;
      count = before;
      for (const std::uint8_t id : page.ids) {
        unread |= std::uint64_t{1} << id;
        append(list, &count, id, 0);
      }
    }
    status = printSasDriveHealth(list, count, section, unread);
    if (firstUnread != 0) status = firstUnread;
  } else if (interfaceCode == 3) {
    std::uint8_t data[512] = {};
    status = readSmartData(data, sizeof data);
    if (status != 0) return status;
    SmartSummary summary = {};
    for (int i = 0; i < 30; ++i) {
      const std::uint8_t* entry = data + 2 + 12 * i;
      summary.attribute[i].id = entry[0];
      summary.attribute[i].current = entry[3];
      summary.raw[i].low = le32(entry + 5);
      summary.raw[i].high = static_cast<std::uint32_t>(entry[9]) | static_cast<std::uint32_t>(entry[10]) << 8 |
                            static_cast<std::uint32_t>(entry[11]) << 16;
    }
    std::uint8_t thresholds[512] = {};
    if (readSmartThresholds(thresholds, sizeof thresholds) == 0) {
      for (int i = 0; i < 30; ++i) summary.attribute[i].threshold = thresholds[2 + 12 * i + 1];
    }
    status = printSataDriveHealth(summary, section);
  }
  response[sectionTitle("Drive ", " - Health Information")] = section;
  return status;
}
