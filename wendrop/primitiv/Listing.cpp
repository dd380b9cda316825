#include "wendrop/primitiv/Listing.h"

#include <cstring>
#include <string>
#include <vector>

#include "wendrop/init/Identity.h"
#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/primitiv/BiosImage.h"
#include "wendrop/primitiv/ConfigPages.h"
#include "wendrop/primitiv/FirmwareImage.h"
#include "wendrop/primitiv/FlashOps.h"
#include "wendrop/primitiv/ImageLayout.h"
#include "wendrop/primitiv/Vpd.h"

using namespace wdimage;

namespace {

constexpr U32 kNoVersion = 0xFFFFFFFF;

void label(const CHAR* name) { PrintClass(OUTPUT_SILENT, "\t%-31s: ", name); }

std::string decimalVersion(U32 v) {
    CHAR text[32];
    PalPrintToBuffer(text, sizeof text, "%02d.%02d.%02d.%02d", static_cast<int>(v >> 24),
                     static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                     static_cast<int>(v & 0xFF));
    return text;
}

std::string hexVersion(U32 v) {
    CHAR text[32];
    PalPrintToBuffer(text, sizeof text, "%02x.%02x.%02x.%02x", v >> 24, (v >> 16) & 0xFF,
                     (v >> 8) & 0xFF, v & 0xFF);
    return text;
}

// Characters printed one by one: a NUL prints nothing.
void printChars(const CHAR* chars, U32 count) {
    std::string text;
    for (U32 i = 0; i < count; ++i)
        if (chars[i] != '\0') text += chars[i];
    PrintClass(OUTPUT_SILENT, "%s", text.c_str());
}

// The directory header and product-id record of the NVDATA image that fits
// the selected adapter, each only where it lies inside that image.
bool fittingNvdata(const U8* image, U32 size, CFGI_DIR_HEADER* dir, CFGI_PROD_ID* prod) {
    const U8* ext = nullptr;
    U32 extSize = 0;
    if (!GetValidFirmwareExtendedImage(image, size, &ext, &extSize)) return false;
    constexpr U32 kExtHeader = sizeof(MPI2_EXT_IMAGE_HEADER);
    return ReadAt(ext, extSize, kExtHeader, dir) &&
           ReadAt(ext, extSize, kExtHeader + 4u * dir->ProductIdOffset, prod);
}

void printSasAddressValue(const CHAR* format, U32 high, U32 low) {
    PrintClass(OUTPUT_SILENT, format, high >> 4, high & 0xF, low >> 16, low & 0xFFFF);
}

// Selects the entry and moves the driver's hold to it; false when the
// hold could not be moved (ConnectDisconnectController names the step).
[[nodiscard]] bool selectEntry(ADAPTER_ENTRY* entry) {
    adapterSelected = entry;
    return entry == nullptr || ConnectDisconnectController(entry->adapterHandle);
}

// The row of an adapter the library lists but could not read, in place
// of its columns.
void printUnreadableRow(const ADAPTER_ENTRY* entry) {
    PrintClass(OUTPUT_SILENT, "\tController could not be read (library status %lu)!\n",
               static_cast<unsigned long>(entry->readStatus));
}

// A value whose read failed ("-" is for one that is not there).
constexpr const CHAR* kUnread = "Unread";

// One column of the table: left-justified in 13 characters, a blank on
// either side.
void column(const std::string& text) { PrintClass(OUTPUT_SILENT, " %-13s ", text.c_str()); }

// The first failed page read of a listing: its IOC status and log info.
struct FirstPageFailure {
    U16 status = 0;
    U32 logInfo = 0;
    bool seen = false;
    void note(U16 st, U32 li) {
        if (!seen) {
            status = st;
            logInfo = li;
        }
        seen = true;
    }
};

}  // namespace

[[nodiscard]] BOOLEAN ListAdapter(U32 pciHandle, U16* status, U32* logInfo) {
    if (adapterSelected == nullptr) return FALSE;
    *status = 0;
    *logInfo = 0;
    PrintClass(OUTPUT_SILENT, "\tController Number              : %d\n",
               static_cast<int>(adapterSelected->adapterNum));
    PrintClass(OUTPUT_SILENT, "\tController                     : %s\n", GetChipName());
    PrintClass(OUTPUT_SILENT, "\tPCI Address                    : %02x:%02x:%02x:%02x\n",
               adapterSelected->segNum, adapterSelected->busNum, adapterSelected->devNum,
               adapterSelected->funcNum);
    // A value that could not be read is shown as such and fails the
    // listing; the first page failure's IOC status is the listing's when
    // no later step gives one.
    bool result = true;
    U16 firstStatus = 0;
    U32 firstLogInfo = 0;
    auto unread = [&](U16 pageStatus, U32 pageLogInfo) {
        if (result) {
            firstStatus = pageStatus;
            firstLogInfo = pageLogInfo;
        }
        result = false;
    };
    U32 high = 0, low = 0;
    if (ReadSasAddress(pciHandle, &high, &low)) {
        printSasAddressValue("\tSAS Address                    : %07x-%01x-%04x-%04x\n", high, low);
    } else {
        PrintClass(OUTPUT_SILENT, "\tSAS Address                    : Undetermined\n");
        unread(0, 0);
    }
    MPI2_CONFIG_PAGE_IO_UNIT_0 ioUnit0{};
    U16 pageStatus = 0;
    U32 pageLogInfo = 0;
    if (readIoUnitPage0(pciHandle, &ioUnit0, &pageStatus, &pageLogInfo)) {
        PrintClass(OUTPUT_SILENT, "\tNVDATA Version (Default)       : %s\n",
                   hexVersion(ioUnit0.NvdataVersionDefault).c_str());
        PrintClass(OUTPUT_SILENT, "\tNVDATA Version (Persistent)    : %s\n",
                   hexVersion(ioUnit0.NvdataVersionPersistent).c_str());
    } else {
        PrintClass(OUTPUT_SILENT, "\tNVDATA Version (Default)       : Undetermined\n");
        PrintClass(OUTPUT_SILENT, "\tNVDATA Version (Persistent)    : Undetermined\n");
        unread(pageStatus, pageLogInfo);
    }
    U8* image = nullptr;
    U32 size = 0;
    if (HandleFirmwareUpload(pciHandle, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, &image, &size, 0, status,
                             logInfo)) {
        U16 product = GetProdId(image, size);
        PrintClass(OUTPUT_SILENT, "\tFirmware Product ID            : 0x%04x ", product);
        U32 personality = (product >> 8) & 0xF;
        PrintClass(OUTPUT_SILENT, personality == 0x2 ? "(IT)\n" : personality == 0x7 ? "(IR)\n" : "\n");
        PrintClass(OUTPUT_SILENT, "\tFirmware Version               : %s\n",
                   decimalVersion(GetFWVersion(image, size)).c_str());
        CFGI_DIR_HEADER dir{};
        CFGI_PROD_ID prod{};
        if (fittingNvdata(image, size, &dir, &prod)) {
            label("NVDATA Vendor");
            printChars(prod.VendorId, sizeof prod.VendorId);
            PrintClass(OUTPUT_SILENT, "\n");
            label("NVDATA Product ID");
            printChars(prod.ProductId, sizeof prod.ProductId);
            PrintClass(OUTPUT_SILENT, "\n");
        } else {
            PrintClass(OUTPUT_SILENT, "\tNVDATA Vendor                  : Undetermined\n");
            PrintClass(OUTPUT_SILENT, "\tNVDATA Product ID              : Undetermined\n");
            result = false;
        }
        MemFree(image);
    } else {
        PrintClass(OUTPUT_SILENT, "\tFirmware information could not be retrieved\n");
        result = false;
    }
    if (HandleFirmwareUpload(pciHandle, MPI2_FW_UPLOAD_ITYPE_BIOS_FLASH, &image, &size, 0, status,
                             logInfo)) {
        struct BiosRow {
            const CHAR* text;
            U8 codeType;
        };
        constexpr BiosRow kRows[] = {{"BIOS Version", PCI_CODE_TYPE_X86},
                                     {"UEFI BSD Version", PCI_CODE_TYPE_EFI},
                                     {"FCODE Version", PCI_CODE_TYPE_FCODE}};
        for (const BiosRow& row : kRows) {
            U32 v = GetBiosVersion(image, size, row.codeType);
            label(row.text);
            PrintClass(OUTPUT_SILENT, "%s\n", v == kNoVersion ? "N/A" : decimalVersion(v).c_str());
        }
        MemFree(image);
    } else {
        PrintClass(OUTPUT_SILENT, "\tBIOS information could not be retrieved\n");
        result = false;
    }
    MPI2_CONFIG_PAGE_MAN_0 man0{};
    if (readManPage0(pciHandle, &man0, &pageStatus, &pageLogInfo)) {
        struct BoardRow {
            const CHAR* text;
            const U8* field;
        };
        const BoardRow rows[] = {{"Board Name", man0.BoardName},
                                 {"Board Assembly", man0.BoardAssembly},
                                 {"Board Tracer Number", man0.BoardTracerNumber}};
        for (const BoardRow& row : rows) {
            label(row.text);
            bool empty = true;
            for (U32 i = 0; i < 16; ++i)
                if (row.field[i] != 0) empty = false;
            if (empty)
                PrintClass(OUTPUT_SILENT, "N/A");
            else
                printChars(reinterpret_cast<const CHAR*>(row.field), 16);
            PrintClass(OUTPUT_SILENT, "\n");
        }
    } else {
        PrintClass(OUTPUT_SILENT, "\tBoard Name                     : Undetermined\n");
        PrintClass(OUTPUT_SILENT, "\tBoard Assembly                 : Undetermined\n");
        PrintClass(OUTPUT_SILENT, "\tBoard Tracer Number            : Undetermined\n");
        unread(pageStatus, pageLogInfo);
    }
    PrintClass(OUTPUT_SILENT, "\n");
    if (result) {
        *status = 0;
        *logInfo = 0;
    } else if (*status == 0) {
        *status = firstStatus;
        *logInfo = firstLogInfo;
    }
    return result ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN ListAllAdapters(U32, U16* status, U32* logInfo) {
    ADAPTER_ENTRY* before = adapterSelected;
    bool boardLayout = false;
    for (ADAPTER_ENTRY* entry = adapterList; entry != nullptr; entry = entry->next)
        if (entry->ssvID == KX_SUB_SYSTEM_VENDOR_ID) boardLayout = true;
    if (boardLayout) {
        PrintClass(OUTPUT_SILENT, "Num   Board Name        FW Ver        NVDATA        x86-BIOS\n");
        PrintClass(OUTPUT_SILENT, "-----------------------------------------------------------------\n\n");
    } else {
        PrintClass(OUTPUT_SILENT,
                   "Num   Ctlr            FW Ver        NVDATA        x86-BIOS         PCI Addr\n");
        PrintClass(OUTPUT_SILENT,
                   "----------------------------------------------------------------------------\n\n");
    }
    bool all = true;
    // A column that could not be read fails the listing; the first such
    // read's IOC status is the listing's.
    FirstPageFailure first;
    auto unread = [&](U16 st, U32 li) {
        first.note(st, li);
        all = false;
    };
    for (ADAPTER_ENTRY* entry = adapterList; entry != nullptr; entry = entry->next) {
        if (entry->readStatus != 0) {
            PrintClass(OUTPUT_SILENT, "%d  ", static_cast<int>(entry->adapterNum));
            printUnreadableRow(entry);
            // Its vendor could have called for the board-name layout: the
            // chip layout then stands only for the adapters that were read.
            if (!boardLayout)
                PrintClass(OUTPUT_SILENT,
                           "\tIts subsystem vendor id could not be read: the table's layout was chosen "
                           "without it.\n");
            all = false;
            continue;
        }
        // The listing reads the adapter whether or not its driver lets go.
        if (!selectEntry(entry)) all = false;
        U32 handle = entry->adapterHandle;
        U16 st = 0;
        U32 li = 0;
        PrintClass(OUTPUT_SILENT, "%d  ", static_cast<int>(entry->adapterNum));
        if (boardLayout) {
            MPI2_CONFIG_PAGE_MAN_0 man0{};
            if (readManPage0(handle, &man0, &st, &li)) {
                CHAR name[17] = {};
                for (U32 i = 0; i < 16; ++i)
                    name[i] = man0.BoardName[i] == 0 ? ' ' : static_cast<CHAR>(man0.BoardName[i]);
                PrintClass(OUTPUT_SILENT, "%s", name);
            } else {
                PrintClass(OUTPUT_SILENT, " %-15s ", kUnread);
                unread(st, li);
            }
        } else {
            PrintClass(OUTPUT_SILENT, "%s ", GetChipName());
        }
        if (!EnsureIOCOperational(FALSE)) {
            PrintClass(OUTPUT_SILENT, "\tController not Operational, Update Firmware!\n");
            continue;
        }
        U8* image = nullptr;
        U32 size = 0;
        if (HandleFirmwareUpload(handle, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, &image, &size, 0, &st, &li)) {
            column(decimalVersion(GetFWVersion(image, size)));
            CFGI_DIR_HEADER dir{};
            CFGI_PROD_ID prod{};
            if (fittingNvdata(image, size, &dir, &prod))
                column(hexVersion(dir.Signature == CFGI_DIR_SIGNATURE ? dir.NvdataVersion : 0));
            else
                column("-----------");
            MemFree(image);
        } else {
            column(kUnread);
            column(kUnread);
            PrintClass(OUTPUT_SILENT, " ");
            unread(st, li);
        }
        if (HandleFirmwareUpload(handle, MPI2_FW_UPLOAD_ITYPE_BIOS_FLASH, &image, &size, 0, &st, &li)) {
            U32 v = GetBiosVersion(image, size, PCI_CODE_TYPE_X86);
            column(v == kNoVersion ? "  No Image  " : decimalVersion(v));
            MemFree(image);
        } else {
            column(kUnread);
            unread(st, li);
        }
        if (boardLayout)
            PrintClass(OUTPUT_SILENT, " \n");
        else
            PrintClass(OUTPUT_SILENT, " %02x:%02x:%02x:%02x\n", entry->segNum, entry->busNum,
                       entry->devNum, entry->funcNum);
    }
    PrintClass(OUTPUT_SILENT, "\n");
    *status = first.status;
    *logInfo = first.logInfo;
    if (!selectEntry(before)) all = false;
    return all ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN ListSasAddress(U32 pciHandle, U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
    U32 high = 0, low = 0;
    if (!ReadSasAddress(pciHandle, &high, &low)) {
        PrintClass(OUTPUT_SILENT, "\tERROR: The SAS Address for the controller could not be determined.\n\n");
        return FALSE;
    }
    printSasAddressValue("\tThe SAS Address for the controller is: %07x-%01x-%04x-%04x\n\n", high, low);
    return TRUE;
}

// The all-adapter loops go on past a failing adapter and report the run
// failed when any adapter failed. Each adapter's failed request is named
// in that adapter's part of the report, with its status: the command's
// closing lines name one request only, and a later adapter's failure would
// go unnamed behind an earlier one.
[[nodiscard]] BOOLEAN FlashFwAllAdapters(U32, U16* status, U32* logInfo) {
    bool all = true;
    for (ADAPTER_ENTRY* entry = adapterList; entry != nullptr; entry = entry->next) {
        if (!AdapterReadable(entry)) {
            all = false;
            continue;
        }
        // An adapter its driver still holds is not flashed.
        PalClearFailedRequest();
        if (!selectEntry(entry)) {
            all = false;
            NameFailedRequestAndClear();
            continue;
        }
        PrintClass(OUTPUT_SILENT, "\n\tAttempting to flash firmware to " WD_MAKER " SAS %s:\n\n",
                   GetChipName());
        *status = 0;
        *logInfo = 0;
        if (!FlashOpEnter(entry->adapterHandle, status, logInfo)) {
            all = false;
            NameFailedRequestAndClear();
        }
    }
    return all ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN FlashBiosAllAdapters(U32, U16* status, U32* logInfo) {
    bool all = true;
    for (ADAPTER_ENTRY* entry = adapterList; entry != nullptr; entry = entry->next) {
        if (!AdapterReadable(entry)) {
            all = false;
            continue;
        }
        PalClearFailedRequest();
        if (!selectEntry(entry)) {
            all = false;
            NameFailedRequestAndClear();
            continue;
        }
        BOOLEAN operational = EnsureIOCOperational(TRUE);
        PrintClass(OUTPUT_SILENT, "\n\tAttempting to flash Boot Service to " WD_MAKER " SAS %s:\n\n",
                   GetChipName());
        if (!operational) {
            PrintClass(OUTPUT_SILENT, "\n\tSkipping Controller " WD_MAKER " SAS %s it is not operational!\n\n",
                       GetChipName());
            all = false;
            NameFailedRequestAndClear();
            continue;
        }
        *status = 0;
        *logInfo = 0;
        if (!FlashBios(entry->adapterHandle, status, logInfo, FALSE)) {
            all = false;
            NameFailedRequestAndClear();
        }
    }
    return all ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN ResetAllAdapters(U32, U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
    bool all = true;
    for (ADAPTER_ENTRY* entry = adapterList; entry != nullptr; entry = entry->next) {
        if (!AdapterReadable(entry)) {
            all = false;
            continue;
        }
        PalClearFailedRequest();
        if (!selectEntry(entry)) {
            all = false;
            NameFailedRequestAndClear();
            continue;
        }
        PrintClass(OUTPUT_SILENT, "\n\tAttempting to Reset adapter " WD_MAKER " SAS %s:\n\n",
                   GetChipName());
        U32 state = GetIOCState(entry->adapterHandle);
#if WENDROP_GEN2
        PrintClass(OUTPUT_DEBUG, "\tChip status %08lX:\n\n", static_cast<unsigned long>(state));
#endif
        BOOLEAN wait = (state & MPI2_IOC_STATE_MASK) != MPI2_IOC_STATE_RESET;
        if (SendDiagReset(entry->adapterHandle, wait)) {
            PrintClass(OUTPUT_SILENT, "\t\tAdapter Successfully reset.\n\n");
        } else {
            PrintClass(OUTPUT_SILENT, "\t\tAdapter reset Failed!.\n\n");
            all = false;
            NameFailedRequestAndClear();
        }
    }
    return all ? TRUE : FALSE;
}

#if WENDROP_GEN2
[[nodiscard]] BOOLEAN GetSerialNumber(U32 pciChip, U16* status, U32* logInfo, CHAR* serialNum) {
    std::strcpy(serialNum, "N/A");
    MPI2_CONFIG_PAGE_MAN_1 page{};
    // "N/A" is a page without a serial number; a page that could not be
    // read is no answer.
    if (!readManPage1(pciChip, &page, status, logInfo)) return FALSE;
    if (page.VPD[0] != 0x82) return TRUE;
    const U8* vpd = page.VPD;
    constexpr U32 kEnd = sizeof page.VPD;
    auto word = [vpd](U32 at) { return static_cast<U32>(vpd[at] | vpd[at + 1] << 8); };
    U32 position = 3 + word(1);
    while (position + 3 <= kEnd) {
        U8 tag = vpd[position];
        if (tag <= 0x80) return TRUE;
        U32 length = word(position + 1);
        U32 start = position + 3;
        U32 end = start + length > kEnd ? kEnd : start + length;
        for (U32 key = start; key + 3 <= end;) {
            U32 dataLength = vpd[key + 2];
            if (vpd[key] == 'S' && vpd[key + 1] == 'N') {
                // At most nine characters, never past the keyword's own data.
                U32 copy = dataLength < 9 ? dataLength : 9;
                if (key + 3 + copy > kEnd) copy = kEnd - (key + 3);
                std::memcpy(serialNum, vpd + key + 3, copy);
                serialNum[copy] = '\0';
                return TRUE;
            }
            key += 3 + dataLength;
        }
        position = start + length;
    }
    return TRUE;
}

[[nodiscard]] BOOLEAN ListAllBoards(U32, U16* status, U32* logInfo) {
    ADAPTER_ENTRY* before = adapterSelected;
    bool kxForm = false;
    for (ADAPTER_ENTRY* entry = adapterList; entry != nullptr; entry = entry->next)
        if (entry->ssvID == KX_SUB_SYSTEM_VENDOR_ID) kxForm = true;
    bool unreadable = false;
    // A board name or serial number that could not be read fails the
    // listing; the first such read's IOC status is the listing's.
    FirstPageFailure first;
    auto unread = [&](U16 st, U32 li) {
        first.note(st, li);
        unreadable = true;
    };
    if (kxForm) {
        PrintClass(OUTPUT_SILENT, " Num   Board Name   Serial Number        \n");
        PrintClass(OUTPUT_SILENT, "-----------------------------------------\n\n");
    } else {
        PrintClass(OUTPUT_SILENT, " Num   Ctlr       Board Name   Serial Number        \n");
        PrintClass(OUTPUT_SILENT, "----------------------------------------------------\n\n");
    }
    for (ADAPTER_ENTRY* entry = adapterList; entry != nullptr; entry = entry->next) {
        if (entry->readStatus != 0) {
            PrintClass(OUTPUT_SILENT, " %d  ", static_cast<int>(entry->adapterNum));
            printUnreadableRow(entry);
            unreadable = true;
            continue;
        }
        if (!selectEntry(entry)) unreadable = true;
        U32 handle = entry->adapterHandle;
        PrintClass(OUTPUT_SILENT, " %d  ", static_cast<int>(entry->adapterNum));
        if (!kxForm) PrintClass(OUTPUT_SILENT, "%s ", GetChipName());
        if (!EnsureIOCOperational(FALSE)) {
            PrintClass(OUTPUT_SILENT, "\tController not Operational, Update Firmware!\n");
            continue;
        }
        CHAR board[17];
        std::memset(board, ' ', 16);
        board[16] = '\0';
        MPI2_CONFIG_PAGE_MAN_0 man0{};
        U16 st = 0;
        U32 li = 0;
        if (readManPage0(handle, &man0, &st, &li)) {
            for (U32 i = 0; i < 16; ++i)
                board[i] = man0.BoardName[i] == 0 ? ' ' : static_cast<CHAR>(man0.BoardName[i]);
            board[15] = '\0';
        } else {
            std::snprintf(board, sizeof board, "%-15s", kUnread);
            board[15] = '\0';
            unread(st, li);
        }
        PrintClass(OUTPUT_SILENT, " %s ", board);
        CHAR serial[32];
        std::memset(serial, ' ', sizeof serial);
        serial[31] = '\0';
        st = 0;
        li = 0;
        if (!GetSerialNumber(handle, &st, &li, serial)) {
            std::snprintf(serial, sizeof serial, "%-13s", kUnread);
            unread(st, li);
        }
        PrintClass(OUTPUT_SILENT, " %s \n", serial);
    }
    PrintClass(OUTPUT_SILENT, "\n");
    *status = first.status;
    *logInfo = first.logInfo;
    if (!selectEntry(before)) unreadable = true;
    return unreadable ? FALSE : TRUE;
}
#endif
