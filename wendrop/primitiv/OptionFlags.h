// Handlers of the options that only set a mode or a value for the commands
// that follow, and of "-ver".
#pragma once

#include "wendrop/util/WdTypes.h"

// "-noreset": no reset after a flash or a programming command.
extern BOOLEAN gNoResetMode;
// "-devicename": program each PHY's device name with its SAS address.
extern BOOLEAN gDevicename;
// "-method": 0 sequential, 1 by port.
inline constexpr int SAS_ADDRESS_METHOD_SEQUENTIAL = 0;
inline constexpr int SAS_ADDRESS_METHOD_PORT = 1;
extern int gSAS_ADDRESS_PROGRAM_METHOD;
// "-scanchar": the character in front of a SAS address, or null.
extern CHAR* GlobalSasAddrFilterChar;

// Back to the start values (once per run).
VOID ResetOptionFlags();

BOOLEAN SetForceMode(U32 pciHandle, U16* status, U32* logInfo);
BOOLEAN NoResetMethod(U32 pciHandle, U16* status, U32* logInfo);
BOOLEAN SetDeviceName(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN SasAddressProgramMethod(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN ScanForSasAddrChar(U32 pciHandle, U16* status, U32* logInfo);
BOOLEAN ListWendropVer(U32 pciHandle, U16* status, U32* logInfo);
