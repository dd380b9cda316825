// The model's second door into the library: decoders that turn enclosure
// and element addresses into the numbers the tool prints, and the feature
// questions the model answers from the firmware's compatibility level.
#ifndef OMBRIX_MGMT_CORE_CML_ADAPTER_H
#define OMBRIX_MGMT_CORE_CML_ADAPTER_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

// Enclosure index: controller id (low four bits) * 16 + enclosure number,
// 255 when the address names no enclosure. Each decoder takes only its own
// address type; another type records its API error and leaves the outputs.
[[nodiscard]] int CmlAdapterGetEnclosure(CmlAddress enclosure, uint8_t *controllerId, uint8_t *enclosureNumber);
[[nodiscard]] int CmlAdapterGetEnclosureIndex(CmlAddress enclosure, uint8_t *index);
[[nodiscard]] int CmlAdapterGetFan(CmlAddress fan, uint8_t *index, uint8_t *fanNumber);
[[nodiscard]] int CmlAdapterGetPowerSupply(CmlAddress supply, uint8_t *index, uint8_t *supplyNumber);
[[nodiscard]] int CmlAdapterGetDoor(CmlAddress door, uint8_t *index, uint8_t *doorNumber);
[[nodiscard]] int CmlAdapterGetAlarm(CmlAddress alarm, uint8_t *index, uint8_t *alarmNumber);
// Both outputs 255 when the slot lies in no enclosure.
[[nodiscard]] int CmlAdapterGetSlot(CmlAddress slot, uint8_t *index, uint8_t *slotNumber);
[[nodiscard]] int CmlAdapterGetTempSensor(CmlAddress sensor, uint8_t *index, uint8_t *sensorNumber);
// The address of the enclosure that holds a slot: the slot's eight bytes
// with the enclosure type; always 0.
int CmlSlotToEnclosureAddress(CmlAddress slot, CmlAddress *enclosure);

// Feature questions: 1 when the controller's compatibility level is above
// the feature's threshold, else 0; -1 with the answer untouched when the
// level cannot be read.
[[nodiscard]] int CmlSupportsLowLatencyTaskMode(CmlAddress controller, uint32_t *yes);
[[nodiscard]] int CmlSupportsReadCacheModes(CmlAddress controller, uint32_t *yes);
[[nodiscard]] int CmlSupportsBasicVerify(CmlAddress controller, uint32_t *yes);
[[nodiscard]] int CmlSupportsExtendedDriveStats(CmlAddress controller, uint32_t *yes);
[[nodiscard]] int CmlCompatLevelAbove35(CmlAddress controller, uint32_t *yes);
[[nodiscard]] int CmlSupportsRapidRecovery(CmlAddress controller, uint32_t *yes);

// The I/O counts of the performance monitor (generations 6 to 10): one
// 16-bit count per port number, asked with any address of the controller;
// the table adds the controller's total in front (514 bytes).
[[nodiscard]] int CmlGetPerfMonitorData(CmlAddress port, uint16_t *out256);
[[nodiscard]] int CmlGetPerfMonitorTable(CmlAddress controller, uint8_t *out514);

// Whether the object's identify indicator works: 1 or 0 (units, drives,
// slots, enclosures; fans, power supplies, doors, alarms and temperature
// sensors answer 0).
[[nodiscard]] int CmlGetIdentifySupport(CmlAddress object, uint32_t *yes);

// Forwarders that check an argument first: a refused value records API
// error 122 and sends nothing.
// CmlSetUnitPowerSaveTimer (minutes 0, or 5 to 999) and
// CmlSetUnitIgnoreBbuNotReady (0 or 1) are declared with the unit
// operations and defined here.
// value: 1 to 255.
[[nodiscard]] int CmlSetCtrlParam403x16(CmlAddress controller, int32_t value);
// seconds: any value but 0xFFFF, which CmlSetForceHaltTimerOff sends.
[[nodiscard]] int CmlSetForceHaltTimer(CmlAddress controller, uint16_t seconds);
[[nodiscard]] int CmlSetForceHaltTimerOff(CmlAddress controller);
// selector: 1; value: 0 to 255 (the setting is one byte).
[[nodiscard]] int CmlSetAutoExport(CmlAddress controller, uint32_t selector, uint32_t value);
[[nodiscard]] int CmlGetAutoExport(CmlAddress controller, uint32_t selector, uint8_t *value);

// The battery status word for the controller's diagnostic report: the
// battery module must be switched on (else API error 90).
[[nodiscard]] int CmlAdapterGetBbuStatusWord(CmlAddress controller, uint32_t *word);

// Reads the whole image file and downloads it to the controller. A file
// that is missing, not a regular file, empty or unreadable records the OS
// error and sends nothing; 0 when the download succeeded, else -1.
[[nodiscard]] int CmlDownloadFirmwareFile(CmlAddress controller, const char *path);

// A controller image examined and downloaded from the same bytes, read
// once. CmlReadImageFile: the whole file (a missing, non-regular, empty or
// unreadable file records the OS error and gives null); free() the result.
uint8_t *CmlReadImageFile(const char *path, uint32_t *size);
// Fills the 227-byte compatibility report for the image; an image shorter
// than its header records "Invalid firmware image size.".
[[nodiscard]] int CmlCheckFirmwareImage(CmlAddress controller, const uint8_t *image, uint32_t size,
                          struct CmlImageCompatReport *report);
[[nodiscard]] int CmlDownloadFirmwareImage(CmlAddress controller, const uint8_t *image, uint32_t size);

#endif
