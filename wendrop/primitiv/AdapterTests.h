// The yes/no tests a script asks of the selected adapter: firmware and
// BIOS versions, link rates of its PHYs, the firmware's product id.
#pragma once

#include "wendrop/util/WdTypes.h"

const CHAR* GetPhyLinkStateString(U8 linkRate);

// Handlers.
[[nodiscard]] BOOLEAN TestFirmware(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN TestBios(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN TestLinkState(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN TestLinkStateAll(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN TestProductId(U32 pciHandle, U16* status, U32* logInfo);
