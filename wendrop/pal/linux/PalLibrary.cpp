// The platform layer's start, discovery and adapter requests on the
// message-passing library.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "wendrop/intrfc/Output.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/pal/linux/ZolLibBridge.h"
#include "wendrop/primitiv/PageLayout.h"

namespace {

// Third-generation adapters (wendrop3) or second-generation ones
// (wendrop2), without device lists, RAID or volume maps.
#if WENDROP_GEN2
constexpr U32 kDiscoveryFlags = 0x8200000F;
#else
constexpr U32 kDiscoveryFlags = 0x8400000F;
#endif

U32 gNextAdapterIndex = 0;

// The result rule of the requests: the IOC status and log info the record
// holds are handed back, also with a library failure (a read the IOC
// refused is failed by the library and named by the IOC's status); a
// library failure or an IOC status other than 0 is FALSE.
// A failed request is noted by what it asked (the first of a command is
// the one the command names).
[[nodiscard]] BOOLEAN handBack(U32 result, const wdlib::RequestStatus& record, U16* iocStatus, U32* iocLogInfo,
                               const CHAR* what) {
    if (record.logInfoValid) *iocLogInfo = record.logInfo;
    if (record.statusValid) *iocStatus = record.iocStatus;
    const bool refused = record.statusValid && record.iocStatus != 0;
    if (result == 0 && !refused) return TRUE;
    PalNoteFailedRequest(what, result, record.statusValid ? record.iocStatus : 0,
                         record.logInfoValid ? record.logInfo : 0);
    return FALSE;
}

// The page a configuration request names, in the utility's words.
std::string pageName(U8 type, U8 number, U8 extType) {
    const char* name = nullptr;
    switch (type) {
    case MPI2_CONFIG_PAGETYPE_IO_UNIT: name = "IO Unit"; break;
    case MPI2_CONFIG_PAGETYPE_BIOS: name = "BIOS"; break;
    case MPI2_CONFIG_PAGETYPE_MANUFACTURING: name = "Manufacturing"; break;
    case MPI2_CONFIG_PAGETYPE_EXTENDED:
        if (extType == MPI2_CONFIG_EXTPAGETYPE_SAS_IO_UNIT) name = "SAS IO Unit";
        if (extType == MPI2_CONFIG_EXTPAGETYPE_ETHERNET) name = "Ethernet";
        break;
    default: break;
    }
    char text[48];
    if (name != nullptr)
        std::snprintf(text, sizeof text, "%s Page %u", name, static_cast<unsigned>(number));
    else
        std::snprintf(text, sizeof text, "Config Page 0x%02X/0x%02X %u", static_cast<unsigned>(type),
                      static_cast<unsigned>(extType), static_cast<unsigned>(number));
    return text;
}

bool libraryAction(U8 mpiAction, wdlib::PageAction* action) {
    switch (mpiAction) {
    case MPI2_CONFIG_ACTION_PAGE_READ_CURRENT:
    case MPI2_CONFIG_ACTION_PAGE_WRITE_CURRENT: *action = wdlib::PageAction::Current; return true;
    case MPI2_CONFIG_ACTION_PAGE_READ_DEFAULT: *action = wdlib::PageAction::Default; return true;
    case MPI2_CONFIG_ACTION_PAGE_READ_NVRAM:
    case MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM: *action = wdlib::PageAction::Nvram; return true;
    default: return false;
    }
}

class LibraryRequests : public PalAdapterRequests {
public:
    [[nodiscard]] BOOLEAN DiagReset(U32 handle) override {
        const U32 result = wdlib::DiagReset(handle);
        if (result == 0) return TRUE;
        PalNoteFailedRequest("reset the adapter", result, 0, 0);
        return FALSE;
    }

    [[nodiscard]] BOOLEAN FirmwareDownload(U32 handle, U8 imageType, const VOID* address, U32 length, U32 offset,
                             BOOLEAN lastSegment, U16* iocStatus, U32* iocLogInfo) override {
        wdlib::RequestStatus record;
        U32 result = wdlib::FirmwareDownload(handle, address, length, offset, imageType,
                                             lastSegment != FALSE, &record);
        return handBack(result, record, iocStatus, iocLogInfo, "download the image");
    }

    [[nodiscard]] BOOLEAN FirmwareUpload(U32 handle, U8 imageType, VOID* address, U32 length, U32 offset,
                           U32* replyLength, U16* iocStatus, U32* iocLogInfo) override {
        wdlib::RequestStatus record;
        U32 result = wdlib::FirmwareUpload(handle, address, length, offset, imageType, replyLength,
                                           &record);
        return handBack(result, record, iocStatus, iocLogInfo, "upload the image");
    }

    [[nodiscard]] BOOLEAN ToolBoxClean(U32 handle, U32 flags, U16* iocStatus, U32* iocLogInfo) override {
        wdlib::RequestStatus record;
        U32 result = wdlib::ToolBoxClean(handle, flags, &record);
        *iocStatus = record.iocStatus;
        *iocLogInfo = record.logInfo;
        // The caller tells a refusal by its IOC status apart (an erase the
        // platform does not offer), yet a refusal is a failed request all the
        // same and is noted, so that a failed command names it.
        if (result != 0 || record.iocStatus != 0)
            PalNoteFailedRequest("clean the flash", result, record.iocStatus, record.logInfo);
        return result == 0 ? TRUE : FALSE;
    }

    [[nodiscard]] BOOLEAN ConfigReadHeader(U32 handle, U8 pageType, U8 pageNum, U8 extPageType, U32 /*address*/,
                             U16* pageLength, U16* iocStatus, U32* iocLogInfo) override {
        wdlib::RequestStatus record;
        U32 length = 0;
        U32 result = wdlib::ConfigGet(handle, 0, pageType, pageNum, extPageType,
                                      wdlib::PageAction::Header, nullptr, &length, &record);
        if (!handBack(result, record, iocStatus, iocLogInfo,
                      ("read " + pageName(pageType, pageNum, extPageType)).c_str()))
            return FALSE;
        // A length past 16 bits is no page this program knows.
        if (length > 0xFFFF) return FALSE;
        *pageLength = static_cast<U16>(length);
        return TRUE;
    }

    [[nodiscard]] BOOLEAN ConfigReadPage(U32 handle, U8 pageType, U8 pageNum, U8 extPageType, U16 pageLength,
                           U8 action, VOID* cfgPage, U32 pageAddress, U16* iocStatus,
                           U32* iocLogInfo) override {
        wdlib::PageAction libAction{};
        if (!libraryAction(action, &libAction) || action == MPI2_CONFIG_ACTION_PAGE_WRITE_CURRENT ||
            action == MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM)
            return FALSE;
        wdlib::RequestStatus record;
        U32 length = pageLength;
        U32 result = wdlib::ConfigGet(handle, pageAddress, pageType, pageNum, extPageType, libAction,
                                      static_cast<U8*>(cfgPage), &length, &record);
        return handBack(result, record, iocStatus, iocLogInfo,
                        ("read " + pageName(pageType, pageNum, extPageType)).c_str());
    }

    [[nodiscard]] BOOLEAN ConfigWritePage(U32 handle, U8 action, U32 pageAddress, VOID* cfgPage, U16* iocStatus,
                            U32* iocLogInfo) override {
        wdlib::PageAction libAction{};
        if ((action != MPI2_CONFIG_ACTION_PAGE_WRITE_CURRENT &&
             action != MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM) ||
            !libraryAction(action, &libAction))
            return FALSE;
        // Type, number and length from the page's own header.
        wdimage::MPI2_CONFIG_PAGE_HEADER header{};
        std::memcpy(&header, cfgPage, sizeof header);
        U8 type = header.PageType & 0x0F;
        U8 extType = 0;
        U32 length = header.PageLength * 4u;
        if (type == MPI2_CONFIG_PAGETYPE_EXTENDED) {
            wdimage::MPI2_CONFIG_EXTENDED_PAGE_HEADER ext{};
            std::memcpy(&ext, cfgPage, sizeof ext);
            extType = ext.ExtPageType;
            length = ext.ExtPageLength * 4u;
        }
        wdlib::RequestStatus record;
        U32 result = wdlib::ConfigSet(handle, pageAddress, type, header.PageNumber, extType,
                                      libAction, static_cast<U8*>(cfgPage), length, &record);
        return handBack(result, record, iocStatus, iocLogInfo,
                        ("write " + pageName(type, header.PageNumber, extType)).c_str());
    }
};

LibraryRequests gLibraryRequests;

}  // namespace

[[nodiscard]] BOOLEAN PalInit() {
    PalResetFiles();
    PalClearIocStates();
    gNextAdapterIndex = 0;
    DisableLogging();
    PalSetAdapterRequests(&gLibraryRequests);
    if (!wdlib::Start()) return FALSE;
    // A driver that cannot be asked leaves the adapters unknown: the tool
    // must not go on as on a host without adapters.
    return wdlib::ListingFailed(kDiscoveryFlags) ? FALSE : TRUE;
}

VOID PalExit() { wdlib::CheckLeaks(); }

[[nodiscard]] BOOLEAN FindNextPciChip(U32* handle, U16* vendorID, U16* deviceID, U16* ssvID, U16* ssID,
                        U8* revID, U16* segmentNum, U8* busNum, U8* deviceNum, U8* function,
                        U32* readStatus) {
    *handle = 0xFFFFFFFF;
    *readStatus = 0;
    if (!wdlib::Discover(kDiscoveryFlags)) return FALSE;
    U32 index = gNextAdapterIndex++;
    wdlib::AdapterIds ids;
    if (!wdlib::AdapterAt(index, &ids)) return FALSE;
    if (ids.readStatus != 0) {
        *readStatus = ids.readStatus;
        return TRUE;
    }
    *handle = ids.handle;
    *vendorID = 0x1000;
    *deviceID = ids.deviceId;
    *ssvID = ids.ssvid;
    *ssID = ids.ssid;
    *revID = ids.revision;
    *segmentNum = 0;
    *busNum = ids.bus;
    *deviceNum = ids.device;
    *function = ids.function;
    PalRecordAdapter(index, ids.handle);
    return TRUE;
}
