#include "wendrop/primitiv/FirmwareImage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/primitiv/ImageLayout.h"

using namespace wdimage;

BOOLEAN gForceMode = FALSE;
BOOLEAN gNoSsidCheck = FALSE;
U32 gNVDATAImageNumber = 0;

namespace {

constexpr U32 kExtHeaderSize = sizeof(MPI2_EXT_IMAGE_HEADER);
constexpr U32 kUploadPiece = 65536;

bool readHeader(const U8* image, U32 size, MPI2_FW_IMAGE_HEADER* header) {
    return ReadAt(image, size, 0, header);
}

// The extended image at offset, when it lies wholly inside the image.
bool extImageAt(const U8* image, U32 size, U32 offset, MPI2_EXT_IMAGE_HEADER* ext) {
    return ReadAt(image, size, offset, ext) && ext->ImageSize >= kExtHeaderSize &&
           Inside(size, offset, ext->ImageSize);
}

// A chain has at most one header per 64 bytes of image; more steps mean it
// runs in a circle.
U32 chainLimit(U32 size) { return size / kExtHeaderSize + 1; }

void adapterIds(U16* device, U8* revision) {
    *device = 0;
    *revision = 0;
    // Without an adapter the ids stay 0, which no image's device id
    // matches: the checks that use them refuse the image.
    (void)GetDeviceRevID(device, revision);
}

// The directory header and product-id record of the NVDATA image at ext
// (ImageSize extSize); each read only where it lies inside the image.
struct NvdataRecords {
    bool dirRead = false;
    bool prodRead = false;
    CFGI_DIR_HEADER dir{};
    CFGI_PROD_ID prod{};
};

NvdataRecords nvdataRecords(const U8* ext, U32 extSize) {
    NvdataRecords records;
    records.dirRead = ReadAt(ext, extSize, kExtHeaderSize, &records.dir);
    if (records.dirRead) {
        U32 prodOffset = kExtHeaderSize + 4u * records.dir.ProductIdOffset;
        records.prodRead = ReadAt(ext, extSize, prodOffset, &records.prod);
    }
    return records;
}

bool nvdataImage(const U8* image, U32 size, U32 number, const U8** ext, U32* extSize) {
    gNVDATAImageNumber = number;
    bool found = GetFirmwareExtendedImage(image, size, ext, extSize, MPI2_EXT_IMAGE_TYPE_NVDATA);
    return found;
}

bool revisionFits(const CFGI_PROD_ID& prod, U8 revision) {
    if (prod.PCIRevisionID == 0xFF) return true;
    if (prod.MaxPCIRevisionID != 0)
        return revision >= prod.PCIRevisionID && revision <= prod.MaxPCIRevisionID;
    return revision == prod.PCIRevisionID;
}

void printVersionBytes(U32 version, U8 out[4]) {
    out[0] = static_cast<U8>(version >> 24);
    out[1] = static_cast<U8>(version >> 16);
    out[2] = static_cast<U8>(version >> 8);
    out[3] = static_cast<U8>(version);
}

bool subsystemTested(U16 ssvid, U16 ssid) {
#if WENDROP_GEN2
    (void)ssid;
    return ssvid == KX_SUB_SYSTEM_VENDOR_ID;
#else
    return ssvid == KX_SUB_SYSTEM_VENDOR_ID ||
           (ssvid == 0x1000 && (ssid == 0x30A0 || ssid == 0x30E0));
#endif
}

enum class Reject { ProdIdSignature, Signature, Device, Revision, RevisionRange, Subsystem };

struct Rejection {
    Reject reason;
    CFGI_PROD_ID prod;
};

}  // namespace

[[nodiscard]] U32 FirmwareChecksum(const U8* fileData, U32 fileSize) {
    if (fileData == nullptr) return 0;
    U32 sum = 0;
    for (U32 offset = 0; offset < fileSize; offset += 4) {
        U32 word = 0;
        for (U32 i = 0; i < 4 && offset + i < fileSize; ++i)
            word |= static_cast<U32>(fileData[offset + i]) << (8 * i);
        sum += word;
    }
    return sum;
}

[[nodiscard]] BOOLEAN FirmwareSignatureValid(const U8* fwImage, U32 imageSize) {
    MPI2_FW_IMAGE_HEADER header{};
    return readHeader(fwImage, imageSize, &header) && header.Signature == MPI2_FW_HEADER_SIGNATURE &&
           header.Signature0 == MPI2_FW_HEADER_SIGNATURE0 &&
           header.Signature1 == MPI2_FW_HEADER_SIGNATURE1 &&
           header.Signature2 == MPI2_FW_HEADER_SIGNATURE2;
}

[[nodiscard]] BOOLEAN FirmwareLayoutValid(const U8* fwImage, U32 imageSize) {
    MPI2_FW_IMAGE_HEADER header{};
    if (!readHeader(fwImage, imageSize, &header)) return FALSE;
    U32 offset = header.NextImageHeaderOffset;
    for (U32 steps = 0; offset != 0; ++steps) {
        MPI2_EXT_IMAGE_HEADER ext{};
        if (steps > chainLimit(imageSize) || !extImageAt(fwImage, imageSize, offset, &ext))
            return FALSE;
        if (ext.ImageType == MPI2_EXT_IMAGE_TYPE_SUPPORTED_DEVICES) {
            U8 count = 0;
            U32 countAt = offset + kExtHeaderSize + offsetof(MPI2_SUPPORTED_DEVICES_DATA, NumberOfDevices);
            if (!ReadAt(fwImage, imageSize, countAt, &count)) return FALSE;
            U32 tableBytes = offsetof(MPI2_SUPPORTED_DEVICES_DATA, SupportedDevice) +
                             count * static_cast<U32>(sizeof(MPI2_SUPPORTED_DEVICE));
            if (tableBytes > ext.ImageSize - kExtHeaderSize) return FALSE;
        }
        offset = ext.NextImageHeaderOffset;
    }
    return TRUE;
}

[[nodiscard]] BOOLEAN GetFirmwareExtendedImage(const U8* fwImage, U32 imageSize, const U8** fwExtImage,
                                 U32* fwExtImageSize, U8 extImageType) {
    MPI2_FW_IMAGE_HEADER header{};
    if (!FirmwareSignatureValid(fwImage, imageSize) || !readHeader(fwImage, imageSize, &header) ||
        header.NextImageHeaderOffset == 0)
        return FALSE;
    U32 offset = header.NextImageHeaderOffset;
    U32 counter = VALID_NVDATA_QUERY;
    for (U32 steps = 0; steps <= chainLimit(imageSize); ++steps) {
        MPI2_EXT_IMAGE_HEADER ext{};
        if (!extImageAt(fwImage, imageSize, offset, &ext)) return FALSE;
        if (ext.ImageType == extImageType) {
            if (extImageType != MPI2_EXT_IMAGE_TYPE_NVDATA ||
                (gNVDATAImageNumber & VALID_NVDATA_QUERY) == 0 || counter == gNVDATAImageNumber) {
                if (fwExtImage != nullptr) *fwExtImage = fwImage + offset;
                if (fwExtImageSize != nullptr) *fwExtImageSize = ext.ImageSize;
                return TRUE;
            }
            ++counter;
        }
        if (ext.NextImageHeaderOffset == 0) return FALSE;
        offset = ext.NextImageHeaderOffset;
    }
    return FALSE;
}

[[nodiscard]] BOOLEAN GetValidFirmwareExtendedImage(const U8* fwImage, U32 imageSize, const U8** fwExtImage,
                                      U32* fwExtImageSize) {
    U16 device = 0;
    U8 revision = 0;
    adapterIds(&device, &revision);
    BOOLEAN found = FALSE;
    for (U32 index = 0; index < VALID_NVDATA_QUERY && !found; ++index) {
        const U8* ext = nullptr;
        U32 extSize = 0;
        if (!nvdataImage(fwImage, imageSize, VALID_NVDATA_QUERY | index, &ext, &extSize)) break;
        NvdataRecords records = nvdataRecords(ext, extSize);
        if (!records.prodRead) continue;
        const CFGI_PROD_ID& prod = records.prod;
        if (prod.PCIVendorID == 0xFFFF || !DeviceIdMatch(prod.PCIDeviceID, device)) continue;
        if (!revisionFits(prod, revision)) continue;
        if (fwExtImage != nullptr) *fwExtImage = ext;
        if (fwExtImageSize != nullptr) *fwExtImageSize = extSize;
        found = TRUE;
    }
    gNVDATAImageNumber = 0;
    return found;
}

[[nodiscard]] BOOLEAN DeviceIdMatch(U16 FwDeviceID, U16 HwDeviceId) {
    auto within = [](U16 id, U16 low, U16 high) { return id >= low && id <= high; };
#if WENDROP_GEN2
    auto family = [&](U16 id) -> int {
        if (within(id, 0x64, 0x65)) return 1;
        if (id == 0x6E || within(id, 0x80, 0x87)) return 2;
        if (id == 0x74 || id == 0x76 || id == 0x77) return 3;
        return 0;
    };
#else
    auto family = [&](U16 id) -> int {
        if (within(id, 0x90, 0x95)) return 1;
        if (within(id, 0xC0, 0xC3)) return 2;
        if (within(id, 0xC5, 0xC8)) return 3;
        return 0;
    };
#endif
    int hwFamily = family(HwDeviceId);
    if (hwFamily != 0) return family(FwDeviceID) == hwFamily ? TRUE : FALSE;
    return FwDeviceID == HwDeviceId ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN DoesImageMatchController(const U8* fwImage, U32 imageSize) {
    const U8* ext = nullptr;
    U32 extSize = 0;
    if (!GetFirmwareExtendedImage(fwImage, imageSize, &ext, &extSize,
                                  MPI2_EXT_IMAGE_TYPE_SUPPORTED_DEVICES)) {
        PrintClass(OUTPUT_ERROR, "\t\tERROR: Failed to find Supported Devices Extended Image \n\n");
        return FALSE;
    }
    U16 device = 0;
    U8 revision = 0;
    adapterIds(&device, &revision);
    U8 count = 0;
    ReadAt(ext, extSize, kExtHeaderSize + offsetof(MPI2_SUPPORTED_DEVICES_DATA, NumberOfDevices),
           &count);
    std::vector<MPI2_SUPPORTED_DEVICE> entries;
    for (U32 i = 0; i < count; ++i) {
        MPI2_SUPPORTED_DEVICE entry{};
        U32 at = kExtHeaderSize + offsetof(MPI2_SUPPORTED_DEVICES_DATA, SupportedDevice) +
                 i * static_cast<U32>(sizeof entry);
        if (!ReadAt(ext, extSize, at, &entry)) break;  // the table ends with its image
        entries.push_back(entry);
    }
    bool deviceMatch = false;
    std::vector<std::pair<U8, U8>> ranges;  // of device-matching entries
    for (const auto& entry : entries) {
        if (!DeviceIdMatch(entry.DeviceID, device)) continue;
        deviceMatch = true;
        if (entry.LowPCIRev <= revision && revision <= entry.HighPCIRev) return TRUE;
        ranges.emplace_back(entry.LowPCIRev, entry.HighPCIRev);
    }
    if (!deviceMatch) {
#if WENDROP_GEN2
        PrintClass(OUTPUT_ERROR,
                   "\t\tERROR: Firmware image does not support Target Adapter Device ID (0x%x)\n",
                   device);
        PrintClass(OUTPUT_ERROR, "\t\t       Firmware image Supported Family of Device ID's : ");
#else
        PrintClass(OUTPUT_ERROR,
                   "\t\tERROR: Firmware image does not support Target \n\t\tAdapter Device ID (%x) \n\n",
                   device);
#endif
        for (const auto& entry : entries) PrintClass(OUTPUT_ERROR, "0x%x ", entry.DeviceID);
        PrintClass(OUTPUT_ERROR, "\n\n");
        return FALSE;
    }
    PrintClass(OUTPUT_ERROR,
               "\t\tERROR: Firmware image does not support Target Adapter Chip Revision (%x)\n",
               revision);
    PrintClass(OUTPUT_ERROR, "\t\t       Firmware image Supported Range of Revision ID's :");
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (std::find(ranges.begin(), ranges.begin() + static_cast<long>(i), ranges[i]) !=
            ranges.begin() + static_cast<long>(i))
            continue;
        PrintClass(OUTPUT_ERROR, "%x - %x  ", ranges[i].first, ranges[i].second);
    }
    PrintClass(OUTPUT_ERROR, "\n\n");
    return FALSE;
}

[[nodiscard]] BOOLEAN CheckNVDATACompatibility(const U8* fwImageFile, U32 fileSize, const U8* fwImageFlash,
                                 U32 flashSize) {
    PrintClass(OUTPUT_SILENT, "\t\tChecking for a compatible NVData image... \n\n");
    U32 flashVersion = 0;
    if (fwImageFlash != nullptr) {
        const U8* ext = nullptr;
        U32 extSize = 0;
        if (!nvdataImage(fwImageFlash, flashSize, 0, &ext, &extSize)) {
            PrintClass(OUTPUT_SILENT, "\t\tERROR: Failed to get valid NVDATA image from Flash! \n\n");
            return FALSE;
        }
        NvdataRecords records = nvdataRecords(ext, extSize);
        if (!records.dirRead || records.dir.Signature != CFGI_DIR_SIGNATURE) {
            PrintClass(OUTPUT_SILENT,
                       "\t\tERROR: Invalid NVDATA Signature in Firmware image from Flash \n\n");
            return FALSE;
        }
        if (!records.prodRead || records.prod.Signature != CFGI_PROD_ID_SIGNATURE) {
            PrintClass(OUTPUT_SILENT,
                       "\t\tERROR: Invalid NVDATA PROD_ID Signature in Firmware image from Flash \n\n");
            return FALSE;
        }
        flashVersion = records.dir.NvdataVersion;
    }
    U32 count = 0;
    while (count < VALID_NVDATA_QUERY &&
           nvdataImage(fwImageFile, fileSize, VALID_NVDATA_QUERY | count, nullptr, nullptr))
        ++count;

    U16 device = 0;
    U8 revision = 0;
    adapterIds(&device, &revision);
    U16 ssvid = adapterSelected != nullptr ? adapterSelected->ssvID : 0;
    U16 ssid = adapterSelected != nullptr ? adapterSelected->ssID : 0;

    std::vector<Rejection> rejected;
    long chosen = -1;
    U32 fileVersion = 0;
    for (U32 index = 0; index < count && chosen < 0; ++index) {
        const U8* ext = nullptr;
        U32 extSize = 0;
        nvdataImage(fwImageFile, fileSize, VALID_NVDATA_QUERY | index, &ext, &extSize);
        NvdataRecords records = nvdataRecords(ext, extSize);
        const CFGI_PROD_ID& prod = records.prod;
        if (!records.dirRead || records.dir.Signature != CFGI_DIR_SIGNATURE) {
            rejected.push_back({Reject::Signature, prod});
            continue;
        }
        fileVersion = records.dir.NvdataVersion;
        if (!records.prodRead || prod.Signature != CFGI_PROD_ID_SIGNATURE) {
            rejected.push_back({Reject::ProdIdSignature, prod});
            continue;
        }
        if (prod.PCIVendorID != 0xFFFF && !DeviceIdMatch(prod.PCIDeviceID, device)) {
            rejected.push_back({Reject::Device, prod});
            continue;
        }
        if (!revisionFits(prod, revision)) {
            rejected.push_back(
                {prod.MaxPCIRevisionID != 0 ? Reject::RevisionRange : Reject::Revision, prod});
            continue;
        }
        PrintClass(OUTPUT_SILENT, "\t\tNVDATA Device ID and Chip Revision match verified.\n");
        if (subsystemTested(ssvid, ssid)) {
#if !WENDROP_GEN2
            if (gNoSsidCheck) {
                PrintClass(OUTPUT_SILENT, "\t%s",
                           "\tNVDATA SubSystem Vendor and SubSystem ID check skipped. \n\n");
            } else
#endif
                if (prod.PCISubsystemID == ssid) {
                PrintClass(OUTPUT_SILENT,
                           "\t\tNVDATA SubSystem Vendor and SubSystem Device ID match verified.\n");
            } else {
                rejected.push_back({Reject::Subsystem, prod});
                continue;
            }
        }
        chosen = static_cast<long>(index);
    }

    bool refusedDowngrade = false;
    if (chosen >= 0 && fwImageFlash != nullptr) {
        U8 from[4], to[4];
        printVersionBytes(flashVersion, from);
        printVersionBytes(fileVersion, to);
        if ((fileVersion >> 16) >= (flashVersion >> 16)) {
            PrintClass(OUTPUT_SILENT, "\t\tNVDATA Versions Compatible.\n");
        } else if (!gForceMode) {
            PrintClass(OUTPUT_SILENT,
                       "\t\tERROR: Cannot downgrade NVDATA version %02x.%02x.%02x.%02x \n"
                       "\t\t       to %02x.%02x.%02x.%02x.\n\n",
                       from[0], from[1], from[2], from[3], to[0], to[1], to[2], to[3]);
            refusedDowngrade = true;
        } else {
            PrintClass(OUTPUT_SILENT,
                       "\t\tNVDATA will be downgraded from version %02x.%02x.%02x.%02x \n"
                       "\t\t       to %02x.%02x.%02x.%02x.\n\n",
                       from[0], from[1], from[2], from[3], to[0], to[1], to[2], to[3]);
        }
    }
    BOOLEAN result = TRUE;
    if (chosen < 0 || refusedDowngrade) {
        // Each rejected image's own reason; the signature reasons once.
        bool prodIdSignatureShown = false;
        bool signatureShown = false;
        for (const Rejection& entry : rejected) {
            const CFGI_PROD_ID& prod = entry.prod;
            switch (entry.reason) {
            case Reject::ProdIdSignature:
                if (prodIdSignatureShown) break;
                prodIdSignatureShown = true;
                PrintClass(OUTPUT_SILENT,
                           "\t\tERROR: Invalid NVDATA PROD_ID Signature in Firmware image from File \n\n");
                break;
            case Reject::Signature:
                if (signatureShown) break;
                signatureShown = true;
                PrintClass(OUTPUT_SILENT,
                           "\t\tERROR: Invalid NVDATA Signature in Firmware image from File \n\n");
                break;
            case Reject::Device:
                PrintClass(OUTPUT_SILENT,
                           "\t\tERROR: NVDATA Image does not match Controller Device ID! \n"
                           "\t\t       Device ID - NVDATA:0x%x Controller:0x%x \n\n",
                           prod.PCIDeviceID, device);
                break;
            case Reject::Revision:
                PrintClass(OUTPUT_SILENT,
                           "\t\tERROR: NVDATA Image does not match Controller Chip Revision! \n"
                           "\t\t       Chip Revision - NVDATA:0x%x Controller:0x%x \n\n",
                           prod.PCIRevisionID, revision);
                break;
            case Reject::RevisionRange:
                PrintClass(OUTPUT_SILENT,
                           "\t\tERROR: NVDATA Image does not match Controller Chip Revision! \n"
                           "\t\t       NVDATA Chip Revision Range: 0x%x to 0x%x \n"
                           "\t\t       Controller Chip Revision: 0x%x \n\n",
                           prod.PCIRevisionID, prod.MaxPCIRevisionID, revision);
                break;
            case Reject::Subsystem:
                PrintClass(OUTPUT_SILENT,
                           "\t\tERROR: NVDATA Image does not match Controller SubSystem ID! \n"
                           "\t\t       NVDATA Subsystem ID: 0x%x \n"
                           "\t\t       Controller Subsystem ID: 0x%x \n\n",
                           prod.PCISubsystemID, ssid);
                break;
            }
        }
        if (count == 0 || (refusedDowngrade && chosen == 0))
            PrintClass(OUTPUT_SILENT, "\t\tERROR: Failed to get valid NVDATA image from File! \n\n");
        else
            PrintClass(OUTPUT_SILENT, "\t\tERROR: No compatible NVDATA Image(s) found! \n\n");
        result = FALSE;
    }
    gNVDATAImageNumber = 0;
    return result;
}

[[nodiscard]] BOOLEAN CheckFirmwareProductMatch(const U8* fwImageFile, U32 fileSize, const U8* fwImageFlash,
                                  U32 flashSize) {
    MPI2_FW_IMAGE_HEADER file{}, flash{};
    if (!readHeader(fwImageFile, fileSize, &file) || !readHeader(fwImageFlash, flashSize, &flash))
        return FALSE;
    BOOLEAN result = TRUE;
    if (file.VendorID != flash.VendorID) {
        PrintClass(OUTPUT_ERROR, "\t\tERROR: Product ID and Vendor ID match FAILED.\n\n");
        result = FALSE;
    }
    if (flash.ProductID != 0) {
        U32 filePersonality = (file.ProductID >> 8) & 0xF;
        U32 flashPersonality = (flash.ProductID >> 8) & 0xF;
        if (filePersonality == 0x2 && flashPersonality == 0x7) {
            PrintClass(OUTPUT_ERROR, "\t\tERROR: Cannot Flash IT Firmware over IR Firmware!\n\n");
            result = FALSE;
        } else if (filePersonality != 0x2 && flashPersonality == 0x2) {
            PrintClass(OUTPUT_ERROR, "\t\tERROR: Cannot Flash IR Firmware over IT Firmware!\n\n");
            result = FALSE;
        }
    }
    return result;
}

[[nodiscard]] U32 GetFWVersion(const U8* image, U32 imageSize) {
    MPI2_FW_IMAGE_HEADER header{};
    return readHeader(image, imageSize, &header) ? header.FWVersion : 0;
}

U16 GetProdId(const U8* image, U32 imageSize) {
    MPI2_FW_IMAGE_HEADER header{};
    return readHeader(image, imageSize, &header) ? header.ProductID : 0;
}

[[nodiscard]] BOOLEAN ValidateFirmware(const U8* fwImageFile, U32 imageSize, U32 pciHandle, BOOLEAN hostBoot,
                         U16* status, U32* logInfo) {
    U8* flash = nullptr;
    U32 flashSize = 0;
    bool valid = true;
    if (!FirmwareSignatureValid(fwImageFile, imageSize)) {
        PrintClass(OUTPUT_ERROR, "\t\tERROR: Firmware Image does not have a Valid Signature.\n\n");
        valid = false;
    }
    if (valid) {
        U32 sum = FirmwareChecksum(fwImageFile, imageSize);
        if (sum != 0) {
            PrintClass(OUTPUT_SILENT, "\t\tERROR: Firmware Image Checksum Failed: %08X\n\n", sum);
            valid = false;
        } else {
            U8 v[4];
            printVersionBytes(GetFWVersion(fwImageFile, imageSize), v);
            PrintClass(OUTPUT_SILENT, "\t\tFirmware Image has a Valid Checksum. \n");
            PrintClass(OUTPUT_SILENT, "\t\tFirmware Version %02d.%02d.%02d.%02d\n", v[0], v[1], v[2],
                       v[3]);
        }
    }
    if (valid) {
        // The header's size is what the adapter takes as the image; a file
        // that holds more or less than that is not the image it describes.
        MPI2_FW_IMAGE_HEADER header{};
        readHeader(fwImageFile, imageSize, &header);
        if (header.ImageSize != imageSize) {
            PrintClass(OUTPUT_ERROR,
                       "\t\tERROR: Firmware Image Size %08X does not match the file size %08X.\n\n",
                       header.ImageSize, imageSize);
            valid = false;
        }
    }
    if (valid && !FirmwareLayoutValid(fwImageFile, imageSize)) {
        PrintClass(OUTPUT_ERROR, "\t\tERROR: Firmware Image has an invalid Extended Image chain.\n\n");
        valid = false;
    }
    if (valid) {
        valid = DoesImageMatchController(fwImageFile, imageSize);
        if (valid) PrintClass(OUTPUT_SILENT, "\t\tFirmware Image compatible with Controller. \n\n");
    }
    if (valid) {
        gNVDATAImageNumber = 0;
        if (GetFirmwareExtendedImage(fwImageFile, imageSize, nullptr, nullptr,
                                     MPI2_EXT_IMAGE_TYPE_NVDATA)) {
            MPI2_FW_IMAGE_HEADER header{};
            readHeader(fwImageFile, imageSize, &header);
            U8 v[4];
            printVersionBytes(header.NVDATAVersion, v);
            PrintClass(OUTPUT_SILENT, "\t\tValid NVDATA Image found. \n");
#if WENDROP_GEN2
            PrintClass(OUTPUT_SILENT, "\t\tNVDATA Version %02x.%02x.%02x.%02x \n", v[0], v[1], v[2],
                       v[3]);
#else
            PrintClass(OUTPUT_SILENT, "\t\tNVDATA Major Version %02x.%02x \n", v[0], v[1]);
#endif
        } else {
            PrintClass(OUTPUT_SILENT,
                       "\t\tERROR: Firmware Image does not have a valid NVDATA image! \n\n");
            valid = false;
        }
    }
    if (valid && !hostBoot) {
        U32 state = GetIOCState(pciHandle) & MPI2_IOC_STATE_MASK;
        if ((state == MPI2_IOC_STATE_READY || state == MPI2_IOC_STATE_OPERATIONAL) &&
            !HandleFirmwareUpload(pciHandle, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, &flash, &flashSize, 0,
                                  status, logInfo))
            valid = false;
        // The platform's adapters always read as running. An erased firmware
        // region is the one sign of an adapter without firmware: as in the
        // reset state, there is no flash image to compare the file with.
        if (valid && flash != nullptr && flashSize == 0) {
            MemFree(flash);
            flash = nullptr;
        }
    }
    if (valid && !hostBoot)
        valid = CheckNVDATACompatibility(fwImageFile, imageSize, flash, flashSize);
    if (valid) {
        if (GetFirmwareExtendedImage(fwImageFile, imageSize, nullptr, nullptr,
                                     MPI2_EXT_IMAGE_TYPE_INITIALIZATION)) {
            PrintClass(OUTPUT_SILENT, "\t\tValid Initialization Image verified.\n");
        } else {
            PrintClass(OUTPUT_SILENT,
                       "\t\tERROR: Firmware Image does not have a valid Initialization image.\n");
            valid = false;
        }
    }
    if (valid) {
        if (GetFirmwareExtendedImage(fwImageFile, imageSize, nullptr, nullptr,
                                     MPI2_EXT_IMAGE_TYPE_BOOTLOADER)) {
            PrintClass(OUTPUT_SILENT, "\t\tValid BootLoader Image verified.\n\n");
        } else {
            PrintClass(OUTPUT_SILENT,
                       "\t\tERROR: Firmware Image does not have a valid BootLoader image.\n");
            valid = false;
        }
    }
    if (valid && !hostBoot && flash != nullptr)
        valid = CheckFirmwareProductMatch(fwImageFile, imageSize, flash, flashSize);
    MemFree(flash);
    if (!valid) PrintClass(OUTPUT_SILENT, "\t\tFirmware Image Validation Failed! \n\n");
    return valid ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN HandleFirmwareUpload(U32 handle, U8 imageType, U8** address, U32* length, U32 offset,
                             U16* iocStatus, U32* iocLogInfo) {
    if (address == nullptr || length == nullptr) return FALSE;
    *address = nullptr;
    *length = 0;
    U32 size = 0;
    if (!SendFirmwareUpload(handle, imageType, nullptr, 0, offset, &size, iocStatus, iocLogInfo)) {
        PrintClass(OUTPUT_ERROR, "\tERROR: Failed to Upload Image!\n");
        return FALSE;
    }
    auto* buffer = static_cast<U8*>(MemAlloc(size));
    if (buffer == nullptr) return FALSE;
    for (U32 done = 0; done < size;) {
        U32 piece = std::min(kUploadPiece, size - done);
        U32 reply = 0;
        if (!SendFirmwareUpload(handle, imageType, buffer + done, piece, offset + done, &reply,
                                iocStatus, iocLogInfo)) {
            // A piece that cannot be read fails the upload as its size did.
            PrintClass(OUTPUT_ERROR, "\tERROR: Failed to Upload Image!\n");
            MemFree(buffer);
            return FALSE;
        }
        done += piece;
    }
    *address = buffer;
    *length = size;
    return TRUE;
}

[[nodiscard]] BOOLEAN CheckJustFlashed(const U8* checkImage, U32 imageSize, U32 pciHandle, U16* status,
                         U32* logInfo, U8 imageType, BOOLEAN* readBack) {
    U8* region = nullptr;
    U32 regionSize = 0;
    *readBack = FALSE;
    if (!HandleFirmwareUpload(pciHandle, imageType, &region, &regionSize, 0, status, logInfo)) {
        PrintClass(OUTPUT_ERROR, "\tERROR: Image Upload Failed.\n");
        return FALSE;
    }
    *readBack = TRUE;
    // A region shorter than the image cannot hold it.
    bool same = checkImage != nullptr && regionSize >= imageSize &&
                std::equal(checkImage, checkImage + imageSize, region);
    MemFree(region);
    return same ? TRUE : FALSE;
}

#if !WENDROP_GEN2
BOOLEAN NoSsidCheck(U32, U16* status, U32* logInfo) {
    gNoSsidCheck = TRUE;
    *status = 0;
    *logInfo = 0;
    return TRUE;
}
#endif
