// Reports on adapters ("-list", "-listall", "-listsasadd", and in wendrop2
// "-listallboards") and the operations repeated over every adapter
// ("-fwall", "-biosall", "-resetall").
#pragma once

#include "wendrop/util/WdTypes.h"

[[nodiscard]] BOOLEAN ListAdapter(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN ListAllAdapters(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN ListSasAddress(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN FlashFwAllAdapters(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN FlashBiosAllAdapters(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN ResetAllAdapters(U32 pciHandle, U16* status, U32* logInfo);
#if WENDROP_GEN2
// The board's serial number from the VPD of manufacturing page 1, or "N/A";
// serialNum holds at least 32 bytes.
[[nodiscard]] BOOLEAN GetSerialNumber(U32 pciChip, U16* status, U32* logInfo, CHAR* serialNum);
[[nodiscard]] BOOLEAN ListAllBoards(U32 pciChip, U16* status, U32* logInfo);
#endif
