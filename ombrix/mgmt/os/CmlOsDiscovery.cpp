// Controller discovery: the drivers' device nodes found through links, or
// created from the major numbers the drivers registered in /proc/devices;
// the generation code of each controller read from its firmware.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/sysmacros.h>

#include "ombrix/mgmt/besk/CmlBeskStats.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"
#include "ombrix/mgmt/os/CmlOsPort.h"

namespace {

// The drivers probed, in this order (the older family's last).
constexpr const CmlDriverKind *kProbed[] = {&kCmlBeskDriver, &kCmlSasDriver, &kCmlArvoDriver};

// /proc/devices is read up to this size; its lines are short.
constexpr size_t kDevicesLimit = 64 * 1024;

// A node's path is "/dev/", a driver's base name and the id: one that
// did not fit its field would name another node, so it is not kept.
void registerNode(CmlOsContext *ctx, unsigned id, const char *path) {
  const size_t length = std::strlen(path);
  if (length >= sizeof ctx->nodes[id]) return;
  std::memcpy(ctx->nodes[id], path, length + 1);
  ++ctx->nodeCount;
}

// Opens a node read-write to see whether it reaches a driver.
bool opens(const char *path) {
  const CmlOsPort &os = CmlOsGetPort();
  int fd = os.open(path, O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return false;
  // Opened only to see whether it opens: its close decides nothing.
  (void)os.close(fd);
  return true;
}

// The whole of /proc/devices (bounded); false with errno when it cannot
// be read.
bool readDevices(std::string *text) {
  const CmlOsPort &os = CmlOsGetPort();
  int fd = os.open("/proc/devices", O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  char buf[4096];
  for (;;) {
    ssize_t n = os.read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      // Only read from: a failed close loses nothing.
      (void)os.close(fd);
      errno = e;
      return false;
    }
    if (n == 0 || text->size() >= kDevicesLimit) break;
    text->append(buf, static_cast<size_t>(n));
  }
  (void)os.close(fd);
  return true;
}

// A registered name counts when it is the base name followed by a
// controller id 0..15 and nothing else.
[[nodiscard]] int controllerIdOf(const std::string &name, const char *baseName) {
  const size_t base = std::strlen(baseName);
  if (name.size() <= base || name.size() > base + 2 || name.compare(0, base, baseName) != 0) return -1;
  int id = 0;
  for (size_t i = base; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    id = id * 10 + (name[i] - '0');
  }
  return id <= 15 ? id : -1;
}

// Makes `path` the driver's node (major, minor 0). A device node of other
// numbers is replaced; any other file at the path stays, and the probe
// ends with an error.
bool ensureNode(const char *path, unsigned major) {
  const CmlOsPort &os = CmlOsGetPort();
  const dev_t want = makedev(major, 0);
  struct stat st;
  if (os.stat(path, &st) == 0) {
    if (S_ISCHR(st.st_mode) && st.st_rdev == want) return true;
    struct stat self;
    if (os.lstat(path, &self) != 0) {
      CmlRecordOsError(errno);
      return false;
    }
    if (!S_ISCHR(self.st_mode) && !S_ISBLK(self.st_mode)) {
      CmlRecordOsError(EEXIST);
      return false;
    }
    if (os.unlink(path) != 0) {
      CmlRecordOsError(errno);
      return false;
    }
  } else if (errno != ENOENT) {
    CmlRecordOsError(errno);
    return false;
  }
  if (os.mknod(path, S_IFCHR | 0600, want) != 0) {
    CmlRecordOsError(errno);
    return false;
  }
  return true;
}

}  // namespace

void CmlLinuxProbeDriver(CmlOsContext *ctx, const char *baseName, const char *driverName) {
  const CmlOsPort &os = CmlOsGetPort();
  char path[80];
  bool links = false;
  for (int i = 0; i < 16 && !links; ++i) {
    std::snprintf(path, sizeof path, "/dev/%s%d", baseName, i);
    struct stat st;
    links = os.lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
  }
  std::snprintf(path, sizeof path, "/proc/scsi/%s", driverName);
  struct stat st;
  const bool loaded = os.stat(path, &st) == 0 && S_ISDIR(st.st_mode);
  if (links) {
    for (unsigned i = 0; i < 16; ++i) {
      std::snprintf(path, sizeof path, "/dev/%s%u", baseName, i);
      if (opens(path)) registerNode(ctx, i, path);
    }
  }
  if (!loaded) return;
  std::string devices;
  if (!readDevices(&devices)) {
    CmlRecordOsError(errno);
    return;
  }
  // Pairs of words: a number and a name; headings pass as pairs that do
  // not match.
  const char *p = devices.c_str();
  char number[32], name[64];
  int used = 0;
  while (std::sscanf(p, "%31s %63s%n", number, name, &used) == 2) {
    p += used;
    int id = controllerIdOf(name, baseName);
    if (id < 0) continue;
    char *end = nullptr;
    unsigned long major = std::strtoul(number, &end, 10);
    if (*end || major > 4095) continue;
    std::snprintf(path, sizeof path, "/dev/%s", name);
    if (!ensureNode(path, static_cast<unsigned>(major))) return;
    if (opens(path)) registerNode(ctx, static_cast<unsigned>(id), path);
  }
}

void CmlLinuxReadGeneration(CmlOsContext *ctx, CmlAddress controller, int32_t *code) {
  const unsigned id = controller.b[1];
  const char letter = id < 16 ? ctx->nodes[id][kCmlNodeLetterIndex] : '\0';
  *code = -1;
  if (letter == kCmlArvoDriver.letter) {
    *code = kCmlGenArvo;
    return;
  }
  if (letter != kCmlBeskDriver.letter && letter != kCmlSasDriver.letter && letter != 'n') return;
  CmlBeskContext scratch;
  CmlBeskInitContext(&scratch);
  // A reading that fails leaves the code -1 with the reading's error
  // recorded: the controller is not taken for another generation.
  uint32_t arch = 0;
  if (CmlBeskGetParam(&scratch, controller, &arch, sizeof arch, 0x402, 14, 4) != 0) return;
  switch (arch) {
    case 4:
    case 5: *code = kCmlGen4; break;
    case 6:
    case 7: {
      uint32_t word = 0;
      if (CmlBeskGetParam(&scratch, controller, &word, sizeof word, 0x403, 26, 4) != 0) break;
      *code = (word & 0x300) ? kCmlGen7 : kCmlGen6;
      break;
    }
    case 8:
    case 9:
    case 10: *code = static_cast<int32_t>(arch); break;
    default: break;
  }
}

[[nodiscard]] int CmlLinuxLoadGenerations(CmlOsContext *ctx) {
  if (ctx->nodeCount == 0) {
    ctx->generationsValid = 0;
    CmlRecordApiError(kCmlApiNoController);
    return -1;
  }
  for (uint32_t id = 0; id < 16; ++id) {
    if (!ctx->nodes[id][0]) continue;
    CmlAddress a;
    if (CmlMakeControllerAddress(id, &a) != 0) continue;
    CmlLinuxReadGeneration(ctx, a, &ctx->generations[id]);
  }
  ctx->generationsValid = 1;
  return 0;
}

void CmlOsContextInit(CmlOsContext *ctx) {
  CmlFillBytes(ctx, 0, sizeof *ctx);
  for (int32_t &g : ctx->generations) g = -1;
  CmlBeskForgetMonitorConfigs();
  CmlClearLastError();
  for (const CmlDriverKind *d : kProbed) CmlLinuxProbeDriver(ctx, d->nodeBase, d->procName);
  if (ctx->nodeCount == 0) {
    // A node the probe could not use says why none was found: its line
    // stays, and the missing controllers follow it.
    CmlSetLastError(kCmlErrApi, kCmlApiNoController, 0, 0, 0, nullptr, nullptr);
    return;
  }
  // It fails only without nodes, which was handled above.
  (void)CmlLinuxLoadGenerations(ctx);
}

CmlOsContext::CmlOsContext() { CmlOsContextInit(this); }

[[nodiscard]] int32_t CmlOsGetGeneration(CmlOsContext *ctx, CmlAddress address) {
  if (!ctx->generationsValid && CmlLinuxLoadGenerations(ctx) != 0) return -1;
  if (!ctx->generationsValid) return -1;
  const unsigned id = address.b[1];
  return id < 16 ? ctx->generations[id] : -1;
}

[[nodiscard]] int CmlOsGetControllerList(CmlOsContext *ctx, CmlAddressList16 *out) {
  CmlFillBytes(out, 0xFF, sizeof *out);
  uint32_t n = 0;
  for (uint32_t id = 0; id < 16; ++id)
    if (ctx->nodes[id][0] && CmlMakeControllerAddress(id, &out->entry[n]) == 0) ++n;
  out->count = n;
  return 0;
}

[[nodiscard]] int CmlOsOpenDevice(CmlOsContext *ctx, const CmlAddress *address, int *fd) {
  const unsigned id = address->b[1];
  if (id >= 16) {
    CmlRecordOsError(ENXIO);
    return -1;
  }
  char path[32];
  std::snprintf(path, sizeof path, "%s", ctx->nodes[id]);
  int f = CmlOsGetPort().open(path, O_RDWR | O_CLOEXEC, 0);
  if (f < 0) {
    CmlRecordOsError(errno);
    return -1;
  }
  *fd = f;
  return 0;
}

[[nodiscard]] int CmlOsCloseDevice(CmlOsContext *, int fd) {
  if (CmlOsGetPort().close(fd) != 0) {
    CmlRecordOsError(errno);
    return -1;
  }
  return 0;
}
