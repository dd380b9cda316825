// Test helper: MPI2 firmware images and boot-services regions built from
// parameters, in the layouts the flash utility checks. Images are made
// valid (signatures, word checksum, byte sums) unless a test breaks them
// afterwards; Patch32 and FixFirmwareChecksum help it do that.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wdtest {

using Bytes = std::vector<std::uint8_t>;

struct SupportedDeviceSpec {
    std::uint16_t deviceId = 0x0097;
    std::uint8_t lowRevision = 0;
    std::uint8_t highRevision = 0xFF;
};

struct NvdataSpec {
    std::uint32_t version = 0x0E000000;  // Major in the top byte
    std::uint16_t pciVendorId = 0x1000;  // 0xFFFF: any device
    std::uint16_t pciDeviceId = 0x0097;
    std::uint16_t subsystemVendorId = 0x1000;
    std::uint16_t subsystemId = 0x3090;
    std::uint8_t revision = 0xFF;  // 0xFF: any revision
    std::uint8_t maxRevision = 0;
    std::string vendorText = "BRIMO   ";
    std::string productText = "BRM3097 IT      ";
    bool dirSignature = true;
    bool prodIdSignature = true;
    std::uint16_t productIdOffsetWords = 16;  // from the directory header
};

struct FirmwareSpec {
    std::uint32_t fwVersion = 0x0E000000;      // bytes Major.Minor.Unit.Dev
    std::uint32_t nvdataVersion = 0x0E000000;  // the header's copy
    std::uint16_t vendorId = 0x1000;
    std::uint16_t productId = 0x2221;  // personality 0x2: initiator-target
    std::uint32_t bodySize = 1024;     // the firmware proper after the header
    bool supportedDevicesImage = true;
    std::vector<SupportedDeviceSpec> devices{SupportedDeviceSpec{}};
    std::vector<NvdataSpec> nvdata{NvdataSpec{}};
    bool bootloader = true;
    bool initialization = true;
};

// Offsets of the extended images in the order they were chained.
struct FirmwareLayout {
    Bytes image;
    std::vector<std::uint32_t> extOffsets;
    std::vector<std::uint8_t> extTypes;
};

FirmwareLayout BuildFirmwareLayout(const FirmwareSpec& params);
Bytes BuildFirmwareImage(const FirmwareSpec& params);
void Patch32(Bytes& image, std::uint32_t offset, std::uint32_t value);
void Patch16(Bytes& image, std::uint32_t offset, std::uint16_t value);
// Makes the image's 32-bit word sum 0 again.
void FixFirmwareChecksum(Bytes& image);

struct RomSpec {
    std::uint8_t codeType = 0;  // 0 x86, 1 FCODE, 3 EFI
    std::uint16_t deviceId = 0x0097;
    std::uint16_t codeRevision = 0x0801;
    std::uint8_t versionHigh = 0x02;  // x86: the two version bytes after the structure
    std::uint8_t versionLow = 0x03;
    std::uint8_t pcirRevision = 3;
    std::uint8_t efiByte26 = 0;  // EFI: the header's version bytes
    std::uint8_t efiByte27 = 0;
    std::string fcodeText;  // FCODE: the what-string after the marker
    std::uint16_t blocks = 1;  // 512-byte units
    std::uint8_t fill = 0;     // payload byte (0: from the code type)
};

struct AppSpec {
    std::uint8_t codeClass = 0x10;  // 0x10 x86, 0x30 EFI
    std::uint16_t appType = 0x0102;
    std::uint32_t size = 256;
    std::uint8_t fill = 0x5A;
};

// ROM images (the last one marked last), then application images; every
// piece sums to 0 by its last byte.
Bytes BuildBiosRegion(const std::vector<RomSpec>& roms, const std::vector<AppSpec>& apps = {});
// The structure offset the builder uses in every ROM image.
inline constexpr std::uint32_t kPcirOffset = 0x40;

}  // namespace wdtest
