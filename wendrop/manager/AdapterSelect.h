// The adapters the utility found and the one its commands work on: the
// choice by number or PCI address, the subsystem-id check, the step that
// makes the chosen adapter operational, and the adapter's names and ids.
#pragma once

#include "wendrop/util/WdTypes.h"

struct ADAPTER_ENTRY {
    U32 adapterHandle;  // the library's adapter handle
    U32 adapterNum;     // 0, 1, 2 ... in discovery order
    U16 deviceID;
    U16 vendorID;
    U16 ssvID;
    U16 ssID;
    U8 revID;
    U8 busNum;
    U8 devNum;
    U8 funcNum;
    U16 segNum;
    // Not 0: the library lists the adapter but could not read it (its
    // status). It keeps its number, has no handle, and is never selected.
    U32 readStatus;
    ADAPTER_ENTRY* next;
};

extern ADAPTER_ENTRY* adapterList;
extern ADAPTER_ENTRY* adapterSelected;

// Appends an entry (a tracked allocation) at the end of adapterList; FALSE
// when it cannot be allocated.
[[nodiscard]] BOOLEAN CreateAdapter(U32 handle, U32 index, U16 vendorID, U16 deviceID, U16 ssvID, U16 ssID,
                      U8 revID, U8 dev, U8 func, U8 bus, U16 segment, U32 readStatus = 0);
// Says that the entry could not be read; FALSE for such an entry.
[[nodiscard]] BOOLEAN AdapterReadable(const ADAPTER_ENTRY* entry);
// Forgets the list and the selection (the entries go with CleanMemory).
VOID ResetAdapters();

// Handlers.
[[nodiscard]] BOOLEAN ChooseAdapterByNum(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN ChooseAdapterByPci(U32 pciHandle, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN CheckAdapterBySsid(U32 pciHandle, U16* status, U32* logInfo);

[[nodiscard]] BOOLEAN EnsureIOCOperational(BOOLEAN requestFirmwareImage);
// Makes `handle` the adapter detached from its driver (0: none), the one
// detached before given back first; FALSE, with the step named, when
// either could not be done.
[[nodiscard]] BOOLEAN ConnectDisconnectController(U32 handle);
// The chip name and revision of the selected adapter.
const CHAR* GetChipName();
[[nodiscard]] BOOLEAN GetDeviceRevID(U16* devID, U8* revID);
[[nodiscard]] BOOLEAN GetSubSysID(U16* ssvID, U16* ssID);
