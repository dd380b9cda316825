// The older family's changes: ports scanned and drives added, the task
// rate and media scan, ATA commands passed to a drive, unit tasks (verify,
// rebuild pause and resume, cache flush), and the unit configuration:
// create, delete or export, drive removal, rebuild onto a replacement and
// import. Each takes the (stateless) context first; 0 or -1 with the
// failure recorded. Every check runs before anything is sent.
#ifndef OMBRIX_MGMT_ARVO_CML_ARVO_CONFIG_H
#define OMBRIX_MGMT_ARVO_CML_ARVO_CONFIG_H

#include <cstdint>

#include "ombrix/mgmt/arvo/CmlArvo.h"
#include "ombrix/mgmt/core/CmlTypes.h"

[[nodiscard]] int CmlArvoScanPort(CmlArvoContext *c, CmlAddress port);
[[nodiscard]] int CmlArvoAddDrive(CmlArvoContext *c, CmlAddress port, CmlAddress *drive);
// Rates 1 (fastest) to 5 for rebuild and verify together.
[[nodiscard]] int CmlArvoSetTaskRate(CmlArvoContext *c, CmlAddress controller, const int32_t *rate);
// -1 for a setting that is none of the five.
[[nodiscard]] int CmlArvoGetTaskRate(CmlArvoContext *c, CmlAddress controller, int32_t *rate);
[[nodiscard]] int CmlArvoStartMediaScan(CmlArvoContext *c, CmlAddress controller);
[[nodiscard]] int CmlArvoStopMediaScan(CmlArvoContext *c, CmlAddress controller);
// Nothing to commit or check on this family: 0.
[[nodiscard]] int CmlArvoCommit(CmlArvoContext *c, CmlAddress controller);
[[nodiscard]] int CmlArvoCheckImage(CmlArvoContext *c, CmlAddress controller, const uint8_t *image, uint32_t length);
// 32768 bytes of the firmware's error log.
[[nodiscard]] int CmlArvoGetErrorLog(CmlArvoContext *c, CmlAddress controller, uint8_t *buffer32k);
// The whole image in one command; the firmware's 0x231 counts as done. An
// empty image is refused (API error 122) with nothing sent.
[[nodiscard]] int CmlArvoDownloadFirmware(CmlArvoContext *c, CmlAddress controller, const uint8_t *image, uint32_t length);
// The controller's next event as a 369-byte report: code at 8, severity at
// 10, parameter length and text at 13 and 14, description length and text
// at 112 and 113. A code without a text gives severity 0 and an empty
// description.
[[nodiscard]] int CmlArvoGetEvent(CmlArvoContext *c, CmlAddress controller, uint8_t *report369);
// New drives found on empty ports and the units they bring; `unread` the
// units brought that could not be read or that the host could not be told
// of; `failures` (or null) receives every failure it went on past.
[[nodiscard]] int CmlArvoRescanController(CmlArvoContext *c, CmlAddress controller, int osAware, CmlAddressList128 *units,
                            CmlAddressList128 *drives, CmlAddressList128 *unread,
                            CmlRescanFailures *failures = nullptr);

// One ATA command; `data` (or null) holds `capacity` bytes and must hold
// the transfer (sector count x 512, a count of 0 meaning 131072 bytes),
// else API error 122 before anything is sent. The registers come back
// also when the command failed.
[[nodiscard]] int CmlArvoSendAtaCommand(CmlArvoContext *c, CmlAddress drive, uint8_t mode, uint16_t transfer, uint16_t *features,
                          uint16_t *sectorCount, uint16_t *lbaLow, uint16_t *lbaMid, uint16_t *lbaHigh,
                          uint8_t *device, uint8_t *command, void *data, uint32_t capacity);
[[nodiscard]] int CmlArvoGetDriveIdentifyData(CmlArvoContext *c, CmlAddress drive, uint8_t *data512);
[[nodiscard]] int CmlArvoGetDriveSmartData(CmlArvoContext *c, CmlAddress drive, uint8_t *data512);

[[nodiscard]] int CmlArvoSendUnitTask(CmlArvoContext *c, CmlAddress address, uint8_t unit, uint8_t action, uint8_t option,
                        uint8_t subunit);
[[nodiscard]] int CmlArvoVerifyUnit(CmlArvoContext *c, CmlAddress unit, uint8_t stop);
[[nodiscard]] int CmlArvoPauseRebuild(CmlArvoContext *c, CmlAddress unit);
[[nodiscard]] int CmlArvoResumeRebuild(CmlArvoContext *c, CmlAddress unit);
[[nodiscard]] int CmlArvoFlushWriteCache(CmlArvoContext *c, CmlAddress unit);

// A unit made whose status flags cannot be read afterwards gives -1 with
// `unit` naming it; one deleted again because the host could not be told
// gives -1 with `unit` all 0xFF.
[[nodiscard]] int CmlArvoCreateUnit(CmlArvoContext *c, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                      int osAware, CmlAddress *unit);
// Mode 0 exports (the configuration stays on the drives), 0x80 deletes.
[[nodiscard]] int CmlArvoDeleteUnit(CmlArvoContext *c, CmlAddress unit, int osAware, uint8_t mode);
[[nodiscard]] int CmlArvoRemoveDrive(CmlArvoContext *c, CmlAddress drive);
[[nodiscard]] int CmlArvoRebuildUnit(CmlArvoContext *c, CmlAddress unit, const CmlAddressList128 *drives, uint8_t ignoreEcc);
// With `osAware` the host is told of each new unit whose status flags ask
// for it; one whose flags cannot be read is told nothing. Those and the ones
// the host could not be told of go into `unread` (when given), and the
// import fails with the first error.
[[nodiscard]] int CmlArvoImportUnit(CmlArvoContext *c, const CmlAddressList128 *drives, int osAware, CmlAddressList128 *units,
                                    CmlAddressList128 *unread);

#endif
