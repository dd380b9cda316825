#include "ombrix/mgmt/arvo/CmlArvo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOsPort.h"

namespace {

// The first `limit` bytes of a file; false when it cannot be opened.
bool readHead(const char *path, std::string *text, size_t limit) {
  const CmlOsPort &os = CmlOsGetPort();
  int fd = os.open(path, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  char buf[512];
  while (text->size() < limit) {
    ssize_t n = os.read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text->append(buf, static_cast<size_t>(n));
  }
  // Only read from: a failed close loses nothing.
  (void)os.close(fd);
  if (text->size() > limit) text->resize(limit);
  return true;
}

}  // namespace

[[nodiscard]] int CmlArvoGetDriverInfo(CmlArvoContext *, CmlAddress controller, char *buffer128) {
  const int host = controller.b[1];
  char path[96];
  char version[128] = {};
  bool found = false;
  std::string text;
  std::snprintf(path, sizeof path, "%s/%i", "/proc/scsi/nb-xxxx", host);
  if (readHead(path, &text, 4096)) {
    // The first line (at most 256 bytes) names the driver; the version follows.
    size_t first = text.find('\n');
    size_t skip = first == std::string::npos ? text.size() : first + 1;
    if (skip > 256) skip = 256;
    found = std::sscanf(text.c_str() + skip, "Driver version: %127s", version) == 1;
  } else {
    std::snprintf(path, sizeof path, "/sys/class/scsi_host/host%d/stats", host);
    if (readHead(path, &text, 4096)) found = std::sscanf(text.c_str(), "nb-xxxx Driver version: %127s", version) == 1;
  }
  if (!found) {
    CmlRecordApiError(kCmlApiDriverNotLoaded);
    return -1;
  }
  std::snprintf(buffer128, 128, "%s", version);
  return 0;
}
