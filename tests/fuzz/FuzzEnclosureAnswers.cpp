// Enclosure answers of a Besk controller, taken from the fuzzer's input, walked
// by ombrix's management library: discovery with the SES configuration
// pages, element counts and lists, SES status pages, help texts, SAF-TE
// buffers, controls that read a page back, and the configuration walk on
// the raw input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/besk/CmlBeskFirmware.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/enclfw/CmlImage.h"
#include "ombrix/mgmt/os/CmlOs.h"
#include "ombrix/mgmt/os/CmlOsPort.h"

namespace {

const uint8_t *gInput = nullptr;
size_t gLeft = 0;

// The next `n` input bytes (fewer at the end), zeros after that.
size_t take(uint8_t *out, size_t n) {
  const size_t k = n < gLeft ? n : gLeft;
  if (k) std::memcpy(out, gInput, k);
  std::memset(out + k, 0, n - k);
  gInput += k;
  gLeft -= k;
  return k;
}

int fakeOpen(const char *, int, mode_t) { return 3; }
int fakeClose(int) { return 0; }
void fakeSleep(unsigned) {}

// Every command answers from the input: a flag byte (bit 0 fails the
// command in the firmware, bit 1 with a SCSI status and sense data), then
// the data the command reads.
int fakeIoctl(int, unsigned long request, void *arg) {
  auto *io = static_cast<CmlIoctlBuffer *>(arg);
  uint8_t *data = static_cast<uint8_t *>(arg) + sizeof(CmlIoctlBuffer);
  uint8_t flags = 0;
  take(&flags, 1);
  io->header.driverStatus = 0;
  if (request != kCmlCtlFirmware) return 0;
  const uint32_t length = io->header.dataLength;
  if (io->packet.opcode == kCmlOpGetParam && length >= sizeof(CmlParamRecord)) {
    take(data + sizeof(CmlParamRecord), length - sizeof(CmlParamRecord));
  } else if (io->packet.opcode == kCmlOpScsi) {
    // INQUIRY, RECEIVE DIAGNOSTIC RESULTS and READ BUFFER read data.
    const uint8_t op = io->packet.command[0];
    if (op == 0x12 || op == 0x1C || op == 0x3C) take(data, length);
  }
  if (flags & 1) {
    io->packet.status = 1;
    io->packet.errorCode = 0x0295;
  }
  if (flags & 2) {
    io->packet.scsiStatus = 2;
    take(io->packet.sense, sizeof io->packet.sense);
    take(&io->packet.senseSize, 1);
  }
  return 0;
}

CmlOsPort fuzzPort() {
  CmlOsPort p = CmlOsRealPort();
  p.open = fakeOpen;
  p.close = fakeClose;
  p.ioctl = fakeIoctl;
  p.sleepMicroseconds = fakeSleep;
  return p;
}
const CmlOsPort kPort = fuzzPort();

template <class List>
void everyElement(const List &list) {
  for (uint32_t i = 0; i < list.count && i < sizeof list.entry / sizeof list.entry[0]; ++i) {
    const CmlAddress a = list.entry[i];
    uint8_t b = 0;
    uint32_t w = 0;
    int32_t t = 0;
    (void)CmlGetFanStatus(a, &b);
    (void)CmlGetFanSpeed(a, &w);
    (void)CmlGetTemperature(a, &t);
    (void)CmlGetTempSensorStatus(a, &b);
    (void)CmlGetPowerSupplyStatus(a, &b);
    (void)CmlGetAlarmStatus(a, &w);
    (void)CmlGetDoorStatus(a, &w);
    (void)CmlGetSlotStatus(a, &w);
    (void)CmlBeskGetSlotIdentify(&gCmlBesk1, a, &b);
    CmlAddress port;
    (void)CmlBeskGetSlotPort(&gCmlBesk1, a, &port);
  }
}

}  // namespace

// A fuzz run looks only for crashes and sanitizer reports: the statuses of
// the calls it drives decide nothing, so they are dropped on purpose.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
  CmlOsSetPort(&kPort);
  CmlFillBytes(&gCmlOs, 0, sizeof gCmlOs);
  std::snprintf(gCmlOs.nodes[0], sizeof gCmlOs.nodes[0], "/dev/qzavm0");
  gCmlOs.generations[0] = 8;
  for (int i = 1; i < 16; ++i) gCmlOs.generations[i] = -1;
  gCmlOs.generationsValid = 1;
  CmlBeskInitContext(&gCmlBesk1);

  // The configuration walk and the image headers on the raw input.
  uint8_t sub[kCmlSubEnclosureSize] = {};
  CmlBeskDecodeSesConfig(input, static_cast<uint32_t>(size < kCmlSesPageSize ? size : kCmlSesPageSize), sub);
  uint8_t marker = 0;
  CmlImageBinArchitecture(input, static_cast<uint32_t>(size), &marker);
  uint8_t header[84] = {};
  std::memcpy(header, input, size < sizeof header ? size : sizeof header);
  (void)CmlImageHeaderFormat(header);

  gInput = input;
  gLeft = size;
  CmlAddress controller;
  (void)CmlMakeControllerAddress(0, &controller);
  // A list with positions that could not be probed still holds the
  // enclosures that could: those are walked too.
  CmlAddressList16 enclosures{};
  CmlAddressList16 unread{};
  (void)CmlGetEnclosureList(controller, &enclosures, &unread);
  for (uint32_t e = 0; e < enclosures.count && e < 16; ++e) {
    const CmlAddress a = enclosures.entry[e];
    CmlAddressList128 slots;
    CmlAddressList16 fans, supplies, alarms, doors;
    CmlAddressList32 sensors;
    if (CmlGetSlotList(a, &slots) == 0) {
      everyElement(slots);
      uint32_t states[128];
      (void)CmlGetSlotStates(slots, states, sizeof states);
      (void)CmlBeskSetSlotIdentify(&gCmlBesk1, slots.entry[0], 1);
    }
    if (CmlGetFanList(a, &fans) == 0) {
      everyElement(fans);
      uint8_t codes[16];
      uint32_t rpm[16];
      (void)CmlGetFanSpeeds(fans, codes, sizeof codes, rpm, sizeof rpm);
    }
    if (CmlGetTempSensorList(a, &sensors) == 0) {
      everyElement(sensors);
      int32_t temps[32];
      (void)CmlGetTemperatures(sensors, temps, sizeof temps);
    }
    if (CmlGetPowerSupplyList(a, &supplies) == 0) {
      everyElement(supplies);
      (void)CmlSetPowerSupplyOff(supplies.entry[0]);
    }
    if (CmlGetAlarmList(a, &alarms) == 0) {
      everyElement(alarms);
      (void)CmlSetAlarmOn(alarms.entry[0], 3);
      (void)CmlMuteAlarm(alarms.entry[0]);
    }
    if (CmlGetDoorList(a, &doors) == 0) everyElement(doors);
    char help[3000];
    uint32_t helpSize = sizeof help;
    (void)CmlGetEnclosureHelpText(a, help, &helpSize);
    uint32_t status = 0;
    (void)CmlGetEnclosureStatus(a, &status);
    char revision[5];
    (void)CmlGetEnclosureRevision(a, revision);
    uint8_t serial[128];
    (void)CmlGetEnclosureSerialNumber(a, serial);
  }
  CmlAddress port, slot;
  (void)CmlMakePortAddress(0, 1, &port);
  (void)CmlBeskGetPortSlot(&gCmlBesk1, port, &slot);
  // Controller image checks and the enclosure processors' answers.
  (void)image_check(&gCmlBesk1, controller, header, 0);
  CmlImageCompatReport report;
  (void)CmlBeskCheckImageCompat(&gCmlBesk1, controller, header, static_cast<uint32_t>(size), 0, &report);
  CmlAddress enclosure;
  (void)CmlMakeEnclosureAddress(0, 0, &enclosure);
  enclosure.b[7] = 1;
  CmlImageVersionReport versions;
  (void)CmlImageGetVersions(enclosure, &versions);
  CmlExpanderInfo info;
  enclosure.b[5] = 1;
  (void)CmlImageIdentifyExpander(enclosure, &info);
  CmlOsSetPort(nullptr);
  return 0;
}
