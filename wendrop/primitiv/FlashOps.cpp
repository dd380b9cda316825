#include "wendrop/primitiv/FlashOps.h"

#include <vector>

#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/primitiv/ConfigPages.h"
#include "wendrop/primitiv/FirmwareImage.h"
#include "wendrop/primitiv/ImageLayout.h"
#include "wendrop/primitiv/OptionFlags.h"

using namespace wdimage;

HOST_BOOT_LIMIT_DATA HostBootLimitData[HOST_BOOT_LIMIT_MAX_HANDLES];

namespace {

constexpr U16 kNotSupported = 1;    // the IOC status of a request this platform lacks
constexpr U16 kFaultNoNvsram = 0x0014;

U32 stateField(U32 state) { return state & MPI2_IOC_STATE_MASK; }

bool resetOrFault(U32 state) {
    U32 field = stateField(state);
    return field == MPI2_IOC_STATE_RESET || field == MPI2_IOC_STATE_FAULT;
}

// The command's file slot read whole; FALSE for a missing, empty or
// unreadable file.
bool readCommandFile(U32 file, const CHAR* sizeText, const CHAR* readError,
                     std::vector<U8>* data) {
    U32 size = 0;
    if (!GetFileSize(file, &size)) return false;
    const U8* bytes = GetFileData(file);
    if (size == 0) {
        PrintClass(OUTPUT_ERROR, "\t\tERROR: File %s is empty.\n", GetFileName(file));
        return false;
    }
    PrintClass(OUTPUT_DEBUG, sizeText, static_cast<unsigned long>(size));
    if (bytes == nullptr) {
        PrintClass(OUTPUT_ERROR, "%s", readError);
        return false;
    }
    data->assign(bytes, bytes + size);
    return true;
}

// One host boot with the image, counted for the adapter. Its result, and
// whether the platform said it cannot host boot.
bool hostBoot(U32 pciHandle, const U8* image, U32 size, U16* status, U32* logInfo,
              bool* notSupported) {
    HostBootLimitInc(pciHandle);
    BOOLEAN sent = SendFirmwareHostBoot(pciHandle, image, size, status, logInfo);
    *notSupported = sent && *status == kNotSupported;
    return sent && *status == 0;
}

// Steps after the download: boot-device reset, the reset or its refusal,
// the NVDATA version.
[[nodiscard]] BOOLEAN finishFlash(U32 pciHandle, bool hostBooted, U16* status, U32* logInfo) {
    if (hostBooted) ResetBootDevSel(pciHandle);
    BOOLEAN result = TRUE;
    if (gNoResetMode) {
        PrintClass(OUTPUT_SILENT, "\t%s", "\tAdapter Not Reset on User Request.\n\n");
        PrintClass(OUTPUT_SILENT,
                   "\t\tNew Firmware Downloaded Will Not Run Until Adapter Reset or System Reboot.\n\n");
    } else {
        PrintClass(OUTPUT_SILENT, "\t\tResetting Adapter...\n");
        result = SendDiagReset(pciHandle, TRUE);
        PrintClass(OUTPUT_SILENT, result ? "\t\tAdapter Successfully Reset.\n\n"
                                         : "\t\tAdapter Reset Failed!\n\n");
    }
#if !WENDROP_GEN2
    if (result) {
        MPI2_CONFIG_PAGE_IO_UNIT_0 page{};
        if (readIoUnitPage0(pciHandle, &page, status, logInfo)) {
            U32 v = page.NvdataVersionPersistent;
            PrintClass(OUTPUT_SILENT, "\t\tNVDATA Version %02x.%02x.%02x.%02x\n", v >> 24,
                       (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        } else {
            PrintClass(OUTPUT_SILENT, "\t\tERROR: NVDATA Version Undetermined\n");
            // The flash was made and the lines above say so; the version it
            // left cannot be told, which fails the command with the read's
            // status.
            return FALSE;
        }
        *status = 0;
        *logInfo = 0;
    }
#else
    (void)status;
    (void)logInfo;
#endif
    return result;
}

}  // namespace

VOID InitializeHostBootLimitData() {
    for (HOST_BOOT_LIMIT_DATA& row : HostBootLimitData) row = {HOST_BOOT_LIMIT_HANDLE_INVALID, 0};
}

[[nodiscard]] BOOLEAN HostBootLimitFind(U32 pciHandle, int* ptrIndex) {
    for (U32 i = 0; i < HOST_BOOT_LIMIT_MAX_HANDLES; ++i) {
        if (HostBootLimitData[i].Handle == pciHandle) {
            if (ptrIndex != nullptr) *ptrIndex = static_cast<int>(i);
            return TRUE;
        }
    }
    return FALSE;
}

[[nodiscard]] int HostBootLimitGet(U32 pciHandle) {
    int index = 0;
    return HostBootLimitFind(pciHandle, &index) ? HostBootLimitData[index].HBoots : 0;
}

VOID HostBootLimitInc(U32 pciHandle) {
    int index = 0;
    if (!HostBootLimitFind(pciHandle, &index) &&
        !HostBootLimitFind(HOST_BOOT_LIMIT_HANDLE_INVALID, &index))
        return;
    HostBootLimitData[index].Handle = pciHandle;
    ++HostBootLimitData[index].HBoots;
}

[[nodiscard]] BOOLEAN CheckMfgPage2(U32 pciHandle, U16* status, BOOLEAN* ptrPageChanged, U32* logInfo) {
    *ptrPageChanged = FALSE;
    U8 version = 0;
    U16 length = 0;
    if (!ConfigReadHeader(pciHandle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 2, &version, 0, 0, &length,
                          status, logInfo)) {
        PrintClass(OUTPUT_SILENT, "\t\tFailed to Read Mfg Page2 Header!\n");
        return FALSE;
    }
    if (length == 0) return TRUE;
    std::vector<U8> current(length), nvram(length);
    if (!ConfigReadPage(pciHandle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 2, version, 0, length,
                        MPI2_CONFIG_ACTION_PAGE_READ_CURRENT, current.data(), 0, status, logInfo)) {
        PrintClass(OUTPUT_SILENT, "\t\tFailed Reading Current Mfg Page2 Settings!\n");
        return FALSE;
    }
    U16 nvStatus = 0;
    U32 nvLogInfo = 0;
    bool nvramRead = ConfigReadPage(pciHandle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 2, version, 0,
                                    length, MPI2_CONFIG_ACTION_PAGE_READ_NVRAM, nvram.data(), 0,
                                    &nvStatus, &nvLogInfo);
    bool equal = nvramRead && current == nvram;
    if (nvramRead && !equal) PrintClass(OUTPUT_SILENT, "\t\tMfg Page 2 Mismatch Detected.\n");
    if (equal) return TRUE;
    PrintClass(OUTPUT_SILENT, "\t\tWriting Current Mfg Page 2 Settings to NVRAM.\n");
    *ptrPageChanged = TRUE;
    return ConfigWritePage(pciHandle, MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM, 0, current.data(),
                           status, logInfo);
}

[[nodiscard]] BOOLEAN FlashFirmware(U32 pciHandle, const U8* fwImage, U32 size, U16* status, U32* logInfo) {
    if (!ValidateFirmware(fwImage, size, pciHandle, FALSE, status, logInfo)) return FALSE;
    bool hostBooted = false;
    bool notSupported = false;
    U32 state = GetIOCState(pciHandle);
    if (resetOrFault(state)) {
        bool booted = false;
        if (HostBootLimitGet(pciHandle) >= 2) {
            PrintClass(OUTPUT_SILENT, "\t\tHost Boot limit reached, exiting !\n\n");
        } else {
            PrintClass(OUTPUT_SILENT, state > 0x0FFFFFFF
                                          ? "\t\tChip is in FAULT state. Attempting Host Boot...\n"
                                          : "\t\tChip is in RESET state. Attempting Host Boot...\n");
            booted = hostBoot(pciHandle, fwImage, size, status, logInfo, &notSupported);
            hostBooted = true;
        }
        if (notSupported) {
            // A host boot the platform cannot make did not bring the adapter up.
            PrintClass(OUTPUT_SILENT, "\t\tFirmware Host Boot is not Supported on this platform.\n\n");
            return FALSE;
        }
        if (!booted) {
            U32 now = GetIOCState(pciHandle);
            if (stateField(now) == MPI2_IOC_STATE_FAULT && (now & 0xFFFF) == kFaultNoNvsram)
                PrintClass(OUTPUT_SILENT,
                           "\t\tERROR: No NVSRAM Present! NVSRAM is Required for IR Firmware.\n");
            PrintClass(OUTPUT_SILENT, "\t\tERROR: Firmware Host Boot Failed!\n\n");
            return FALSE;
        }
        PrintClass(OUTPUT_SILENT, "\t\tFirmware Host Boot Successful.\n\n");
        BOOLEAN changed = FALSE;
        if (!CheckMfgPage2(pciHandle, status, &changed, logInfo)) {
            PrintClass(OUTPUT_SILENT, "\t\tFailed to Validate Mfg Page 2!\n\n");
            return FALSE;
        }
        if (changed) {
            PrintClass(OUTPUT_SILENT, "\t\tUpdated Mfg Page 2.\n\n");
            PrintClass(OUTPUT_SILENT, "\t\tResetting Adapter...\n");
            // The repaired page counts only after a reset: one that fails
            // ends the flash.
            if (!SendDiagReset(pciHandle, FALSE)) {
                PrintClass(OUTPUT_SILENT, "\t\tAdapter Reset Failed!\n\n");
                return FALSE;
            }
            PrintClass(OUTPUT_SILENT, "\t\tAdapter Successfully Reset.\n\n");
            state = GetIOCState(pciHandle);
            if (resetOrFault(state)) {
                booted = false;
                if (HostBootLimitGet(pciHandle) >= 3) {
                    PrintClass(OUTPUT_SILENT, "\t\tHost Boot Limit Reached, Exiting!\n");
                } else {
                    PrintClass(OUTPUT_SILENT,
                               state > 0x0FFFFFFF
                                   ? "\t\tChip is in FAULT state. Performing Host Boot...\n"
                                   : "\t\tChip is in RESET state. Performing Host Boot...\n");
                    booted = hostBoot(pciHandle, fwImage, size, status, logInfo, &notSupported);
                }
                if (!booted) {
                    PrintClass(OUTPUT_SILENT, "\t\tERROR: Firmware Host Boot Failed!\n\n");
                    return FALSE;
                }
                PrintClass(OUTPUT_SILENT, "\t\tFirmware Host Boot Successful.\n\n");
            }
        }
    }
    if (gForceMode) {
        PrintClass(OUTPUT_SILENT, "\t\tErasing Persistent Configuration Pages Region...\n");
        BOOLEAN cleaned = SendToolBoxClean(pciHandle, 1u << 29, status, logInfo);
        if (cleaned && *status == kNotSupported) {
            PrintClass(OUTPUT_SILENT, "\t\tERROR: Erase Flash not Supported on this Platform!\n\n");
            return FALSE;
        }
        // An erase the firmware refused did not happen: nothing is flashed
        // over what it should have cleaned.
        if (!cleaned || *status != 0) {
            PrintClass(OUTPUT_SILENT, "\t\tERROR: Erase Flash Operation Failed!\n\n");
            return FALSE;
        }
        PrintClass(OUTPUT_SILENT, "\t\tErase Flash Operation Successful.\n\n");
    }
    PrintClass(OUTPUT_SILENT, "\t\tBeginning Firmware Download...\n");
    if (!SendFirmwareDownload(pciHandle, MPI2_FW_DOWNLOAD_ITYPE_FW, fwImage, size, 0, TRUE, status,
                              logInfo)) {
        PrintClass(OUTPUT_SILENT, "\t\tFirmware Download Failed!\n\n");
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT, "\t\tFirmware Download Successful.\n\n");
    if (stateField(state) != MPI2_IOC_STATE_RESET) {
        PrintClass(OUTPUT_SILENT, "\t\tVerifying Download...\n\n");
        BOOLEAN readBack = FALSE;
        if (!CheckJustFlashed(fwImage, size, pciHandle, status, logInfo,
                              MPI2_FW_UPLOAD_ITYPE_FW_BACKUP, &readBack)) {
            // An image that could not be read back is not shown to be bad:
            // it was downloaded, and the adapter is not reset onto it.
            if (readBack)
                PrintClass(OUTPUT_SILENT, "\t\tERROR: Downloaded Image corrupt.\n\t\tFirmware Flash FAILED!\n\n");
            else
                PrintClass(OUTPUT_SILENT,
                           "\t\tERROR: Downloaded Image could not be Verified.\n"
                           "\t\tNew Firmware Downloaded Will Not Run Until Adapter Reset or System Reboot.\n\n");
            return FALSE;
        }
        PrintClass(OUTPUT_SILENT, "\t\tFirmware Flash Successful.\n\n");
    }
    return finishFlash(pciHandle, hostBooted, status, logInfo);
}

[[nodiscard]] BOOLEAN DownloadCompleteFlash(U32 pciHandle, const U8* flashImage, U32 flashImageSize,
                              const U8* fwImage, U32 fwSize, U16* status, U32* logInfo) {
    if (!ValidateFirmware(fwImage, fwSize, pciHandle, TRUE, status, logInfo)) return FALSE;
    bool booted = false;
    bool notSupported = false;
    if (HostBootLimitGet(pciHandle) >= 2) {
        PrintClass(OUTPUT_SILENT, "\t\tHost Boot limit reached, exiting !\n\n");
    } else {
        PrintClass(OUTPUT_SILENT, "\t\tAttempting Host Boot...\n");
        booted = hostBoot(pciHandle, fwImage, fwSize, status, logInfo, &notSupported);
    }
    if (notSupported) {
        PrintClass(OUTPUT_SILENT, "\t\tFirmware Host Boot is not Supported on this platform.\n\n");
        return FALSE;
    }
    if (!booted) {
        PrintClass(OUTPUT_SILENT, "\t\tERROR: Firmware Host Boot Failed !\n");
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT, "\t\tFirmware Host Boot Successful !\n");
    BOOLEAN changed = FALSE;
    if (!CheckMfgPage2(pciHandle, status, &changed, logInfo)) {
        PrintClass(OUTPUT_SILENT, "\t\tFailed to validate MfgPage2 !\n");
        return FALSE;
    }
    if (changed) {
        PrintClass(OUTPUT_SILENT, "\t\tUpdated MfgPage2 !\n");
        PrintClass(OUTPUT_SILENT, "\t\tResetting Adapter...\n");
        // As in the firmware flash: the repaired page needs the reset.
        if (!SendDiagReset(pciHandle, FALSE)) {
            PrintClass(OUTPUT_SILENT, "\t\tAdapter Reset Failed!\n\n");
            return FALSE;
        }
        PrintClass(OUTPUT_SILENT, "\t\tAdapter Reset Completed.\n");
        booted = false;
        if (HostBootLimitGet(pciHandle) >= 3) {
            PrintClass(OUTPUT_SILENT, "\t\tHost Boot limit reached, exiting !\n");
        } else {
            PrintClass(OUTPUT_SILENT, "\t\tPerforming Host Boot...\n");
            booted = hostBoot(pciHandle, fwImage, fwSize, status, logInfo, &notSupported);
        }
        if (!booted) {
            PrintClass(OUTPUT_SILENT, "\t\tERROR: Firmware Host Boot Failed !\n\n");
            return FALSE;
        }
        PrintClass(OUTPUT_SILENT, "\t\tFirmware Host Boot Successful !\n\n");
    }
    PrintClass(OUTPUT_SILENT, "\t\tBeginning Flash Download...\n");
#if !WENDROP_GEN2
    PrintClass(OUTPUT_SILENT, "\t\tThis operation could take as long as 7.5 minutes to complete.\n");
#endif
    if (!SendFirmwareDownload(pciHandle, MPI2_FW_DOWNLOAD_ITYPE_COMPLETE, flashImage,
                              flashImageSize, 0, TRUE, status, logInfo)) {
        PrintClass(OUTPUT_SILENT, "\t\tFlash Download Failed!\n\n");
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT, "\t\tFlash Download Successful.\n\n");
    return finishFlash(pciHandle, true, status, logInfo);
}

[[nodiscard]] BOOLEAN DoHostBoot(U32 pciHandle, U16* status, U32* logInfo) {
    U32 file = 0;
    std::vector<U8> image;
    if (!GetFileOne(&file) || !readCommandFile(file, "Firmware File Size: %08lX\n",
                                               "\t\tERROR: Unable to read from file.\n", &image))
        return FALSE;
    U32 size = static_cast<U32>(image.size());
    if (!ValidateFirmware(image.data(), size, pciHandle, FALSE, status, logInfo)) return FALSE;
    bool booted = false;
    bool notSupported = false;
    if (HostBootLimitGet(pciHandle) > 1) {
        PrintClass(OUTPUT_SILENT, "\t\tHost Boot limit reached, exiting !\n");
    } else {
        PrintClass(OUTPUT_SILENT, "\t\tPerforming Host Boot...\n");
        booted = hostBoot(pciHandle, image.data(), size, status, logInfo, &notSupported);
    }
    if (notSupported)
        PrintClass(OUTPUT_SILENT, "\t\tFirmware Host Boot is not Supported on this platform.\n\n");
    PrintClass(OUTPUT_SILENT, booted ? "\t\tFirmware Host Boot Successful !\n\n"
                                     : "\t\tERROR: Firmware Host Boot Failed !\n\n");
    return booted ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN FlashOpEnter(U32 pciHandle, U16* status, U32* logInfo) {
    PrintClass(OUTPUT_SILENT, "\tExecuting Operation: Flash Firmware Image\n\n");
    U32 file = 0;
    std::vector<U8> image;
    if (!GetFileOne(&file) || !readCommandFile(file, "Firmware File Size: %08lX\n",
                                               "\t\tERROR: Unable to read from file.\n", &image))
        return FALSE;
    return FlashFirmware(pciHandle, image.data(), static_cast<U32>(image.size()), status, logInfo);
}

[[nodiscard]] BOOLEAN FlashOpDownloadComplete(U32 pciHandle, U16* status, U32* logInfo) {
    PrintClass(OUTPUT_SILENT, "\tExecuting Operation: Download complete flash image\n\n");
    U32 flashFile = 0;
    U32 fwFile = 0;
    std::vector<U8> flash, firmware;
    if (!GetFileOne(&flashFile) ||
        !readCommandFile(flashFile, "Flash File Size: %08lX\n",
                         "\t\tERROR: Unable to read from Flash file.\n", &flash) ||
        !GetFileTwo(&fwFile) ||
        !readCommandFile(fwFile, "Firmware File Size: %08lX\n",
                         "\t\tERROR: Unable to read from Firmware file.\n", &firmware))
        return FALSE;
    return DownloadCompleteFlash(pciHandle, flash.data(), static_cast<U32>(flash.size()),
                                 firmware.data(), static_cast<U32>(firmware.size()), status,
                                 logInfo);
}

[[nodiscard]] BOOLEAN ResetAdapter(U32 pciHandle, U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
    if (gNoResetMode) {
        PrintClass(OUTPUT_SILENT, "\tAdapter Not Reset on User Request.\n\n");
        return TRUE;
    }
    PrintClass(OUTPUT_SILENT, "\tExecuting Operation: Reset Adapter\n\n");
    PrintClass(OUTPUT_SILENT, "\t\tResetting Adapter...\n");
    BOOLEAN wait = stateField(GetIOCState(pciHandle)) != MPI2_IOC_STATE_RESET;
    BOOLEAN reset = SendDiagReset(pciHandle, wait);
    PrintClass(OUTPUT_SILENT, reset ? "\t\tAdapter Successfully Reset.\n\n"
                                    : "\t\tAdapter Reset Failed!.\n\n");
    return reset;
}
