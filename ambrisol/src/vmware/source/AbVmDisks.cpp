/*
 * Links controllers to the disks the host sees behind them, and reads the partition tables of
 * those disks. Both jobs start alike: a controller's PCI address gives its vmkernel adapter, and
 * the adapter gives a list of active device identifiers. The drive maps compare each device's VPD
 * 83 page with the caller's map; the partition query picks one device by its position in the list,
 * turns it into a device node and hands the first sector to the MBR or GPT reader. The identifiers
 * are heap strings, so each successful adapterDevices call must be paired with freeUids.
 */
#include "ambrisol/src/vmware/source/AbVmDisks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "ambrisol/src/common/source/AbDebug.h"
#include "ambrisol/src/common/source/AbOsDriveMap.h"
#include "ambrisol/src/common/source/AbOsServices.h"
#include "ambrisol/src/linux/source/AbProcFs.h"
#include "ambrisol/src/common/source/AbSystem.h"
#include "ambrisol/AbLibCommand.h"
#include "qov_platform_io.h"
#include "vmkuser.h"

namespace {

constexpr int kMaxDeviceUids = 1000;
constexpr int kMaxPaths = 16;
constexpr uint32_t kMaxGptEntries = 16384;
constexpr uint8_t kEfiSystemPartition[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                             0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};

// The active device identifiers of a controller's vmkernel adapter; each
// text is the caller's to free (freeUids).
struct AdapterDevices {
  char adapter[32] = {};
  // Only the first count slots are released by freeUids, so count must be set before any early
  // return that relies on it.
  char *uids[kMaxDeviceUids] = {};
  int count = 0;
};

// Resetting the count makes a second call harmless, as the pointers themselves are left in place.
void freeUids(AdapterDevices *d) {
  for (int i = 0; i < d->count; ++i) free(d->uids[i]);
  d->count = 0;
}

// 0, or -1 after logging why.
[[nodiscard]] int adapterDevices(uint32_t bus, uint32_t dev, uint32_t func, uint32_t hostNo, AdapterDevices *out) {
  // An address of all zeros is taken as no address, and the platform is not asked.
  if (bus == 0 && dev == 0 && func == 0) {
    DebugLog("bus, slot and function are 0 for hostNum: %d\n", hostNo);
    return -1;
  }
  if (VmkuserStorage_MapBusSlotFuncToVmkernelAdapterIdentifier(static_cast<int>(bus), static_cast<int>(dev),
                                                               static_cast<int>(func), out->adapter,
                                                               sizeof out->adapter) != VMK_OK) {
    DebugLog("Problem gathering bus, slot and function information from OS\n");
    DebugLog("Bus: %d, Slot: %d, Func: %d\n", bus, dev, func);
    return -1;
  }
  // Goes in as the capacity of the array and comes back as the number of identifiers filled in.
  int count = kMaxDeviceUids;
  if (VmkuserStorage_GetActiveDeviceUIDsFromVmkernelAdapterIdentifier(out->adapter, out->uids, &count) != VMK_OK) {
    DebugLog("Problem gathering active Device UID information for %s\n", out->adapter);
    return -1;
  }
  // Kept between 0 and the array size, since the loops over uids trust this value. The failing
  // returns above leave it at 0, so their callers have nothing to free.
  out->count = count < 0 ? 0 : (count > kMaxDeviceUids ? kMaxDeviceUids : count);
  return 0;
}

// Channel and target of the device's first path; false when it has none.
bool firstPath(const char *adapter, const char *uid, int *channel, int *target) {
  char *paths[kMaxPaths] = {};
  int channels[kMaxPaths] = {}, targets[kMaxPaths] = {}, luns[kMaxPaths] = {};
  int n = 0;
  bool ok = VmkuserStorage_GetAllChannelsTargetsLunsForVmkernelDeviceUID(adapter, uid, paths, channels, targets, luns,
                                                                         kMaxPaths, &n) == VMK_OK &&
            n >= 1;
  // The path texts are not used, but they are ours to free, even when the call failed after
  // filling some. The second bound keeps the loop inside the arrays should n exceed 16.
  for (int i = 0; i < n && i < kMaxPaths; ++i) free(paths[i]);
  if (ok) {
    *channel = channels[0];
    *target = targets[0];
  }
  return ok;
}

// Walks every controller position and adds an entry for each device whose VPD 83 page matches the
// map. Dist and Entry differ between the two callers in the width of the name, which is why
// extended picks the copy routine. A controller that is missing or has no id is skipped, but a
// failing platform query ends the whole walk; entries added before that stay in out.
template <class Dist, class Entry>
[[nodiscard]] uint32_t vdOsDriveMap(const AB_VPD83_MAP_S *map, Dist *out, bool extended) {
  std::memset(out, 0, sizeof *out);
  for (uint32_t pos = 0; pos < AB_MAX_CONTROLLERS; ++pos) {
    CABCtrl *c = CABSystem_GetCtrlByPosition(&gABSystem, pos);
    if (!c) {
      DebugLog("Got an invalid controller handle\n");
      continue;
    }
    if (CABCtrl_GetId(c) == -1) {
      DebugLog("Got an invalid ctrlId: %d\n", CABCtrl_GetId(c));
      continue;
    }
    AdapterDevices devs;
    if (adapterDevices(CABCtrl_GetBus(c), CABCtrl_GetDev(c), CABCtrl_GetFunc(c), CABCtrl_GetHandle(c), &devs))
      return 0xFFFFFFFFu;
    for (int i = 0; i < devs.count; ++i) {
      // Allocated cleared for each device, so bytes left from the previous device's page can never
      // take part in a match.
      auto *page = static_cast<uint8_t *>(std::calloc(1, 1024));
      if (!page) {
        DebugLog("GetOSDriveFunc: Memory alloc failed\n");
        freeUids(&devs);
        return AB_ERR_NO_MEMORY;
      }
      if (VmkuserStorage_GetVPD83ForVmkernelDeviceUID(devs.uids[i], page, 256) != VMK_OK) {
        DebugLog("Problem gathering vpd83 info for path: %s\n", devs.uids[i]);
        std::free(page);
        freeUids(&devs);
        return 0xFFFFFFFFu;
      }
      int k = ABMatchVpd83(map, page);
      int channel = 0, target = 0;
      // The order matters for cost: the platform is asked for a path only when the device matched
      // and the list is still below 300 entries. A matching device without a path gets no entry.
      if (k >= 0 && out->count < 300 && firstPath(devs.adapter, devs.uids[i], &channel, &target)) {
        Entry &e = out->entry[out->count++];
        e.id = map->entry[k].id;
        e.index = static_cast<uint32_t>(k);
        e.channel = static_cast<uint32_t>(channel);
        e.target = static_cast<uint32_t>(target);
        if (extended) {
          DebugLog("LSTRING LENGTH: %d\n", static_cast<int>(std::strlen(devs.uids[i])));
          ABCopyDeviceText260(e.name, devs.uids[i]);
        } else {
          ABCopyDeviceText16(e.name, devs.uids[i]);
        }
      }
      std::free(page);
    }
    freeUids(&devs);
  }
  return AB_SUCCESS;
}

bool safeName(const char *name) { return ABIsSafeDeviceName(name); }

// In the console OS the identifier is found through /dev/disk/by-id.
bool deviceNodeFromById(const char *uid, std::string *path) {
  struct dirent **list = nullptr;
  int n = ABScanDir("/dev/disk/by-id", &list, nullptr);
  if (n < 0) {
    DebugLog("map_deviceUID_to_device_node: can't open the device directory");
    return false;
  }
  bool found = false;
  // The first eight characters are left out of the comparison: "naa.600508e0" is looked up as
  // "08e0". An identifier of eight characters or fewer gives an empty key, which the loop rejects
  // because strstr would find it in every name.
  const char *key = std::strlen(uid) > 8 ? uid + 8 : "";
  for (int i = 0; i < n && !found; ++i) {
    const char *name = list[i]->d_name;
    // Links to partitions carry "part" in their names and are passed over, as the whole disk is
    // wanted.
    if (std::strstr(name, "part") || !*key || !std::strstr(name, key)) continue;
    char link[PATH_MAX], host[PATH_MAX];
    std::snprintf(link, sizeof link, "/dev/disk/by-id/%s", name);
    if (!qov_host_path(link, host, sizeof host)) continue;
    // readlink writes no terminator; the cleared array and the limit of 15 bytes leave one in
    // place.
    char text[16] = {};
    if (readlink(host, text, 15) <= 0) continue;
    // The third "/"-separated part of "../../sdb" is the node.
    std::string parts[3];
    int part = 0;
    // For "../../sdb" the parts become "..", ".." and "sdb". A target with fewer than two slashes
    // leaves the third part empty, which the name check below turns away, and the search goes on
    // with the next link.
    for (const char *p = text; *p && part < 3; ++p) {
      if (*p == '/')
        ++part;
      else if (part < 3)
        parts[part].push_back(*p);
    }
    DebugLog("devNode %s %d", parts[2].c_str(), i);
    if (!safeName(parts[2].c_str())) continue;
    *path = "/dev/" + parts[2];
    DebugLog("name %s", path->c_str());
    found = true;
  }
  for (int i = 0; i < n; ++i) free(list[i]);
  free(list);
  return found;
}

// Number of whole entries that fit behind the header in a buffer of dataSize bytes. The comparison
// comes first because the unsigned subtraction would wrap to a huge count for a buffer smaller
// than the header.
[[nodiscard]] uint32_t roomFor(uint32_t dataSize) {
  return dataSize < sizeof(AB_PARTITION_INFO_T)
             ? 0
             : (dataSize - static_cast<uint32_t>(sizeof(AB_PARTITION_INFO_T))) /
                   static_cast<uint32_t>(sizeof(AB_PARTITION_ENTRY_S));
}

// Entries lie directly behind the header. There is no bounds check here: callers must keep i below
// roomFor(dataSize).
AB_PARTITION_ENTRY_S *entryAt(AB_PARTITION_INFO_T *out, uint32_t i) {
  return reinterpret_cast<AB_PARTITION_ENTRY_S *>(reinterpret_cast<uint8_t *>(out) + sizeof *out) + i;
}

}  // namespace

// True for a single path component: "sdb" passes, while "", "a/b", "." and ".." do not. Callers
// append the name to a directory, so this keeps the result an entry of that directory.
bool ABIsSafeDeviceName(const char *name) {
  return name[0] && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// devNum is a zero-based position in the adapter's current device list, not a lasting id, so it
// may mean another disk once the list changes. The device must also have a path. dst is left
// untouched when the list cannot be had, and is all zeros when the position names no device.
extern "C" [[nodiscard]] int get_vm_os_device_name_from_device_number(uint32_t ctrlId, int32_t devNum, char dst[256]) {
  if (ctrlId == 0xFFFFFFFFu) {
    DebugLog("Got an invalid ctrlId: %d\n", -1);
    return -1;
  }
  AdapterDevices devs;
  if (adapterDevices(GetCtrlBus(ctrlId), GetCtrlDev(ctrlId), GetCtrlFunc(ctrlId), GetCtrlHandle(ctrlId), &devs))
    return -1;
  std::memset(dst, 0, 256);
  bool found = false;
  for (int i = 0; i < devs.count; ++i) {
    int channel = 0, target = 0;
    if (firstPath(devs.adapter, devs.uids[i], &channel, &target) && i == devNum) {
      // At most 255 bytes are copied into the cleared buffer, so the last byte stays NUL.
      std::strncpy(dst, devs.uids[i], 255);
      found = true;
    }
  }
  freeUids(&devs);
  return found ? 0 : -1;
}

// The controller id is ignored here and in the extended form: the map covers all controllers.
extern "C" [[nodiscard]] uint32_t GetOSDriveFunc(uint32_t, const AB_VPD83_MAP_S *map, AB_OS_DRIVE_DIST_S *out) {
  return vdOsDriveMap<AB_OS_DRIVE_DIST_S, AB_OS_DRIVE_ENTRY_S>(map, out, false);
}

extern "C" [[nodiscard]] uint32_t GetExtOSDriveFunc(uint32_t, const AB_VPD83_MAP_S *map, AB_EXT_OS_DRIVE_DIST_S *out) {
  return vdOsDriveMap<AB_EXT_OS_DRIVE_DIST_S, AB_EXT_OS_DRIVE_ENTRY_S>(map, out, true);
}

extern "C" [[nodiscard]] uint32_t GetPartitionInfoFunc(uint32_t ctrlId, int32_t devNum, AB_PARTITION_INFO_T *out,
                                         uint32_t dataSize, uint16_t blockSize) {
  DebugLog("GetPartitionInfoFunc Entry: ctrlId %d, dev_num %d", ctrlId, devNum);
  if (!out) {
    DebugLog("GetPartitionInfoFunc: AB_PARTITION_INFO_T passed in as NULL");
    return AB_ERR_NULL_POINTER;
  }
  int inConsole = 0;
  if (VmkuserCompat_InCOS(&inConsole) != VMK_OK) return 0xFFFFFFFFu;
  char uid[256];
  if (int rc = get_vm_os_device_name_from_device_number(ctrlId, devNum, uid)) {
    DebugLog("GetPartitionInfoFunc::get_os_device_name_from_device_number dev_num %d failed!! rval %X\n", devNum, rc);
    return 0xFFFFFFFFu;
  }
  std::string path;
  // Outside the console OS the identifier is itself the node's name under /dev/disks; inside it,
  // the node has to be found through the by-id links.
  if (!inConsole) {
    if (!safeName(uid)) {
      DebugLog("GetPartitionInfoFunc::map_deviceUID_to_device_node returned rval %d", -1);
      return AB_ERR_OS_DEVICE;
    }
    path = std::string("/dev/disks/") + uid;
  } else if (!deviceNodeFromById(uid, &path)) {
    DebugLog("GetPartitionInfoFunc::map_deviceUID_to_device_node returned rval %d", -1);
    return AB_ERR_OS_DEVICE;
  }
  const AB_OS_PORT &os = ABOsPort();
  int fd = os.open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    DebugLog("GetPartitionInfoFunc: failed to open handle to device errno %d devname %s\n", errno, path.c_str());
    return AB_ERR_OS_DEVICE;
  }
  // Cleared because any read of at least one byte is accepted; after a short read the rest stays
  // zero.
  uint8_t sector[512] = {};
  if (os.pread(fd, sector, sizeof sector, 0) <= 0) {
    DebugLog("GetPartitionInfoFunc: failed to read from device %s", path.c_str());
    // The disk is only read: a failed close loses nothing.
    (void)os.close(fd);
    return AB_ERR_OS_DEVICE;
  }
  // Byte 450 is the type of the first MBR entry (446 + 4). The value 0xEE there marks a protective
  // MBR, meaning that the real table is a GPT.
  uint32_t rc = sector[450] == 0xEE ? ProcessGPTPartition(fd, out, dataSize, path.c_str(), blockSize)
                                    : ProcessMBRPartition(sector, out, dataSize);
  (void)os.close(fd);
  return rc;
}

extern "C" [[nodiscard]] uint32_t ProcessMBRPartition(const uint8_t sector[512], AB_PARTITION_INFO_T *out, uint32_t dataSize) {
  if (!sector || !out) return AB_ERR_NULL_POINTER;
  if (dataSize < sizeof *out) return AB_ERR_BUFFER_TOO_SMALL;
  if (sector[510] != 0x55 || sector[511] != 0xAA) {
    DebugLog("GetPartitionInfoFunc: Unknown partition signature 0x%x", sector[510] | (sector[511] << 8));
    return AB_SUCCESS;
  }
  // Used entries are counted before any is written, so out->count gives the full number even when
  // the buffer has room for fewer. An entry of zero sectors is unused.
  uint32_t count = 0;
  for (int i = 0; i < 4; ++i) {
    uint32_t sectors;
    // The sector count sits 12 bytes into each 16-byte entry, for the second one at 446 + 16 + 12
    // = 474. That is not a multiple of four, hence memcpy rather than a cast.
    std::memcpy(&sectors, sector + 446 + 16 * i + 12, 4);
    if (sectors) ++count;
  }
  DebugLog("ProcessMBRPartition: numPartitions %d", count);
  out->style = 0;
  out->count = count;
  uint32_t room = roomFor(dataSize), written = 0;
  for (int i = 0; i < 4 && written < count && written < room; ++i) {
    const uint8_t *e = sector + 446 + 16 * i;
    uint32_t sectors;
    std::memcpy(&sectors, e + 12, 4);
    if (!sectors) continue;
    AB_PARTITION_ENTRY_S *pe = entryAt(out, written++);
    std::memset(pe, 0, sizeof *pe);
    pe->bootable = e[0] == 0x80 ? 1 : 0;
    pe->type = e[4];
    pe->blocks = sectors;
    // 2048 sectors of 512 bytes make one MiB, so 2097152 sectors give 1024.
    pe->sizeMiB = pe->blocks >> 11;
  }
  return AB_SUCCESS;
}

// Reads the header and then the entries block by block through one buffer of blockSize bytes, or
// 512 when blockSize is 0. The descriptor stays the caller's to close. After a failed read, style
// and count are still filled in with what was found, so the status must be checked before the list
// is taken as complete.
extern "C" [[nodiscard]] uint32_t ProcessGPTPartition(int fd, AB_PARTITION_INFO_T *out, uint32_t dataSize, const char *path,
                                        uint16_t blockSize) {
  if (!out) return AB_ERR_NULL_POINTER;
  if (dataSize < sizeof *out) return AB_ERR_BUFFER_TOO_SMALL;
  const uint32_t bs = blockSize ? blockSize : 512;
  auto *block = static_cast<uint8_t *>(std::calloc(1, bs));
  if (!block) {
    DebugLog("ProcessGPTPartition: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  const AB_OS_PORT &os = ABOsPort();
  const uint32_t room = roomFor(dataSize);
  uint32_t count = 0, written = 0;
  uint32_t status = AB_SUCCESS;
  // The header is block 1, the entries follow from block 2.
  if (os.pread(fd, block, bs, static_cast<off_t>(bs)) != static_cast<ssize_t>(bs)) {
    DebugLog("ProcessGPTPartition: Failed to read GPT Header");
    status = AB_ERR_OS_DEVICE;
  } else {
    // Copied out now, because the entry reads below overwrite the buffer that holds the header.
    uint32_t numEntries, entrySize;
    std::memcpy(&numEntries, block + 80, 4);
    std::memcpy(&entrySize, block + 84, 4);
    // Entries must hold the fields read and lie inside one block.
    if (entrySize < 56 || entrySize > bs) {
      DebugLog("ProcessGPTPartition: Failed to read GPT Header");
      status = AB_ERR_OS_DEVICE;
      // With no entries the loop reads nothing, and control still reaches the single exit that
      // fills in the header fields and frees the buffer.
      numEntries = 0;
    }
    // The number comes from the disk, so it is capped to bound the reads: 16384 entries of 128
    // bytes in 512-byte blocks are at most 4096 reads.
    if (numEntries > kMaxGptEntries) numEntries = kMaxGptEntries;
    // Every entry the header lists is looked at, as many as a block holds:
    // a table whose number is no multiple of four, or whose entries are
    // larger than 128 bytes, keeps partitions in its last block too.
    const uint32_t perBlock = entrySize ? bs / entrySize : 0;
    // Rounded up: 130 entries at 4 to a block give (130 + 3) / 4 = 33 blocks, the last holding
    // two. A block too small for one entry gives 0 and also avoids a division by zero.
    const uint32_t blocks = perBlock ? (numEntries + perBlock - 1) / perBlock : 0;
    uint32_t seen = 0;
    for (uint32_t b = 0; b < blocks; ++b) {
      std::memset(block, 0, bs);
      if (os.pread(fd, block, bs, static_cast<off_t>(bs) * (2 + b)) != static_cast<ssize_t>(bs)) {
        DebugLog("ProcessGPTPartition: Failed to read GPT Entry... block read #%d", b);
        status = AB_ERR_OS_DEVICE;
        // Steps over the entries of the lost block, so that seen keeps matching the position in
        // the table and the last block still stops at numEntries.
        seen += perBlock;
        continue;
      }
      // A block read later does not make one that failed good: the list
      // lacks that block's partitions, so the failure stays the answer.
      for (uint32_t k = 0; k < perBlock && seen < numEntries; ++k, ++seen) {
        const uint8_t *e = block + k * entrySize;
        if (e[0] == 0) continue;
        ++count;
        // Counted above but not stored: a count larger than the room tells the caller that the
        // list was cut short.
        if (written >= room) continue;
        uint64_t first, last;
        std::memcpy(&first, e + 32, 8);
        std::memcpy(&last, e + 40, 8);
        AB_PARTITION_ENTRY_S *pe = entryAt(out, written++);
        std::memset(pe, 0, sizeof *pe);
        pe->bootable = std::memcmp(e, kEfiSystemPartition, 16) == 0 ? 1 : 0;
        pe->type = 0xEE;
        // The last block belongs to the partition, hence the added one: first 2048 and last 4095
        // give 2048 blocks.
        pe->blocks = last + 1 - first;
        pe->sizeMiB = pe->blocks >> 11;
        std::memcpy(pe->typeGuid, e, 16);
        // A field of fixed width, not a string: the path's first bytes,
        // NUL-padded (the entry was cleared) when the path is shorter.
        std::memcpy(pe->path, path, strnlen(path, sizeof pe->path));
      }
    }
  }
  // Style 1 stands for GPT, as 0 does for MBR.
  out->style = 1;
  out->count = count;
  std::free(block);
  return status;
}
