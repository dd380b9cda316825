#include "wendrop/primitiv/MfgPages.h"

#include <cstring>
#include <string>
#include <vector>

#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/AdapterSelect.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/primitiv/ConfigPages.h"
#include "wendrop/primitiv/OptionFlags.h"
#include "wendrop/util/StringHelpers.h"

using namespace wdimage;

namespace {

constexpr U32 kSasAddressDigits = 16;

void clearStatus(U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
}

// The address programmed into every PHY of manufacturing page 5; ioUnit1
// holds SAS IO unit page 1 for the port method.
bool programPhys(const CHAR* sasStr, const std::vector<U8>& ioUnit1, U32 pciHandle, U16* status,
                 U32* logInfo) {
    // Sixteen digits and nothing else: a "0x" in front would leave fewer.
    const bool prefixed = sasStr[0] == '0' && (sasStr[1] == 'x' || sasStr[1] == 'X');
    if (std::strlen(sasStr) != kSasAddressDigits || prefixed) {
        PrintClass(OUTPUT_SILENT,
                   "\tERROR: SAS Address: %s is invalid!\n\tSAS Address must be 16 numbers (0-F)\n\n",
                   sasStr);
        return false;
    }
    U32 low = 0;
    U32 high = 0;
    if (!ConvertHex(sasStr, &low, &high)) return false;
    std::vector<U8> page;
    if (!readManPage5(pciHandle, &page, status, logInfo)) return false;
    MPI2_CONFIG_PAGE_MAN_5_HEAD head{};
    PageRecord(page, 0, &head);
    MPI2_CONFIG_PAGE_SASIOUNIT_1_HEAD ioHead{};
    PageRecord(ioUnit1, 0, &ioHead);
    for (U32 phy = 0; phy < head.NumPhys; ++phy) {
        std::size_t at = sizeof head + phy * sizeof(MPI2_MANUFACTURING5_ENTRY);
        MPI2_MANUFACTURING5_ENTRY entry{};
        PageRecord(page, at, &entry);
        if (gDevicename) {
            entry.DeviceNameLow = low;
            entry.DeviceNameHigh = high;
        }
        if (gSAS_ADDRESS_PROGRAM_METHOD == SAS_ADDRESS_METHOD_PORT) {
            // A PHY past the end of SAS IO unit page 1 takes port 0.
            MPI2_SAS_IO_UNIT1_PHY_DATA data{};
            U8 port = 0;
            if (phy < ioHead.NumPhys &&
                PageRecord(ioUnit1, sizeof ioHead + phy * sizeof data, &data))
                port = data.Port;
            entry.WWIDLow = low + port;
            entry.WWIDHigh = high;
        } else {
            entry.WWIDLow = low + phy;
            entry.WWIDHigh = high;
            if (low + phy == 0xFFFFFFFFu)
                high = (high & 0xF) == 0xF ? high & ~0xFu : high + 1;
        }
        std::memcpy(page.data() + at, &entry, sizeof entry);
    }
    return writeManPage5(pciHandle, &page, status, logInfo) != FALSE;
}

// The adapter is brought up first; whether it comes up is not looked at:
// the page reads and writes that follow fail on an adapter that did not.
void bringUp() { (void)EnsureIOCOperational(FALSE); }

[[nodiscard]] BOOLEAN programBoardField(bool assembly, U16* status, U32* logInfo, U32 pciHandle) {
    PrintClass(OUTPUT_SILENT, assembly ? "\tExecuting Operation: Program Assembly Number\n\n"
                                       : "\tExecuting Operation: Program Tracer Number\n\n");
    bringUp();
    CHAR field[17] = {};
    CHAR* text = nullptr;
    bool ok = GetString(&text);
    if (ok) {
        if (std::strlen(text) > 16)
            PrintClass(OUTPUT_ERROR,
                       assembly ? "\tInput String is longer than 16 characters and will be truncated.\n"
                                : "\t\tInput String is longer than 16 characters and will be truncated.\n");
        std::strncpy(field, text, 16);
        MPI2_CONFIG_PAGE_MAN_0 page{};
        ok = readManPage0(pciHandle, &page, status, logInfo);
        if (ok) {
            std::memcpy(assembly ? page.BoardAssembly : page.BoardTracerNumber, field, 16);
            ok = writeManPage0(pciHandle, &page, status, logInfo);
        }
    }
    if (ok)
        PrintClass(OUTPUT_SILENT, assembly ? "\tAssembly Successfully Programmed!\n\n"
                                           : "\tTracer Successfully Programmed!\n\n");
    else
        PrintClass(OUTPUT_ERROR, assembly ? "\tERROR: Programming Assembly Failed!\n\n"
                                          : "\tERROR: Programming Tracer Failed!\n\n");
    return ok ? TRUE : FALSE;
}

}  // namespace

[[nodiscard]] BOOLEAN FinishProgSasAddr(CHAR* sasStr, U32 pciHandle, U16* status, U32* logInfo) {
    std::vector<U8> ioUnit1;
    if (gSAS_ADDRESS_PROGRAM_METHOD == SAS_ADDRESS_METHOD_PORT &&
        !readSasIoUnit1(pciHandle, &ioUnit1, status, logInfo)) {
        // Said in full: no failure line follows.
        PrintClass(OUTPUT_SILENT, "\tError in getting port value from SAS IO Unit page!\n\n");
        return FALSE;
    }
    if (sasStr != nullptr && programPhys(sasStr, ioUnit1, pciHandle, status, logInfo)) {
        PrintClass(OUTPUT_SILENT, "\tSAS Address Successfully Programmed!\n\n");
        return TRUE;
    }
    PrintClass(OUTPUT_ERROR, "\tERROR:  Programming SAS Address Failed!\n\n");
    return FALSE;
}

[[nodiscard]] BOOLEAN TruncStringFromChar(const CHAR* charToFind, CHAR** stringToSearch) {
    CHAR* text = *stringToSearch;
    const CHAR* found = std::strchr(text, charToFind[0]);
    if (charToFind[0] == '\0' || found == nullptr) {
        PrintClass(OUTPUT_SILENT,
                   "\tUnable to find matching character (%s) in sas address string (%s)!\n",
                   charToFind, text);
        return FALSE;
    }
    std::memmove(text, found + 1, std::strlen(found + 1) + 1);
    return TRUE;
}

[[nodiscard]] BOOLEAN ComparePageData(const U8* pOne, const U8* pTwo, U32 PageLen) {
    return std::memcmp(pOne, pTwo, PageLen) == 0 ? TRUE : FALSE;
}

[[nodiscard]] BOOLEAN ProgramSasAddr(U32 pciHandle, U16* status, U32* logInfo) {
    PrintClass(OUTPUT_SILENT, "\tExecuting Operation: Program SAS Address\n\n");
    bringUp();
    CHAR* text = nullptr;
    if (!GetString(&text)) {
        PrintClass(OUTPUT_SILENT, "Failed to get Sas Address from command line!\n\n");
        return FALSE;
    }
    // A text without the scan character is said so and kept whole, for the
    // address checks to judge.
    if (GlobalSasAddrFilterChar != nullptr) (void)TruncStringFromChar(GlobalSasAddrFilterChar, &text);
    if (!FinishProgSasAddr(text, pciHandle, status, logInfo)) return FALSE;
    if (gNoResetMode) {
        PrintClass(OUTPUT_SILENT, "\tAdapter Not Reset on User Request.\n\n");
        return TRUE;
    }
    PrintClass(OUTPUT_SILENT, "\tResetting Adapter...\n");
    BOOLEAN reset = SendDiagReset(pciHandle, TRUE);
    PrintClass(OUTPUT_SILENT, reset ? "\tAdapter Successfully Reset\n\n" : "\tAdapter Reset Failed!\n\n");
    return reset;
}

[[nodiscard]] BOOLEAN ProgramSasAddrHi(U32 pciHandle, U16* status, U32* logInfo) {
    bringUp();
    auto* input = static_cast<CHAR*>(RequestBuffer(255));
    if (input == nullptr) {
        PrintClass(OUTPUT_SILENT, "\tFailed to get memory for programming SAS address!\n\n");
        return FALSE;
    }
    CHAR* partial = nullptr;
    if (!GetString(&partial)) {
        PrintClass(OUTPUT_SILENT, "Could not retrieve partial SAS address from command line\n\n");
        return FALSE;
    }
    size_t given = std::strlen(partial);
    if (given != 7) {
        PrintClass(OUTPUT_SILENT, "Partial SAS Address should be 7 hex digits only (found: %d)\n\n",
                   static_cast<int>(given));
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT, "\tEnter the remaining 9 digits for the SAS address: ");
    if (!GetInputString(input, 255)) input[0] = '\0';
    CHAR* rest = input;
    if (GlobalSasAddrFilterChar != nullptr) (void)TruncStringFromChar(GlobalSasAddrFilterChar, &rest);  // as above
    size_t typed = std::strlen(rest);
    if (typed != 9) {
        PrintClass(OUTPUT_SILENT, "Remaining SAS Address should be 9 hex digits only (found: %d)\n\n",
                   static_cast<int>(typed));
        return FALSE;
    }
    CHAR whole[17];
    std::memcpy(whole, partial, 7);
    std::memcpy(whole + 7, rest, 9);
    whole[16] = '\0';
    return FinishProgSasAddr(whole, pciHandle, status, logInfo);
}

[[nodiscard]] BOOLEAN ProgramAssembly(U32 pciHandle, U16* status, U32* logInfo) {
    return programBoardField(true, status, logInfo, pciHandle);
}

[[nodiscard]] BOOLEAN ProgramTracer(U32 pciHandle, U16* status, U32* logInfo) {
    return programBoardField(false, status, logInfo, pciHandle);
}

[[nodiscard]] BOOLEAN SetSbr(U32 pciHandle, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    U8 version = 0;
    U16 length = 0;
    if (!ConfigReadHeader(pciHandle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 2, &version, 0, 0, &length,
                          status, logInfo) ||
        length == 0) {
        PrintClass(OUTPUT_SILENT, "\t\tFailed to Read Mfg Page2 Header!\n");
        return FALSE;
    }
    std::vector<U8> current(length), defaults(length);
    if (!ConfigReadPage(pciHandle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 2, version, 0, length,
                        MPI2_CONFIG_ACTION_PAGE_READ_CURRENT, current.data(), 0, status, logInfo) ||
        !ConfigReadPage(pciHandle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 2, version, 0, length,
                        MPI2_CONFIG_ACTION_PAGE_READ_DEFAULT, defaults.data(), 0, status, logInfo))
        return FALSE;
    if (ComparePageData(current.data(), defaults.data(), length)) {
        PrintClass(OUTPUT_SILENT,
                   "\t\tCurrent and NVDATA MFG Page 2 are matching.  Hence no SBR update required.\n");
        return TRUE;
    }
    PrintClass(OUTPUT_SILENT, "\t\tMismatch detected between Current and NVDATA MFG Page 2.\n");
    PrintClass(OUTPUT_SILENT,
               "\t\tInitiating the SBR update by writing Default Mfg Page2 data to NVRAM.\n");
    if (!ConfigWritePage(pciHandle, MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM, 0, defaults.data(), status,
                         logInfo)) {
        PrintClass(OUTPUT_SILENT, "\t\tFailed to update the SBR. Status = %#x, IOCLogInfo = %#x \n",
                   *status, *logInfo);
        return FALSE;
    }
    PrintClass(OUTPUT_SILENT,
               "\t\tSBR update has been staged successfully. Please reset the adapter to allow the changes to take effect.\n");
    return TRUE;
}
