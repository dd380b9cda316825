// Telling the host's SCSI layer that a unit came or went: through
// "/proc/scsi/scsi" where the host has it, else through the SCSI host's
// scan file and the devices' delete files. The SCSI host number is the
// controller id, the target the unit number.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>

#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"
#include "ombrix/mgmt/os/CmlOsPort.h"

namespace {

// A host file that could not be opened or written: the API error with
// the call's errno beside it (none for a short write, which sets none).
[[nodiscard]] int failHost(uint32_t apiCode, int osErrno) {
  CmlClearLastError();
  CmlSetLastError(osErrno > 0 ? kCmlErrApi | kCmlErrOs : kCmlErrApi, apiCode, osErrno > 0 ? static_cast<uint32_t>(osErrno) : 0,
                  0, 0, nullptr, nullptr);
  return -1;
}

// 0 when the whole text was written, else the write's errno (-1 for a
// short write).
[[nodiscard]] int writeText(int fd, const char *text) {
  size_t n = std::strlen(text);
  const ssize_t written = CmlOsGetPort().write(fd, text, n);
  if (written == static_cast<ssize_t>(n)) return 0;
  return written < 0 && errno > 0 ? errno : -1;
}

[[nodiscard]] int failWith(int fd, uint32_t apiCode, int osErrno = 0) {
  // The kernel files here take each line as it is written (the write's
  // result says whether it did): no close in this file decides anything.
  (void)CmlOsGetPort().close(fd);
  return failHost(apiCode, osErrno);
}

}  // namespace

[[nodiscard]] int CmlLinuxScsiDevicePresent(int host, int target, int lun, int *present) {
  *present = 0;
  const CmlOsPort &os = CmlOsGetPort();
  int fd = os.open("/proc/scsi/scsi", O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return failHost(kCmlApiNotifyOs, errno);
  // Lines of up to 200 bytes, as a buffered reader gives them.
  std::string pending;
  char buf[4096];
  bool eof = false;
  int result = 0;
  while (result == 0) {
    size_t nl = pending.find('\n');
    if (nl == std::string::npos && pending.size() < 199 && !eof) {
      ssize_t n = os.read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      // A failed read is no end of the list: the devices after it are unknown.
      if (n < 0) {
        result = failHost(kCmlApiNotifyOs, errno);
        break;
      }
      if (n == 0) eof = true;
      else pending.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (pending.empty()) break;
    size_t take = nl == std::string::npos ? pending.size() : nl + 1;
    if (take > 199) take = 199;
    std::string line = pending.substr(0, take);
    pending.erase(0, take);
    const char *at = std::strstr(line.c_str(), "Host: scsi");
    if (!at) continue;
    int h = 0, c = 0, t = 0, l = 0;
    if (std::sscanf(at, "Host: scsi%d Channel: %d Id: %d Lun: %d", &h, &c, &t, &l) != 4) {
      CmlRecordApiError(kCmlApiNotifyOs);
      result = -1;
      break;
    }
    if (h == host && t == target && l == lun) *present = 1;
  }
  // Only read from: a failed close loses nothing.
  (void)os.close(fd);
  return result;
}

[[nodiscard]] int CmlOsRescanUnit(CmlOsContext *ctx, CmlAddress controller, CmlAddress unit, uint8_t operation) {
  uint8_t changed = 0;
  return CmlOsRescanUnitCounted(ctx, controller, unit, operation, &changed);
}

[[nodiscard]] int CmlOsRescanUnitCounted(CmlOsContext *ctx, CmlAddress controller, CmlAddress unit, uint8_t operation,
                                         uint8_t *changed) {
  *changed = 0;
  if (CmlOsIsVmwareDriver(ctx, controller) == 1) return 0;
  const int32_t generation = CmlOsGetGeneration(ctx, controller);
  uint8_t luns = 1;
  switch (generation) {
    case kCmlGen4:
    case kCmlGen6:
    case kCmlGen7:
    case kCmlGen8:
    case kCmlGen10:
      // The host is told of every LUN: a count that cannot be read would
      // leave the others behind, so the host is told nothing and the
      // caller fails with the reading's error.
      if (CmlBeskReadUnitLunCount(&gCmlBesk1, unit, &luns) != 0) return -1;
      break;
    case kCmlGenArvo:
      break;
    default:
      return -1;
  }
  return CmlOsTellHostOfUnit(ctx, controller, unit, operation, luns, changed);
}

void CmlOsGiveBackUnit(CmlOsContext *ctx, CmlAddress controller, CmlAddress unit, uint8_t taken) {
  if (taken == 0) return;
  CmlPutBackAfterFailure([&] {
    uint8_t added = 0;
    return CmlOsTellHostOfUnit(ctx, controller, unit, kCmlOsHostAdd, taken, &added);
  });
}

[[nodiscard]] int CmlOsTellHostOfUnit(CmlOsContext *, CmlAddress controller, CmlAddress unit, uint8_t operation,
                                      uint8_t luns, uint8_t *changed) {
  *changed = 0;
  const int host = controller.b[1];
  const int target = unit.b[4];
  const CmlOsPort &os = CmlOsGetPort();
  char path[96], line[96];
  int fd = os.open("/proc/scsi/scsi", O_WRONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    std::snprintf(path, sizeof path, "/sys/class/scsi_host/host%d/scan", host);
    fd = os.open(path, O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0) return failHost(kCmlApiNotifyOs, errno);
    if (operation == 0) {
      (void)os.close(fd);
      for (int lun = 0; lun < luns; ++lun) {
        std::snprintf(path, sizeof path, "/sys/bus/scsi/devices/%d:0:%d:%d/delete", host, target, lun);
        int del = os.open(path, O_WRONLY | O_CLOEXEC, 0);
        if (del < 0) return failHost(kCmlApiRemoveNode, errno);
        if (const int failed = writeText(del, "1"); failed != 0) return failWith(del, kCmlApiRemoveNode, failed);
        (void)os.close(del);
        ++*changed;
      }
      return 0;
    }
    if (operation != 1) return failWith(fd, kCmlApiNotifyOs);
    for (int lun = 0; lun < luns; ++lun) {
      std::snprintf(line, sizeof line, "0 %d %d", target, lun);
      if (const int failed = writeText(fd, line); failed != 0) return failWith(fd, kCmlApiAddNode, failed);
      ++*changed;
    }
    (void)os.close(fd);
    return 0;
  }
  if (operation > 1) return failWith(fd, kCmlApiNotifyOs);
  for (int lun = 0; lun < luns; ++lun) {
    int present = 0;
    if (CmlLinuxScsiDevicePresent(host, target, lun, &present) != 0) {
      (void)os.close(fd);
      return -1;
    }
    // The first LUN already in the wanted state ends the walk.
    if (operation == 0 ? !present : present) break;
    std::snprintf(line, sizeof line, "scsi %s-single-device %d 0 %d %d", operation == 0 ? "remove" : "add", host,
                  target, lun);
    if (const int failed = writeText(fd, line); failed != 0)
      return failWith(fd, operation == 0 ? kCmlApiRemoveNode : kCmlApiAddNode, failed);
    ++*changed;
  }
  (void)os.close(fd);
  return 0;
}
