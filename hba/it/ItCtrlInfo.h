// The controller information (CTRL/0) of an IT adapter: the Qdx record of
// the IR library without RAID capabilities, with the drive counts of the
// IT cache.
#ifndef HBA_IT_IT_CTRL_INFO_H
#define HBA_IT_IT_CTRL_INFO_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "qdx/QdxCtrlInfo.h"

namespace it {

inline constexpr uint32_t kItCtrlInfoSize = 2384;

[[nodiscard]] uint32_t GetCtrlInfo(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetCtrlInfoFunc(uint32_t ctrlId, QdxCtrlInfo *info);
// Two characters naming the chip revision, no terminator.
uint32_t GetChipName(uint16_t deviceId, uint8_t revision, char *out);
// CTRL/4: the drive list from the IT cache; nothing is written when the
// cache holds no device.
[[nodiscard]] uint32_t GetPDList(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t GetPDListIT(uint32_t ctrlId, void *buffer, uint32_t size);

// The adapter's option-ROM versions (x86, EFI, FCode).
[[nodiscard]] uint32_t GetBiosVersions(uint32_t ctrlId, uint32_t *x86, uint32_t *efi, uint32_t *fcode);

}  // namespace it

#endif
