// Public and core operations of the controller firmware update path, the
// controller rescan, the SCSI command to a unit or enclosure, and the
// enclosure-element settings no controller supports.
#ifndef OMBRIX_MGMT_CORE_CML_FIRMWARE_H
#define OMBRIX_MGMT_CORE_CML_FIRMWARE_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskFirmware.h"
#include "ombrix/mgmt/core/CmlTypes.h"

int CmlCoreCheckImageFileCompat(CmlApiContext *api, CmlAddress controller, const char *path, uint32_t value,
                                CmlImageCompatReport *out);
int CmlCoreCheckImageCompat(CmlApiContext *api, CmlAddress controller, const uint8_t *header64, uint32_t size,
                            uint32_t value, CmlImageCompatReport *out);
int CmlCoreCheckImage(CmlApiContext *api, CmlAddress controller, const uint8_t *image, uint32_t length);
int CmlCoreDownloadFirmware(CmlApiContext *api, CmlAddress controller, const uint8_t *image, uint32_t length);
int CmlRescanController(CmlAddress controller, uint32_t osAware, CmlAddressList128 *units, CmlAddressList128 *drives);
int CmlCoreRescanController(CmlApiContext *api, CmlAddress controller, uint32_t osAware, CmlAddressList128 *units,
                            CmlAddressList128 *drives);
int CmlCoreSendScsiCommand(CmlApiContext *api, CmlAddress target, uint8_t *cdb16, void *data, uint32_t length,
                           uint8_t lun);
int CmlCoreCheckUnitDescriptor(CmlApiContext *api, CmlAddress unit);
int CmlGetReservedQuery(CmlAddress controller, uint32_t a, uint32_t b, uint8_t *out);
int CmlSetPowerSupplyIdentify(CmlAddress element, uint8_t value);
int CmlSetFanSwitchOff(CmlAddress element, uint32_t value);
int CmlSetFanSwitchOn(CmlAddress element, uint32_t value);
int CmlSetFanIdentify(CmlAddress element, uint8_t value);
int CmlSetFanSpeed(CmlAddress element, uint8_t speed);

#endif
