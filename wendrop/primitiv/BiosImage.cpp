#include "wendrop/primitiv/BiosImage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/primitiv/ConfigPages.h"
#include "wendrop/primitiv/FirmwareImage.h"
#include "wendrop/primitiv/ImageLayout.h"
#include "wendrop/primitiv/PageLayout.h"

using namespace wdimage;

namespace {

// One ROM image: where it starts, its extent and its data structure.
struct RomImage {
    U32 offset = 0;
    U32 size = 0;
    U32 pcirOffset = 0;  // from the image's start
    MPI2_PCI_DATA_STRUCT pcir{};
};

// The ROM image at offset, when it begins with the signature, has a length
// and lies inside the bytes with its data structure.
bool romImageAt(const U8* image, U32 imageSize, U32 offset, RomImage* rom) {
    MPI2_PCI_ROM_HEADER header{};
    if (!ReadAt(image, imageSize, offset, &header) || header.Signature != PCI_ROM_SIGNATURE)
        return false;
    U64 pcirAt = static_cast<U64>(offset) + header.PciStructOffset;
    MPI2_PCI_DATA_STRUCT pcir{};
    if (pcirAt > imageSize || !ReadAt(image, imageSize, static_cast<U32>(pcirAt), &pcir))
        return false;
    U32 size = static_cast<U32>(pcir.ImageLength) * PCI_ROM_UNIT;
    if (size == 0 || !Inside(imageSize, offset, size) ||
        static_cast<U32>(header.PciStructOffset) + sizeof pcir > size)
        return false;
    rom->offset = offset;
    rom->size = size;
    rom->pcirOffset = header.PciStructOffset;
    rom->pcir = pcir;
    return true;
}

bool versionBytes(const U8* image, const RomImage& rom, U8* first, U8* second) {
    U32 at = rom.pcirOffset + (rom.pcir.Revision <= 2 ? 24u : 28u);
    if (at + 2 > rom.size) return false;
    *first = image[rom.offset + at];
    *second = image[rom.offset + at + 1];
    return true;
}

bool isDigit(CHAR c) { return c >= '0' && c <= '9'; }

// The version in an FCODE image's what-string ("@(#)... Version x.yy.zz.ww").
bool fcodeVersion(const U8* image, const RomImage& rom, U32* version) {
    const U8* start = image + rom.offset;
    static const U8 kMarker[4] = {0x40, 0x28, 0x23, 0x29};
    U32 limit = rom.size - 3;
    for (U32 i = 0; i < limit; ++i) {
        if (std::memcmp(start + i, kMarker, 4) != 0) continue;
        U32 textStart = i + 4;
        U32 textEnd = textStart;
        while (textEnd < rom.size && start[textEnd] != 0 && start[textEnd] != '"' &&
               start[textEnd] != '>' && start[textEnd] != '\n')
            ++textEnd;
        std::string text(reinterpret_cast<const char*>(start + textStart), textEnd - textStart);
        size_t word = text.find("Version");
        if (word == std::string::npos) return false;
        std::string v = text.substr(word + std::min<size_t>(8, text.size() - word));
        if (v.size() < 9 || !isDigit(v[0]) || !isDigit(v[2]) || !isDigit(v[3]) || !isDigit(v[5]) ||
            !isDigit(v[6]))
            return false;
        U32 dev = 0;
        if (v[8] != '(') {
            if (v.size() < 10 || !isDigit(v[8]) || !isDigit(v[9])) return false;
            dev = static_cast<U32>((v[8] - '0') * 10 + (v[9] - '0'));
        }
        U32 major = static_cast<U32>(v[0] - '0');
        U32 minor = static_cast<U32>((v[2] - '0') * 10 + (v[3] - '0'));
        U32 unit = static_cast<U32>((v[5] - '0') * 10 + (v[6] - '0'));
        *version = major << 24 | minor << 16 | unit << 8 | dev;
        return true;
    }
    return false;
}

bool accepted(U16 deviceId) {
#if WENDROP_GEN2
    switch (deviceId) {
    case 0x64: case 0x65: case 0x6E: case 0x70: case 0x72: case 0x74: case 0x76: case 0x77:
        return true;
    default:
        return deviceId >= 0x80 && deviceId <= 0x87;
    }
#else
    return (deviceId >= 0x90 && deviceId <= 0x97) || (deviceId >= 0xC0 && deviceId <= 0xC9);
#endif
}

// A piece of the new region.
struct Piece {
    const U8* data = nullptr;
    U32 size = 0;
    U32 pcirOffset = 0;  // ROM images only
    bool rom = false;
};

Piece corePiece(const U8* image, U32 imageSize, U8 coreType) {
    U32 offset = 0, size = 0;
    Piece piece;
    if (!GetCoreImage(image, imageSize, &offset, &size, coreType)) return piece;
    RomImage rom;
    romImageAt(image, imageSize, offset, &rom);
    piece = {image + offset, size, rom.pcirOffset, true};
    return piece;
}

Piece appPiece(const U8* image, U32 sizeMax, U8 extClass, U16 extType) {
    U32 offset = 0, size = 0;
    Piece piece;
    if (GetExtendedImage(image, sizeMax, &offset, &size, extClass, extType))
        piece = {image + offset, size, 0, false};
    return piece;
}

U16 deviceIdOf(const Piece& piece) {
    MPI2_PCI_DATA_STRUCT pcir{};
    ReadAt(piece.data, piece.size, piece.pcirOffset, &pcir);
    return pcir.DeviceId;
}

void printVersion(const CHAR* format, U32 version) {
    PrintClass(OUTPUT_SILENT, format, version >> 24, (version >> 16) & 0xFF, (version >> 8) & 0xFF,
               version & 0xFF);
}

}  // namespace

U8 BIOSChecksum(const U8* fileData, U32 fileSize) {
    U8 sum = 0;
    for (U32 i = 0; fileData != nullptr && i < fileSize; ++i) sum = static_cast<U8>(sum + fileData[i]);
    if (sum == 0)
        PrintClass(OUTPUT_SILENT, "\t\tBIOS Image has a Valid Checksum. \n\n");
    else
        PrintClass(OUTPUT_SILENT, "\t\tERROR: BIOS Image Checksum Failed: %08X\n\n", sum);
    return sum;
}

[[nodiscard]] BOOLEAN ValidateBios(U8* checkImage, U32 imageSize, U32, U16*, U32*, BOOLEAN) {
    PrintClass(OUTPUT_SILENT, "\t\tValidating BIOS Image...\n\n");
    MPI2_PCI_ROM_HEADER header{};
    if (!ReadAt(checkImage, imageSize, 0, &header) || header.Signature != PCI_ROM_SIGNATURE) {
        PrintClass(OUTPUT_SILENT, "\t\tBIOS Header Signature is Invalid\n\n");
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT, "\t\tBIOS Header Signature is Valid\n\n");
    if (BIOSChecksum(checkImage, imageSize) != 0) return FALSE;
    MPI2_PCI_DATA_STRUCT pcir{};
    if (!ReadAt(checkImage, imageSize, header.PciStructOffset, &pcir) ||
        pcir.Signature != PCI_DATA_STRUCT_SIGNATURE) {
        PrintClass(OUTPUT_SILENT, "\t\tBIOS PCI Structure Signature Invalid!\n\n");
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT, "\t\tBIOS PCI Structure Signature Valid.\n\n");
    U16 device = 0;
    U8 revision = 0;
    if (!accepted(pcir.DeviceId) || !GetDeviceRevID(&device, &revision)) {
        PrintClass(OUTPUT_SILENT, "\t\tERROR: BIOS Image not compatible with the SAS Controller.\n\n");
        return FALSE;
    }
    std::memcpy(checkImage + header.PciStructOffset + offsetof(MPI2_PCI_DATA_STRUCT, DeviceId),
                &device, sizeof device);
    PrintClass(OUTPUT_SILENT, "\t\tBIOS Image Compatible with the SAS Controller.\n\n");
    return TRUE;
}

[[nodiscard]] BOOLEAN GetCoreImage(const U8* image, U32 imageSize, U32* imageOffset, U32* coreSize,
                     U8 coreType) {
    bool seenX86 = false;
    RomImage rom;
    for (U32 offset = 0; romImageAt(image, imageSize, offset, &rom); offset += rom.size) {
        U8 type = rom.pcir.CodeType;
        bool found = false;
        if (coreType == PCI_CODE_TYPE_ALT_X86) {
            if (type == PCI_CODE_TYPE_X86) {
                found = seenX86;
                seenX86 = true;
            }
        } else {
            found = type == coreType;
        }
        if (found) {
            if (imageOffset != nullptr) *imageOffset = rom.offset;
            if (coreSize != nullptr) *coreSize = rom.size;
            return TRUE;
        }
        if (rom.pcir.Indicator != 0) break;
    }
    return FALSE;
}

[[nodiscard]] BOOLEAN GetExtendedImage(const U8* image, U32 imageSizeMax, U32* imageOffset, U32* extSize,
                         U8 extClass, U16 extType) {
    U32 offset = 0;
    RomImage rom;
    while (romImageAt(image, imageSizeMax, offset, &rom)) {
        offset += rom.size;
        if (rom.pcir.Indicator != 0) break;
    }
    MPI2_APP_IMAGE_HEADER app{};
    while (offset < imageSizeMax && ReadAt(image, imageSizeMax, offset, &app) &&
           app.PciRomHeader.Signature == PCI_ROM_SIGNATURE) {
        if (app.ImageSize < sizeof app || !Inside(imageSizeMax, offset, app.ImageSize)) break;
        if ((app.CodeType & 0xF0) == extClass && app.ApplicationType == extType) {
            if (imageOffset != nullptr) *imageOffset = offset;
            if (extSize != nullptr) *extSize = app.ImageSize;
            return TRUE;
        }
        offset += app.ImageSize;
    }
    return FALSE;
}

[[nodiscard]] U32 GetBiosVersion(const U8* image, U32 imageSize, U8 findCodeType) {
    U32 value = 0xFFFFFFFF;
    RomImage rom;
    for (U32 offset = 0; romImageAt(image, imageSize, offset, &rom); offset += rom.size) {
        U8 type = rom.pcir.CodeType;
        U8 searched = findCodeType == PCI_CODE_TYPE_ANY ? type : findCodeType;
        if (type == PCI_CODE_TYPE_X86 &&
            (searched == PCI_CODE_TYPE_X86 || searched == PCI_CODE_TYPE_ALT_X86)) {
            U8 first = 0, second = 0;
            if (!versionBytes(image, rom, &first, &second)) return value;
            return static_cast<U32>(rom.pcir.CodeRevision) << 16 | static_cast<U32>(first) << 8 |
                   second;
        }
        if (type == PCI_CODE_TYPE_EFI && searched == PCI_CODE_TYPE_EFI) {
            const U8* header = image + rom.offset;
            return static_cast<U32>(rom.pcir.CodeRevision >> 8) << 24 |
                   static_cast<U32>(rom.pcir.CodeRevision & 0xFF) << 16 |
                   static_cast<U32>(header[27]) << 8 | header[26];
        }
        if (type == PCI_CODE_TYPE_FCODE && searched == PCI_CODE_TYPE_FCODE) {
            U32 version = 0;
            if (fcodeVersion(image, rom, &version)) value = version;
        }
        if (rom.pcir.Indicator & PCI_INDICATOR_LAST) break;
    }
    return value;
}

U8 CalcBootServiceChecksum(U8* image, U32 imageSize) {
    if (image == nullptr || imageSize == 0) return 0;
    image[imageSize - 1] = 0;
    U8 sum = 0;
    for (U32 i = 0; i < imageSize; ++i) sum = static_cast<U8>(sum + image[i]);
    return static_cast<U8>(0x100 - sum);
}

[[nodiscard]] BOOLEAN AssembleBiosRegion(const U8* file, U32 fileSize, const U8* flash, U32 flashSize,
                           BOOLEAN flashAll, std::vector<U8>* region, BOOLEAN* skipped) {
    *skipped = FALSE;
    region->clear();
    RomImage first;
    if (!romImageAt(file, fileSize, 0, &first)) return FALSE;
    U8 fileType = first.pcir.CodeType;
    U16 fileDevice = first.pcir.DeviceId;
    bool concatenated = GetCoreImage(file, fileSize, nullptr, nullptr, PCI_CODE_TYPE_X86) &&
                        GetCoreImage(file, fileSize, nullptr, nullptr, PCI_CODE_TYPE_EFI);

    const U8* x86Source = flash;
    U32 x86SourceSize = flashSize;
    Piece alternate;
    bool alternateFromFlash = false;
    if (fileType == PCI_CODE_TYPE_X86) {
        x86Source = file;
        x86SourceSize = fileSize;
        Piece flashX86 = corePiece(flash, flashSize, PCI_CODE_TYPE_X86);
        if (flashX86.data != nullptr) {
            U16 flashDevice = deviceIdOf(flashX86);
            if (flashDevice == fileDevice) {
                alternate = corePiece(flash, flashSize, PCI_CODE_TYPE_ALT_X86);
            } else if (static_cast<U16>(flashDevice + 1) == fileDevice) {
                x86Source = flash;
                x86SourceSize = flashSize;
                alternate = {file, fileSize, first.pcirOffset, true};
            } else {
                alternate = flashX86;
                alternateFromFlash = true;
            }
        }
        if (flashAll) {
            U32 fileVersion = GetBiosVersion(file, fileSize, PCI_CODE_TYPE_X86);
            U32 flashVersion = GetBiosVersion(flash, flashSize, PCI_CODE_TYPE_X86);
            if (flashVersion == 0xFFFFFFFF) flashVersion = 0;
            if (fileVersion <= flashVersion) {
                printVersion("\t\tBIOS Version in flash\t : %02d.%02d.%02d.%02d\n", flashVersion);
                printVersion("\t\tBIOS Version from File  : %02d.%02d.%02d.%02d\n", fileVersion);
                *skipped = TRUE;
            }
        }
    }
    bool efiFromFile = fileType == PCI_CODE_TYPE_EFI || concatenated;
    bool fcodeFromFile = fileType == PCI_CODE_TYPE_FCODE || concatenated;
    Piece x86 = corePiece(x86Source, x86SourceSize, PCI_CODE_TYPE_X86);
    Piece efi = efiFromFile ? corePiece(file, fileSize, PCI_CODE_TYPE_EFI)
                            : corePiece(flash, flashSize, PCI_CODE_TYPE_EFI);
    Piece fcode = fcodeFromFile ? corePiece(file, fileSize, PCI_CODE_TYPE_FCODE)
                                : corePiece(flash, flashSize, PCI_CODE_TYPE_FCODE);
    if (fileType == PCI_CODE_TYPE_FCODE && flashAll) {
        U32 fileVersion = GetBiosVersion(file, fileSize, PCI_CODE_TYPE_FCODE);
        U32 flashVersion = GetBiosVersion(flash, flashSize, PCI_CODE_TYPE_FCODE);
        if (flashVersion == 0xFFFFFFFF) flashVersion = 0;  // none in flash: any file is newer
        if (fileVersion <= flashVersion) {
            PrintClass(OUTPUT_SILENT, "\t\tFCODE Version in flash: %08X\n", flashVersion);
            PrintClass(OUTPUT_SILENT, "\t\tFCODE Version from file: %08X\n", fileVersion);
            *skipped = TRUE;
        }
    }
    if (*skipped) return FALSE;

    bool x86AppsFromFile =
        concatenated ||
        (fileType == PCI_CODE_TYPE_X86 && (alternate.data == nullptr || alternateFromFlash));
    const U8* x86Apps = x86AppsFromFile ? file : flash;
    U32 x86AppsSize = x86AppsFromFile ? fileSize : flashSize;
    const U8* efiApps = efiFromFile ? file : flash;
    U32 efiAppsSize = efiFromFile ? fileSize : flashSize;

    // ROM images last-marked and checksummed as they land.
    auto addRom = [&](const Piece& piece, bool last) {
        if (piece.data == nullptr) return;
        size_t at = region->size();
        region->insert(region->end(), piece.data, piece.data + piece.size);
        U8* copy = region->data() + at;
        copy[piece.pcirOffset + offsetof(MPI2_PCI_DATA_STRUCT, Indicator)] =
            last ? PCI_INDICATOR_LAST : 0;
        U8 sum = CalcBootServiceChecksum(copy, piece.size);
        copy[piece.size - 1] = sum;
    };
    auto addApp = [&](const Piece& piece) {
        if (piece.data != nullptr) region->insert(region->end(), piece.data, piece.data + piece.size);
    };
    bool haveAlt = alternate.data != nullptr;
    bool haveEfi = efi.data != nullptr;
    bool haveFcode = fcode.data != nullptr;
    addRom(x86, !haveAlt && !haveEfi && !haveFcode && !concatenated);
    addRom(alternate, !haveEfi && !haveFcode);
    addRom(efi, !haveFcode);
    addRom(fcode, true);
    for (U16 type : {APP_TYPE_BIOS_STRINGS, APP_TYPE_CONFIG_UTILITY, APP_TYPE_CONFIG_STRINGS,
                     APP_TYPE_CONFIG_OPTIONS, APP_TYPE_ENCRYPTED_HASH})
        addApp(appPiece(x86Apps, x86AppsSize, APP_CLASS_X86, type));
    for (U16 type : {APP_TYPE_BIOS_STRINGS, APP_TYPE_CONFIG_STRINGS, APP_TYPE_CONFIG_UTILITY,
                     APP_TYPE_CONFIG_OPTIONS, APP_TYPE_ENCRYPTED_HASH})
        addApp(appPiece(efiApps, efiAppsSize, APP_CLASS_EFI, type));
    return region->empty() ? FALSE : TRUE;
}

[[nodiscard]] BOOLEAN FlashBiosImage(const U8* newFile, U32 pciHandle, U32 fileSize, U16* status,
                       U32* logInfo) {
    U8* flash = nullptr;
    U32 flashSize = 0;
    // Without the adapter's region nothing is put together.
    if (!HandleFirmwareUpload(pciHandle, MPI2_FW_UPLOAD_ITYPE_BIOS_FLASH, &flash, &flashSize, 0,
                              status, logInfo))
        return FALSE;
    std::vector<U8> region;
    BOOLEAN skipped = FALSE;
    BOOLEAN built =
        AssembleBiosRegion(newFile, fileSize, flash, flashSize, IsFlashAllMode(), &region, &skipped);
    MemFree(flash);
    if (skipped) {
        PrintClass(OUTPUT_SILENT, "\t\tSkipping flash since file version is not greater than existing.\n\n");
        return FALSE;
    }
    if (!built) return FALSE;
    U32 size = static_cast<U32>(region.size());
    if (!SendFirmwareDownload(pciHandle, MPI2_FW_DOWNLOAD_ITYPE_BIOS, region.data(), size, 0, TRUE,
                              status, logInfo))
        return FALSE;
    PrintClass(OUTPUT_SILENT, "\t\tVerifying Download...\n\n");
    BOOLEAN readBack = FALSE;
    if (!CheckJustFlashed(region.data(), size, pciHandle, status, logInfo,
                          MPI2_FW_UPLOAD_ITYPE_BIOS_FLASH, &readBack)) {
        // A region that could not be read back is not shown to be bad.
        PrintClass(OUTPUT_SILENT, readBack ? "\t\tERROR: Downloaded Image Corrupt!\n"
                                           : "\t\tERROR: Downloaded Image could not be Verified!\n");
        return FALSE;
    }
    return TRUE;
}

[[nodiscard]] BOOLEAN FlashBios(U32 pciHandle, U16* status, U32* logInfo, BOOLEAN alternateBios) {
    U32 file = 0;
    U32 size = 0;
    if (!GetFileOne(&file) || !GetFileSize(file, &size)) return FALSE;
    const U8* data = GetFileData(file);
    if (size == 0) {
        PrintClass(OUTPUT_ERROR, "\t\tERROR: File %s is empty.\n", GetFileName(file));
        return FALSE;
    }
    if (data == nullptr) return FALSE;
    // A copy: validation writes the adapter's device id into it.
    std::vector<U8> image(data, data + size);
    if (!ValidateBios(image.data(), size, pciHandle, status, logInfo, alternateBios)) return FALSE;
#if WENDROP_GEN2
    // BIOS page 3 takes the new version after the flash: it is read first,
    // so that one that cannot be read leaves the flash as it was.
    std::vector<U8> page3;
    if (!ReadBiosPage3(pciHandle, &page3)) {
        PrintClass(OUTPUT_SILENT, "\t\tError: Failed reading BIOS Page 3.\n\n");
        return FALSE;
    }
#endif
    PrintClass(OUTPUT_SILENT, "\t\tAttempting to Flash BIOS Image...\n\n");
    if (!FlashBiosImage(image.data(), pciHandle, size, status, logInfo)) {
        PrintClass(OUTPUT_SILENT, "\t\tFlash BIOS Image Failed!\n\n");
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT, "\t\tFlash BIOS Image Successful.\n\n");
#if WENDROP_GEN2
    if (!WriteBiosVersion(pciHandle, &page3, GetBiosVersion(image.data(), size, PCI_CODE_TYPE_ANY))) {
        PrintClass(OUTPUT_SILENT, "\t\tError: Failed updating BIOS Version in BIOS Page 3.\n\n");
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT, "\t\tUpdated BIOS Version in BIOS Page 3.\n\n");
#endif
    return TRUE;
}

[[nodiscard]] BOOLEAN FlashNormalBios(U32 pciHandle, U16* status, U32* logInfo) {
    PrintClass(OUTPUT_SILENT, "\tExecuting Operation: Flash BIOS Image\n\n");
    return FlashBios(pciHandle, status, logInfo, FALSE);
}

#if WENDROP_GEN2
[[nodiscard]] BOOLEAN ReadBiosPage3(U32 pciHandle, std::vector<U8>* page) {
    // The page as long as its header says: the write sends that many bytes.
    U16 status = 0;
    U32 logInfo = 0;
    return ReadPageBytes(pciHandle, MPI2_CONFIG_PAGETYPE_BIOS, 3, 0, MPI2_CONFIG_ACTION_PAGE_READ_NVRAM,
                         sizeof(MPI2_CONFIG_PAGE_BIOS_3), page, &status, &logInfo);
}

[[nodiscard]] BOOLEAN WriteBiosVersion(U32 pciHandle, std::vector<U8>* page, U32 biosVersion) {
    U16 status = 0;
    U32 logInfo = 0;
    std::memcpy(page->data() + offsetof(MPI2_CONFIG_PAGE_BIOS_3, BiosVersion), &biosVersion,
                sizeof biosVersion);
    return ConfigWritePage(pciHandle, MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM, 0, page->data(), &status,
                           &logInfo);
}
#endif
