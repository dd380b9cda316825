// The boot-services region: PCI expansion-ROM images (x86 BIOS, FCODE, EFI)
// followed by application images. A file is checked as an expansion ROM,
// then the new region is put together from the file and the adapter's
// current region and written. Every walk stays inside the bytes it was
// given; an image that points outside them is not found.
#pragma once

#include <vector>

#include "wendrop/util/WdTypes.h"

// Byte sum modulo 256 (0 for a valid image), with its message.
U8 BIOSChecksum(const U8* fileData, U32 fileSize);
// Checks the file and, when it passes, writes the selected adapter's PCI
// device id into its first data structure.
[[nodiscard]] BOOLEAN ValidateBios(U8* checkImage, U32 imageSize, U32 pciHandle, U16* status, U32* logInfo,
                     BOOLEAN alternateBios);
// Offset and size of a ROM image: code type 0, 1 or 3, or 0xAA for the
// second x86 image.
[[nodiscard]] BOOLEAN GetCoreImage(const U8* image, U32 imageSize, U32* imageOffset, U32* coreSize,
                     U8 coreType);
// Offset and size of the application image of that class (0x10, 0x20,
// 0x30) and type, searched in the first imageSizeMax bytes.
[[nodiscard]] BOOLEAN GetExtendedImage(const U8* image, U32 imageSizeMax, U32* imageOffset, U32* extSize,
                         U8 extClass, U16 extType);
// Version word of the first ROM image of the code type (0 or 0xAA x86,
// 1 FCODE, 3 EFI, 255 each image's own); 0xFFFFFFFF for none.
[[nodiscard]] U32 GetBiosVersion(const U8* image, U32 imageSize, U8 findCodeType);
// Sets the last byte to 0 and returns the byte that makes the sum 0.
U8 CalcBootServiceChecksum(U8* image, U32 imageSize);

// The new region from a validated file and the adapter's current region.
// flashAll: skip (skipped set, FALSE) when the file is not newer.
[[nodiscard]] BOOLEAN AssembleBiosRegion(const U8* file, U32 fileSize, const U8* flash, U32 flashSize,
                           BOOLEAN flashAll, std::vector<U8>* region, BOOLEAN* skipped);
[[nodiscard]] BOOLEAN FlashBiosImage(const U8* newFile, U32 pciHandle, U32 fileSize, U16* status,
                       U32* logInfo);
// Validates and flashes the command's first file.
[[nodiscard]] BOOLEAN FlashBios(U32 pciHandle, U16* status, U32* logInfo, BOOLEAN alternateBios);
// "-b".
[[nodiscard]] BOOLEAN FlashNormalBios(U32 pciHandle, U16* status, U32* logInfo);

#if WENDROP_GEN2
// BIOS page 3 as NVRAM holds it (at least the record's size), and the page
// written back there with its version field set.
[[nodiscard]] BOOLEAN ReadBiosPage3(U32 pciHandle, std::vector<U8>* page);
[[nodiscard]] BOOLEAN WriteBiosVersion(U32 pciHandle, std::vector<U8>* page, U32 biosVersion);
#endif
