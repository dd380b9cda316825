#include "wendrop/tests/ImageBuilder.h"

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

Bytes nvdata(const NvdataSpec& spec) {
    std::uint32_t prodAt = 4u * spec.productIdOffsetWords;
    Bytes payload(std::max<std::uint32_t>(prodAt + 64, 36) + 64, 0xEE);
    put32(payload, 0, spec.dirSignature ? 0x4461726C : 0x12345678);
    put16(payload, 6, static_cast<std::uint16_t>(payload.size()));
    put32(payload, 8, spec.version);
    payload[15] = 64;
    put16(payload, 28, spec.productIdOffsetWords);
    std::memset(payload.data() + prodAt, 0, 64);
    put32(payload, prodAt, spec.prodIdSignature ? 0x5175656D : 0x87654321);
    putText(payload, prodAt + 4, spec.vendorText, 8);
    putText(payload, prodAt + 12, spec.productText, 16);
    put16(payload, prodAt + 40, spec.pciVendorId);
    put16(payload, prodAt + 42, spec.pciDeviceId);
    put16(payload, prodAt + 44, spec.subsystemVendorId);
    put16(payload, prodAt + 46, spec.subsystemId);
    payload[prodAt + 48] = spec.revision;
    payload[prodAt + 50] = spec.maxRevision;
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

FirmwareLayout BuildFirmwareLayout(const FirmwareSpec& spec) {
    FirmwareLayout layout;
    Bytes& image = layout.image;
    image.assign(256 + ((spec.bodySize + 3) & ~3u), 0);
    put32(image, 0, 0xEA000000);
    put32(image, 4, 0x5AFAA55A);
    put32(image, 8, 0xA55AFAA5);
    put32(image, 12, 0x5AA55AFA);
    put32(image, 16, 0x02000600);
    put32(image, 20, spec.fwVersion);
    put32(image, 24, spec.nvdataVersion);
    put16(image, 32, spec.vendorId);
    put16(image, 34, spec.productId);
    putText(image, 104, "Test firmware", 32);
    for (std::uint32_t i = 256; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);

    std::vector<Bytes> exts;
    if (spec.supportedDevicesImage) {
        exts.push_back(extImage(0x07, supportedDevices(spec.devices)));
        layout.extTypes.push_back(0x07);
    }
    for (const NvdataSpec& n : spec.nvdata) {
        exts.push_back(extImage(0x03, nvdata(n)));
        layout.extTypes.push_back(0x03);
    }
    if (spec.bootloader) {
        exts.push_back(extImage(0x04, Bytes(128, 0xB1)));
        layout.extTypes.push_back(0x04);
    }
    if (spec.initialization) {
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

Bytes BuildFirmwareImage(const FirmwareSpec& spec) { return BuildFirmwareLayout(spec).image; }

namespace {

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
        const RomSpec& spec = roms[r];
        Bytes rom(512u * spec.blocks, spec.fill != 0 ? spec.fill : static_cast<std::uint8_t>(0xC0 + spec.codeType));
        put16(rom, 0, 0xAA55);
        std::memset(rom.data() + 2, 0, 22);
        put16(rom, 24, kPcirOffset);
        rom[26] = spec.efiByte26;
        rom[27] = spec.efiByte27;
        std::memset(rom.data() + kPcirOffset, 0, 32);
        pcir(rom, kPcirOffset, spec.deviceId, spec.pcirRevision, spec.blocks, spec.codeRevision,
             spec.codeType, r + 1 == roms.size() ? 0x80 : 0x00);
        std::uint32_t versionAt = kPcirOffset + (spec.pcirRevision <= 2 ? 24 : 28);
        rom[versionAt] = spec.versionHigh;
        rom[versionAt + 1] = spec.versionLow;
        if (!spec.fcodeText.empty()) {
            static const std::uint8_t kMarker[4] = {0x40, 0x28, 0x23, 0x29};
            std::uint32_t at = 0x80;
            std::memcpy(rom.data() + at, kMarker, 4);
            std::memcpy(rom.data() + at + 4, spec.fcodeText.data(), spec.fcodeText.size());
            rom[at + 4 + spec.fcodeText.size()] = 0;
        }
        sumToZero(rom.data(), rom.size());
        region.insert(region.end(), rom.begin(), rom.end());
    }
    for (const AppSpec& spec : apps) {
        Bytes app(spec.size, spec.fill);
        std::memset(app.data(), 0, 192);
        put16(app, 0, 0xAA55);
        put16(app, 24, 28);
        pcir(app, 28, 0x0097, 3, 1, 0, 0xFF, 0x80);
        put16(app, 56, spec.appType);
        app[59] = spec.codeClass;
        put32(app, 96, spec.size);
        sumToZero(app.data(), app.size());
        region.insert(region.end(), app.begin(), app.end());
    }
    return region;
}

}  // namespace wdtest
