// The configuration pages the flash operations read and write: each read
// asks the page's header for its length first and never hands back fewer
// bytes than the record the caller looks at.
#pragma once

#include <vector>

#include "wendrop/primitiv/PageLayout.h"
#include "wendrop/util/WdTypes.h"

// The page (header length, at least minSize bytes, zeros past what was
// read) with the MPI2 read action.
[[nodiscard]] BOOLEAN ReadPageBytes(U32 pciHandle, U8 pageType, U8 pageNum, U8 extPageType, U8 action,
                      U32 minSize, std::vector<U8>* page, U16* status, U32* logInfo);
// Current IO unit page 0.
[[nodiscard]] BOOLEAN readIoUnitPage0(U32 pciHandle, VOID* IoUnitPage0, U16* status, U32* logInfo);
// Manufacturing pages 0 and 5, read from and written to NVRAM.
[[nodiscard]] BOOLEAN readManPage0(U32 pciHandle, wdimage::MPI2_CONFIG_PAGE_MAN_0* page, U16* status,
                     U32* logInfo);
// The fields of the record written into the whole page as NVRAM holds it.
[[nodiscard]] BOOLEAN writeManPage0(U32 pciHandle, const wdimage::MPI2_CONFIG_PAGE_MAN_0* page, U16* status,
                      U32* logInfo);
[[nodiscard]] BOOLEAN readManPage5(U32 pciHandle, std::vector<U8>* page, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN writeManPage5(U32 pciHandle, std::vector<U8>* page, U16* status, U32* logInfo);
// The first PHY's WWID of manufacturing page 5.
[[nodiscard]] BOOLEAN ReadSasAddress(U32 pciHandle, U32* high, U32* low);
// Current SAS IO unit pages 0 and 1.
[[nodiscard]] BOOLEAN readSasIoUnit0(U32 pciHandle, std::vector<U8>* page, U16* status, U32* logInfo);
[[nodiscard]] BOOLEAN readSasIoUnit1(U32 pciHandle, std::vector<U8>* page, U16* status, U32* logInfo);
// The copy of a page record that lies at offset, when it lies inside.
template <typename T>
bool PageRecord(const std::vector<U8>& page, std::size_t offset, T* out) {
    if (offset > page.size() || page.size() - offset < sizeof(T)) return false;
    __builtin_memcpy(out, page.data() + offset, sizeof(T));
    return true;
}
