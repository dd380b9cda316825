// What a Besk-generation controller reports about the drive on a port
// (identity texts, capacity, counters, connection) from the port's table
// 0x200 + port, the device type on a phy, and ATA commands passed to a
// SATA drive through the controller (IDENTIFY and SMART data).
#ifndef OMBRIX_MGMT_BESK_CML_BESK_DRIVE_H
#define OMBRIX_MGMT_BESK_CML_BESK_DRIVE_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// Capacity in 512-byte sectors: the 8-byte parameter above compatibility
// level 32, else the 4-byte one (a level that cannot be read counts as 0).
[[nodiscard]] int CmlBeskGetDriveCapacity(CmlBeskContext *c, CmlAddress drive, uint64_t *sectors);

// Identity texts, trimmed of blanks at both ends and zero-filled: the
// model into 64 bytes, the serial number and firmware version into 32.
[[nodiscard]] int CmlBeskGetDriveModel(CmlBeskContext *c, CmlAddress drive, char *text64);
[[nodiscard]] int CmlBeskGetDriveSerialNumber(CmlBeskContext *c, CmlAddress drive, char *text32);
[[nodiscard]] int CmlBeskGetDriveFirmwareVersion(CmlBeskContext *c, CmlAddress drive, char *text32);

[[nodiscard]] int CmlBeskGetDriveReallocatedSectors(CmlBeskContext *c, CmlAddress drive, uint32_t *out);
[[nodiscard]] int CmlBeskGetDrivePowerOnHours(CmlBeskContext *c, CmlAddress drive, uint32_t *out);
[[nodiscard]] int CmlBeskGetDriveTemperature(CmlBeskContext *c, CmlAddress drive, uint32_t *celsius);
[[nodiscard]] int CmlBeskGetDriveSpindleSpeed(CmlBeskContext *c, CmlAddress drive, uint32_t *rpm);
// 0 none, 1 SATA direct, 3 SAS direct, 5 SATA and 7 SAS through an enclosure.
[[nodiscard]] int CmlBeskGetDriveConnection(CmlBeskContext *c, CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlBeskGetDrivePortCount(CmlBeskContext *c, CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlBeskGetDriveConnectionCount(CmlBeskContext *c, CmlAddress drive, uint8_t *out);
// The enclosure (0..15, 255 none) and slot (255 or bit 7: none) of the drive.
[[nodiscard]] int CmlBeskGetPortParam30(CmlBeskContext *c, CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlBeskGetPortParam31(CmlBeskContext *c, CmlAddress drive, uint8_t *out);
// The type of the device on a phy.
[[nodiscard]] int CmlBeskGetPhyDeviceType(CmlBeskContext *c, CmlAddress phy, uint8_t *out);

// The ATA task file, passed in and returned (the command register holds
// the status on return).
struct CmlAtaRegisters {
  uint16_t *features, *sectorCount, *lbaLow, *lbaMid, *lbaHigh;
  uint8_t *device, *command;
};

// Sends one ATA command to the drive. `data` (or null) holds `capacity`
// bytes; the command's transfer (its block count x 512, a count of 0
// meaning 131072 bytes) must fit it, else API error 122 before anything is
// sent. The registers come back from the controller also when the
// command failed. Timeout in seconds: 9 or less is the controller's own.
[[nodiscard]] int CmlBeskSendAtaCommand(CmlBeskContext *c, CmlAddress drive, uint8_t protocol, uint16_t transfer,
                          const CmlAtaRegisters &regs, void *data, uint32_t capacity, uint32_t timeoutSeconds);

[[nodiscard]] int CmlBeskGetDriveIdentifyData(CmlBeskContext *c, CmlAddress drive, uint8_t *data512);
[[nodiscard]] int CmlBeskGetDriveSmartData(CmlBeskContext *c, CmlAddress drive, uint8_t *data512);

#endif
