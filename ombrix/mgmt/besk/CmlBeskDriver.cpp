/*
 * Builds single firmware packets and driver requests and hands them to CmlBeskExchange, which
 * sends them and reports the failure. Commands for a unit travel through its controller, so the
 * address is rewritten and the unit number goes into the packet. The image file helpers work on
 * the host alone and in order: CmlBeskReadImageFileHeader loads the header and turns its fields
 * into host order in place, and the size check then relies on those converted bytes.
 */
#include "ombrix/mgmt/besk/CmlBeskDriver.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>

#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOsPort.h"

namespace {

void clearPacket(CmlFirmwarePacket *p) { CmlFillBytes(p, 0, sizeof *p); }

uint16_t le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

[[nodiscard]] int CmlBeskGetCompatInfo(CmlBeskContext *ctx, CmlAddress controller, uint8_t *buffer128) {
  CmlFirmwarePacket p;
  clearPacket(&p);
  return CmlBeskExchange(ctx, &controller, kCmlCtlCompatInfo, &p, buffer128, 128);
}

[[nodiscard]] int CmlBeskCopyCompatInfo(CmlBeskContext *ctx, CmlAddress controller, uint8_t *buffer128) {
  // The answer goes to a local buffer first, so the caller's 128 bytes stay as they were when the
  // request fails.
  uint8_t local[128] = {};
  if (CmlBeskGetCompatInfo(ctx, controller, local) != 0) return -1;
  CmlCopyBytes(buffer128, local, sizeof local);
  return 0;
}

[[nodiscard]] int CmlBeskSendPortCommand(CmlBeskContext *ctx, CmlAddress controller, uint8_t p1, uint8_t p2, uint8_t p3) {
  CmlFirmwarePacket p;
  clearPacket(&p);
  uint8_t *command = &p.opcode;
  command[0] = kCmlOpPortCommand;
  command[1] = 2;
  command[3] = p3;
  command[6] = p1;
  command[7] = p2;
  return CmlBeskExchange(ctx, &controller, kCmlCtlFirmware, &p, nullptr, 0);
}

[[nodiscard]] int CmlBeskFlushUnitCache(CmlBeskContext *ctx, CmlAddress unit) {
  CmlAddress controller = unit;
  // Only the kind byte changes; the controller number in the copy is kept, and the unit number is
  // taken from the caller's address below.
  controller.b[0] = kCmlAddrController;
  CmlFirmwarePacket p;
  clearPacket(&p);
  p.opcode = kCmlOpFlushCache;
  p.commandSize = 2;
  p.unit = unit.b[4];
  return CmlBeskExchange(ctx, &controller, kCmlCtlFirmware, &p, nullptr, 0);
}

[[nodiscard]] int CmlBeskSendRawPacket(CmlBeskContext *ctx, CmlAddress controller, uint8_t, CmlFirmwarePacket *packet, void *data,
                         uint32_t length) {
  return CmlBeskExchange(ctx, &controller, kCmlCtlFirmware, packet, data, length);
}

uint8_t CmlBeskHostSgWords() {
  struct utsname name;
  CmlFillBytes(&name, 0, sizeof name);
  // uname fails only for a buffer it cannot write (EFAULT), and this one
  // is our own: its status decides nothing.
  (void)CmlOsGetPort().uname(&name);
  // Both names are compared with their terminating NUL.
  if (!std::memcmp(name.machine, "x86_64", 7) || !std::memcmp(name.machine, "ppc64", 6)) return 3;
  return 2;
}

[[nodiscard]] int CmlBeskReadImageFileHeader(CmlBeskContext *, uint8_t *header64, const char *path) {
  const CmlOsPort &os = CmlOsGetPort();
  // The file is opened as named, without waiting on it, and must be a
  // regular file.
  int fd = os.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) {
    CmlRecordOsError(errno);
    return -1;
  }
  // Tested on the open descriptor, so the file checked is the one read below. A directory or a
  // FIFO ends as EINVAL, as does a failed fstat.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The image file is only read: a failed close loses nothing.
    (void)os.close(fd);
    CmlRecordOsError(EINVAL);
    return -1;
  }
  ssize_t n = os.read(fd, header64, 64);
  if (n < 0) {
    // errno is saved before the close, which may overwrite it.
    int e = errno;
    (void)os.close(fd);
    CmlRecordOsError(e);
    return -1;
  }
  // Little-endian fields in host order, in place.
  uint16_t h16[8];
  uint32_t h32[4];
  h16[0] = le16(header64);
  h16[1] = le16(header64 + 2);
  h32[0] = le32(header64 + 4);
  h32[1] = le32(header64 + 8);
  h32[2] = le32(header64 + 12);
  for (int i = 0; i < 6; ++i) h16[2 + i] = le16(header64 + 16 + 2 * i);
  h32[3] = le32(header64 + 28);
  std::memcpy(header64, &h16[0], 2);
  std::memcpy(header64 + 2, &h16[1], 2);
  std::memcpy(header64 + 4, h32, 12);
  std::memcpy(header64 + 16, &h16[2], 12);
  std::memcpy(header64 + 28, &h32[3], 4);
  (void)os.close(fd);
  return 0;
}

[[nodiscard]] int CmlBeskCheckImageFileSize(CmlBeskContext *, const uint8_t *header64, const char *path) {
  struct stat st;
  if (CmlOsGetPort().stat(path, &st) != 0) {
    CmlRecordOsError(errno);
    return -1;
  }
  // Offset 4 is already in host order here, which holds only for a header that went through
  // CmlBeskReadImageFileHeader.
  uint32_t size = 0;
  std::memcpy(&size, header64 + 4, 4);
  // Compared in 64 bits: a file of 4294967396 bytes must not match a header that says 100.
  if (static_cast<uint64_t>(st.st_size) != size) {
    CmlRecordApiError(kCmlApiBadImageSize);
    return -1;
  }
  return 0;
}
