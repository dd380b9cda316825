#include "ombrix/mgmt/besk/CmlBeskEvents.h"

#include <cstdio>
#include <cstring>

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/msg/CmlMsg.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

constexpr uint32_t kEventSource = 4;

[[nodiscard]] int fetch(CmlAddress controller, uint32_t controlCode, uint32_t sequence, CmlEventReport *out) {
  int fd = -1;
  if (CmlOsOpenDevice(&gCmlOs, &controller, &fd) != 0) return -1;
  CmlEvent event;
  CmlFillBytes(&event, 0, sizeof event);
  CmlEventReport report;
  CmlFillBytes(&report, 0, sizeof report);
  CmlDriverHeader header;
  CmlFillBytes(&header, 0, sizeof header);
  CmlFirmwarePacket packet;
  CmlFillBytes(&packet, 0, sizeof packet);
  event.sequence = sequence;
  header.controlCode = controlCode;
  const int rc = CmlOsDriverCommand(&gCmlOs, &fd, &header, &packet, &event, sizeof event);
  (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
  if (rc != 0) return -1;
  uint8_t *r = report.bytes;
  std::memcpy(r + kCmlReportSequence, &event.sequence, 4);
  std::memcpy(r + kCmlReportTime, &event.time, 4);
  std::memcpy(r + kCmlReportCode, &event.code, 2);
  r[kCmlReportSeverity] = event.severity;
  r[kCmlReportByte11] = event.byte11;
  r[kCmlReportByte12] = event.byte12;
  // The parameter, then the description, both within the 98-byte area; a
  // text that runs to the area's end stops there.
  const size_t area = sizeof event.text;
  const size_t paramLength = strnlen(event.text, area);
  CmlCopyBytes(r + kCmlReportParam, event.text, paramLength < area - 1 ? paramLength : area - 1);
  r[kCmlReportParamLength] = static_cast<uint8_t>(paramLength);
  char own[sizeof event.text + 1] = {};
  if (paramLength + 1 < area) {
    const size_t n = strnlen(event.text + paramLength + 1, area - paramLength - 1);
    CmlCopyBytes(own, event.text + paramLength + 1, n);
  }
  const char *description = own;
  if (!own[0]) description = CmlMsgGetText(&gCmlMsgRing, kEventSource, event.code, "", 0);
  char text[256] = {};
  if (paramLength) {
    char param[sizeof event.text + 1] = {};
    CmlCopyBytes(param, event.text, paramLength < area ? paramLength : area);
    std::snprintf(text, sizeof text, "%s: %s", description, param);
  } else {
    std::snprintf(text, sizeof text, "%s", description);
  }
  const size_t textLength = std::strlen(text);
  CmlCopyBytes(r + kCmlReportText, text, textLength);
  r[kCmlReportTextLength] = static_cast<uint8_t>(textLength);
  if (CmlOsIsVmwareDriver(&gCmlOs, controller) == 1) {
    uint32_t t = 0;
    std::memcpy(&t, r + kCmlReportTime, 4);
    t = CmlOsUtcToLocalTime(&gCmlOs, t);
    std::memcpy(r + kCmlReportTime, &t, 4);
  }
  CmlCopyBytes(out, &report, sizeof report);
  return 0;
}

}  // namespace

[[nodiscard]] int CmlBeskGetFirstEvent(CmlBeskContext *, CmlAddress c, CmlEventReport *out) {
  return fetch(c, kCmlCtlFirstEvent, 0, out);
}
[[nodiscard]] int CmlBeskGetLastEvent(CmlBeskContext *, CmlAddress c, CmlEventReport *out) {
  return fetch(c, kCmlCtlLastEvent, 0, out);
}
[[nodiscard]] int CmlBeskGetNextEvent(CmlBeskContext *, CmlAddress c, uint32_t sequence, CmlEventReport *out) {
  return fetch(c, kCmlCtlNextEvent, sequence, out);
}
[[nodiscard]] int CmlBeskGetPreviousEvent(CmlBeskContext *, CmlAddress c, uint32_t sequence, CmlEventReport *out) {
  return fetch(c, kCmlCtlPreviousEvent, sequence, out);
}
