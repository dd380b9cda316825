#include "platform/hwsim/QzAta.h"

#include <algorithm>
#include <cstring>

namespace hwsim {

namespace {

constexpr uint8_t kIdentify = 0xEC;
constexpr uint8_t kSmart = 0xB0;
constexpr uint8_t kSmartReadData = 0xD0;
constexpr uint8_t kSmartReturnStatus = 0xDA;
constexpr uint8_t kStatusReady = 0x50;   // device ready, seek complete
constexpr uint8_t kStatusError = 0x51;   // ready with the error bit
constexpr uint8_t kErrorAbort = 0x04;

// The task file as the packet carries it from byte 136.
struct TaskFile {
  uint16_t features, count, lbaLow, lbaMid, lbaHigh;
  uint8_t device, command;
};
static_assert(sizeof(TaskFile) == 12);

std::string text(const QzDrive &d, uint16_t param) {
  const Bytes *b = qzStored(d.params, 0x200, param);
  if (!b) return {};
  std::string s(b->begin(), b->end());
  return s.substr(0, s.find('\0'));
}

// ATA strings: blank padded, the two bytes of each word swapped.
void putString(Bytes *page, size_t word, size_t words, const std::string &s) {
  for (size_t i = 0; i < words * 2; ++i) {
    const char ch = i < s.size() ? s[i] : ' ';
    (*page)[word * 2 + (i ^ 1)] = static_cast<uint8_t>(ch);
  }
}

void putWord(Bytes *page, size_t word, uint16_t v) {
  (*page)[word * 2] = static_cast<uint8_t>(v);
  (*page)[word * 2 + 1] = static_cast<uint8_t>(v >> 8);
}

bool isSas(const QzDrive &d) {
  // Connection 3 and 7 are SAS drives, 1 and 5 SATA; a drive that does
  // not say is taken as SATA.
  return (qzStoredNumber(d.params, 0x200, 24) & 2) != 0;
}

// One SMART attribute at entry i: id, flags, current and worst value, raw.
void putAttribute(Bytes *page, size_t i, uint8_t id, uint8_t value, uint64_t raw) {
  uint8_t *e = page->data() + 2 + 12 * i;
  e[0] = id;
  e[1] = 0x33;
  e[3] = value;
  e[4] = value;
  for (int k = 0; k < 6; ++k) e[5 + k] = static_cast<uint8_t>(raw >> (8 * k));
}

}  // namespace

Bytes qzAtaIdentify(const QzDrive &d) {
  Bytes page(512, 0);
  putWord(&page, 0, 0x0040);                      // fixed, non-removable ATA device
  putString(&page, 10, 10, text(d, 4));           // serial number
  putString(&page, 23, 4, text(d, 14));           // firmware revision
  putString(&page, 27, 20, text(d, 3));           // model
  putWord(&page, 49, 0x0300);                     // LBA and DMA
  const uint64_t lba28 = std::min<uint64_t>(d.sectors, 0x0FFFFFFF);
  putWord(&page, 60, static_cast<uint16_t>(lba28));
  putWord(&page, 61, static_cast<uint16_t>(lba28 >> 16));
  putWord(&page, 80, 0x00F0);                     // ATA-4 to ATA-7
  putWord(&page, 82, 0x0001);                     // SMART supported
  putWord(&page, 83, 0x4400);                     // 48-bit addressing
  putWord(&page, 85, 0x0001);                     // SMART enabled
  putWord(&page, 86, 0x0400);
  for (int i = 0; i < 4; ++i) putWord(&page, 100 + i, static_cast<uint16_t>(d.sectors >> (16 * i)));
  putWord(&page, 217, static_cast<uint16_t>(qzStoredNumber(d.params, 0x200, 33)));  // rotation rate
  // Integrity word: signature 0xA5 and the checksum that makes the page sum to 0.
  page[510] = 0xA5;
  uint8_t sum = 0;
  for (size_t i = 0; i < 511; ++i) sum = static_cast<uint8_t>(sum + page[i]);
  page[511] = static_cast<uint8_t>(-sum);
  return page;
}

Bytes qzAtaSmartData(const QzDrive &d) {
  Bytes page(512, 0);
  page[0] = 0x10;                                 // revision
  const uint64_t temperature = qzStoredNumber(d.params, 0x200, 22);
  putAttribute(&page, 0, 5, 100, qzStoredNumber(d.params, 0x200, 19));      // reallocated sectors
  putAttribute(&page, 1, 9, 100, qzStoredNumber(d.params, 0x200, 20));      // power-on hours
  putAttribute(&page, 2, 194, static_cast<uint8_t>(temperature < 100 ? 100 - temperature : 1), temperature);
  page[362] = 0x82;                               // offline collection done
  page[368] = 0x7B;                               // offline capabilities
  page[370] = 0x03;                               // saves attributes across power cycles
  uint8_t sum = 0;
  for (size_t i = 0; i < 511; ++i) sum = static_cast<uint8_t>(sum + page[i]);
  page[511] = static_cast<uint8_t>(-sum);
  return page;
}

[[nodiscard]] uint16_t qzAtaCommand(const QzController &c, CmlFirmwarePacket *packet, Bytes *data, std::string *detail) {
  const bool withData = packet->opcode == 0xB1;
  const unsigned offset = packet->opcode >> 5;
  // With data: the scatter-gather list's word offset plus one entry of
  // either width; without: the five words of the task file.
  const bool sizeFits = withData ? (packet->commandSize == offset + 2 || packet->commandSize == offset + 3)
                                 : packet->commandSize == 5;
  if (!sizeFits) {
    *detail = "command size does not fit the opcode";
    return 0x0103;
  }
  if (packet->requestId != 0xFF) {
    *detail = "ATA pass-through without its request id";
    return 0x0106;
  }
  const QzDrive *d = qzDriveOnPort(c, packet->unit);
  if (!d || isSas(*d)) {
    *detail = "no SATA drive on port " + std::to_string(packet->unit);
    return 0x010E;
  }
  TaskFile tf;
  std::memcpy(&tf, packet->command, sizeof tf);
  auto finish = [&](uint8_t status, uint8_t error) {
    tf.command = status;
    tf.features = error;
    std::memcpy(packet->command, &tf, sizeof tf);
  };
  auto abort = [&](const std::string &why) -> uint16_t {
    finish(kStatusError, kErrorAbort);
    *detail = why;
    return 0x010D;
  };
  // A data-in command needs its 512-byte block in the data the driver carries.
  auto readInto = [&](const Bytes &page) -> uint16_t {
    if (!withData || (tf.count & 0xFF) != 1 || data->size() < page.size()) {
      finish(kStatusError, kErrorAbort);
      *detail = "data transfer does not fit the command";
      return 0x0103;
    }
    std::copy(page.begin(), page.end(), data->begin());
    finish(kStatusReady, 0);
    return 0;
  };
  switch (tf.command) {
    case kIdentify:
      return readInto(qzAtaIdentify(*d));
    case kSmart:
      if (tf.lbaMid != 0x4F || tf.lbaHigh != 0xC2) return abort("SMART without its signature");
      if (tf.features == kSmartReadData) return readInto(qzAtaSmartData(*d));
      if (tf.features == kSmartReturnStatus) {
        finish(kStatusReady, 0);     // signature left in place: no threshold exceeded
        return 0;
      }
      return abort("SMART feature not supported");
    default:
      return abort("ATA command not supported");
  }
}

}  // namespace hwsim
