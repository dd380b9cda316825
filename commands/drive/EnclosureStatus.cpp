// The element status pages of an enclosure's SES device: the
// Configuration page tells where each element's status element lies in the
// Enclosure Status page; the elements of the reported kinds are kept in a
// status record and shown as one table per kind.
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "model/provider/AmbrisolDp.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DcdbQdxDpParams.h"
#include "cli/services/DocumentTree.h"
#include "commands/drive/DriveCommandSupport.h"
#include "data/drive/DriveTexts.h"
#include "data/drive/SesPages.h"
#include "commands/drive/ShowEncInfoCp.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;
using drivetext::format;

constexpr std::uint16_t kConfigPageLength = 1008;
constexpr std::uint32_t kStatusPageLength = 2048;
constexpr std::uint8_t kMaxElementType = 25;

// The entry at `index` of a record, when the record holds it.
const ElemStatusEntry* entryAt(const std::uint8_t* record, std::uint32_t size, std::uint32_t head, std::uint64_t index) {
  const std::uint64_t at = head + index * sizeof(ElemStatusEntry);
  if (at + sizeof(ElemStatusEntry) > size) return nullptr;
  return reinterpret_cast<const ElemStatusEntry*>(record + at);
}

// The bytes of a status page that count: as far as its own length field
// reaches within the bytes read. The rest of the buffer holds nothing the
// enclosure said.
std::uint32_t statusPageExtent(const std::uint8_t* page) { return sespage::extent(page, kStatusPageLength); }

// The configuration page's headers, as far as the page reaches.
std::vector<sespage::TypeHeader> typeHeaders(const SESConfigPage& config) {
  return sespage::typeHeaders(config.page, sespage::extent(config.page, kConfigPageLength));
}

// The records' entries are made by sespage::putEntry.
static_assert(sizeof(ElemStatusEntry) == 8 && offsetof(ElemStatusEntry, code) == 4,
              "an entry: the element's 4 bytes, then its status code");

void setOnce(json::Object& row, const char* name, bool condition, const char* text) {
  if (condition) row[name] = Text(text);
}

}  // namespace

void ShowEncInfoCp::setElemStatusText(std::uint32_t code, json::Object& row) {
  static const char* const kTexts[] = {"Unsupported", "OK",      "Critical",     "Non Critical",
                                       "Unrecoverable", "Missing", "Unknown", "Not Available"};
  row["Status"] = Text(code < 8 ? kTexts[code] : "INVALID STATUS VALUE");
}

int ShowEncInfoCp::SESEnclRecvDiag(std::uint16_t deviceId, std::uint8_t pageCode, std::uint16_t length,
                                   std::uint8_t* out, CpController* controller) {
  Controller* ctrl = controller != nullptr ? controller->getController() : nullptr;
  if (ctrl == nullptr || AmbrisolQdxDp::getInstanceForIdType(0xFF) == nullptr) {
    return reportFailureText("Memory allocation failed");
  }
  const std::uint8_t cdb[6] = {0x1C, static_cast<std::uint8_t>(pageCode != 0 ? 0x01 : 0x00), pageCode,
                               static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), 0x00};
  std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[length]());
  if (!data) return -1;
  std::uint8_t sense[32] = {};
  DcdbQdxDpParams request(4, deviceId, 0, sizeof cdb, cdb, length, data.get(), 2,
                          sizeof sense, sense, 0, 0);
  const int status = ctrl->execute(&request);
  if (status == 0) std::memcpy(out, data.get(), length);
  return status;
}

int ShowEncInfoCp::SESEnclGetConfigPage(std::uint16_t deviceId, SESConfigPage* config, CpController* controller) {
  std::memset(config, 0, sizeof *config);
  const int status = SESEnclRecvDiag(deviceId, 0x01, kConfigPageLength, config->page, controller);
  if (status != 0) {
    if (!reportedFailure_) {
      reportFailureText(format("Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 1, deviceId,
                               static_cast<unsigned>(status)), -1, status);
    }
    return status;
  }
  config->headerOffset = static_cast<std::uint16_t>(12 + config->page[11]);
  config->headerCount = config->page[10];
  return 0;
}

std::uint32_t ShowEncInfoCp::SESEnclGetElemOffset(const SESConfigPage& config, std::uint8_t type,
                                                  std::uint8_t index) {
  return sespage::elementOffset(config.page, sespage::extent(config.page, kConfigPageLength), type, index);
}

int ShowEncInfoCp::FillEnclBasicStatus(const SESConfigPage& config, std::uint8_t* record, std::uint32_t size,
                                       const std::uint8_t* page) {
  EnclStatus head;
  std::memcpy(&head, record, sizeof head);
  const std::uint32_t extent = statusPageExtent(page);
  const struct {
    std::uint8_t type;
    std::uint32_t count;
    std::uint64_t base;
  } kinds[] = {
      {2, head.powerSupplyCount, head.slotCount},
      {3, head.coolingCount, static_cast<std::uint64_t>(head.slotCount) + head.powerSupplyCount},
      {4, head.tempSensorCount, static_cast<std::uint64_t>(head.slotCount) + head.powerSupplyCount + head.coolingCount},
      {6, head.alarmCount,
       static_cast<std::uint64_t>(head.slotCount) + head.powerSupplyCount + head.coolingCount + head.tempSensorCount},
      {7, head.escCount,
       static_cast<std::uint64_t>(head.slotCount) + head.powerSupplyCount + head.coolingCount + head.tempSensorCount +
           head.alarmCount},
  };
  for (const auto& kind : kinds) {
    for (std::uint32_t i = 0; i < kind.count && i < 256; ++i) {
      const std::uint32_t offset = SESEnclGetElemOffset(config, kind.type, static_cast<std::uint8_t>(i));
      if (!sespage::putEntry(record, size, kEnclStatusHead, kind.base + i, page, extent, offset)) break;
    }
  }
  // Device slots fill after array device slots, so that they win where an
  // enclosure announces both.
  for (std::uint8_t type : {std::uint8_t{23}, std::uint8_t{1}}) {
    for (std::uint32_t i = 0; i < head.slotCount && i < 256; ++i) {
      const std::uint32_t offset = SESEnclGetElemOffset(config, type, static_cast<std::uint8_t>(i));
      if (!sespage::putEntry(record, size, kEnclStatusHead, i, page, extent, offset)) break;
    }
  }
  return 0;
}

int ShowEncInfoCp::GetEnclStatusFunc(std::uint8_t /*controllerIndex*/, std::uint16_t deviceId, std::uint32_t size,
                                     std::uint8_t* record, CpController* controller) {
  SESConfigPage config;
  int status = SESEnclGetConfigPage(deviceId, &config, controller);
  if (status != 0) {
    reportFailureText(format("GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n",
                             1, deviceId, static_cast<unsigned>(status)), -1, status);
    return status;
  }
  EnclStatus head = {};
  bool deviceSlots = false;
  bool arraySlots = false;
  for (const sespage::TypeHeader& h : typeHeaders(config)) {
    const std::uint8_t possible = h.possible;
    switch (h.type) {
      case 1:
        head.slotCount = possible;
        deviceSlots = true;
        break;
      case 23:
        head.slotCount = possible;
        arraySlots = true;
        break;
      case 2: head.powerSupplyCount = possible; break;
      case 3: head.coolingCount = possible; break;
      case 4: head.tempSensorCount = possible; break;
      case 6: head.alarmCount = possible; break;
      case 7: head.escCount = possible; break;
      default: break;
    }
  }
  if (deviceSlots && arraySlots) {
    drivecmd::consoleText(
        "GetEnclStatusFunc: Both Array Device and Device Elements were found!! One will override the other depending "
        "upon occurrence in config struct");
  }
  head.neededSize = 28 + 8 * (head.slotCount + head.powerSupplyCount + head.coolingCount + head.tempSensorCount +
                              head.alarmCount + head.escCount);
  std::memcpy(record, &head, sizeof head);
  if (head.neededSize > size) return 0;
  std::unique_ptr<std::uint8_t[]> page(new (std::nothrow) std::uint8_t[kStatusPageLength]());
  if (!page) return -1;
  status = SESEnclRecvDiag(deviceId, 0x02, kStatusPageLength, page.get(), controller);
  if (status != 0) {
    reportFailureText(format("GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n",
                             2, deviceId, static_cast<unsigned>(status)), -1, status);
    return status;
  }
  FillEnclBasicStatus(config, record, size, page.get());
  return 0;
}

int ShowEncInfoCp::FillEnclStatus(const SESConfigPage& config, std::uint8_t* record, std::uint32_t size,
                                  const std::uint8_t* page) {
  EnclExStatus head;
  std::memcpy(&head, record, sizeof head);
  const std::uint32_t extent = statusPageExtent(page);
  static constexpr std::uint8_t kOrder[] = {2, 3, 4, 18, 14, 5, 6, 7, 8};
  for (std::uint8_t type : kOrder) {
    std::uint64_t base = 0;
    for (std::uint8_t t = 1; t < type; ++t) base += head.count[t];
    for (std::uint32_t i = 0; i < head.count[type]; ++i) {
      const std::uint32_t offset = SESEnclGetElemOffset(config, type, static_cast<std::uint8_t>(i));
      if (sespage::putEntry(record, size, kEnclExStatusHead, base + i, page, extent, offset)) continue;
      const char* what = nullptr;
      switch (type) {
        case 2: what = "PowerSupply"; break;
        case 3: what = "Cooling fans"; break;
        case 4: what = "temp sensor"; break;
        case 5: what = "Door Status"; break;
        default: break;
      }
      if (what != nullptr && offset == 0) {
        reportFailureText(format("FillEnclStatus: SESEnclGetElemOffset returned 0 for %s %u!!!\n", what, i));
      }
      break;
    }
  }
  return 0;
}

int ShowEncInfoCp::GetEnclExStatusFunc(std::uint8_t /*controllerIndex*/, std::uint16_t deviceId, std::uint32_t size,
                                       std::uint8_t* record, CpController* controller) {
  SESConfigPage config;
  int status = SESEnclGetConfigPage(deviceId, &config, controller);
  if (status != 0) {
    reportFailureText(format("Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 1, deviceId,
                             static_cast<unsigned>(status)), -1, status);
    return status;
  }
  EnclExStatus head = {};
  std::uint32_t sum = 0;
  for (const sespage::TypeHeader& h : typeHeaders(config)) {
    if (h.type == 0 || h.type > kMaxElementType) continue;
    head.count[h.type] = h.possible;
  }
  for (std::uint8_t t = 1; t <= kMaxElementType; ++t) sum += head.count[t];
  head.neededSize = 132 + 8 * sum;
  std::memcpy(record, &head, sizeof head);
  if (head.neededSize > size) return 0;
  std::unique_ptr<std::uint8_t[]> page(new (std::nothrow) std::uint8_t[kStatusPageLength]());
  if (!page) return reportFailureText("GetEnclExStatusFunc : Memory Allocation failed\n");
  status = SESEnclRecvDiag(deviceId, 0x02, kStatusPageLength, page.get(), controller);
  if (status != 0) {
    reportFailureText(format("Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 2, deviceId,
                             static_cast<unsigned>(status)), -1, status);
    return status;
  }
  FillEnclStatus(config, record, size, page.get());
  return 0;
}

// Rows of one kind, built only from entries the record holds.
namespace {

template <class Fill>
void addKind(json::Object& target, const char* member, const char* label, const std::uint8_t* record,
             std::uint32_t size, std::uint32_t head, std::uint64_t base, std::uint32_t count, Fill fill) {
  json::Array rows;
  for (std::uint32_t i = 0; i < count; ++i) {
    const ElemStatusEntry* entry = entryAt(record, size, head, base + i);
    if (entry == nullptr) break;
    json::Object row;
    row[label] = Number(i);
    fill(*entry, row);
    rows.insert(row);
    target[member] = rows;
  }
}

void powerSupplyState(const ElemStatusEntry& e, json::Object& row) {
  setOnce(row, "State", e.raw[3] & 0x01, "DC Failed");
  setOnce(row, "State", e.raw[3] & 0x02, "AC Failed");
  setOnce(row, "State", e.raw[3] & 0x10, "Device is Off");
  setOnce(row, "State", e.raw[3] & 0x08, "Over Temperature Failed");
  setOnce(row, "State", e.raw[2] & 0x02, "DC Over Current");
  setOnce(row, "State", e.raw[2] & 0x04, "DC Under Voltage");
  setOnce(row, "State", e.raw[2] & 0x08, "DC Over Voltage");
}

void fanRow(const ElemStatusEntry& e, json::Object& row) {
  switch (e.raw[3] & 0x07) {
    case 1: row["Fan Speed"] = Text("Low Speed"); break;
    case 4: row["Fan Speed"] = Text("Medium Speed"); break;
    case 7: row["Fan Speed"] = Text("High Speed"); break;
    default: break;
  }
  ShowEncInfoCp::setElemStatusText(e.code, row);
}

void temperatureRow(const ElemStatusEntry& e, json::Object& row) {
  row["Temperature"] = Number(static_cast<long>(e.raw[2]) - 20);
  ShowEncInfoCp::setElemStatusText(e.code, row);
}

void statusOnly(const ElemStatusEntry& e, json::Object& row) { ShowEncInfoCp::setElemStatusText(e.code, row); }

}  // namespace

void ShowEncInfoCp::showEnclStatusTables(const std::uint8_t* record, std::uint32_t size, json::Object& target) {
  EnclStatus head;
  std::memcpy(&head, record, sizeof head);
  std::uint64_t base = 0;
  addKind(target, "Slot Info", "Slot", record, size, kEnclStatusHead, base, head.slotCount, statusOnly);
  base += head.slotCount;
  addKind(target, "Power Supply Info", "Power Supply", record, size, kEnclStatusHead, base, head.powerSupplyCount,
          [](const ElemStatusEntry& e, json::Object& row) {
            row["State"] = Text("OK");
            powerSupplyState(e, row);
            setElemStatusText(e.code, row);
          });
  base += head.powerSupplyCount;
  addKind(target, "Fan Info", "Fan", record, size, kEnclStatusHead, base, head.coolingCount, fanRow);
  base += head.coolingCount;
  addKind(target, "Temperature Sensor Info", "Temperature Sensor", record, size, kEnclStatusHead, base,
          head.tempSensorCount, temperatureRow);
  base += head.tempSensorCount;
  addKind(target, "Alarm Info", "Alarm", record, size, kEnclStatusHead, base, head.alarmCount,
          [](const ElemStatusEntry& e, json::Object& row) {
            setElemStatusText(e.code, row);
            setOnce(row, "State", e.raw[3] & 0x40, "Alarm Muted");
            setOnce(row, "State", e.raw[3] & 0x02, "Critical Sound if Alarm Not Muted");
            setOnce(row, "State", e.raw[3] & 0x04, "Non Critical Sound if Alarm Not Muted");
          });
  base += head.alarmCount;
  addKind(target, "SIM Info", "SIM Module", record, size, kEnclStatusHead, base, head.escCount,
          [](const ElemStatusEntry& e, json::Object& row) {
            setElemStatusText(e.code, row);
            if (e.raw[2] & 0x01) row["Report Set"] = Text("Yes");
          });
}

void ShowEncInfoCp::showEnclExStatusTables(const std::uint8_t* record, std::uint32_t size, json::Object& target) {
  EnclExStatus head;
  std::memcpy(&head, record, sizeof head);
  auto baseOf = [&head](std::uint8_t type) {
    std::uint64_t base = 0;
    for (std::uint8_t t = 1; t < type; ++t) base += head.count[t];
    return base;
  };
  addKind(target, "Voltage Sensor Info", "Voltage Sensor", record, size, kEnclExStatusHead, baseOf(18), head.count[18],
          [](const ElemStatusEntry& e, json::Object& row) {
            setOnce(row, "State", e.raw[1] & 0x02, "Crit Over");
            setOnce(row, "State", e.raw[1] & 0x01, "Crit Under");
            setOnce(row, "State", e.raw[1] & 0x08, "Warn Over");
            setOnce(row, "State", e.raw[1] & 0x04, "Warn Under");
            setElemStatusText(e.code, row);
            const long volts = static_cast<std::int16_t>(static_cast<std::uint16_t>(e.raw[2] << 8 | e.raw[3]));
            row[volts >= 0 ? "Voltage(in mV)" : "Voltage (in mV)"] = Number(volts * 10);
          });
  addKind(target, "Power Supply Info", "Power Supply", record, size, kEnclExStatusHead, baseOf(2), head.count[2],
          [](const ElemStatusEntry& e, json::Object& row) {
            powerSupplyState(e, row);
            setElemStatusText(e.code, row);
          });
  addKind(target, "Fan Info", "Fan", record, size, kEnclExStatusHead, baseOf(3), head.count[3], fanRow);
  addKind(target, "Temperature Sensor Info", "Temperature Sensor", record, size, kEnclExStatusHead, baseOf(4),
          head.count[4], temperatureRow);
  addKind(target, "Chassis Info", "Chassis", record, size, kEnclExStatusHead, baseOf(14), head.count[14], statusOnly);
  addKind(target, "Door Lock Info", "Door Lock", record, size, kEnclExStatusHead, baseOf(5), head.count[5], statusOnly);
  addKind(target, "Alarm Info", "Alarm ", record, size, kEnclExStatusHead, baseOf(6), head.count[6], statusOnly);
  addKind(target, "SES Ctrl Elec Info", "SES Ctrl Elec", record, size, kEnclExStatusHead, baseOf(7), head.count[7],
          statusOnly);
  addKind(target, "SCC Ctrl Elec Info", "SCC Ctrl Elec", record, size, kEnclExStatusHead, baseOf(8), head.count[8],
          statusOnly);
}
