// Host sd devices of system (JBOD) drives: device names, SCSI addresses,
// page-0x83 inquiries, and the distribution that matches drives to them.
#ifndef AMBRISOL_AB_OS_DRIVE_MAP_H
#define AMBRISOL_AB_OS_DRIVE_MAP_H

#include <stdint.h>

#include "ambrisol/AbConfigRecords.h"

extern "C" {

// sd name of OS device number n (0 "a" ... 25 "z", 26 "aa" ... 701 "zz");
// dst holds at least 3 bytes; -1 outside 0..701.
[[nodiscard]] int get_os_device_name_from_device_number(int32_t n, char *dst);
[[nodiscard]] int get_os_channel_target_lun(const char *path, AB_SCSI_ADDRESS_S *addr);
[[nodiscard]] int GetDeviceSCSIAddress(int32_t n, AB_SCSI_ADDRESS_S *addr, char path[16]);
[[nodiscard]] int FireSCSIInquiryByDevName(const char *path, uint8_t pageCode, uint32_t length, void *dst);
[[nodiscard]] uint32_t GetOSVPD83(int32_t n, AB_SCSI_ADDRESS_S *addr, char path[16], uint8_t vpd[64]);
[[nodiscard]] uint32_t GetPdOSDriveFunc(const AB_VPD83_MAP_S *map, AB_OS_DRIVE_DIST_S *out);
[[nodiscard]] uint32_t GetExtPdOSDriveFunc(const AB_VPD83_MAP_S *map, AB_EXT_OS_DRIVE_DIST_S *out);
}

// Index of the first map entry whose page 0x83 matches the device's
// (equal length byte and equal first min(length + 4, 64) bytes); -1 none.
[[nodiscard]] int ABMatchVpd83(const AB_VPD83_MAP_S *map, const uint8_t *deviceVpd);
// Text into a 16-byte field: its last 16 characters, or all of it
// NUL-padded; into a 260-byte field: at most 255 characters, NUL-terminated.
void ABCopyDeviceText16(char dst[16], const char *text);
void ABCopyDeviceText260(char dst[260], const char *text);

#endif
