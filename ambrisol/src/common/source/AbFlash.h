// Controller firmware flash (CTRL/3): open a flash transaction, send the
// image in 32768-byte pieces, flash it.
#ifndef AMBRISOL_AB_FLASH_H
#define AMBRISOL_AB_FLASH_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"

extern "C" {

[[nodiscard]] uint32_t FlashCtrlFirmware(AB_LIB_CMD_PARAM_S *p);  // 1/3
[[nodiscard]] uint32_t OpenFlash(uint32_t ctrlId, uint32_t imageSize);
[[nodiscard]] uint32_t DownloadFlash(uint32_t ctrlId, uint32_t imageSize, const void *image);
[[nodiscard]] uint32_t ActualFlash(uint32_t ctrlId, uint8_t mode);
[[nodiscard]] uint32_t CloseFlash(uint32_t ctrlId);
}

inline constexpr uint32_t AB_FLASH_PIECE_SIZE = 32768;

#endif
