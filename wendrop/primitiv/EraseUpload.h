// "-e": erasing flash and NVRAM regions with a toolbox clean; the "-u"
// options that copy a flash region into a file; "-testnvram".
#pragma once

#include "wendrop/util/WdTypes.h"

// Uploads the region and writes it to the command's first file.
[[nodiscard]] BOOLEAN UploadImageToFile(U32 pciHandle, U8 imageType, U16* status, U32* logInfo);

// Handlers.
[[nodiscard]] BOOLEAN EraseFlash(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN UploadFWToFile(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN UploadBIOSToFile(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN UploadFWBackupToFile(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN UploadMPBToFile(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN UploadFlashToFile(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN UploadNvdataToFile(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN TestNVRAM(U32 pciHandle, U16* status, U32* logInfo);
