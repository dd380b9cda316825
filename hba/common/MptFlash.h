// Firmware requests that the IR and IT libraries share: the image upload
// in chunks of the library's size.
#ifndef HBA_COMMON_MPT_FLASH_H
#define HBA_COMMON_MPT_FLASH_H

#include <stdint.h>

#include "hba/common/MptTransport.h"

namespace hba {

inline constexpr uint32_t kMptLogFlash = 0x10000;

// `size` bytes of the image of `type` from `offset` into `buffer`, chunk by
// chunk; `actual` gets the image's size. A buffer smaller than the image
// the adapter refuses gives 0x800C with the size in `actual`.
uint32_t UploadImage(const MptLib &lib, uint32_t ctrlId, uint8_t type, void *buffer, uint32_t size, uint32_t offset,
                     uint32_t *actual, uint32_t chunkSize);

}  // namespace hba

#endif
