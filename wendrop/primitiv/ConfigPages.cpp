#include "wendrop/primitiv/ConfigPages.h"

#include <algorithm>
#include <cstring>

#include "wendrop/pal/linux/Pal.h"

using namespace wdimage;

[[nodiscard]] BOOLEAN ReadPageBytes(U32 pciHandle, U8 pageType, U8 pageNum, U8 extPageType, U8 action,
                      U32 minSize, std::vector<U8>* page, U16* status, U32* logInfo) {
    page->clear();
    U8 version = 0;
    U16 length = 0;
    if (!ConfigReadHeader(pciHandle, pageType, pageNum, &version, extPageType, 0, &length, status,
                          logInfo) ||
        length == 0)
        return FALSE;
    page->assign(std::max<U32>(length, minSize), 0);
    if (!ConfigReadPage(pciHandle, pageType, pageNum, version, extPageType, length, action,
                        page->data(), 0, status, logInfo)) {
        page->clear();
        return FALSE;
    }
    return TRUE;
}

namespace {

template <typename T>
[[nodiscard]] BOOLEAN readRecord(U32 pciHandle, U8 type, U8 number, U8 extType, U8 action, T* out, U16* status,
                   U32* logInfo) {
    std::vector<U8> page;
    if (!ReadPageBytes(pciHandle, type, number, extType, action, sizeof(T), &page, status, logInfo))
        return FALSE;
    std::memcpy(out, page.data(), sizeof(T));
    return TRUE;
}

}  // namespace

[[nodiscard]] BOOLEAN readIoUnitPage0(U32 pciHandle, VOID* IoUnitPage0, U16* status, U32* logInfo) {
    return readRecord(pciHandle, MPI2_CONFIG_PAGETYPE_IO_UNIT, 0, 0,
                      MPI2_CONFIG_ACTION_PAGE_READ_CURRENT,
                      static_cast<MPI2_CONFIG_PAGE_IO_UNIT_0*>(IoUnitPage0), status, logInfo);
}

[[nodiscard]] BOOLEAN readManPage0(U32 pciHandle, MPI2_CONFIG_PAGE_MAN_0* page, U16* status, U32* logInfo) {
    return readRecord(pciHandle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, 0,
                      MPI2_CONFIG_ACTION_PAGE_READ_NVRAM, page, status, logInfo);
}

[[nodiscard]] BOOLEAN writeManPage0(U32 pciHandle, const MPI2_CONFIG_PAGE_MAN_0* page, U16* status,
                      U32* logInfo) {
    // The write sends as many bytes as the page's header says.
    std::vector<U8> whole;
    if (!ReadPageBytes(pciHandle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 0, 0,
                       MPI2_CONFIG_ACTION_PAGE_READ_NVRAM, sizeof *page, &whole, status, logInfo))
        return FALSE;
    std::memcpy(whole.data() + sizeof page->Header,
                reinterpret_cast<const U8*>(page) + sizeof page->Header,
                sizeof *page - sizeof page->Header);
    return ConfigWritePage(pciHandle, MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM, 0, whole.data(), status,
                           logInfo);
}

[[nodiscard]] BOOLEAN readManPage5(U32 pciHandle, std::vector<U8>* page, U16* status, U32* logInfo) {
    if (!ReadPageBytes(pciHandle, MPI2_CONFIG_PAGETYPE_MANUFACTURING, 5, 0,
                       MPI2_CONFIG_ACTION_PAGE_READ_NVRAM, sizeof(MPI2_CONFIG_PAGE_MAN_5_HEAD),
                       page, status, logInfo))
        return FALSE;
    // Only the entries that lie inside the page count.
    MPI2_CONFIG_PAGE_MAN_5_HEAD head{};
    PageRecord(*page, 0, &head);
    U32 fit = static_cast<U32>((page->size() - sizeof head) / sizeof(MPI2_MANUFACTURING5_ENTRY));
    if (head.NumPhys > fit) (*page)[offsetof(MPI2_CONFIG_PAGE_MAN_5_HEAD, NumPhys)] = static_cast<U8>(fit);
    return TRUE;
}

[[nodiscard]] BOOLEAN writeManPage5(U32 pciHandle, std::vector<U8>* page, U16* status, U32* logInfo) {
    return ConfigWritePage(pciHandle, MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM, 0, page->data(), status,
                           logInfo);
}

[[nodiscard]] BOOLEAN ReadSasAddress(U32 pciHandle, U32* high, U32* low) {
    std::vector<U8> page;
    U16 status = 0;
    U32 logInfo = 0;
    MPI2_CONFIG_PAGE_MAN_5_HEAD head{};
    MPI2_MANUFACTURING5_ENTRY first{};
    if (!readManPage5(pciHandle, &page, &status, &logInfo) || !PageRecord(page, 0, &head) ||
        head.NumPhys == 0 || !PageRecord(page, sizeof head, &first))
        return FALSE;
    *high = first.WWIDHigh;
    *low = first.WWIDLow;
    return TRUE;
}

[[nodiscard]] BOOLEAN readSasIoUnit0(U32 pciHandle, std::vector<U8>* page, U16* status, U32* logInfo) {
    return ReadPageBytes(pciHandle, MPI2_CONFIG_PAGETYPE_EXTENDED, 0,
                         MPI2_CONFIG_EXTPAGETYPE_SAS_IO_UNIT, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT,
                         sizeof(MPI2_CONFIG_PAGE_SASIOUNIT_0_HEAD), page, status, logInfo);
}

[[nodiscard]] BOOLEAN readSasIoUnit1(U32 pciHandle, std::vector<U8>* page, U16* status, U32* logInfo) {
    return ReadPageBytes(pciHandle, MPI2_CONFIG_PAGETYPE_EXTENDED, 1,
                         MPI2_CONFIG_EXTPAGETYPE_SAS_IO_UNIT, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT,
                         sizeof(MPI2_CONFIG_PAGE_SASIOUNIT_1_HEAD), page, status, logInfo);
}
