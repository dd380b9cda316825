#include "wendrop/primitiv/EraseUpload.h"

#include <cstring>

#include "wendrop/intrfc/CommandLine.h"
#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/primitiv/FirmwareImage.h"
#include "wendrop/primitiv/FlashOps.h"
#include "wendrop/primitiv/ImageLayout.h"
#include "wendrop/primitiv/OptionFlags.h"

using namespace wdimage;

namespace {

constexpr U16 kNotSupported = 1;

// The erase regions: the toolbox clean flags and the message before the
// request; how the adapter is reset afterwards.
enum class ResetAfter : U8 { None, Wait, NoWait };

struct EraseRegion {
    U8 region;
    U32 flags;
    const CHAR* message;
    ResetAfter reset;
};

constexpr EraseRegion kEraseRegions[] = {
    {1, 1u << 0, "\tErasing NVSRAM Region...\n\n", ResetAfter::Wait},
    {2, 1u << 27, "\tErasing Firmware Backup Region...\n\n", ResetAfter::Wait},
    {3, 1u << 29, "\tErasing Persistent Configuration Pages Region...\n\n", ResetAfter::None},
    {4, 1u << 30, "\tErasing Persistent Manufacturing Pages (MPB) Region...\n\n", ResetAfter::None},
    {5, 1u << 31, "\tErasing Boot Services Region...\n\n", ResetAfter::None},
    {6, 1u << 2, "\tErasing Flash Region...\n\n", ResetAfter::NoWait},
    {7, (1u << 2) | (1u << 30) | (1u << 31), "\tErasing Entire Flash Region (including MPB)...\n\n",
     ResetAfter::NoWait},
    {8, 1u << 25, "\tErasing Velmaraz Firmware Region...\n\n", ResetAfter::Wait},
};

// The region is the whole number the user typed, never its low byte.
const EraseRegion* regionOf(U32 value) {
    for (const EraseRegion& row : kEraseRegions)
        if (row.region == value) return &row;
    return nullptr;
}

CHAR gHostBootFile[256];

[[nodiscard]] BOOLEAN uploadWith(const CHAR* operation, U32 pciHandle, U8 imageType, U16* status,
                   U32* logInfo) {
    *status = 0;
    *logInfo = 0;
    PrintClass(OUTPUT_SILENT, "%s", operation);
    BOOLEAN ok = UploadImageToFile(pciHandle, imageType, status, logInfo);
    PrintClass(OUTPUT_SILENT, ok ? "\tUpload Successful!\n\n" : "\tUpload Failed!\n\n");
    return ok;
}

}  // namespace

namespace {

// The written file takes the place of its name; a file that could not be
// written whole is reported and leaves nothing behind.
bool writeWhole(U32 file, U32 size, const U8* data) {
    const bool written = FileWrite(file, size, data);
    int error = 0;
    // A failed write keeps its error for the commit to report.
    if (FileCommit(file, &error) && written) return true;
    PrintClass(OUTPUT_SILENT, "\t\tERROR: Could not write file: %s: %s\n", GetFileName(file),
               std::strerror(error));
    return false;
}

}  // namespace

[[nodiscard]] BOOLEAN UploadImageToFile(U32 pciHandle, U8 imageType, U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
    U8* region = nullptr;
    U32 size = 0;
    U32 file = 0;
    if (!HandleFirmwareUpload(pciHandle, imageType, &region, &size, 0, status, logInfo))
        return FALSE;
    BOOLEAN ok = size != 0 && GetFileOne(&file) && writeWhole(file, size, region);
    MemFree(region);
    return ok;
}

[[nodiscard]] BOOLEAN UploadFWToFile(U32 h, U16* s, U32* l) {
    return uploadWith("\tExecuting Operation: Upload Firmware\n\n", h, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, s, l);
}
[[nodiscard]] BOOLEAN UploadBIOSToFile(U32 h, U16* s, U32* l) {
    return uploadWith("\tExecuting Operation: Upload BIOS\n\n", h, MPI2_FW_UPLOAD_ITYPE_BIOS_FLASH, s, l);
}
[[nodiscard]] BOOLEAN UploadFWBackupToFile(U32 h, U16* s, U32* l) {
    return uploadWith("\tExecuting Operation: Upload Backup Firmware Area\n\n", h,
                      MPI2_FW_UPLOAD_ITYPE_FW_BACKUP, s, l);
}
[[nodiscard]] BOOLEAN UploadMPBToFile(U32 h, U16* s, U32* l) {
    return uploadWith("\tExecuting Operation: Upload MPB Region\n\n", h,
                      MPI2_FW_UPLOAD_ITYPE_MANUFACTURING, s, l);
}
[[nodiscard]] BOOLEAN UploadFlashToFile(U32 h, U16* s, U32* l) {
    return uploadWith("\tExecuting Operation: Upload Full Flash\n\n", h, MPI2_FW_UPLOAD_ITYPE_COMPLETE, s, l);
}

[[nodiscard]] BOOLEAN UploadNvdataToFile(U32 pciHandle, U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
    PrintClass(OUTPUT_SILENT, "\tExecuting Operation: Upload NVDATA\n\n");
    U8* image = nullptr;
    U32 size = 0;
    BOOLEAN ok = FALSE;
    if (!HandleFirmwareUpload(pciHandle, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, &image, &size, 0, status,
                              logInfo)) {
        PrintClass(OUTPUT_SILENT, "\t\tERROR: Uploading Firmware Image from Flash Failed!\n\n");
    } else {
        const U8* nvdata = nullptr;
        U32 nvdataSize = 0;
        U32 file = 0;
        gNVDATAImageNumber = 0;
        if (!GetFirmwareExtendedImage(image, size, &nvdata, &nvdataSize, MPI2_EXT_IMAGE_TYPE_NVDATA))
            PrintClass(OUTPUT_SILENT,
                       "\t\tERROR: NVDATA Image not found in Firmware Image from Flash.\n\n");
        else
            ok = GetFileOne(&file) && writeWhole(file, nvdataSize, nvdata);
    }
    MemFree(image);
    PrintClass(OUTPUT_SILENT, ok ? "\tUpload Successful!\n\n" : "\tUpload Failed!\n\n");
    return ok;
}

[[nodiscard]] BOOLEAN EraseFlash(U32 pciHandle, U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
    U32 field = GetIOCState(pciHandle) & MPI2_IOC_STATE_MASK;
    bool allowed = field != MPI2_IOC_STATE_RESET && field != MPI2_IOC_STATE_FAULT;
    bool hostBooted = false;
    if (!allowed && outputFlags != OUTPUT_SILENT) {
        PrintClass(OUTPUT_NORMAL,
                   "\tController is not operational. A firmware Hostboot is required.\n"
                   "Enter firmware file name or quit to exit: ");
        if (GetInputString(gHostBootFile, sizeof gHostBootFile) &&
            std::strcmp(gHostBootFile, "quit") != 0 && SetFileOne(gHostBootFile, "rb") &&
            DoHostBoot(pciHandle, status, logInfo)) {
            allowed = true;
            hostBooted = true;
        }
    }
    if (!allowed) {
        PrintClass(OUTPUT_ERROR,
                   "\tERROR: Selected Adapter does not have valid firmware!\n"
                   "\tPlease run utility again and flash firmware.\n");
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT, "\tExecuting Operation: Erase Flash\n\n");
    // An option that cannot be had names no region: none is erased.
    U32 value = 0;
    const EraseRegion* region = GetIntOneLow(&value) ? regionOf(value) : nullptr;
    if (region == nullptr) {
        PrintClass(OUTPUT_SILENT, "\tERROR: Invalid Erase Option Specified!\n\n");
        PrintClass(OUTPUT_SILENT, "\tERROR: Erase Flash Operation Failed!\n\n");
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT, "%s", region->message);
    BOOLEAN sent = SendToolBoxClean(pciHandle, region->flags, status, logInfo);
    if (sent && *status == kNotSupported) {
        PrintClass(OUTPUT_SILENT, "\t\tErase Flash Command not Supported on this platform.\n\n");
        return FALSE;
    }
    // A region the firmware refused to erase was not erased: no reset
    // follows and the run stops.
    if (!sent || *status != 0) {
        PrintClass(OUTPUT_SILENT, "\tERROR: Erase Flash Operation Failed!\n\n");
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT, "\tErase Flash Operation Successful!\n\n");
    BOOLEAN result = TRUE;
    bool resetSent = false;
    if (hostBooted) {
        PrintClass(OUTPUT_SILENT, "\tResetting Adapter...\n");
        result = SendDiagReset(pciHandle, FALSE);
        resetSent = true;
        PrintClass(OUTPUT_SILENT, result ? "\tReset Successful!\n\n" : "\tReset Failed!\n\n");
    } else if (region->reset != ResetAfter::None && !gNoResetMode) {
        PrintClass(OUTPUT_SILENT, "\tResetting Adapter...\n");
        result = SendDiagReset(pciHandle, region->reset == ResetAfter::Wait);
        resetSent = true;
        PrintClass(OUTPUT_SILENT, result ? "\tReset Successful!\n\n" : "\tReset Failed!\n\n");
    }
    if (gNoResetMode && (hostBooted || !resetSent))
        PrintClass(OUTPUT_SILENT, "\tAdapter Not Reset on User Request.\n\n");
    return result;
}

[[nodiscard]] BOOLEAN TestNVRAM(U32 pciHandle, U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
    U32 size = 0;
    U32 high = 0;
    if (!GetIntOneLow(&size) || !GetIntOneHigh(&high) || size == 0 || high != 0) {
        PrintClass(OUTPUT_SILENT, "\t\tInvalid size specified!\n\n");
        return FALSE;
    }
    U16 device = 0;
    // The chosen adapter is readable and so has its device id; the id only
    // tells the platform's test which chip it runs on.
    (void)GetDeviceRevID(&device, nullptr);
    if (!RunDiagNVRAMTest(pciHandle, device, size, status)) {
        PrintClass(OUTPUT_SILENT, "\t\tNVRAM Test Failed.\n\n");
        return FALSE;
    }
    if (*status == kNotSupported) {
        PrintClass(OUTPUT_SILENT, "\t\tNVRAM Test Command not Supported on this platform.\n\n");
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT, "\t\tNVRAM Test Successful.\n\n");
    return TRUE;
}
