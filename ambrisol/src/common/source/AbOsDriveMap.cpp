/*
 * Finds which host sd devices belong to the drives in a page-0x83 map. Device number n becomes a
 * node name, the node gives its SCSI address and its inquiry page, and the page is compared with
 * the map's entries; a match adds one record to the output. Numbers are probed in ascending order,
 * so the records are in that order too. The address lookup and the inquiry each open the node and
 * close it again, so no descriptor is held between them. A device that fails a step is skipped by
 * the scan.
 */
#include "ambrisol/src/common/source/AbOsDriveMap.h"

#include <cstdio>
#include <cstring>
#include <cerrno>

#include <fcntl.h>
#include <scsi/scsi_ioctl.h>
#include <scsi/sg.h>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/AbLibCommand.h"

namespace {

constexpr unsigned long kScsiIoctlGetIdLun = 0x5382;
constexpr unsigned long kSgGetScsiId = 0x2276;
constexpr unsigned long kScsiIoctlSendCommand = 1;
// Numbers 0 to 299 are probed, so the last name tried is sdkn: 299 / 26 - 1 = 10 gives k and 299 %
// 26 = 13 gives n.
constexpr int32_t kOsDeviceCount = 300;

// Answer of the kScsiIoctlGetIdLun request; dev_id packs four address bytes, which
// get_os_channel_target_lun takes apart.
struct IdLun {
  uint32_t dev_id;
  uint32_t host_unique_id;
};

// Shared by the two output records, whose name fields differ in width, hence copyText. *count must
// be zero on entry, as it is also the index of the next free entry. Gaps in the device numbering
// do not end the scan, and the result is success even when nothing matched.
template <class Entry>
[[nodiscard]] uint32_t pdOsDriveMap(const AB_VPD83_MAP_S *map, uint32_t *count, Entry *entries,
                      void (*copyText)(char *, const char *)) {
  for (int32_t n = 0; n < kOsDeviceCount; ++n) {
    AB_SCSI_ADDRESS_S addr{};
    char path[16];
    uint8_t vpd[64];
    if (GetOSVPD83(n, &addr, path, vpd) != AB_SUCCESS) continue;
    int k = ABMatchVpd83(map, vpd);
    if (k < 0) continue;
    Entry &e = entries[*count];
    e.id = static_cast<uint16_t>(map->entry[k].id);
    e.index = static_cast<uint32_t>(n);
    e.channel = addr.channel;
    e.target = addr.targetId;
    copyText(e.name, path);
    ++*count;
    DebugLog("\nGetOSDriveFunc:: dev count %d ld #%d, os drive num %d, os path id %d, os target id %d\n", *count,
             map->entry[k].id, n, addr.channel, addr.targetId);
  }
  return AB_SUCCESS;
}

void copy16(char *dst, const char *text) { ABCopyDeviceText16(dst, text); }
void copy260(char *dst, const char *text) { ABCopyDeviceText260(dst, text); }

}  // namespace

[[nodiscard]] int ABMatchVpd83(const AB_VPD83_MAP_S *map, const uint8_t *deviceVpd) {
  uint32_t n = map->count > 256 ? 256 : map->count;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t *e = map->entry[i].vpd83;
    if (e[3] != deviceVpd[3]) continue;
    // The 4-byte page header counts too: a length byte of 12 compares 16 bytes, and 200 would give
    // 204, cut to the 64 bytes kept for a page.
    size_t len = static_cast<size_t>(e[3]) + 4;
    if (len > 64) len = 64;
    if (std::memcmp(e, deviceVpd, len) == 0) return static_cast<int>(i);
  }
  return -1;
}

void ABCopyDeviceText16(char dst[16], const char *text) {
  size_t len = std::strlen(text);
  std::memset(dst, 0, 16);
  if (len > 16)
    std::memcpy(dst, text + len - 16, 16);
  else
    std::memcpy(dst, text, len);
}

void ABCopyDeviceText260(char dst[260], const char *text) {
  std::memset(dst, 0, 260);
  size_t len = std::strlen(text);
  if (len > 255) len = 255;
  std::memcpy(dst, text, len);
}

extern "C" [[nodiscard]] int get_os_device_name_from_device_number(int32_t n, char *dst) {
  if (n < 0 || n > 701) return -1;
  if (n < 26) {
    dst[0] = static_cast<char>('a' + n);
    dst[1] = 0;
  } else {
    // The - 1 is needed because two-letter names start at 26: for 52, 52 / 26 - 1 = 1 and 52 % 26
    // = 0 give "ba".
    dst[0] = static_cast<char>('a' + n / 26 - 1);
    dst[1] = static_cast<char>('a' + n % 26);
    dst[2] = 0;
  }
  return 0;
}

// Asks the node twice, through two different ioctls. The second answer overwrites all four address
// fields of the first, and a failure of either query fails the call.
extern "C" [[nodiscard]] int get_os_channel_target_lun(const char *path, AB_SCSI_ADDRESS_S *addr) {
  const AB_OS_PORT &os = ABOsPort();
  int fd = os.open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    DebugLog("get_os_channel_target_lun: failed to open handle to device errno %d devname %s\n", errno, path);
    return -1;
  }
  sg_scsi_id sg{};
  if (os.ioctl(fd, kSgGetScsiId, &sg) != 0) {
    DebugLog("get_os_channel_target_lun: ioctl SCSI_IOCTL_GET_IDLUN failed\n");
    // The node is only asked through ioctls: a failed close loses nothing.
    (void)os.close(fd);
    return -1;
  }
  addr->hostNo = static_cast<uint8_t>(sg.host_no);
  addr->channel = static_cast<uint8_t>(sg.channel);
  addr->targetId = static_cast<uint8_t>(sg.scsi_id);
  addr->lun = static_cast<uint8_t>(sg.lun);
  (void)os.close(fd);
  fd = os.open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    DebugLog("get_os_channel_target_lun: failed to open handle to device errno %d devname %s\n", errno, path);
    return -1;
  }
  IdLun idlun{};
  if (os.ioctl(fd, kScsiIoctlGetIdLun, &idlun) != 0) {
    DebugLog("get_os_channel_target_lun: ioctl SCSI_IOCTL_GET_IDLUN failed\n");
    (void)os.close(fd);
    return -1;
  }
  // One byte each from the top: host, channel, lun, target. 0x03010007 reads as host 3, channel 1,
  // lun 0, target 7.
  addr->hostNo = static_cast<uint8_t>(idlun.dev_id >> 24);
  addr->channel = static_cast<uint8_t>(idlun.dev_id >> 16);
  addr->lun = static_cast<uint8_t>(idlun.dev_id >> 8);
  addr->targetId = static_cast<uint8_t>(idlun.dev_id);
  (void)os.close(fd);
  return 0;
}

extern "C" [[nodiscard]] int GetDeviceSCSIAddress(int32_t n, AB_SCSI_ADDRESS_S *addr, char path[16]) {
  char name[4];
  if (int rc = get_os_device_name_from_device_number(n, name)) {
    DebugLog("GetDeviceSCSIAddress::get_os_device_name_from_device_number dev_num %d failed!! rval %X\n", n, rc);
    return rc;
  }
  std::snprintf(path, 16, "/dev/sd%s", name);
  if (int rc = get_os_channel_target_lun(path, addr)) {
    DebugLog("GetDeviceSCSIAddress::get_os_channel_target_lun dev_num %d dev_name %s failed!! rval %X\n", n, path, rc);
    return rc;
  }
  return 0;
}

extern "C" [[nodiscard]] int FireSCSIInquiryByDevName(const char *path, uint8_t pageCode, uint32_t length, void *dst) {
  std::memset(dst, 0, length);
  const AB_OS_PORT &os = ABOsPort();
  int fd = os.open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    DebugLog("FireSCSIInquiryByDevName: failed to open handle to device\n");
    return -1;
  }
  uint8_t cmd[256] = {};
  const uint32_t inLen = 0, outLen = 96;
  std::memcpy(cmd, &inLen, 4);
  std::memcpy(cmd + 4, &outLen, 4);
  // A nonzero page code sets the bit in byte 1 that asks for a vital product data page; 0 asks for
  // the standard inquiry. Byte 4, the allocation length, must agree with outLen.
  const uint8_t cdb[6] = {0x12, static_cast<uint8_t>(pageCode ? 1 : 0), pageCode, 0, 96, 0};
  std::memcpy(cmd + 8, cdb, sizeof cdb);
  if (os.ioctl(fd, kScsiIoctlSendCommand, cmd) != 0) {
    DebugLog("FireSCSIInquiryByDevName: ioctl SCSI_IOCTL_SEND_COMMAND failed\n");
    // The node is only asked through ioctls: a failed close loses nothing.
    (void)os.close(fd);
    return -1;
  }
  // The answer replaces the command at offset 8, behind the two length words. At most 96 bytes are
  // copied; dst was zeroed before, so a longer buffer ends in zeros.
  std::memcpy(dst, cmd + 8, length < outLen ? length : outLen);
  DebugLog("FireSCSIInquiryByDevName: pInqData\n");
  (void)os.close(fd);
  return 0;
}

extern "C" [[nodiscard]] uint32_t GetOSVPD83(int32_t n, AB_SCSI_ADDRESS_S *addr, char path[16], uint8_t vpd[64]) {
  std::memset(vpd, 0, 64);
  std::memset(path, 0, 16);
  // The address lookup leaves the device's node path in path.
  if (int rc = GetDeviceSCSIAddress(n, addr, path)) return static_cast<uint32_t>(rc);
  uint8_t page[96];
  if (FireSCSIInquiryByDevName(path, 0x83, sizeof page, page) != 0) return 0xFFFFFFFFu;
  // The first designator must be of type 3 (NAA); a T10 vendor id (type 1), for example, is
  // refused here.
  if (page[1] != 0x83 || (page[5] & 0x0F) != 3) return AB_ERR_IOCTL_FAILED;
  size_t len = static_cast<size_t>(page[3]) + 4;
  std::memcpy(vpd, page, len < 64 ? len : 64);
  return AB_SUCCESS;
}

extern "C" [[nodiscard]] uint32_t GetPdOSDriveFunc(const AB_VPD83_MAP_S *map, AB_OS_DRIVE_DIST_S *out) {
  // Zeroing the record also sets count to 0, which pdOsDriveMap relies on.
  std::memset(out, 0, sizeof *out);
  return pdOsDriveMap(map, &out->count, out->entry, copy16);
}

extern "C" [[nodiscard]] uint32_t GetExtPdOSDriveFunc(const AB_VPD83_MAP_S *map, AB_EXT_OS_DRIVE_DIST_S *out) {
  std::memset(out, 0, sizeof *out);
  return pdOsDriveMap(map, &out->count, out->entry, copy260);
}
