#include "CpMgmt/CmdPro/EncInfoCp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "model/element/Adapter.h"
#include "model/provider/AmbrisolDp.h"
#include "model/controller/Controller.h"
#include "model/request/DcdbQdxDpParams.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "model/element/ReportValues.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "data/drive/SesPages.h"
#include "cli/services/MessageCatalogue.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxEnclosure.h"

using legacycp::Bytes;
using legacycp::format;
using legacycp::text;

namespace {

// Names the diagnostic page of an enclosure that could not be read, with
// the read's status, above the catalogue's line for it.
void printPageUnread(CpController* controller, int page, std::uint16_t deviceId, int status) {
  legacy::printReadFailure(legacy::controllerIndexOf(controller),
                           "Failed to get diagnostic page " + std::to_string(page) + " of the enclosure at Device Id " +
                               std::to_string(deviceId),
                           status);
}

constexpr std::uint32_t kOpEnclosureList = 0x09010000;
constexpr std::uint32_t kOpPdInfo = 0x02020000;
constexpr std::size_t kContextSize = 1024;
constexpr std::uint16_t kConfigPageLength = 1008;
constexpr std::size_t kEntries = 28;
constexpr std::size_t kExEntries = 132;

// Number field of a record kept as bytes.
std::uint32_t u32At(const std::vector<std::uint8_t>& record, std::size_t at) {
  return Bytes(record.data(), record.size()).u32(at);
}

void putU32(std::vector<std::uint8_t>* record, std::size_t at, std::uint32_t value) {
  if (at + 4 > record->size()) return;
  for (int i = 0; i < 4; ++i) (*record)[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Copies the status element at `offset` of page 2 into entry `index`;
// false when the element does not lie within the page's `extent` bytes or
// the entry not in the record.
bool putEntry(std::vector<std::uint8_t>* record, std::size_t head, std::uint64_t index, const std::uint8_t* page,
              std::uint32_t extent, std::uint16_t offset) {
  return sespage::putEntry(record->data(), record->size(), head, index, page, extent, offset);
}

// The bytes of page 2 that count: as far as its length field reaches
// within the buffer read, never the rest of the buffer.
std::uint32_t statusExtent(const std::uint8_t* page, std::size_t pageSize) {
  return sespage::extent(page, static_cast<std::uint32_t>(std::min<std::size_t>(pageSize, UINT32_MAX)));
}

// The four status bytes and the code of entry `index`.
struct Entry {
  std::uint8_t raw[4] = {};
  std::uint32_t code = 0;
};

Entry entryOf(const std::vector<std::uint8_t>& record, std::size_t head, std::uint64_t index) {
  Entry e;
  const std::uint64_t at = head + index * 8;
  if (at + 8 > record.size()) return e;
  std::memcpy(e.raw, record.data() + at, 4);
  e.code = u32At(record, at + 4);
  return e;
}

void status(const Entry& e) {
  EncInfoCp::showElementStatus(e.code);
  text("\n");
}

void numberLine(const char* label, long value) {
  text(label);
  printMessage(0x3, static_cast<int>(value));
  text("\n");
}

void printPowerSupplies(const std::vector<std::uint8_t>& record, std::size_t head, std::uint64_t base,
                        std::uint32_t count) {
  text("Number of Power Supplies     : ");
  printMessage(0x3, static_cast<int>(count));
  text("\n\n");
  for (std::uint32_t i = 0; i < count; ++i) {
    const Entry e = entryOf(record, head, base + i);
    numberLine("Power Supply                 : ", i);
    if (e.raw[3] & 0x01) text("Power Supply           : DC Failed \n");
    if (e.raw[3] & 0x02) text("Power Supply           : AC Failed \n");
    if (e.raw[3] & 0x10) text("Power Supply           : Device is Off \n");
    if (e.raw[3] & 0x08) text("Power Supply           : Over Temperature Failed \n");
    if (e.raw[2] & 0x02) text("Power Supply           : DC Over Current \n");
    if (e.raw[2] & 0x04) text("Power Supply           : DC Under Voltage \n");
    if (e.raw[2] & 0x08) text("Power Supply           : DC Over Voltage \n");
    text("Power Supply Status          : ");
    status(e);
  }
}

void printFans(const std::vector<std::uint8_t>& record, std::size_t head, std::uint64_t base, std::uint32_t count) {
  text("Number of Fans               : ");
  printMessage(0x3, static_cast<int>(count));
  text("\n\n");
  for (std::uint32_t i = 0; i < count; ++i) {
    const Entry e = entryOf(record, head, base + i);
    numberLine("Fan                          : ", i);
    switch (e.raw[3] & 0x07) {
      case 1: text("Fan Speed              :Low Speed\n"); break;
      case 4: text("Fan Speed              :Medium Speed\n"); break;
      case 7: text("Fan Speed              :High Speed\n"); break;
      default: break;
    }
    text("Fan Status                   : ");
    status(e);
  }
}

void printTemperatures(const std::vector<std::uint8_t>& record, std::size_t head, std::uint64_t base,
                       std::uint32_t count) {
  text("Number of Temperature Sensors : ");
  printMessage(0x3, static_cast<int>(count));
  text("\n\n");
  for (std::uint32_t i = 0; i < count; ++i) {
    const Entry e = entryOf(record, head, base + i);
    numberLine("Temp Sensor                  : ", i);
    // The element counts from -20 degrees: below 20 the temperature is
    // below zero, not a large number.
    const long temperature = e.code == 5 ? e.raw[2] : static_cast<long>(e.raw[2]) - 20;
    numberLine("Temperature                  : ", temperature);
    text("Temperature Sensor Status    : ");
    status(e);
  }
}

}  // namespace

int EncInfoCp::sendDcmd(std::uint32_t opcode, std::uint32_t mailbox, void* data, std::uint32_t size,
                        CpController* controller) {
  if (opcode == kOpPdInfo) mailbox &= 0xFFFFu;
  return legacycp::sendDcmd(controller, opcode, mailbox, data, size);
}

int EncInfoCp::receiveDiagnosticResults(std::uint16_t deviceId, std::uint8_t pageCode, std::uint16_t length,
                                        std::uint8_t* out, CpController* controller) {
  Controller* c = legacycp::controllerOf(controller);
  if (c == nullptr || AmbrisolQdxDp::getInstanceForIdType(0xFF) == nullptr) {
    printMessage(0x36016, index_);
    return -1;
  }
  const std::uint8_t cdb[6] = {0x1C, static_cast<std::uint8_t>(pageCode != 0 ? 1 : 0), pageCode,
                               static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF), 0};
  std::unique_ptr<std::uint8_t[]> work(new (std::nothrow) std::uint8_t[length]());
  if (!work) return -1;
  std::uint8_t sense[32] = {};
  DcdbQdxDpParams request(4, deviceId, 0, sizeof cdb, cdb, length, work.get(), 2, sizeof sense, sense, 0, 0);
  const int result = c->execute(&request);
  if (result == 0) std::memcpy(out, work.get(), length);
  return result;
}

int EncInfoCp::readSesConfigPage(std::uint16_t deviceId, std::uint8_t* context, CpController* controller) {
  std::memset(context, 0, kContextSize);
  const int result = receiveDiagnosticResults(deviceId, 1, kConfigPageLength, context + 16, controller);
  if (result != 0) {
    printPageUnread(controller, 1, deviceId, result);
    printMessage(0x36025, 1, deviceId, static_cast<unsigned>(result));
    return result;
  }
  const std::int32_t base = static_cast<std::int32_t>(context[16 + 11]) - 36;
  std::memcpy(context + 4, &base, sizeof base);
  return 0;
}

std::uint16_t EncInfoCp::SESEnclGetElemOffset(const std::uint8_t* context, std::uint8_t type, std::uint8_t index) {
  return encElementStatusOffset(context, kContextSize, type, index);
}

namespace {

// The type descriptor headers of the primary subenclosure, as far as the
// configuration page reaches: (type, count).
template <class Visit>
void forEachHeader(const std::uint8_t* context, Visit visit) {
  const std::uint8_t* page = context + 16;
  for (const sespage::TypeHeader& h : sespage::typeHeaders(page, sespage::extent(page, kConfigPageLength)))
    visit(h.type, h.possible);
}

}  // namespace

int EncInfoCp::GetEnclStatusFunc(std::uint16_t deviceId, std::vector<std::uint8_t>* record,
                                 CpController* controller) {
  std::uint8_t context[kContextSize];
  int result = readSesConfigPage(deviceId, context, controller);
  if (result != 0) {
    std::printf("GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 1,
                deviceId, static_cast<unsigned>(result));
    return result;
  }
  std::uint32_t counts[6] = {};
  bool arrayDevices = false;
  forEachHeader(context, [&](std::uint8_t type, std::uint8_t possible) {
    switch (type) {
      case 1: counts[0] = possible; break;
      case 23: counts[0] = possible; arrayDevices = true; break;
      case 2: counts[1] = possible; break;
      case 3: counts[2] = possible; break;
      case 4: counts[3] = possible; break;
      case 6: counts[4] = possible; break;
      case 7: counts[5] = possible; break;
      default: break;
    }
  });
  if (arrayDevices) {
    text("GetEnclStatusFunc: Both Array Device and Device Elements were found!! One will override the other "
         "depending upon occurrence in config struct");
  }
  record->assign(kStatusRecordSize, 0);
  std::uint32_t sum = 0;
  for (int i = 0; i < 6; ++i) {
    putU32(record, 4 + 4 * i, counts[i]);
    sum += counts[i];
  }
  putU32(record, 0, 28 + 8 * sum);
  std::vector<std::uint8_t> page(1024, 0);
  result = receiveDiagnosticResults(deviceId, 2, 1024, page.data(), controller);
  if (result != 0) {
    printPageUnread(controller, 2, deviceId, result);
    std::printf("GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n", 2,
                deviceId, static_cast<unsigned>(result));
    return result;
  }
  return FillEnclStatus(context, record, page.data(), page.size());
}

int EncInfoCp::FillEnclStatus(const std::uint8_t* context, std::vector<std::uint8_t>* record,
                              const std::uint8_t* page, std::size_t pageSize) {
  std::uint32_t counts[6];
  for (int i = 0; i < 6; ++i) counts[i] = u32At(*record, 4 + 4 * i);
  const std::uint8_t types[] = {2, 3, 4, 6, 7};
  const std::uint32_t extent = statusExtent(page, pageSize);
  std::uint64_t base = counts[0];
  for (int g = 0; g < 5; ++g) {
    for (std::uint32_t i = 0; i < counts[g + 1]; ++i) {
      const std::uint16_t offset = SESEnclGetElemOffset(context, types[g], static_cast<std::uint8_t>(i));
      if (!putEntry(record, kEntries, base + i, page, extent, offset)) break;
    }
    base += counts[g + 1];
  }
  for (std::uint8_t type : {std::uint8_t{23}, std::uint8_t{1}}) {
    for (std::uint32_t i = 0; i < counts[0]; ++i) {
      const std::uint16_t offset = SESEnclGetElemOffset(context, type, static_cast<std::uint8_t>(i));
      if (!putEntry(record, kEntries, i, page, extent, offset)) break;
    }
  }
  return 0;
}

int EncInfoCp::GetEnclStatusExFunc(std::uint16_t deviceId, std::vector<std::uint8_t>* record,
                                   CpController* controller) {
  std::uint8_t context[kContextSize];
  int result = readSesConfigPage(deviceId, context, controller);
  if (result != 0) {
    printMessage(0x36025, 1, deviceId, static_cast<unsigned>(result));
    return result;
  }
  record->assign(kStatusExRecordSize, 0);
  bool arrayDevices = false;
  forEachHeader(context, [&](std::uint8_t type, std::uint8_t possible) {
    if (type < 1 || type > 25) return;
    (*record)[type == 13 ? 6 : 5 + type] = possible;
    if (type == 23) arrayDevices = true;
  });
  if (arrayDevices) {
    text("GetEnclStatusExFunc: Both Array Device and Device Elements were found!! One will override the other "
         "depending upon occurrence in config struct");
  }
  std::uint32_t sum = 0;
  for (std::size_t t = 6; t <= 30; ++t) sum += (*record)[t];
  putU32(record, 0, 132 + 8 * sum);
  std::vector<std::uint8_t> page(2048, 0);
  result = receiveDiagnosticResults(deviceId, 2, 2048, page.data(), controller);
  if (result != 0) {
    printPageUnread(controller, 2, deviceId, result);
    printMessage(0x36025, 2, deviceId, static_cast<unsigned>(result));
    return result;
  }
  return FillEnclStatusEx(context, record, page.data(), page.size());
}

int EncInfoCp::FillEnclStatusEx(const std::uint8_t* context, std::vector<std::uint8_t>* record,
                                const std::uint8_t* page, std::size_t pageSize) {
  const struct {
    std::uint8_t type;
    const char* missing;
  } groups[] = {
      {2, "FillEnclStatus: SESEnclGetElemOffset returned 0 for PowerSupply %d!!!\n"},
      {3, "FillEnclStatus: SESEnclGetElemOffset returned 0 for Cooling fans %d!!!\n"},
      {4, "FillEnclStatus: SESEnclGetElemOffset returned 0 for temp sensor %d!!!\n"},
      {18, nullptr},
      {14, "FillEnclStatus: SESEnclGetElemOffset returned 0 for SES Ctrl Electronics %d!!!\n"},
  };
  const std::uint32_t extent = statusExtent(page, pageSize);
  for (const auto& g : groups) {
    std::uint64_t base = 0;
    for (std::uint8_t t = 1; t < g.type; ++t) base += (*record)[5 + t];
    const std::uint32_t count = (*record)[5 + g.type];
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint16_t offset = SESEnclGetElemOffset(context, g.type, static_cast<std::uint8_t>(i));
      if (offset == 0 && g.missing != nullptr) std::printf(g.missing, static_cast<int>(i));
      if (!putEntry(record, kExEntries, base + i, page, extent, offset)) break;
    }
  }
  return 0;
}

void EncInfoCp::showElementStatus(std::uint32_t code) {
  static const char* const kTexts[] = {"Unsupported\n", "OK\n",      "Critical\n",      "Non Critical\n",
                                       "Unrecoverable\n", "Not Installed\n", "Unknown\n", "Not Available\n"};
  text(code < 8 ? kTexts[code] : "INVALID STATUS VALUE\n");
}

void EncInfoCp::printEnclStatus(const std::vector<std::uint8_t>& record) {
  std::uint32_t counts[6];
  for (int i = 0; i < 6; ++i) counts[i] = u32At(record, 4 + 4 * i);
  text("\n\n");
  text("Number of Slots              : ");
  printMessage(0x3, static_cast<int>(counts[0]));
  text("\n\n");
  for (std::uint32_t i = 0; i < counts[0]; ++i) {
    numberLine("Slot                         : ", i);
    text("Slot Status                  : ");
    status(entryOf(record, kEntries, i));
  }
  std::uint64_t base = counts[0];
  printPowerSupplies(record, kEntries, base, counts[1]);
  base += counts[1];
  printFans(record, kEntries, base, counts[2]);
  base += counts[2];
  printTemperatures(record, kEntries, base, counts[3]);
  base += counts[3];
  text("Number of Alarms             : ");
  printMessage(0x3, static_cast<int>(counts[4]));
  text("\n\n");
  for (std::uint32_t i = 0; i < counts[4]; ++i) {
    const Entry e = entryOf(record, kEntries, base + i);
    numberLine("Alarm                        : ", i);
    if (e.raw[3] & 0x40) text("Alarm Status             :Alarm Muted\n");
    if (e.raw[3] & 0x02) text("Alarm Status             :Critical Sound if Alarm Not Muted\n");
    if (e.raw[3] & 0x04) text("Alarm Status             :Non Critical Sound if Alarm Not Muted\n");
    text("Alarm Status                 : ");
    status(e);
  }
  base += counts[4];
  text("Number of SIM Modules        : ");
  printMessage(0x3, static_cast<int>(counts[5]));
  text("\n\n");
  for (std::uint32_t i = 0; i < counts[5]; ++i) {
    const Entry e = entryOf(record, kEntries, base + i);
    numberLine("SIM Module                   : ", i);
    if (e.raw[2] & 0x01) text("SIM                          :Report set\n");
    text("SIM Module Status            :");
    status(e);
  }
}

void EncInfoCp::printEnclStatusEx(const std::vector<std::uint8_t>& record) {
  auto count = [&record](std::uint8_t type) -> std::uint32_t { return type + 5u < record.size() ? record[5 + type] : 0; };
  auto base = [&](std::uint8_t type) {
    std::uint64_t b = 0;
    for (std::uint8_t t = 1; t < type; ++t) b += count(t);
    return b;
  };
  text("\n\n");
  printMessage(0x36026, static_cast<int>(count(18)));
  for (std::uint32_t i = 0; i < count(18); ++i) {
    const Entry e = entryOf(record, kExEntries, base(18) + i);
    printMessage(0x36029, static_cast<int>(i));
    if (e.raw[1] & 0x02) text("Voltage Sensor                :Crit Over\n");
    if (e.raw[1] & 0x01) text("Voltage Sensor                :Crit Under\n");
    if (e.raw[1] & 0x08) text("voltage Sensor                :Warn Over\n");
    if (e.raw[1] & 0x04) text("Voltage Sensor                :Warn Under\n");
    text("Voltage Sensor Status             :");
    showElementStatus(e.code);
    const std::int16_t value = static_cast<std::int16_t>(static_cast<std::uint16_t>((e.raw[2] << 8) | e.raw[3]));
    if (value < 0) {
      printMessage(0x36028, static_cast<unsigned>(-static_cast<int>(value)) * 10u);
    } else {
      printMessage(0x36027, static_cast<unsigned>(value) * 10u);
    }
  }
  printPowerSupplies(record, kExEntries, base(2), count(2));
  printFans(record, kExEntries, base(3), count(3));
  printTemperatures(record, kExEntries, base(4), count(4));
  text("Number of Chassis             : ");
  printMessage(0x3, static_cast<int>(count(14)));
  text("\n\n");
  for (std::uint32_t i = 0; i < count(14); ++i) {
    const Entry e = entryOf(record, kExEntries, base(14) + i);
    numberLine("Chassis                      : ", i);
    text("Chassis Status               : ");
    status(e);
  }
}

int EncInfoCp::process(CpController* controller, ParsedObject* command) {
  index_ = legacycp::adapterNumber(controller);
  const bool info = command == nullptr || command->getCommandId() == 60;
  RaidManager* manager = nullptr;
  Adapter* adapter = legacycp::adapterOf(controller, index_, false, &manager);
  if (adapter == nullptr) return -1;
  // The adapter answered: a read that fails is named, not taken for an
  // adapter that could not be reached.
  std::uint8_t enumeration = 0;
  if (const int read = adapter->isEnclosureEnumerationSupported(&enumeration); read != 0) {
    legacy::printReadFailure(index_, "Failed to get the enclosure enumeration support", read);
    return read;
  }
  // The connectors name the enclosures' connectors in the information
  // form alone: the status form does not read them. A list that cannot be
  // read marks those names unread.
  int connectorsRead = 0;
  if (enumeration != 0 && info) {
    std::uint8_t connectors = 0;
    connectorsRead = adapter->getConnectorCount(&connectors);
    if (connectorsRead != 0) legacy::printReadFailure(index_, "Failed to get the connectors", connectorsRead);
  }
  auto list = std::make_unique<QdxEnclList>();
  std::vector<std::uint8_t> pdInfo(512, 0);
  if (const int read = sendDcmd(kOpEnclosureList, 0, list.get(), sizeof(QdxEnclList), controller); read != 0) {
    legacy::printMessageWithStatus(read, 0x36008);
    // The connectors' failure, named above, came first: it stays the run's.
    return connectorsRead != 0 ? connectorsRead : read;
  }
  const std::uint32_t count = list->count;
  if (info) printMessage(0x36009, index_, static_cast<int>(count));

  // A read that fails withholds only what it gives: the enclosure's
  // inquiry data or its status; it is named, the other enclosures are
  // shown and the run fails with the first such read.
  int result = connectorsRead;
  const auto noted = [&result](int status) {
    if (result == 0) result = status;
  };
  int shown = 0;
  for (std::uint32_t n = 0; n < count && n < 32; ++n) {
    const QdxEnclEntry& e = list->encl[n];
    const std::uint16_t deviceId = e.deviceId;
    PhysicalDevice* device = manager->getPdByDeviceId(deviceId);
    if (device == nullptr) continue;
    if (info) {
      std::uint16_t partner = 0;
      const int partnerStatus = device->getLinkedEnclosureDeviceId(&partner);
      std::string position = "Unavailable", connector = "Unavailable";
      if (enumeration != 0) {
        position = format("%d", e.port);
        std::string* name = nullptr;
        if (connectorsRead != 0) {
          connector = report::kUnread;
        } else if (adapter->getConnectorName(e.connectorIndex, &name) == 0 && name != nullptr) {
          connector = name->substr(0, 19);
        }
        delete name;
      }
      static const char* const kTypes[] = {"Unknown", "SAFTE", "SES", "SGPIO"};
      printMessage(0x3600a, static_cast<int>(n), deviceId, e.numSlots, e.numPowerSupplies, e.numFans,
                   e.numTempSensors, e.numAlarms, e.numSims, e.numPds, e.fault != 0 ? "Fault" : "Normal",
                   position.c_str(), connector.c_str());
      text("    Enclosure type                : ");
      text(e.enclType <= 3 ? kTypes[e.enclType] : "Unknown");
      printMessage(0x2);
      std::uint8_t found = 0, fru[8] = {}, three[3] = {}, serial[8] = {}, esm[6] = {}, zoning[4] = {};
      if (device->getOemEnclosureInfo(&found, fru, three, serial, esm, zoning) == 0 && found == 1) {
        text("    FRU Part Number               : " + Bytes(fru, 8).printableAll(0, 8) + "\n");
        text("    Enclosure Serial Number       : " + Bytes(serial, 8).printableAll(0, 8) + "\n");
        text("    ESM Serial Number             : " + Bytes(esm, 6).printableAll(0, 6) + "\n");
        text("    Enclosure Zoning Mode         : " + Bytes(zoning, 4).printableAll(0, 4) + "\n");
      } else {
        text("    FRU Part Number               : N/A\n");
        text("    Enclosure Serial Number       : N/A \n");
        text("    ESM Serial Number             : N/A \n");
        text("    Enclosure Zoning Mode         : N/A \n");
      }
      if (partnerStatus == 0) {
        printMessage(0x36052, partner);
      } else if (partnerStatus > 0) {
        // Whether there is a partner rests on the multipath support.
        printMessage(0x36053, report::kUnread);
        legacy::printReadFailure(index_, "Failed to get the controller information", partnerStatus);
        noted(partnerStatus);
      } else {
        printMessage(0x36053, "Unavailable");
      }
      std::fill(pdInfo.begin(), pdInfo.end(), 0);
      const int status = sendDcmd(kOpPdInfo, deviceId, pdInfo.data(), 0, controller);
      if (status != 0) {
        text(std::string("    Inquiry data                  : ") + report::kUnread + "\n");
        legacy::printMessageWithStatus(status, 0x18, index_, "Failed to get Inquiry data of the Enclosure");
        text("\n");
        noted(status);
      } else {
        const Bytes inquiry(pdInfo.data() + 4, 96);
        text("    Inquiry data                  :\n");
        text("        Vendor Identification     : " + inquiry.printableAll(8, 8) + "\n");
        text("        Product Identification    : " + inquiry.printableAll(16, 16) + "\n");
        text("        Product Revision Level    : " + inquiry.printableAll(32, 4) + "\n");
        text("        Vendor Specific           : " + inquiry.printableAll(36, 20) + "\n\n");
      }
    }
    if (e.connectorIndex == kQdxEnclNoConnector) continue;
    std::vector<std::uint8_t> record;
    if (info) {
      // A status that cannot be read is named where it is read.
      if (const int status = GetEnclStatusExFunc(deviceId, &record, controller); status != 0) {
        noted(status);
        continue;
      }
      printEnclStatusEx(record);
    } else {
      if (const int status = GetEnclStatusFunc(deviceId, &record, controller); status != 0) {
        noted(status);
        continue;
      }
      text("Enclosure ");
      printMessage(0x3, shown++);
      printEnclStatus(record);
    }
  }
  return result;
}
