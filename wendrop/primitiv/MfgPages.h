// Board identity in the adapter's NVRAM pages: the SAS address of every
// PHY, the assembly and tracer numbers, and the staged update of
// manufacturing page 2.
#pragma once

#include "wendrop/util/WdTypes.h"

[[nodiscard]] BOOLEAN FinishProgSasAddr(CHAR* sasStr, U32 pciHandle, U16* status, U32* logInfo);
// Replaces the string, in place, by the text after the first occurrence of
// the character; FALSE (string unchanged) when it does not occur.
[[nodiscard]] BOOLEAN TruncStringFromChar(const CHAR* charToFind, CHAR** stringToSearch);
[[nodiscard]] BOOLEAN ComparePageData(const U8* pOne, const U8* pTwo, U32 PageLen);

// Handlers.
[[nodiscard]] BOOLEAN ProgramSasAddr(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN ProgramSasAddrHi(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN ProgramAssembly(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN ProgramTracer(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN SetSbr(U32 pciHandle, U16* status, U32* logInfo);
