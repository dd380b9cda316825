// The flash utility's only contact with the message-passing library. The
// library's header and the utility's own types cannot meet in one source
// file (both name a BOOLEAN of their own), so this bridge speaks plain
// fixed-width types; the platform layer turns its answers into the
// utility's form.
#pragma once

#include <cstdint>

namespace wdlib {

// The IOC status record of one request, as the library filled it.
struct RequestStatus {
    bool statusValid = false;
    bool logInfoValid = false;
    std::uint16_t iocStatus = 0;
    std::uint32_t logInfo = 0;
};

// The ids of one discovered adapter.
struct AdapterIds {
    std::uint32_t handle = 0;
    std::uint16_t deviceId = 0;
    std::uint16_t ssvid = 0;
    std::uint16_t ssid = 0;
    std::uint8_t revision = 0;
    std::uint8_t bus = 0;
    std::uint8_t device = 0;
    std::uint8_t function = 0;
    // Not 0: the library lists the adapter but could not read it (its
    // status); the other fields are then unknown.
    std::uint32_t readStatus = 0;
};

// Configuration actions the bridge asks the library for.
enum class PageAction { Header, Current, Default, Nvram };

// Starts the library and asks its version; false when either fails.
bool Start();
// The library's report of its allocations still live.
void CheckLeaks();
// Runs discovery with the flags; false when it fails.
bool Discover(std::uint32_t flags);
// Whether discovery could not ask the driver at all (a host whose adapters
// are unknown, which is not one without adapters).
bool ListingFailed(std::uint32_t flags);
// The index-th adapter of the last discovery; false past the last. An
// adapter that could not be read is there all the same, with its status.
bool AdapterAt(std::uint32_t index, AdapterIds* ids);

// Each returns the library's own result (0 success) and fills status; a
// reset whose driver call failed returns QOV_STATUS_IOCTL_ERROR.
std::uint32_t DiagReset(std::uint32_t handle);
std::uint32_t FirmwareDownload(std::uint32_t handle, const void* buffer, std::uint32_t length,
                               std::uint32_t offset, std::uint8_t imageType, bool lastSegment,
                               RequestStatus* status);
// actualSize: the reply's ActualImageSize.
std::uint32_t FirmwareUpload(std::uint32_t handle, void* buffer, std::uint32_t length,
                             std::uint32_t offset, std::uint8_t imageType,
                             std::uint32_t* actualSize, RequestStatus* status);
std::uint32_t ToolBoxClean(std::uint32_t handle, std::uint32_t flags, RequestStatus* status);
// length: in, the buffer's size; out, the page's length in bytes.
std::uint32_t ConfigGet(std::uint32_t handle, std::uint32_t address, std::uint8_t type,
                        std::uint8_t number, std::uint8_t extType, PageAction action,
                        std::uint8_t* buffer, std::uint32_t* length, RequestStatus* status);
std::uint32_t ConfigSet(std::uint32_t handle, std::uint32_t address, std::uint8_t type,
                        std::uint8_t number, std::uint8_t extType, PageAction action,
                        std::uint8_t* buffer, std::uint32_t length, RequestStatus* status);

}  // namespace wdlib
