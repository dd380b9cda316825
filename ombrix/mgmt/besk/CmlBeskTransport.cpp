#include "ombrix/mgmt/besk/CmlBeskTransport.h"

#include <cstdlib>

#include "ombrix/mgmt/besk/CmlBeskDriver.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

void beginCommand(CmlFirmwarePacket *p, uint8_t opcode) {
  CmlFillBytes(p, 0, sizeof *p);
  p->opcode = opcode;
  p->commandSize = CmlBeskCommandSize(opcode);
}

// Builds the parameter record (size + 8 bytes) for table and parameter.
uint8_t *paramRecord(uint16_t table, uint16_t param, uint32_t size) {
  auto *rec = static_cast<uint8_t *>(std::calloc(1, size_t{size} + sizeof(CmlParamRecord)));
  if (!rec) {
    CmlRecordApiError(kCmlApiNoMemory);
    return nullptr;
  }
  CmlParamRecord head{static_cast<uint16_t>(table | 0x8000), param, static_cast<uint16_t>(size), 0};
  CmlCopyBytes(rec, &head, sizeof head);
  return rec;
}

[[nodiscard]] int paramCommand(CmlBeskContext *ctx, CmlAddress address, uint8_t opcode, uint8_t *rec, uint32_t size) {
  CmlFirmwarePacket p;
  beginCommand(&p, opcode);
  p.count = 1;
  return CmlBeskExchange(ctx, &address, kCmlCtlFirmware, &p, rec, size + sizeof(CmlParamRecord));
}

[[nodiscard]] int counter(CmlBeskContext *ctx, CmlAddress a, uint16_t param, uint16_t value) {
  return CmlBeskSetParam(ctx, a, &value, sizeof value, 0x800B, param, 2);
}

[[nodiscard]] int unitCommand(CmlBeskContext *ctx, CmlAddress unit, uint8_t operation, uint8_t second) {
  CmlFirmwarePacket p;
  beginCommand(&p, kCmlOpUnitCommand);
  p.unit = unit.b[4];
  p.command[0] = 1;
  p.command[2] = operation;
  p.command[3] = second;
  auto *zeros = static_cast<uint8_t *>(std::calloc(1, 3900));
  if (!zeros) {
    CmlRecordApiError(kCmlApiNoMemory);
    return -1;
  }
  int rc = CmlBeskExchange(ctx, &unit, kCmlCtlFirmware, &p, zeros, 3900);
  std::free(zeros);
  return rc;
}

}  // namespace

uint8_t CmlBeskCommandSize(uint8_t opcode) { return static_cast<uint8_t>((opcode >> 5) + CmlBeskHostSgWords()); }

[[nodiscard]] int CmlBeskExchange(CmlBeskContext *, const CmlAddress *address, uint32_t controlCode, CmlFirmwarePacket *packet,
                    void *data, uint32_t length) {
  int fd = -1;
  if (CmlOsOpenDevice(&gCmlOs, address, &fd) != 0) return -1;
  CmlDriverHeader header{};
  header.controlCode = controlCode;
  int rc = CmlOsDriverCommand(&gCmlOs, &fd, &header, packet, data, length);
  (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
  return rc == 0 ? 0 : -1;
}

[[nodiscard]] int CmlBeskGetParam(CmlBeskContext *ctx, CmlAddress address, void *buffer, uint32_t capacity, uint16_t table,
                    uint16_t param, uint32_t size) {
  // The value is copied into the caller's buffer: it must fit, and its
  // size must fit the record's 16-bit field.
  if (size > capacity || size > 0xFFFF) {
    CmlRecordApiError(kCmlApiBadArgument);
    return -1;
  }
  uint8_t *rec = paramRecord(table, param, size);
  if (!rec) return -1;
  CmlFillBytes(buffer, 0, capacity);
  int rc = paramCommand(ctx, address, kCmlOpGetParam, rec, size);
  if (rc == 0) CmlCopyBytes(buffer, rec + sizeof(CmlParamRecord), size);
  std::free(rec);
  return rc;
}

[[nodiscard]] int CmlBeskSetParam(CmlBeskContext *ctx, CmlAddress address, const void *value, uint32_t, uint16_t table,
                    uint16_t param, uint32_t size) {
  if (size > 0xFFFF) {
    CmlRecordApiError(kCmlApiBadArgument);
    return -1;
  }
  uint8_t *rec = paramRecord(table, param, size);
  if (!rec) return -1;
  CmlCopyBytes(rec + sizeof(CmlParamRecord), value, size);
  int rc = paramCommand(ctx, address, kCmlOpSetParam, rec, size);
  std::free(rec);
  return rc;
}

int CmlBeskSetDriveErrorEventCounter(CmlBeskContext *ctx, CmlAddress a, uint16_t v) { return counter(ctx, a, 6, v); }
int CmlBeskSetAssertEventCounter(CmlBeskContext *ctx, CmlAddress a, uint16_t v) { return counter(ctx, a, 5, v); }
int CmlBeskSetResetEventCounter(CmlBeskContext *ctx, CmlAddress a, uint16_t v) { return counter(ctx, a, 4, v); }
int CmlBeskSetDiagTriggerCount(CmlBeskContext *ctx, CmlAddress a, uint16_t v) { return counter(ctx, a, 3, v); }

[[nodiscard]] int CmlBeskPostMessage(CmlBeskContext *ctx, CmlAddress controller, const uint8_t *message) {
  auto *rec = static_cast<uint8_t *>(std::calloc(1, 128));
  if (!rec) {
    CmlRecordApiError(kCmlApiNoMemory);
    return -1;
  }
  // Description area: the first text, a NUL, the second text, a NUL.
  uint8_t scratch[196] = {};
  size_t first = message[114] < 98 ? message[114] : 98;
  size_t second = message[371] < 98 ? message[371] : 98;
  CmlCopyBytes(scratch, message + 16, first);
  size_t at = first + 1;
  if (second > sizeof scratch - 1 - at) second = sizeof scratch - 1 - at;
  CmlCopyBytes(scratch + at, message + 115, second);
  if (first > 96) scratch[96] = 0;
  scratch[97] = 0;
  CmlCopyBytes(rec + 26, scratch, 98);
  CmlCopyBytes(rec + 22, message, 2);
  rec[25] = message[2];
  CmlCopyBytes(rec + 18, message + 4, 2);
  const uint8_t kind = message[3];
  const uint8_t *sense = message + 372;
  if (kind & 0x80) {
    rec[24] = 0x40;
    CmlCopyBytes(rec, sense, 18);
  } else {
    rec[24] = static_cast<uint8_t>(kind | 0x30);
    rec[0] = 0xF1;
    rec[2] = sense[2];
    rec[7] = 0x75;
    rec[12] = sense[12];
    rec[13] = sense[13];
  }
  rec[124] = 0x80;
  rec[127] = 0x12;
  CmlFirmwarePacket p;
  beginCommand(&p, kCmlOpPostMessage);
  p.count = 1;
  int rc = CmlBeskExchange(ctx, &controller, kCmlCtlFirmware, &p, rec, 128);
  std::free(rec);
  return rc;
}

int CmlBeskSplitUnit(CmlBeskContext *ctx, CmlAddress unit) { return unitCommand(ctx, unit, 2, 0); }

[[nodiscard]] int CmlBeskJoinUnits(CmlBeskContext *ctx, CmlAddress unit, CmlAddress second) {
  return unitCommand(ctx, unit, 8, second.b[4]);
}

[[nodiscard]] int CmlBeskSendUnitDescriptor(CmlBeskContext *ctx, CmlAddress controller, const void *descriptor, uint32_t length,
                              CmlAddress unit) {
  CmlFirmwarePacket p;
  beginCommand(&p, kCmlOpUnitCommand);
  p.unit = unit.b[4];
  p.count = static_cast<uint16_t>(length);
  p.command[0] = 1;
  return CmlBeskExchange(ctx, &controller, kCmlCtlFirmware, &p, const_cast<void *>(descriptor), length);
}
