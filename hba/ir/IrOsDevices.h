// The host's devices of an IR adapter: the OS device (vmkernel device UID)
// that shows a drive, the partition table an OS device carries, and the
// tests of a drive that may become a hot spare.
#ifndef HBA_IR_IR_OS_DEVICES_H
#define HBA_IR_IR_OS_DEVICES_H

#include <stdint.h>

#include "ambrisol/AbConfigRecords.h"
#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxPdRecords.h"

namespace ir {

// The UID (at most 255 characters and its NUL, into `uid` of 256 bytes) of
// OS device `n`: the n-th of the adapter's active devices. 0 or -1.
[[nodiscard]] int get_vm_os_device_name_from_device_number(uint32_t ctrlId, uint32_t n, char *uid);
// The partition table of OS device `n` into `out` of `size` bytes.
[[nodiscard]] uint32_t GetPartitionInfoFunc(uint32_t ctrlId, uint32_t n, AB_PARTITION_INFO_T *out, uint32_t size);
// The GPT entries read from `fd`, positioned just after sector 0.
[[nodiscard]] uint32_t ProcessGPTPartition(int fd, AB_PARTITION_INFO_T *out, uint32_t size);
// A read of the OS device: 0x8017 when read() fails, else 0.
[[nodiscard]] uint32_t ABOsRead(int fd, void *buffer, uint32_t size);

// The OS devices of the drives outside volumes. A drive whose VPD page
// 0x83 cannot be read is left out of the map, the others are mapped, and
// the result is the first such read's status.
[[nodiscard]] uint32_t GetDriveMapInfoFunc(uint32_t ctrlId, AB_OS_DRIVE_DIST_S *map);

// Whether the drive's OS device holds a partition marked bootable, in
// *bootable (false for a drive without an OS device). The result is 0, or
// the failure that leaves it unknown: the partition table unread, or a
// drive the map lacks when the map failed.
[[nodiscard]] uint32_t IsDiskBootable(uint32_t ctrlId, uint16_t deviceId, bool *bootable);
// Whether the unconfigured drive of `info` may become a hot spare, in
// *allowed. The result is 0, or the failed read that leaves it unknown
// (*allowed then false): a volume that cannot be read counts only when no
// other volume takes the drive.
[[nodiscard]] uint32_t IsSpareAllowed(uint32_t ctrlId, const VZ_PD_INFO &info, uint32_t deviceInfo, bool *allowed);

#pragma pack(push, 1)
// The volumes with their WWIDs (RAID volume page 1).
struct AB_LD_WWID_S {
  uint32_t targetId;
  uint64_t wwid;
  uint8_t unread;  // kLdWwidUnread: the WWID (or the target id) could not be read
  uint8_t reserved13[87];
};
struct AB_LD_WWID_LIST_S {
  uint32_t count;
  AB_LD_WWID_S entry[256];
};
#pragma pack(pop)
static_assert(sizeof(AB_LD_WWID_S) == 100);
static_assert(sizeof(AB_LD_WWID_LIST_S) == 25604);
inline constexpr uint8_t kLdWwidUnread = 0x01;
inline constexpr uint32_t kIrErrOsMap = 0x801C;  // fewer OS devices than volumes
inline constexpr uint8_t kOsDriveUnread = 0x01;
inline constexpr uint32_t kOsDriveNone = 0xFFFFFFFFu;
[[nodiscard]] uint32_t GetAllLdVpd83(uint32_t ctrlId, AB_LD_WWID_LIST_S *list);
// The OS devices of the listed volumes of the controller, matched by the
// WWID in their VPD page 0x83. A volume whose handle or RAID Volume Page 1
// cannot be read keeps its place: its entry has its target id,
// kOsDriveNone for index, channel and target, and kOsDriveUnread in
// reserved32[0]; the result is then the first such read's status, else
// kIrErrOsMap when a volume has no OS device.
[[nodiscard]] uint32_t vmware_GetOSDriveFunc(uint32_t ctrlId, const AB_LD_WWID_LIST_S *list, AB_OS_DRIVE_DIST_S *map);

[[nodiscard]] uint32_t GetLDDistribution(AB_LIB_CMD_PARAM_S *rec);  // CTRL/12
[[nodiscard]] uint32_t GetPDDistribution(AB_LIB_CMD_PARAM_S *rec);  // CTRL/21
[[nodiscard]] uint32_t GetPartitionInfo8(AB_LIB_CMD_PARAM_S *rec);  // SYSTEM/8: device number in byte 16
[[nodiscard]] uint32_t GetPartitionInfo11(AB_LIB_CMD_PARAM_S *rec); // SYSTEM/11: device number in bytes 16-19

}  // namespace ir

#endif
