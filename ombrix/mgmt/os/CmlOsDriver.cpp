// The driver command channels: one ioctl per command, the Besk family's
// retried while the driver is busy, with the driver status and the
// firmware's error answer recorded in the last-error record.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ombrix/mgmt/besk/CmlBeskDriver.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"
#include "ombrix/mgmt/os/CmlOsPort.h"

namespace {

// There is no pause after the last try, so a driver that stays busy costs 1000 ioctls and 999
// pauses of 1000 microseconds, about one second.
constexpr int kBusyTries = 1000;
constexpr unsigned kBusyPauseUs = 1000;

// The description area holds a description and then an error text, each
// NUL-terminated within the area; a text that runs to its end is cut there.
void firmwareTexts(const CmlFirmwarePacket &p, char (&text)[99], char (&errorText)[99]) {
  // Each output holds 99 bytes, so this area may have at most 98 for the terminator to fit.
  const size_t area = sizeof p.description;
  size_t n = strnlen(p.description, area);
  std::memcpy(text, p.description, n);
  text[n] = '\0';
  errorText[0] = '\0';
  // If the description fills the area, or leaves room for just its NUL, there is no second text,
  // and the unsigned length below could wrap. With "buffer 3", n is 8 and the error text starts at
  // offset 9.
  if (n + 1 < area) {
    size_t m = strnlen(p.description + n + 1, area - n - 1);
    std::memcpy(errorText, p.description + n + 1, m);
    errorText[m] = '\0';
  }
}

}  // namespace

// Sends one command in a single block of header, packet and data, and hands the answer back in
// stages. The header returns once the ioctl succeeds, the packet once the driver status is 0, and
// the data only if the firmware status is 0 too.
[[nodiscard]] int CmlOsDriverCommand(CmlOsContext *, const int *fd, CmlDriverHeader *header, CmlFirmwarePacket *packet,
                       void *data, uint32_t length) {
  const size_t total = sizeof(CmlIoctlBuffer) + size_t{length};
  auto *buf = static_cast<uint8_t *>(std::calloc(1, total));
  if (!buf) {
    CmlRecordApiError(kCmlApiNoMemory);
    return -1;
  }
  auto *io = reinterpret_cast<CmlIoctlBuffer *>(buf);
  CmlCopyBytes(&io->header, header, sizeof io->header);
  // The block's length always comes from the argument, whatever the caller's header says.
  io->header.dataLength = length;
  CmlCopyBytes(&io->packet, packet, sizeof io->packet);
  io->packet.headerSize = 0x80;
  if (data) CmlCopyBytes(buf + sizeof(CmlIoctlBuffer), data, length);
  const CmlOsPort &os = CmlOsGetPort();
  int rc = -1;
  for (int attempt = 0; attempt < kBusyTries; ++attempt) {
    rc = os.ioctl(*fd, header->controlCode, buf);
    if (rc != -1) break;
    // Saved at once, since later calls may change errno.
    const int e = errno;
    if (e != EBUSY && e != ENOMEM) {
      CmlRecordOsError(e);
      std::free(buf);
      return -1;
    }
    if (attempt + 1 == kBusyTries) {
      CmlRecordOsError(e);
      std::free(buf);
      return -1;
    }
    os.sleepMicroseconds(kBusyPauseUs);
  }
  CmlCopyBytes(header, &io->header, sizeof *header);
  const uint32_t status = header->driverStatus;
  // The end of the event log is an answer, not a failure. The caller gets 0 with packet and data
  // unchanged, so it must look at driverStatus before using them.
  if (status == kCmlDrvNoMoreEvents || status == kCmlDrvEventsClobbered) {
    std::free(buf);
    return 0;
  }
  if (status != 0) {
    CmlClearLastError();
    CmlSetLastError(kCmlErrBeskChannel | kCmlErrDriver, 0, 0, status, 0, nullptr, nullptr);
    std::free(buf);
    return -1;
  }
  CmlCopyBytes(packet, &io->packet, sizeof *packet);
  if (packet->status != 0) {
    char text[99], errorText[99];
    firmwareTexts(*packet, text, errorText);
    CmlClearLastError();
    CmlSetLastError(kCmlErrBeskChannel | kCmlErrFirmware, 0, 0, 0, packet->errorCode, text, errorText);
    std::free(buf);
    return -1;
  }
  if (data) CmlCopyBytes(data, buf + sizeof(CmlIoctlBuffer), length);
  std::free(buf);
  return 0;
}

// The older channel makes one attempt and does not wait. The packet is copied back even after a
// failed ioctl, so its status must be 0 on entry, or the caller's own value would be taken for a
// firmware failure.
[[nodiscard]] int CmlOsLegacyDriverCommand(CmlOsContext *, const int *fd, CmlArvoPacket *packet, void *data, uint32_t length,
                             uint8_t request) {
  const size_t total = sizeof(CmlArvoIoctlBuffer) + size_t{length};
  auto *buf = static_cast<uint8_t *>(std::calloc(1, total));
  if (!buf) {
    CmlRecordApiError(kCmlApiNoMemory);
    return -1;
  }
  auto *io = reinterpret_cast<CmlArvoIoctlBuffer *>(buf);
  io->dataLength = length;
  CmlCopyBytes(&io->packet, packet, sizeof io->packet);
  if (data) CmlCopyBytes(buf + sizeof(CmlArvoIoctlBuffer), data, length);
  errno = 0;
  int result = CmlOsGetPort().ioctl(*fd, request, buf);
  const int e = errno;
  CmlCopyBytes(packet, &io->packet, sizeof *packet);
  // A firmware status outranks the errno, also when the ioctl itself returned -1.
  if (packet->status != 0) {
    result = -1;
    CmlClearLastError();
    CmlSetLastError(kCmlErrArvo | kCmlErrFirmware, 0, 0, 0,
                    static_cast<uint32_t>(packet->flags) << 8 | packet->status, nullptr, nullptr);
  } else if (result == -1) {
    CmlRecordOsError(e);
  }
  if (result == 0 && data) CmlCopyBytes(data, buf + sizeof(CmlArvoIoctlBuffer), length);
  std::free(buf);
  return result;
}

[[nodiscard]] int CmlOsIsVmwareDriver(CmlOsContext *ctx, CmlAddress controller) {
  const unsigned id = controller.b[1];
  const char letter = id < 16 ? ctx->nodes[id][kCmlNodeLetterIndex] : '\0';
  uint8_t info[128] = {};
  if (letter == kCmlBeskDriver.letter || letter == kCmlSasDriver.letter || letter == 'n') {
    CmlBeskContext scratch;
    CmlBeskInitContext(&scratch);
    if (CmlBeskGetCompatInfo(&scratch, controller, info) != 0) CmlFillBytes(info, 0, sizeof info);
  }
  return info[11] == 'v' ? 1 : 0;
}

[[nodiscard]] int CmlOsGetDeviceUnit(CmlOsContext *, const char *, uint32_t *, uint32_t *) {
  CmlRecordApiError(kCmlApiNotSupported);
  return -1;
}

// Trims in place and returns the number of characters removed. A null pointer or a failed
// allocation also gives 1, so the result is no error code.
[[nodiscard]] int CmlTrimWhitespace(char *text) {
  if (!text) return 1;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  size_t lead = 0;
  while (text[lead] && blank(text[lead])) ++lead;
  size_t end = std::strlen(text);
  size_t trail = 0;
  // Stopping at lead keeps an all-blank text from being counted twice: " \t\n " gives lead 4,
  // trail 0, and 4 in all.
  while (end > lead && blank(text[end - 1])) {
    text[--end] = '\0';
    ++trail;
  }
  // The text moves through a copy because source and target overlap, which memcpy does not allow.
  char *copy = static_cast<char *>(std::malloc(end - lead + 1));
  if (!copy) return 1;
  std::memcpy(copy, text + lead, end - lead + 1);
  std::memcpy(text, copy, end - lead + 1);
  std::free(copy);
  return static_cast<int>(lead + trail);
}
