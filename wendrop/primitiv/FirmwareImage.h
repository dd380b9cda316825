// The MPI2 firmware image as the flash utility checks it before anything is
// written: signature, word checksum, extended-image chain, supported devices,
// NVDATA fit and personality. Every function takes the image's length and
// reads nothing outside it. Also the read-back of an adapter's flash region
// and the comparison of a just-written one.
#pragma once

#include "wendrop/util/WdTypes.h"

// "-force": downgrade NVDATA, erase persistent pages before a flash.
extern BOOLEAN gForceMode;
// "-nossid": skip the NVDATA subsystem-id test (wendrop3).
extern BOOLEAN gNoSsidCheck;
// 0: the first NVDATA image; VALID_NVDATA_QUERY | n: the n-th (from 0).
extern U32 gNVDATAImageNumber;
inline constexpr U32 VALID_NVDATA_QUERY = 0x80000000;

// Subsystem vendor id of the boards whose NVDATA is matched by subsystem id.
inline constexpr U16 KX_SUB_SYSTEM_VENDOR_ID = 0x1590;

// Sum of the image's little-endian 32-bit words (a short last word padded
// with zeros); 0 for a valid image.
[[nodiscard]] U32 FirmwareChecksum(const U8* fileData, U32 fileSize);
[[nodiscard]] BOOLEAN FirmwareSignatureValid(const U8* fwImage, U32 imageSize);
// Every extended image of the chain lies inside the image, the chain ends
// and the supported-devices table fits its image.
[[nodiscard]] BOOLEAN FirmwareLayoutValid(const U8* fwImage, U32 imageSize);
// The extended image of that type (gNVDATAImageNumber picks among NVDATA
// images): its header in fwExtImage and its ImageSize in fwExtImageSize
// (which may be null).
[[nodiscard]] BOOLEAN GetFirmwareExtendedImage(const U8* fwImage, U32 imageSize, const U8** fwExtImage,
                                 U32* fwExtImageSize, U8 extImageType);
// The first NVDATA image whose product-id record fits the selected adapter.
[[nodiscard]] BOOLEAN GetValidFirmwareExtendedImage(const U8* fwImage, U32 imageSize, const U8** fwExtImage,
                                      U32* fwExtImageSize);
[[nodiscard]] BOOLEAN DeviceIdMatch(U16 FwDeviceID, U16 HwDeviceId);
[[nodiscard]] BOOLEAN DoesImageMatchController(const U8* fwImage, U32 imageSize);
// fwImageFlash: the adapter's current firmware image, or null.
[[nodiscard]] BOOLEAN CheckNVDATACompatibility(const U8* fwImageFile, U32 fileSize, const U8* fwImageFlash,
                                 U32 flashSize);
[[nodiscard]] BOOLEAN CheckFirmwareProductMatch(const U8* fwImageFile, U32 fileSize, const U8* fwImageFlash,
                                  U32 flashSize);
// The whole check; hostBoot skips every step that needs the adapter's
// current firmware.
[[nodiscard]] BOOLEAN ValidateFirmware(const U8* fwImageFile, U32 imageSize, U32 pciHandle, BOOLEAN hostBoot,
                         U16* status, U32* logInfo);
[[nodiscard]] U32 GetFWVersion(const U8* image, U32 imageSize);
U16 GetProdId(const U8* image, U32 imageSize);

// Reads one region of the adapter's flash into a new buffer (MemFree it).
[[nodiscard]] BOOLEAN HandleFirmwareUpload(U32 handle, U8 imageType, U8** address, U32* length, U32 offset,
                             U16* iocStatus, U32* iocLogInfo);
// Whether the region now holds the image in its first imageSize bytes.
// `readBack` tells the two FALSE answers apart: TRUE when the region was
// read and differs, FALSE when it could not be read back (the image is
// then not shown to be bad).
[[nodiscard]] BOOLEAN CheckJustFlashed(const U8* checkImage, U32 imageSize, U32 pciHandle, U16* status,
                         U32* logInfo, U8 imageType, BOOLEAN* readBack);

#if !WENDROP_GEN2
BOOLEAN NoSsidCheck(U32 pciHandle, U16* status, U32* logInfo);
#endif
