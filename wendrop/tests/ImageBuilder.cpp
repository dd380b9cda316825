#include "wendrop/tests/ImageBuilder.h"

#include <algorithm>
#include <cstring>

namespace wdtest {

namespace {

void put32(Bytes& b, std::uint32_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(Bytes& b, std::uint32_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void putText(Bytes& b, std::uint32_t at, const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width && i < text.size(); ++i) b[at + i] = static_cast<std::uint8_t>(text[i]);
}

// An extended image: its 64-byte header and payload, padded to words.
Bytes extImage(std::uint8_t type, const Bytes& payload) {
    Bytes ext(64 + ((payload.size() + 3) & ~std::size_t{3}), 0);
    ext[0] = type;
    put32(ext, 8, static_cast<std::uint32_t>(ext.size()));
    std::memcpy(ext.data() + 64, payload.data(), payload.size());
    return ext;
}

Bytes supportedDevices(const std::vector<SupportedDeviceSpec>& devices) {
    Bytes payload(8 + 16 * devices.size(), 0);
    payload[2] = static_cast<std::uint8_t>(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        std::uint32_t at = static_cast<std::uint32_t>(8 + 16 * i);
        put16(payload, at, devices[i].deviceId);
        put16(payload, at + 2, 0x1000);
        payload[at + 8] = devices[i].lowRevision;
        payload[at + 9] = devices[i].highRevision;
    }
    return payload;
}

Bytes nvdata(const NvdataSpec& params) {
    std::uint32_t prodAt = 4u * params.productIdOffsetWords;
    Bytes payload(std::max<std::uint32_t>(prodAt + 64, 36) + 64, 0xEE);
    put32(payload, 0, params.dirSignature ? 0x4461726C : 0x12345678);
    put16(payload, 6, static_cast<std::uint16_t>(payload.size()));
    put32(payload, 8, params.version);
    payload[15] = 64;
    put16(payload, 28, params.productIdOffsetWords);
    std::memset(payload.data() + prodAt, 0, 64);
    put32(payload, prodAt, params.prodIdSignature ? 0x5175656D : 0x87654321);
    putText(payload, prodAt + 4, params.vendorText, 8);
    putText(payload, prodAt + 12, params.productText, 16);
    put16(payload, prodAt + 40, params.pciVendorId);
    put16(payload, prodAt + 42, params.pciDeviceId);
    put16(payload, prodAt + 44, params.subsystemVendorId);
    put16(payload, prodAt + 46, params.subsystemId);
    payload[prodAt + 48] = params.revision;
    payload[prodAt + 50] = params.maxRevision;
    return payload;
}

}  // namespace

void Patch32(Bytes& image, std::uint32_t offset, std::uint32_t value) { put32(image, offset, value); }
void Patch16(Bytes& image, std::uint32_t offset, std::uint16_t value) { put16(image, offset, value); }

void FixFirmwareChecksum(Bytes& image) {
    put32(image, 52, 0);
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < image.size(); at += 4) {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < 4 && at + i < image.size(); ++i)
            word |= static_cast<std::uint32_t>(image[at + i]) << (8 * i);
        sum += word;
    }
    put32(image, 52, 0u - sum);
}

FirmwareLayout BuildFirmwareLayout(const FirmwareSpec& params) {
    FirmwareLayout layout;
    Bytes& image = layout.image;
    image.assign(256 + ((params.bodySize + 3) & ~3u), 0);
    put32(image, 0, 0xEA000000);
    put32(image, 4, 0x5AFAA55A);
    put32(image, 8, 0xA55AFAA5);
    put32(image, 12, 0x5AA55AFA);
    put32(image, 16, 0x02000600);
    put32(image, 20, params.fwVersion);
    put32(image, 24, params.nvdataVersion);
    put16(image, 32, params.vendorId);
    put16(image, 34, params.productId);
    putText(image, 104, "Test firmware", 32);
    for (std::uint32_t i = 256; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);

    std::vector<Bytes> exts;
    if (params.supportedDevicesImage) {
        exts.push_back(extImage(0x07, supportedDevices(params.devices)));
        layout.extTypes.push_back(0x07);
    }
    for (const NvdataSpec& n : params.nvdata) {
        exts.push_back(extImage(0x03, nvdata(n)));
        layout.extTypes.push_back(0x03);
    }
    if (params.bootloader) {
        exts.push_back(extImage(0x04, Bytes(128, 0xB1)));
        layout.extTypes.push_back(0x04);
    }
    if (params.initialization) {
        exts.push_back(extImage(0x05, Bytes(96, 0x1C)));
        layout.extTypes.push_back(0x05);
    }
    std::uint32_t previousNext = 48;  // where the offset of the next one goes
    for (Bytes& ext : exts) {
        std::uint32_t at = static_cast<std::uint32_t>(image.size());
        put32(image, previousNext, at);
        layout.extOffsets.push_back(at);
        image.insert(image.end(), ext.begin(), ext.end());
        previousNext = at + 12;
    }
    put32(image, 44, static_cast<std::uint32_t>(image.size()));
    FixFirmwareChecksum(image);
    return layout;
}

Bytes BuildFirmwareImage(const FirmwareSpec& params) { return BuildFirmwareLayout(params).image; }

namespace {

// An application image's header: the ROM signature, its PCI data
// structure and the fields up to the image size at 96.
constexpr std::uint32_t kAppHeaderBytes = 192;

void sumToZero(std::uint8_t* piece, std::size_t size) {
    piece[size - 1] = 0;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + piece[i]);
    piece[size - 1] = static_cast<std::uint8_t>(0x100 - sum);
}

void pcir(Bytes& b, std::uint32_t at, std::uint16_t deviceId, std::uint8_t revision,
          std::uint16_t lengthUnits, std::uint16_t codeRevision, std::uint8_t codeType,
          std::uint8_t indicator) {
    std::memcpy(b.data() + at, "PCIR", 4);
    put16(b, at + 4, 0x1000);
    put16(b, at + 6, deviceId);
    put16(b, at + 10, revision >= 3 ? 28 : 24);
    b[at + 12] = revision;
    b[at + 13] = 0x01;
    b[at + 14] = 0x04;
    put16(b, at + 16, lengthUnits);
    put16(b, at + 18, codeRevision);
    b[at + 20] = codeType;
    b[at + 21] = indicator;
}

}  // namespace

Bytes BuildBiosRegion(const std::vector<RomSpec>& roms, const std::vector<AppSpec>& apps) {
    Bytes region;
    for (std::size_t r = 0; r < roms.size(); ++r) {
        const RomSpec& params = roms[r];
        Bytes rom(512u * params.blocks, params.fill != 0 ? params.fill : static_cast<std::uint8_t>(0xC0 + params.codeType));
        put16(rom, 0, 0xAA55);
        std::memset(rom.data() + 2, 0, 22);
        put16(rom, 24, kPcirOffset);
        rom[26] = params.efiByte26;
        rom[27] = params.efiByte27;
        std::memset(rom.data() + kPcirOffset, 0, 32);
        pcir(rom, kPcirOffset, params.deviceId, params.pcirRevision, params.blocks, params.codeRevision,
             params.codeType, r + 1 == roms.size() ? 0x80 : 0x00);
        std::uint32_t versionAt = kPcirOffset + (params.pcirRevision <= 2 ? 24 : 28);
        rom[versionAt] = params.versionHigh;
        rom[versionAt + 1] = params.versionLow;
        if (!params.fcodeText.empty()) {
            static const std::uint8_t kMarker[4] = {0x40, 0x28, 0x23, 0x29};
            std::uint32_t at = 0x80;
            std::memcpy(rom.data() + at, kMarker, 4);
            std::memcpy(rom.data() + at + 4, params.fcodeText.data(), params.fcodeText.size());
            rom[at + 4 + params.fcodeText.size()] = 0;
        }
        sumToZero(rom.data(), rom.size());
        region.insert(region.end(), rom.begin(), rom.end());
    }
    for (const AppSpec& params : apps) {
        // An image holds at least its header, cleared here.
        Bytes app(std::max<std::uint32_t>(params.size, kAppHeaderBytes), params.fill);
        std::fill_n(app.begin(), kAppHeaderBytes, 0);
        put16(app, 0, 0xAA55);
        put16(app, 24, 28);
        pcir(app, 28, 0x0097, 3, 1, 0, 0xFF, 0x80);
        put16(app, 56, params.appType);
        app[59] = params.codeClass;
        put32(app, 96, params.size);
        sumToZero(app.data(), app.size());
        region.insert(region.end(), app.begin(), app.end());
    }
    return region;
}

}  // namespace wdtest
