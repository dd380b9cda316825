// Firmware write paths: "-f", "-dflash", the host boot that brings up an
// adapter in reset or fault state and its per-adapter limits, the
// manufacturing page 2 repair after a host boot, and "-reset".
#pragma once

#include "wendrop/util/WdTypes.h"

inline constexpr U32 HOST_BOOT_LIMIT_MAX_HANDLES = 128;
inline constexpr U32 HOST_BOOT_LIMIT_HANDLE_INVALID = 0xFFFFFFFF;

struct HOST_BOOT_LIMIT_DATA {
    U32 Handle;
    int HBoots;
};
extern HOST_BOOT_LIMIT_DATA HostBootLimitData[HOST_BOOT_LIMIT_MAX_HANDLES];

// Every row free, every count 0.
VOID InitializeHostBootLimitData();
[[nodiscard]] BOOLEAN HostBootLimitFind(U32 pciHandle, int* ptrIndex);
[[nodiscard]] int HostBootLimitGet(U32 pciHandle);
// Counts one host boot for the adapter (a new adapter takes the first free
// row; with none free nothing is counted).
VOID HostBootLimitInc(U32 pciHandle);

[[nodiscard]] BOOLEAN CheckMfgPage2(U32 pciHandle, U16* status, BOOLEAN* ptrPageChanged, U32* logInfo);
[[nodiscard]] BOOLEAN FlashFirmware(U32 pciHandle, const U8* fwImage, U32 size, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN DownloadCompleteFlash(U32 pciHandle, const U8* flashImage, U32 flashImageSize,
                              const U8* fwImage, U32 fwSize, U16* status, U32* logInfo);
// Host boot from the command's first file.
[[nodiscard]] BOOLEAN DoHostBoot(U32 pciHandle, U16* status, U32* logInfo);

// Handlers.
[[nodiscard]] BOOLEAN FlashOpEnter(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN FlashOpDownloadComplete(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN ResetAdapter(U32 pciHandle, U16* status, U32* logInfo);
