#include "wendrop/primitiv/OptionFlags.h"

#include <cstring>

#include "wendrop/init/Identity.h"
#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/primitiv/FirmwareImage.h"

BOOLEAN gNoResetMode = FALSE;
BOOLEAN gDevicename = FALSE;
int gSAS_ADDRESS_PROGRAM_METHOD = SAS_ADDRESS_METHOD_SEQUENTIAL;
CHAR* GlobalSasAddrFilterChar = nullptr;

namespace {

void clearStatus(U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
}

}  // namespace

VOID ResetOptionFlags() {
    gForceMode = FALSE;
    gNoSsidCheck = FALSE;
    gNoResetMode = FALSE;
    gDevicename = FALSE;
    gSAS_ADDRESS_PROGRAM_METHOD = SAS_ADDRESS_METHOD_SEQUENTIAL;
    GlobalSasAddrFilterChar = nullptr;  // tracked memory, gone with the run
}

BOOLEAN SetForceMode(U32, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    gForceMode = TRUE;
    return TRUE;
}

BOOLEAN NoResetMethod(U32, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    gNoResetMode = TRUE;
    return TRUE;
}

BOOLEAN SetDeviceName(U32, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    gDevicename = TRUE;
    return TRUE;
}

[[nodiscard]] BOOLEAN SasAddressProgramMethod(U32, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    gSAS_ADDRESS_PROGRAM_METHOD = SAS_ADDRESS_METHOD_SEQUENTIAL;
    CHAR* method = nullptr;
    if (!GetString(&method)) {
        PrintClass(OUTPUT_SILENT,
                   "\tERROR: Failed to get SAS Address Programming method from command line!\n\n");
        return FALSE;
    }
    if (std::strcmp(method, "port") != 0) return FALSE;
    gSAS_ADDRESS_PROGRAM_METHOD = SAS_ADDRESS_METHOD_PORT;
    return TRUE;
}

[[nodiscard]] BOOLEAN ScanForSasAddrChar(U32, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    auto* filter = static_cast<CHAR*>(RequestBuffer(2));
    if (filter == nullptr) {
        PrintClass(OUTPUT_SILENT, "Failed to get memory for SAS address filter character!\n\n");
        return FALSE;
    }
    CHAR* text = nullptr;
    if (!GetString(&text)) {
        PrintClass(OUTPUT_SILENT,
                   "Could not retrieve SAS address filter character from command line\n\n");
        return FALSE;
    }
    size_t length = std::strlen(text);
    if (length > 1) {
        PrintClass(OUTPUT_SILENT,
                   "The scan character is too long (must be one character - found: %d)\n\n",
                   static_cast<int>(length));
        return FALSE;
    }
    if (length == 0) {
        PrintClass(OUTPUT_SILENT, "Illegal scan character found!\n\n");
        return FALSE;
    }
    filter[0] = text[0];
    GlobalSasAddrFilterChar = filter;
    return TRUE;
}

BOOLEAN ListWendropVer(U32, U16* status, U32* logInfo) {
    PrintClass(OUTPUT_SILENT, "\t" WD_PROGRAM " Version is: %s (%s) \n\n", WD_VERSION, WD_DATE);
    clearStatus(status, logInfo);
    return TRUE;
}
