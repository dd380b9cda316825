// Images between the host and an IT adapter's flash: the NVDATA search in
// a firmware image that may begin with a boot block, the CTRL/44 upload and
// the CTRL/26 reset.
#ifndef HBA_IT_IT_FLASH_H
#define HBA_IT_IT_FLASH_H

#include <stdint.h>

#include "ambrisol/AbLibCommand.h"
#include "mpi2/Mpi2ConfigPages.h"

namespace it {

// The extended image of `wanted` type in a firmware image of `length`
// bytes; the firmware header lies at the ImageSize of the header at offset
// 0. *header null when none; a failed IOC page 0 read returns its status.
[[nodiscard]] uint32_t GetFirmwareExtendedImage(uint32_t ctrlId, const uint8_t *image, uint32_t length, const uint8_t **header,
                                  uint32_t *size, uint8_t wanted);
// The same search for the adapter whose IOC page 0 the caller has read.
void FindFirmwareExtendedImage(const Mpi2IocPage0 &ioc, const uint8_t *image, uint32_t length, const uint8_t **header,
                               uint32_t *size, uint8_t wanted);
[[nodiscard]] uint32_t UploadCtrlImage(AB_LIB_CMD_PARAM_S *rec);
inline constexpr uint32_t kItErrNotCompatible = 0x810F;
inline constexpr uint32_t kItErrNoNvdata = 0x810B;
inline constexpr uint32_t kItErrChecksum = 0x8109;
inline constexpr uint32_t kItErrIrFirmware = 0x8149;
inline constexpr uint32_t kItErrSignature = 0x8155;

// Whether a supported-device entry's id serves a controller of `ctrlDevice`
// (one family of ids counts as one device).
bool DeviceIdCompare(uint16_t imageDevice, uint16_t ctrlDevice);
// Whether the firmware image of `length` bytes lists the controller's PCI
// device id and revision among its supported devices (the adapter's IOC
// page 0 given).
bool DoesImageMatchController(const uint8_t *image, uint32_t length, uint32_t ctrlId, const Mpi2IocPage0 &ioc);
// The staged checks before a firmware flash: boot block and firmware
// header signatures, checksum, no integrated-RAID firmware, the supported
// devices and the controller's NVDATA image. The adapter's IOC page 0 is
// the caller's, or read once (its failure is the answer).
[[nodiscard]] uint32_t ValidateFirmwareImage(const uint8_t *image, uint32_t length, uint32_t ctrlId,
                                             const Mpi2IocPage0 *ioc = nullptr);
[[nodiscard]] uint32_t ResetController(AB_LIB_CMD_PARAM_S *rec);
// An image into the flash in 16 KiB chunks.
[[nodiscard]] uint32_t doFwDownload(uint32_t ctrlId, uint8_t type, const uint8_t *image, int32_t size, uint32_t offset);
// CTRL/3: kinds 0-3 reach FlashCtrlFirmware, any other is refused.
[[nodiscard]] uint32_t DecideFlashCommand(AB_LIB_CMD_PARAM_S *rec);
// A firmware image (kind 0) checked by the staged validation and the
// version rules against the running firmware, then downloaded whole.
[[nodiscard]] uint32_t FlashCtrlFirmware(AB_LIB_CMD_PARAM_S *rec);
inline constexpr uint32_t kItErrEraseOption = 0x8148;
// CTRL/45: the flash region the erase option (record byte 16) names,
// cleaned by the toolbox.
[[nodiscard]] uint32_t ClearCtrlFlash(AB_LIB_CMD_PARAM_S *rec);

}  // namespace it

#endif
