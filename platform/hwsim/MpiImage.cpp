#include "hwsim/MpiImage.h"

#include <algorithm>
#include <cstring>

#include "mpi2/Mpi2FirmwareImage.h"

namespace hwsim {

namespace {

using Bytes = std::vector<uint8_t>;

void putText(char *dst, size_t size, const std::string &s) {
  std::memset(dst, 0, size);
  std::memcpy(dst, s.data(), std::min(s.size(), size - 1));
}

// Appends an extended image (64-byte header, payload padded to words) and
// links it from the previous header; returns its offset.
uint32_t appendExtended(Bytes &image, uint32_t *link, uint8_t type, const Bytes &payload) {
  uint32_t at = static_cast<uint32_t>(image.size());
  MPI2_EXT_IMAGE_HEADER h{};
  h.ImageType = type;
  size_t size = sizeof h + ((payload.size() + 3) & ~size_t{3});
  h.ImageSize = static_cast<uint32_t>(size);
  putText(h.IdentifyString, sizeof h.IdentifyString, "QOV extended image");
  image.resize(image.size() + size, 0);
  std::memcpy(&image[at], &h, sizeof h);
  if (!payload.empty()) std::memcpy(&image[at + sizeof h], payload.data(), payload.size());
  std::memcpy(&image[*link], &at, 4);
  *link = at + offsetof(MPI2_EXT_IMAGE_HEADER, NextImageHeaderOffset);
  return at;
}

}  // namespace

std::vector<uint8_t> mpiBuildFirmwareImage(const MpiFirmwareImageSpec &s) {
  Bytes image(sizeof(MPI2_FW_IMAGE_HEADER) + ((s.bodyBytes + 3) & ~uint32_t{3}), 0);
  MPI2_FW_IMAGE_HEADER h{};
  h.Signature = kMpi2FwHeaderSignature;
  h.Signature0 = kMpi2FwHeaderSignature0;
  h.Signature1 = kMpi2FwHeaderSignature1;
  h.Signature2 = kMpi2FwHeaderSignature2;
  h.MPIVersion = 0x02050000;
  h.FWVersion = s.fwVersion;
  h.NVDATAVersion = s.nvdataVersion;
  h.PackageVersion = s.packageVersion;
  h.VendorID = s.vendorId;
  h.ProductID = s.productId;
  h.IOCCapabilities = s.iocCapabilities;
  putText(h.FirmwareVersionName, sizeof h.FirmwareVersionName, s.versionName);
  putText(h.VendorName, sizeof h.VendorName, "QOV");
  putText(h.PackageName, sizeof h.PackageName, "QOV package");
  std::memcpy(image.data(), &h, sizeof h);
  // The body: a recognisable fill, so that uploads can be compared.
  for (size_t i = sizeof h; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + (s.fwVersion >> 24));
  uint32_t link = offsetof(MPI2_FW_IMAGE_HEADER, NextImageHeaderOffset);
  if (s.supportedDevices) {
    Bytes p(8 + sizeof(MPI2_SUPPORTED_DEVICE), 0);
    p[2] = 1;
    MPI2_SUPPORTED_DEVICE d{};
    d.DeviceID = s.deviceId;
    d.VendorID = s.vendorId;
    d.LowPCIRev = s.lowRevision;
    d.HighPCIRev = s.highRevision;
    std::memcpy(&p[8], &d, sizeof d);
    appendExtended(image, &link, kMpi2ExtImageSupportedDevices, p);
  }
  if (s.nvdata) {
    Bytes p(64 + sizeof(CFGI_PROD_ID), 0);
    CFGI_DIR_HEADER dir{};
    dir.Signature = s.nvdataSignature;
    dir.TotalBytes = static_cast<uint16_t>(p.size());
    // The directory keeps Major in its top byte; the header's word keeps
    // Major in its last byte: the same four numbers.
    uint32_t v = s.nvdataVersion;
    dir.NvdataVersion = (v & 0xFF) | ((v >> 8) & 0xFF) << 8 | ((v >> 16) & 0xFF) << 16 | ((v >> 24) & 0xFF) << 24;
    dir.CdhSize = sizeof dir;
    dir.ProdIdSize = sizeof(CFGI_PROD_ID);
    dir.ProductIdOffset = 64 / 4;
    std::memcpy(p.data(), &dir, sizeof dir);
    CFGI_PROD_ID id{};
    id.Signature = kCfgiProdIdSignature;
    std::memcpy(id.VendorId, "QOV     ", 8);
    id.PCIVendorID = s.vendorId;
    id.PCIDeviceID = s.deviceId;
    id.PCISubsystemVendorID = s.subVendorId;
    id.PCISubsystemID = s.subDeviceId;
    id.PCIRevisionID = s.nvdataRevision;
    id.MaxPCIRevisionID = s.nvdataHighestRevision;
    std::memcpy(&p[64], &id, sizeof id);
    appendExtended(image, &link, kMpi2ExtImageNvdata, p);
  }
  if (s.bootLoader) appendExtended(image, &link, kMpi2ExtImageBootloader, Bytes(256, 0xB0));
  if (s.initialization) appendExtended(image, &link, kMpi2ExtImageInitialization, Bytes(128, 0x1A));
  uint32_t size = static_cast<uint32_t>(image.size());
  std::memcpy(&image[offsetof(MPI2_FW_IMAGE_HEADER, ImageSize)], &size, 4);
  // The checksum word makes the sum of all words zero.
  uint32_t sum = 0;
  for (size_t i = 0; i < image.size(); i += 4) {
    uint32_t w;
    std::memcpy(&w, &image[i], 4);
    sum += w;
  }
  uint32_t check = 0u - sum + (s.goodChecksum ? 0u : 1u);
  std::memcpy(&image[offsetof(MPI2_FW_IMAGE_HEADER, Checksum)], &check, 4);
  if (s.bootBlockBytes == 0) return image;
  // The boot block: its own header (ImageSize: the block's size; the
  // package's version, which is what a reader of the flash's first header
  // learns) and a fill, its checksum word keeping the whole image's word
  // sum as it was.
  Bytes boot(std::max<uint32_t>(s.bootBlockBytes, sizeof(MPI2_FW_IMAGE_HEADER)) & ~uint32_t{3}, 0);
  MPI2_FW_IMAGE_HEADER b{};
  b.Signature0 = 0x1;
  b.ImageSize = static_cast<uint32_t>(boot.size());
  b.PackageVersion = s.packageVersion;
  putText(b.FirmwareVersionName, sizeof b.FirmwareVersionName, "QOV boot block");
  std::memcpy(boot.data(), &b, sizeof b);
  for (size_t i = sizeof b; i < boot.size(); ++i) boot[i] = static_cast<uint8_t>(i * 3);
  uint32_t bootSum = 0;
  for (size_t i = 0; i < boot.size(); i += 4) {
    uint32_t w;
    std::memcpy(&w, &boot[i], 4);
    bootSum += w;
  }
  const uint32_t bootCheck = 0u - bootSum;
  std::memcpy(&boot[offsetof(MPI2_FW_IMAGE_HEADER, Checksum)], &bootCheck, 4);
  boot.insert(boot.end(), image.begin(), image.end());
  return boot;
}

std::vector<uint8_t> mpiBuildOptionRom(const std::vector<MpiRomPieceSpec> &pieces) {
  Bytes region;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const MpiRomPieceSpec &s = pieces[k];
    Bytes p(static_cast<size_t>(std::max<uint16_t>(s.blocks, 1)) * 512, 0);
    PciRomHeader rom{};
    rom.Signature = kPciRomSignature;
    rom.PcirOffset = 0x40;
    std::memcpy(p.data(), &rom, sizeof rom);
    if (s.codeType == 3) {
      uint16_t efi = kEfiRomSignature;
      std::memcpy(&p[4], &efi, 2);
      uint16_t word = static_cast<uint16_t>(s.versionHigh << 8 | s.versionLow);
      std::memcpy(&p[0x1A], &word, 2);
    }
    PciDataStructure pcir{};
    std::memcpy(pcir.Signature, "PCIR", 4);
    pcir.VendorID = 0x1000;
    pcir.DeviceID = s.deviceId;
    pcir.Length = sizeof pcir;
    pcir.Revision = 0;
    pcir.ClassCode[2] = 0x01;
    pcir.ImageLength = static_cast<uint16_t>(p.size() / 512);
    pcir.CodeRevision = s.codeRevision;
    pcir.CodeType = s.codeType;
    pcir.Indicator = k + 1 == pieces.size() ? kPciRomIndicatorLast : 0;
    std::memcpy(&p[0x40], &pcir, sizeof pcir);
    // The maker's version bytes follow the 24-byte structure.
    p[0x40 + sizeof pcir] = s.versionHigh;
    p[0x40 + sizeof pcir + 1] = s.versionLow;
    if (!s.versionText.empty()) {
      std::string t = "@(#)" + s.versionText;
      std::memcpy(&p[0x80], t.data(), std::min<size_t>(t.size(), p.size() - 0x81));
    }
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) sum = static_cast<uint8_t>(sum + p[i]);
    p.back() = static_cast<uint8_t>(0x100 - sum);
    region.insert(region.end(), p.begin(), p.end());
  }
  return region;
}

namespace {

// The firmware header: the first one, or the one behind a boot block.
// The firmware header and its offset (0, or behind a boot block).
[[nodiscard]] bool firmwareHeader(const std::vector<uint8_t> &image, MPI2_FW_IMAGE_HEADER *h, uint32_t *offset = nullptr) {
  if (image.size() < sizeof *h) return false;
  std::memcpy(h, image.data(), sizeof *h);
  if (offset) *offset = 0;
  if (h->Signature0 == kMpi2FwHeaderSignature0) return true;
  const uint32_t at = h->ImageSize;
  if ((h->Signature0 & 0xA5155AFF) > 1 || at > image.size() - sizeof *h) return false;
  std::memcpy(h, image.data() + at, sizeof *h);
  if (offset) *offset = at;
  return h->Signature0 == kMpi2FwHeaderSignature0;
}

}  // namespace

std::vector<uint8_t> mpiFirmwareBehindBootBlock(const std::vector<uint8_t> &image) {
  MPI2_FW_IMAGE_HEADER h;
  uint32_t at = 0;
  if (!firmwareHeader(image, &h, &at)) return image;
  return std::vector<uint8_t>(image.begin() + at, image.end());
}

uint16_t mpiFirmwareImageProductId(const std::vector<uint8_t> &image) {
  MPI2_FW_IMAGE_HEADER h;
  return firmwareHeader(image, &h) ? h.ProductID : 0;
}

uint32_t mpiFirmwareImageVersion(const std::vector<uint8_t> &image) {
  MPI2_FW_IMAGE_HEADER h;
  return firmwareHeader(image, &h) ? h.FWVersion : 0;
}

uint32_t mpiFirmwareImageNvdataVersion(const std::vector<uint8_t> &image) {
  MPI2_FW_IMAGE_HEADER h;
  return firmwareHeader(image, &h) ? h.NVDATAVersion : 0;
}

uint32_t mpiOptionRomVersion(const std::vector<uint8_t> &region) {
  for (size_t at = 0; at + 512 <= region.size();) {
    PciRomHeader rom;
    std::memcpy(&rom, &region[at], sizeof rom);
    if (rom.Signature != kPciRomSignature) return 0;
    size_t pcirAt = at + rom.PcirOffset;
    if (pcirAt + sizeof(PciDataStructure) + 2 > region.size()) return 0;
    PciDataStructure pcir;
    std::memcpy(&pcir, &region[pcirAt], sizeof pcir);
    if (std::memcmp(pcir.Signature, "PCIR", 4) != 0 || !pcir.ImageLength) return 0;
    size_t after = pcirAt + (pcir.Revision < 3 ? 24 : 28);
    if (pcir.CodeType == 0 && after + 2 <= region.size())
      return static_cast<uint32_t>(pcir.CodeRevision) << 16 | region[after] << 8 | region[after + 1];
    at += static_cast<size_t>(pcir.ImageLength) * 512;
  }
  return 0;
}

}  // namespace hwsim
