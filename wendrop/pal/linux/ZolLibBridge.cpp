#include "wendrop/pal/linux/ZolLibBridge.h"

#include <cstring>

#include "mpi2/Mpi2Messages.h"
#include "zollib/ZolLib2.h"

namespace wdlib {

namespace {

void take(const ZOLLIB2_IOC_STATUS& record, RequestStatus* status) {
    if (status == nullptr) return;
    *status = {};
    status->statusValid = (record.Flags & ZOLLIB2_IOC_STATUS_FLAG_STATUS_VALID) != 0;
    status->logInfoValid = (record.Flags & ZOLLIB2_IOC_STATUS_FLAG_LOGINFO_VALID) != 0;
    status->iocStatus = record.IocStatus;
    status->logInfo = record.IocLogInfo;
}

ZOLLIB2_IOC_STATUS freshRecord() {
    ZOLLIB2_IOC_STATUS record{};
    record.Size = sizeof record;
    return record;
}

// The configuration calls leave their status in the library's last error.
void lastError(RequestStatus* status) {
    ZOLLIB2_IOC_STATUS record = freshRecord();
    if (ZolLib2GetLastError(&record) != QOV_STATUS_SUCCESS) record = freshRecord();
    take(record, status);
}

ZOLLIB2_CONFIG_ACTION libraryAction(PageAction action) {
    switch (action) {
    case PageAction::Header: return ZolLib2ConfigActionHeader;
    case PageAction::Current: return ZolLib2ConfigActionCurrent;
    case PageAction::Default: return ZolLib2ConfigActionDefault;
    case PageAction::Nvram: return ZolLib2ConfigActionNVRAM;
    }
    return ZolLib2ConfigActionHeader;
}

}  // namespace

bool Start() {
    if (ZolLib2Init() != QOV_STATUS_SUCCESS) return false;
    ZOLLIB2_LIBFACTS_REPLY facts{};
    facts.Size = ZOLLIB2_SIZEOF_LIBFACTS_REPLY_VER2;
    return ZolLib2Facts(&facts) == QOV_STATUS_SUCCESS;
}

void CheckLeaks() { ZolLib2Debug_CheckMemoryLeaks(); }

bool Discover(std::uint32_t flags) {
    std::uint32_t count = 0;
    return ZolLib2GetAdapterCount(&count, flags) == QOV_STATUS_SUCCESS;
}

bool ListingFailed(std::uint32_t flags) {
    std::uint32_t count = 0;
    return ZolLib2GetAdapterCount(&count, flags) == QOV_STATUS_DISCOVERY_FAILURE;
}

bool AdapterAt(std::uint32_t index, AdapterIds* ids) {
    ZOLLIB2_ADAPTER_INFO info{};
    std::uint32_t size = sizeof info;
    *ids = {};
    const QOV_STATUS read = ZolLib2GetAdapterInfo(index, nullptr, &info, &size);
    if (read == QOV_STATUS_ADAPTER_OUT_OF_RANGE) return false;
    if (read != QOV_STATUS_SUCCESS) {
        ids->readStatus = read;
        return true;
    }
    const ZOLLIB2_DRIVER_ADAPTER_INFO& d = info.DriverAdapterInfo;
    ids->handle = info.Handle;
    ids->deviceId = static_cast<std::uint16_t>(d.PciDeviceId);
    ids->ssvid = static_cast<std::uint16_t>(d.PciSSVendorId);
    ids->ssid = static_cast<std::uint16_t>(d.PciSSDeviceId);
    ids->revision = static_cast<std::uint8_t>(d.PciDeviceHwRev);
    // Location: bits 0-4 device, 5-7 function, 8-31 bus.
    ids->device = static_cast<std::uint8_t>(d.PciAddress.Location & 0x1F);
    ids->function = static_cast<std::uint8_t>((d.PciAddress.Location >> 5) & 0x7);
    ids->bus = static_cast<std::uint8_t>(d.PciAddress.Location >> 8);
    return true;
}

std::uint32_t DiagReset(std::uint32_t handle) {
    ZOLLIB2_HANDLE h = handle;
    // The reset answers the driver call's own result, where every other
    // request answers a library status: a call that failed (-1) is the
    // library's failed driver call, as the tool names it for the others.
    const int result = ZolLib2SendAndReceiveDiagResetIoctl(&h);
    if (result < 0) return QOV_STATUS_IOCTL_ERROR;
    return static_cast<std::uint32_t>(result);
}

std::uint32_t FirmwareDownload(std::uint32_t handle, const void* buffer, std::uint32_t length,
                               std::uint32_t offset, std::uint8_t imageType, bool lastSegment,
                               RequestStatus* status) {
    ZOLLIB2_HANDLE h = handle;
    Mpi2FwDownloadReply reply{};
    std::uint32_t replyLength = sizeof reply;
    ZOLLIB2_IOC_STATUS record = freshRecord();
    QOV_STATUS result = ZolLib2FirmwareDownload(&h, const_cast<void*>(buffer), length, offset,
                                                imageType, lastSegment ? 1u : 0u, &reply,
                                                &replyLength, &record);
    take(record, status);
    return result;
}

std::uint32_t FirmwareUpload(std::uint32_t handle, void* buffer, std::uint32_t length,
                             std::uint32_t offset, std::uint8_t imageType,
                             std::uint32_t* actualSize, RequestStatus* status) {
    ZOLLIB2_HANDLE h = handle;
    Mpi2FwUploadReply reply{};
    std::uint32_t replyLength = sizeof reply;
    ZOLLIB2_IOC_STATUS record = freshRecord();
    QOV_STATUS result = ZolLib2FirmwareUpload(&h, buffer, length, offset, imageType, &reply,
                                              &replyLength, &record);
    take(record, status);
    if (actualSize != nullptr) *actualSize = reply.ActualImageSize;
    return result;
}

std::uint32_t ToolBoxClean(std::uint32_t handle, std::uint32_t flags, RequestStatus* status) {
    ZOLLIB2_HANDLE h = handle;
    Mpi2ToolboxReply reply{};
    ZOLLIB2_IOC_STATUS record = freshRecord();
    QOV_STATUS result = ZolLib2ToolBoxClean(&h, flags, &reply, &record);
    take(record, status);
    return result;
}

std::uint32_t ConfigGet(std::uint32_t handle, std::uint32_t address, std::uint8_t type,
                        std::uint8_t number, std::uint8_t extType, PageAction action,
                        std::uint8_t* buffer, std::uint32_t* length, RequestStatus* status) {
    ZOLLIB2_HANDLE h = handle;
    QOV_STATUS result = ZolLib2ConfigGetPage(&h, address, type, number, extType,
                                             libraryAction(action), buffer, length);
    lastError(status);
    return result;
}

std::uint32_t ConfigSet(std::uint32_t handle, std::uint32_t address, std::uint8_t type,
                        std::uint8_t number, std::uint8_t extType, PageAction action,
                        std::uint8_t* buffer, std::uint32_t length, RequestStatus* status) {
    ZOLLIB2_HANDLE h = handle;
    std::uint32_t size = length;
    QOV_STATUS result = ZolLib2ConfigSetPage(&h, address, type, number, extType,
                                             libraryAction(action), buffer, &size);
    lastError(status);
    return result;
}

}  // namespace wdlib
