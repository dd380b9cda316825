// Host devices of virtual drives on the ESXi host: the devices of a
// controller's vmkernel adapter, their page-0x83 mapping to virtual drives,
// and the partition table of a virtual drive's host device.
#ifndef AMBRISOL_AB_VM_DISKS_H
#define AMBRISOL_AB_VM_DISKS_H

#include <stdint.h>

#include "ambrisol/AbConfigRecords.h"

extern "C" {

// Identifier text of the devNum-th device of the controller's adapter.
[[nodiscard]] int get_vm_os_device_name_from_device_number(uint32_t ctrlId, int32_t devNum, char dst[256]);
[[nodiscard]] uint32_t GetOSDriveFunc(uint32_t ctrlId, const AB_VPD83_MAP_S *map, AB_OS_DRIVE_DIST_S *out);
[[nodiscard]] uint32_t GetExtOSDriveFunc(uint32_t ctrlId, const AB_VPD83_MAP_S *map, AB_EXT_OS_DRIVE_DIST_S *out);
[[nodiscard]] uint32_t GetPartitionInfoFunc(uint32_t ctrlId, int32_t devNum, AB_PARTITION_INFO_T *out, uint32_t dataSize,
                              uint16_t blockSize);
[[nodiscard]] uint32_t ProcessMBRPartition(const uint8_t sector[512], AB_PARTITION_INFO_T *out, uint32_t dataSize);
[[nodiscard]] uint32_t ProcessGPTPartition(int fd, AB_PARTITION_INFO_T *out, uint32_t dataSize, const char *path,
                             uint16_t blockSize);
}

// True for a device identifier that names an entry of its directory (no
// '/', not "." or "..").
bool ABIsSafeDeviceName(const char *name);

#endif
