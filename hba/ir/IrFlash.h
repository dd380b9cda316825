// Images moved between the host and an adapter's flash: the upload of an
// image region in chunks, and the names of MPI2 IOC statuses that every
// flash log line carries.
#ifndef HBA_IR_IR_FLASH_H
#define HBA_IR_IR_FLASH_H

#include <stdint.h>

namespace ir {

inline constexpr uint32_t kIrFlashChunk = 0x4000;
inline constexpr uint32_t kIrFwTransferFrameSize = 48;

// Reads `size` bytes of image `type` from `offset` into `buf` in chunks; at
// least one request goes out, so a size of 0 only learns the image's size,
// which lands in `actual` (optional).
uint32_t UploadImage(uint32_t ctrlId, uint8_t type, void *buf, uint32_t size, uint32_t offset, uint32_t *actual);

// The name of a masked IOC status, "" for a value without one.
const char *GetIocStatusString(uint16_t status);

}  // namespace ir

#endif
