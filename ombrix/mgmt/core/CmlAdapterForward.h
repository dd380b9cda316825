// The adapter layer's plain forwarders that reach the core operations of
// the unit cache, enclosure, pass-through and identity groups: each passes
// the library's API context first and its own arguments unchanged (or the
// value its name carries). 0, or -1 with the last-error record filled as
// the core left it.
#ifndef OMBRIX_MGMT_CORE_CML_ADAPTER_FORWARD_H
#define OMBRIX_MGMT_CORE_CML_ADAPTER_FORWARD_H

#include <cstdint>

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/core/CmlFirmware.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// The unit's read-cache policy: off, basic, intelligent.
[[nodiscard]] int CmlDisableReadCache(CmlAddress unit);
[[nodiscard]] int CmlEnableBasicReadCache(CmlAddress unit);
[[nodiscard]] int CmlEnableIntelligentReadCache(CmlAddress unit);
// 0 off, 1 basic, 2 intelligent.
[[nodiscard]] int CmlAdapterGetReadCacheMode(CmlAddress unit, uint8_t *mode);

// Controller parameter 0x403/35 switched off (0) or on (1).
[[nodiscard]] int CmlSetCtrlParam403x35Off(CmlAddress controller);
[[nodiscard]] int CmlSetCtrlParam403x35On(CmlAddress controller);

// Controller parameters by their table place: 0x403/16 (read), 0x403/35
// (read), 0x403/45, 0x403/47 and 0x403/49 (a selector of 1 names the first
// of a pair), the enclosure link-speed limits, and on generation 10 alone
// 0x402/22, 0x402/23, 0x403/43 and 0x403/63 (written as 1 whatever the
// value).
[[nodiscard]] int CmlGetCtrlParam403x16(CmlAddress controller, uint16_t *value);
[[nodiscard]] int CmlGetCtrlParam403x35(CmlAddress controller, uint8_t *value);
[[nodiscard]] int CmlSetCtrlParam403x45(CmlAddress controller, uint32_t value);
[[nodiscard]] int CmlGetCtrlParam403x45(CmlAddress controller, uint32_t *value);
[[nodiscard]] int CmlSetCtrlParam403x47(CmlAddress controller, uint32_t selector, uint32_t value);
[[nodiscard]] int CmlGetCtrlParam403x47(CmlAddress controller, uint32_t selector, uint32_t *value);
[[nodiscard]] int CmlSetCtrlParam403x49(CmlAddress controller, uint32_t selector, uint32_t value);
[[nodiscard]] int CmlGetCtrlParam403x49(CmlAddress controller, uint32_t selector, uint32_t *value);
[[nodiscard]] int CmlSetSasEnclosureLinkLimit(CmlAddress controller, uint8_t limit);
[[nodiscard]] int CmlSetSataEnclosureLinkLimit(CmlAddress controller, uint8_t limit);
[[nodiscard]] int CmlSetCtrlParam402x22(CmlAddress controller, uint16_t value);
[[nodiscard]] int CmlGetCtrlParam402x22(CmlAddress controller, uint16_t *value);
[[nodiscard]] int CmlSetCtrlParam402x23(CmlAddress controller, uint8_t value);
[[nodiscard]] int CmlGetCtrlParam402x23(CmlAddress controller, uint8_t *value);
[[nodiscard]] int CmlSetCtrlParam403x43(CmlAddress controller, const uint64_t *value);
[[nodiscard]] int CmlSetCtrlParam403x63(CmlAddress controller, uint8_t value);
[[nodiscard]] int CmlGetCtrlParam403x43(CmlAddress controller, uint64_t *value);

// The number of counters of the drive performance monitor (its data and
// table are read through CmlAdapter.h).
[[nodiscard]] int CmlGetPerfMonitorCount(CmlAddress controller, uint16_t *count);

// Firmware images: the compatibility report of an image file or of an
// image header, and the check of a whole image in memory (the download
// of an image in memory is CmlDownloadFirmwareImage of CmlAdapter.h).
[[nodiscard]] int CmlCheckImageFileCompat(CmlAddress controller, const char *path, uint32_t value, CmlImageCompatReport *report);
[[nodiscard]] int CmlCheckImageCompat(CmlAddress controller, const uint8_t *header64, uint32_t fileSize, uint32_t value,
                        CmlImageCompatReport *report);
[[nodiscard]] int CmlCheckImage(CmlAddress controller, const uint8_t *image, uint32_t length);

// The states of a power supply and of a fan, folded: 0 stays 0 (OK),
// 3 becomes 1, any other status becomes 128.
[[nodiscard]] int CmlGetPowerSupplyState(CmlAddress supply, uint32_t *state);
[[nodiscard]] int CmlGetFanState(CmlAddress fan, uint32_t *state);

// The controller's enclosure map (1024 bytes) and enclosure protocol byte.
[[nodiscard]] int CmlAdapterGetEnclosureMap(CmlAddress controller, uint8_t *map1024);
[[nodiscard]] int CmlAdapterSetEnclosureMap(CmlAddress controller, const uint8_t *map1024);
[[nodiscard]] int CmlAdapterGetEnclosureProtocol(CmlAddress controller, uint8_t *protocol);
[[nodiscard]] int CmlAdapterSetEnclosureProtocol(CmlAddress controller, uint8_t protocol);

// A SCSI command to a unit or an enclosure, on LUN 0.
[[nodiscard]] int CmlSendScsiCommand(CmlAddress target, uint8_t *cdb16, void *data, uint32_t length);
// Pass-through to a drive (SCSI and ATA) and a raw firmware packet to a
// controller; the core checks what it is given.
[[nodiscard]] int CmlAdapterSendDriveScsiCommand(CmlAddress drive, uint8_t unused, uint8_t direction, const uint8_t *cdb,
                                   int32_t cdbLength, uint8_t *status, uint8_t *sense, int32_t senseLength,
                                   void *data, int32_t dataLength, uint32_t timeoutSeconds);
[[nodiscard]] int CmlAdapterSendAtaCommand(CmlAddress drive, uint8_t protocol, uint16_t transfer, uint16_t *features,
                             uint16_t *sectorCount, uint16_t *lbaLow, uint16_t *lbaMid, uint16_t *lbaHigh,
                             uint8_t *device, uint8_t *command, void *data, uint32_t capacity,
                             uint32_t timeoutSeconds);
// The same with no time-out of its own (0).
[[nodiscard]] int CmlAdapterSendAtaCommandShort(CmlAddress drive, uint8_t protocol, uint16_t transfer, uint16_t *features,
                                  uint16_t *sectorCount, uint16_t *lbaLow, uint16_t *lbaMid, uint16_t *lbaHigh,
                                  uint8_t *device, uint8_t *command, void *data, uint32_t capacity);
[[nodiscard]] int CmlAdapterSendRawPacket(CmlAddress controller, uint8_t unused, CmlFirmwarePacket *packet, void *data,
                            uint32_t length);

// The controller's model text (64-byte buffer) and serial number (32-byte
// buffer).
[[nodiscard]] int CmlSetModel(CmlAddress controller, const char *model64);
[[nodiscard]] int CmlSetSerialNumber(CmlAddress controller, const char *serial32);

// The library's vendor name.
const char *CmlGetVendorName();

// Classifies an error record by its flags: (message source << 32) | the
// 32-bit code of that kind; 0 for a record with none of the kinds.
// Firmware before driver before OS before API; within firmware and driver
// the Besk family before the older one.
[[nodiscard]] int CmlGetErrorCategory(CmlErrorRecord record, uint64_t *category);
// Looks up the text of such a pair (and lets it go again).
void CmlFormatErrorCategory(uint64_t category);

#endif
