// Images between the host and an IT adapter's flash: the NVDATA search in
// a firmware image that may begin with a boot block, the CTRL/44 upload and
// the CTRL/26 reset.
#ifndef HBA_IT_IT_FLASH_H
#define HBA_IT_IT_FLASH_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"

namespace it {

// The extended image of `wanted` type in a firmware image of `length`
// bytes; the firmware header lies at the ImageSize of the header at offset
// 0. *header null when none; a failed IOC page 0 read returns its status.
uint32_t GetFirmwareExtendedImage(uint32_t ctrlId, const uint8_t *image, uint32_t length, const uint8_t **header,
                                  uint32_t *size, uint8_t wanted);
uint32_t UploadCtrlImage(AB_LIB_CMD_PARAM_S *rec);
uint32_t ResetController(AB_LIB_CMD_PARAM_S *rec);

}  // namespace it

#endif
