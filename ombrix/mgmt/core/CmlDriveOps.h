// The public and core operations on drives (addressed by their port):
// lists, status, identity, capacity, IDENTIFY and SMART data, taking a
// drive in and releasing it, and the pass-through of checked ATA and SCSI
// commands and of the library's own firmware packets.
#ifndef OMBRIX_MGMT_CORE_CML_DRIVE_OPS_H
#define OMBRIX_MGMT_CORE_CML_DRIVE_OPS_H

#include <cstdint>

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/core/CmlTypes.h"

[[nodiscard]] int CmlCoreGetDriveList(CmlApiContext *api, CmlAddress controller, CmlAddressList128 *out);
[[nodiscard]] int CmlCoreGetPortStatus(CmlApiContext *api, CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlCoreGetPortStatusList(CmlApiContext *api, CmlAddressList128 list, uint8_t *out, uint32_t size);
[[nodiscard]] int CmlCoreGetDriveFlags(CmlApiContext *api, CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlCoreGetDriveModel(CmlApiContext *api, CmlAddress drive, char *out64);
[[nodiscard]] int CmlCoreGetDriveSerialNumber(CmlApiContext *api, CmlAddress drive, char *out32);
[[nodiscard]] int CmlCoreGetDriveFirmwareVersion(CmlApiContext *api, CmlAddress drive, char *out32);
[[nodiscard]] int CmlCoreGetDriveCapacity(CmlApiContext *api, CmlAddress drive, uint64_t *sectors);
[[nodiscard]] int CmlCoreGetDriveIdentifyData(CmlApiContext *api, CmlAddress drive, uint8_t *out512);
[[nodiscard]] int CmlCoreGetDriveSmartData(CmlApiContext *api, CmlAddress drive, uint8_t *out512);
[[nodiscard]] int CmlCoreAddDrive(CmlApiContext *api, CmlAddress port, CmlAddress *drive);
[[nodiscard]] int CmlCoreRemoveDrive(CmlApiContext *api, CmlAddress drive);

[[nodiscard]] int CmlGetDriveList(CmlAddress controller, CmlAddressList128 *out);
[[nodiscard]] int CmlGetPortStatus(CmlAddress drive, uint8_t *out);
// `size` bytes at `out`, at least the list's count; else API error 122.
[[nodiscard]] int CmlGetPortStatusList(CmlAddressList128 list, uint8_t *out, uint32_t size);
[[nodiscard]] int CmlGetDriveFlags(CmlAddress drive, uint8_t *out);
[[nodiscard]] int CmlGetDriveModel(CmlAddress drive, char *out64);
[[nodiscard]] int CmlGetDriveSerialNumber(CmlAddress drive, char *out32);
[[nodiscard]] int CmlGetDriveFirmwareVersion(CmlAddress drive, char *out32);
[[nodiscard]] int CmlGetDriveCapacity(CmlAddress drive, uint64_t *sectors);
[[nodiscard]] int CmlGetDriveIdentifyData(CmlAddress drive, uint8_t *out512);
[[nodiscard]] int CmlGetDriveSmartData(CmlAddress drive, uint8_t *out512);
[[nodiscard]] int CmlAddDrive(CmlAddress port, CmlAddress *drive);
[[nodiscard]] int CmlRemoveDrive(CmlAddress drive);

// ---- pass-through ----

// ATA transfer codes.
enum : uint16_t { kCmlAtaNoData = 8, kCmlAtaDmaIn = 9, kCmlAtaPioIn = 13, kCmlAtaPioOut = 15 };

// The transfer code of an ATA command the public operations admit, or 0
// with API error 83 (command) or 84 (SMART feature) recorded.
uint16_t CmlAtaTransferOf(uint8_t command, uint16_t features);

// Passes everything through. `data` holds `capacity` bytes; a transfer
// larger than that is refused with API error 122 before anything is sent.
[[nodiscard]] int CmlCoreSendAtaCommand(CmlApiContext *api, CmlAddress drive, uint8_t protocol, uint16_t transfer,
                          uint16_t *features, uint16_t *sectorCount, uint16_t *lbaLow, uint16_t *lbaMid,
                          uint16_t *lbaHigh, uint8_t *device, uint8_t *command, void *data, uint32_t capacity,
                          uint32_t timeoutSeconds);
[[nodiscard]] int CmlSendAtaCommandWithTimeout(CmlAddress drive, uint8_t protocol, uint16_t *features, uint16_t *sectorCount,
                                 uint16_t *lbaLow, uint16_t *lbaMid, uint16_t *lbaHigh, uint8_t *device,
                                 uint8_t *command, void *data, uint32_t capacity, uint32_t timeoutSeconds);
[[nodiscard]] int CmlSendAtaCommand(CmlAddress drive, uint8_t protocol, uint16_t *features, uint16_t *sectorCount,
                      uint16_t *lbaLow, uint16_t *lbaMid, uint16_t *lbaHigh, uint8_t *device, uint8_t *command,
                      void *data, uint32_t capacity);

// 1 when the public SCSI operation admits the command block of that many
// bytes (at least one).
bool CmlScsiCommandAllowed(const uint8_t *cdb, int32_t cdbLength);
[[nodiscard]] int CmlCoreSendDriveScsiCommand(CmlApiContext *api, CmlAddress drive, uint8_t unused, uint8_t direction,
                                const uint8_t *cdb, int32_t cdbLength, uint8_t *status, uint8_t *sense,
                                int32_t senseLength, void *data, int32_t dataLength, uint32_t timeoutSeconds);
[[nodiscard]] int CmlSendDriveScsiCommand(CmlAddress drive, uint8_t unused, uint8_t direction, const uint8_t *cdb,
                            int32_t cdbLength, uint8_t *status, uint8_t *sense, int32_t senseLength, void *data,
                            int32_t dataLength, uint32_t timeoutSeconds);

// A packet the library built itself (no public operation carries one).
[[nodiscard]] int CmlCoreSendRawPacket(CmlApiContext *api, CmlAddress controller, uint8_t unused, CmlFirmwarePacket *packet,
                         void *data, uint32_t length);
// The generation-10 bare driver command and the generation-9 command.
[[nodiscard]] int CmlCoreSendControllerCommand200(CmlApiContext *api, CmlAddress controller);
[[nodiscard]] int CmlSendControllerCommand200(CmlAddress controller);
[[nodiscard]] int CmlCoreSendGeneration9Command(CmlApiContext *api, CmlAddress controller, uint32_t value);

#endif
