// Public and core operations of the controller firmware update path, the
// controller rescan, the SCSI command to a unit or enclosure, and the
// enclosure-element settings no controller supports.
#ifndef OMBRIX_MGMT_CORE_CML_FIRMWARE_H
#define OMBRIX_MGMT_CORE_CML_FIRMWARE_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskFirmware.h"
#include "ombrix/mgmt/core/CmlTypes.h"

[[nodiscard]] int CmlCoreCheckImageFileCompat(CmlApiContext *api, CmlAddress controller, const char *path, uint32_t value,
                                CmlImageCompatReport *out);
[[nodiscard]] int CmlCoreCheckImageCompat(CmlApiContext *api, CmlAddress controller, const uint8_t *header64, uint32_t size,
                            uint32_t value, CmlImageCompatReport *out);
[[nodiscard]] int CmlCoreCheckImage(CmlApiContext *api, CmlAddress controller, const uint8_t *image, uint32_t length);
[[nodiscard]] int CmlCoreDownloadFirmware(CmlApiContext *api, CmlAddress controller, const uint8_t *image, uint32_t length);
// `units` and `drives` receive what the rescan found, `dropped` the units
// it dropped and could not take back, `unread` the units found that could
// not be read or that the host could not be told of; on a failure (-1) the
// lists hold what the rescan had come to (`drives` the drives it put on
// their ports that no new unit is known to hold), and `failures` (or null)
// every failure it went on past, the first of them the one it fails with.
[[nodiscard]] int CmlRescanController(CmlAddress controller, uint32_t osAware, CmlAddressList128 *units,
                                      CmlAddressList128 *drives, CmlAddressList128 *dropped,
                                      CmlAddressList128 *unread, CmlRescanFailures *failures = nullptr);
[[nodiscard]] int CmlCoreRescanController(CmlApiContext *api, CmlAddress controller, uint32_t osAware,
                                          CmlAddressList128 *units, CmlAddressList128 *drives,
                                          CmlAddressList128 *dropped, CmlAddressList128 *unread,
                                          CmlRescanFailures *failures = nullptr);
[[nodiscard]] int CmlCoreSendScsiCommand(CmlApiContext *api, CmlAddress target, uint8_t *cdb16, void *data, uint32_t length,
                           uint8_t lun);
[[nodiscard]] int CmlCoreCheckUnitDescriptor(CmlApiContext *api, CmlAddress unit);
[[nodiscard]] int CmlGetReservedQuery(CmlAddress controller, uint32_t a, uint32_t b, uint8_t *out);
// Element settings no generation supports: refused ("Feature not
// supported"; another element type its own address error). The fan
// identify and speed forward the value's low byte.
[[nodiscard]] int CmlSetPowerSupplyIdentify(CmlAddress element, uint8_t value);
[[nodiscard]] int CmlSetFanSwitchOff(CmlAddress element);
[[nodiscard]] int CmlSetFanSwitchOn(CmlAddress element);
[[nodiscard]] int CmlSetFanIdentify(CmlAddress element, uint32_t value);
[[nodiscard]] int CmlSetFanSpeed(CmlAddress element, uint32_t speed);
[[nodiscard]] int CmlCoreSetPowerSupplyIdentify(CmlApiContext *api, CmlAddress element, uint8_t value);
[[nodiscard]] int CmlCoreSetFanSwitch(CmlApiContext *api, CmlAddress element, uint32_t on);
[[nodiscard]] int CmlCoreSetFanIdentify(CmlApiContext *api, CmlAddress element, uint8_t value);
[[nodiscard]] int CmlCoreSetFanSpeed(CmlApiContext *api, CmlAddress element, uint8_t speed);

#endif
