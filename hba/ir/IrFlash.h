// Images between the host and an IR adapter's flash: upload, download in
// chunks, the toolbox clean and the reset, and the commands built on them
// (CTRL/3 flash, CTRL/44 upload, CTRL/26 reset).
#ifndef HBA_IR_IR_FLASH_H
#define HBA_IR_IR_FLASH_H

#include <cstdint>

#include "ambrisol/AbLibCommand.h"
#include "cli/services/ResultFunction.h"
#include "hba/ir/IrImage.h"
#include "mpi2/Mpi2ConfigPages.h"

namespace ir {

inline constexpr uint32_t kIrFlashChunk = 0x4000;
inline constexpr uint32_t kIrErrToolboxFlags = 0x8146;
inline constexpr uint32_t kIrErrImageAbsent = 0x8128;

[[nodiscard]] uint32_t GetIOCPage0(uint32_t ctrlId, Mpi2IocPage0 *page);
[[nodiscard]] uint32_t UploadImage(uint32_t ctrlId, uint8_t type, void *buffer, uint32_t size, uint32_t offset, uint32_t *actual);
[[nodiscard]] uint32_t doFwDownload(uint32_t ctrlId, uint8_t type, const uint8_t *image, int32_t size, uint32_t offset);
[[nodiscard]] uint32_t UseToolBoxToClean(uint32_t ctrlId, uint32_t flags);
// The extended image of `wanted` type in a firmware image of `length`
// bytes (NVDATA: the one of this controller); *header null when none.
[[nodiscard]] uint32_t GetFirmwareExtendedImage(uint32_t ctrlId, const uint8_t *image, uint32_t length, const uint8_t **header,
                                  uint32_t *size, uint8_t wanted);

// The downgrade: pages saved, persistent region cleaned, image downloaded,
// adapter reset, pages restored.
[[nodiscard]] uint32_t DownloadFirmware(uint32_t ctrlId, const uint8_t *image, int32_t size);
// What the option-ROM flash needs of the library that runs it: its
// transfers and its device families.
struct RomFlashDef {
  ImageUploadFn upload;
  ResultFunction<uint32_t(uint32_t ctrlId, uint8_t type, const uint8_t *image, int32_t size, uint32_t offset)> download;
  DeviceFamilyFn family;
};
// CTRL/3 kinds 1-3: the caller's piece of that kind joined with the other
// pieces the flash holds (or the caller's file has), patched for this
// controller, and the region downloaded.
[[nodiscard]] uint32_t doBiosFcodeDownload(const RomFlashDef &def, AB_LIB_CMD_PARAM_S *rec, const Mpi2IocPage0 &ioc);
[[nodiscard]] uint32_t DecideFlashCommand(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t FlashCtrlFirmware(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t UploadCtrlImage(AB_LIB_CMD_PARAM_S *rec);
[[nodiscard]] uint32_t ResetController(AB_LIB_CMD_PARAM_S *rec);

}  // namespace ir

#endif
