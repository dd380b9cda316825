// The customer identity a drive firmware image of the flash modules
// carries: main and sub customer ids at bytes 48 and 52, the configuration
// id as a NUL-ended text from byte 56. The drive firmware download and the
// drive update from a controller image both read it here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kDriveImageIdentityEnd = 57;

// Copies the ids and the configuration id (up to its NUL, never past the
// image) into the outputs: 0, or -1 (outputs untouched) for an image of
// fewer than 57 bytes. The device id is not used.
[[nodiscard]] int readDriveImageIdentity(const std::uint8_t* image, std::size_t length, int deviceId, std::uint32_t* mainId,
                           std::uint32_t* subId, std::string* configId);

// The size of a file, or -1 when it cannot be opened read-only.
long long getImageFileSize(const std::string& path);
// The identity of an image file read whole: 0, or -1 after printing why
// the file cannot be read.
[[nodiscard]] int readImageFileOemIds(const std::string& path, std::uint32_t* mainId, std::uint32_t* subId, std::string* configId);
