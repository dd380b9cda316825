#include "ambrisol/src/linux/source/AbProcFs.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbOsDriveMap.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "qdx/QdxDriverIoctl.h"
#include "qov_platform_io.h"

namespace {

void freeList(struct dirent **list, int n) {
  for (int i = 0; i < n; ++i) free(list[i]);
  free(list);
}

// Reads up to 255 bytes of a small /proc file; false (errno set) when it
// cannot be opened or read.
bool readSmallFile(const std::string &path, std::string *text) {
  int fd = ABOsPort().open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[256] = {};
  ssize_t n = ABOsPort().read(fd, buf, sizeof buf - 1);
  const int err = errno;
  // Only read from: a failed close loses nothing.
  (void)ABOsPort().close(fd);
  if (n < 0) {
    errno = err;
    return false;
  }
  text->assign(buf, static_cast<size_t>(n));
  return true;
}

[[nodiscard]] uint32_t driverVersionReply(uint32_t family, QdxDriverVersionReply *reply) {
  std::memset(reply, 0, sizeof *reply);
  const AB_CTRL_GROUP &g = ctrlGroups[family > 2 ? 0 : family];
  if (ABOsPort().ioctl(*g.handle, kQdxIocGetDriverVersion, reply) != 0) {
    DebugLog("VZ -  Failed to send  VELMSAS_IOC_GET_DRV_VER %s\n", g.deviceNode);
    return AB_ERR_IOCTL_FAILED;
  }
  return AB_SUCCESS;
}

void copyField(char *dst, size_t size, const char *src, size_t srcMax) {
  std::memset(dst, 0, size);
  size_t n = strnlen(src, srcMax);
  if (n > size - 1) n = size - 1;
  std::memcpy(dst, src, n);
}

// Writes one line to "/proc/scsi/scsi"; false when it cannot be opened.
bool writeProcScsi(const char *line, const char *who, bool *writeOk) {
  // Each line is one request; appending keeps them apart on any file.
  int fd = ABOsPort().open("/proc/scsi/scsi", O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t n = ::write(fd, line, std::strlen(line));
  *writeOk = n == static_cast<ssize_t>(std::strlen(line));
  if (!*writeOk) DebugLog("%s::write failed on /proc/scsi/scsi errno %d\n", who, errno);
  // A /proc file takes each line as it is written (the write's result says
  // whether it did): its close decides nothing.
  (void)ABOsPort().close(fd);
  return true;
}

}  // namespace

[[nodiscard]] int ABScanDir(const char *path, struct dirent ***list, int (*keep)(const struct dirent *)) {
  char host[PATH_MAX];
  if (!qov_host_path(path, host, sizeof host)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return scandir(host, list, keep, alphasort);
}

extern "C" int filter(const struct dirent *entry) { return entry->d_name[0] == '.' ? 0 : 1; }

extern "C" [[nodiscard]] uint32_t ab_proc_get_adapter_map(AB_ADAPTER_REC *table, uint32_t *count, uint32_t family,
                                                          uint32_t *unread) {
  const AB_CTRL_GROUP &g = ctrlGroups[family > 2 ? 0 : family];
  std::string dir = std::string(g.procDirectory) + "/" + "hba_map";
  struct dirent **list = nullptr;
  int n = ABScanDir(dir.c_str(), &list, filter);
  uint32_t found = 0;
  if (n < 0) {
    const int err = errno;
    DebugLog("ab_proc_get_adapter_map: scandir failed, errno %d\n", err);
    // Only a map that is not there lists no adapter.
    if (err != ENOENT) {
      *count = 0;
      return AB_ERR_OS_DEVICE;
    }
    n = 0;
    list = nullptr;
  }
  for (int i = 0; i < n && found < AB_MAX_CONTROLLERS; ++i) {
    // The entry is there: leaving it out would give the adapters after it
    // the numbers of the ones before. One whose host number, file or
    // address cannot be read keeps its place, unread; a garbled number is
    // no address 0.
    const char *name = list[i]->d_name;
    uint64_t hostNo = 0;
    if (!ABHostNumber(name, 0xFFFF, &hostNo)) {
      DebugLog("ab_proc_get_adapter_map: entry %s is no host number; it keeps its place\n", name);
      table[found] = {0, 0, 0, 0, 0};
      unread[found++] = AB_ERR_OS_DEVICE;
      continue;
    }
    const auto host = static_cast<uint16_t>(hostNo);
    char file[PATH_MAX];
    std::snprintf(file, sizeof file, "%s/%s/%s/%s", g.procDirectory, "hba_map", name, "bus_devfn");
    std::string text;
    uint64_t v = 0;
    if (!readSmallFile(file, &text)) {
      const int err = errno;
      DebugLog("ab_proc_get_adapter_map: Failed to open file %s\n", file);
      DebugLog("ab_proc_get_adapter_map: host %u could not be read, errno %d; it keeps its place\n", host, err);
      table[found] = {host, 0, 0, 0, 0};
      unread[found++] = AB_ERR_OS_DEVICE;
      continue;
    }
    // Bus, device and function: 24 bits.
    if (!ABHostNumber(text, 0xFFFFFF, &v)) {
      DebugLog("ab_proc_get_adapter_map: %s holds no address; host %u keeps its place\n", file, host);
      table[found] = {host, 0, 0, 0, 0};
      unread[found++] = AB_ERR_OS_DEVICE;
      continue;
    }
    table[found] = {host, static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF),
                    static_cast<uint8_t>((v >> 16) & 0xFF), 0};
    unread[found++] = 0;
  }
  if (list) freeList(list, n);
  *count = found;
  // A flag that cannot be read, as a file or as a number, is left as it
  // was.
  std::string text;
  uint64_t poll = 0;
  if (readSmallFile("/proc/bus/pci/drivers/velmraid_sas/support_poll_for_event", &text)) {
    if (ABHostNumber(text, 0xFF, &poll)) {
      ctrlGroups[family > 2 ? 0 : family].driverSupportPollForEvent = static_cast<uint8_t>(poll);
      if (poll == 2) DebugLog("ab_proc_get_adapter_map: Polling is supported by 2.4 kernel\n");
    } else {
      DebugLog("ab_proc_get_adapter_map: support_poll_for_event holds no number\n");
    }
  }
  return AB_SUCCESS;
}

// A driver that does not answer leaves the field empty and the caller gets
// the failure: an empty text is no version.
extern "C" uint32_t ab_proc_get_release_date(char *buf, uint32_t family) {
  std::memset(buf, 0, 20);
  QdxDriverVersionReply reply;
  const uint32_t status = driverVersionReply(family, &reply);
  if (status == AB_SUCCESS) copyField(buf, 20, reply.releaseDate, sizeof reply.releaseDate);
  return status;
}

extern "C" uint32_t ab_proc_get_driver_version(char *buf, uint32_t family) {
  std::memset(buf, 0, 32);
  QdxDriverVersionReply reply;
  const uint32_t status = driverVersionReply(family, &reply);
  if (status == AB_SUCCESS) copyField(buf, 32, reply.version, 32);
  return status;
}

extern "C" [[nodiscard]] uint32_t ab_proc_add_new_ld(uint32_t ctrlId, int32_t ldCount) {
  CABCtrl *c = CABSystem_GetCtrl(&gABSystem, ctrlId);
  if (!c || !c->family) return AB_ERR_INVALID_CTRL;
  std::string dir = std::string(c->family->procDirectory) + "/" + "hba_map";
  struct dirent **list = nullptr;
  int n = ABScanDir(dir.c_str(), &list, nullptr);
  if (n < 0) {
    DebugLog("ab_proc_add_new_ld: scandir failed, errno %d\n", errno);
    return AB_ERR_INVALID_PARAM;
  }
  uint32_t result = AB_ERR_INVALID_PARAM;
  for (int i = 0; i < n; ++i) {
    // An entry whose name is no host number is not the controller's.
    uint64_t number = 0;
    const bool numbered = ABHostNumber(list[i]->d_name, 0xFFFF, &number);
    const auto hostNo = static_cast<int>(number);
    DebugLog("ab_proc_add_new_ld: this_adapter_hndl %d hostNo %d\n", CABCtrl_GetHandle(c), hostNo);
    if (!numbered || static_cast<uint32_t>(hostNo) != CABCtrl_GetHandle(c) || ldCount <= 0) {
      result = AB_ERR_OS_PROCESS;
      continue;
    }
    result = AB_ERR_OS_PROCESS;
    for (int32_t t = 0; t < ldCount; ++t) {
      char line[128];
      std::snprintf(line, sizeof line, "scsi add-single-device %d %d %d %d\n", hostNo, 2, t, 0);
      bool ok = false;
      if (!writeProcScsi(line, "ab_proc_add_new_ld", &ok)) {
        DebugLog("ab_proc_add_new_ld: Failed to open handle to /proc/scsi/scsi\n");
        continue;
      }
      result = AB_SUCCESS;
    }
    if (result == AB_SUCCESS) break;
  }
  freeList(list, n);
  return result;
}

extern "C" [[nodiscard]] uint32_t ab_proc_delete_ld(uint32_t targetId, const AB_OS_DRIVE_DIST_S *dist) {
  const AB_OS_DRIVE_ENTRY_S *e = nullptr;
  for (uint32_t i = 0; i < dist->count && i < 300; ++i)
    if (dist->entry[i].id == targetId) {
      e = &dist->entry[i];
      break;
    }
  if (!e) return AB_ERR_INVALID_PARAM;
  char name[8];
  if (int rc = get_os_device_name_from_device_number(static_cast<int32_t>(e->index), name)) {
    DebugLog("ab_proc_delete_ld::get_os_device_name_from_device_number dev_num %d failed!! rval %X\n", e->index, rc);
    return 0xFFFFFFFFu;
  }
  char path[32];
  std::snprintf(path, sizeof path, "/dev/sd%s", name);
  AB_SCSI_ADDRESS_S addr{};
  if (int rc = get_os_channel_target_lun(path, &addr)) {
    DebugLog("ab_proc_delete_ld::get_os_channel_target_lun for dev_name %s failed!! rval %X\n", path, rc);
    return 0xFFFFFFFFu;
  }
  char line[128];
  std::snprintf(line, sizeof line, "scsi remove-single-device %d %d %d %d\n", addr.hostNo, addr.channel,
                addr.targetId, addr.lun);
  bool ok = false;
  if (!writeProcScsi(line, "ab_proc_delete_ld", &ok)) {
    DebugLog("ab_proc_delete_ld: Failed to open handle to /proc/scsi/scsi\n");
    return AB_ERR_OS_PROCESS;
  }
  return AB_SUCCESS;
}
