// Builds the images a message-passing adapter's flash holds, in the
// formats the flash tools check: the MPI2 firmware image (header, body,
// extended images: supported devices, NVDATA with its product identity,
// boot loader, initialization; word sum zero) and the option-ROM region
// (x86 BIOS and EFI pieces with their PCI data structures, byte sums
// zero). The simulator fills its adapters' flash with them; tests and
// fixtures make images to download.
#ifndef HWSIM_MPI_IMAGE_H
#define HWSIM_MPI_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "mpi2/Mpi2FirmwareImage.h"

namespace hwsim {

struct MpiFirmwareImageSpec {
  uint32_t fwVersion = 0x10000000;      // bytes Dev, Unit, Minor, Major
  uint32_t nvdataVersion = 0x0E000000;  // the header's copy: bytes Dev, Unit, Minor, Major
  uint32_t packageVersion = 0x10000000;
  uint16_t vendorId = 0x1000;
  uint16_t productId = 0x2721;
  uint32_t iocCapabilities = 0x00001000;
  std::string versionName = "QOV 16.00.00.00";
  // The adapter the image is for: supported devices and NVDATA identity.
  uint16_t deviceId = 0x0097;
  uint8_t lowRevision = 0, highRevision = 0xFF;
  uint16_t subVendorId = 0x1000, subDeviceId = 0x30E0;
  uint32_t bodyBytes = 4096;
  bool supportedDevices = true, nvdata = true, bootLoader = true, initialization = true;
  bool goodChecksum = true;
  // The first word of the NVDATA data. Two checkers read it: the flash
  // utility takes it as the configuration-image directory's "Darl"
  // (0x4461726C), in the file and in the adapter's flash alike, and
  // refuses anything else; the IR library's download check wants
  // 0x4E69636B there; the IT library reads no word. No image passes both,
  // so the adapters' flash and the default image carry the directory's
  // word, and an image meant for the IR library is built with its word.
  uint32_t nvdataSignature = kCfgiDirSignature;
  // The NVDATA product identity's PCI revision (0xFF: none) and highest
  // supported revision (0: the revision alone).
  uint8_t nvdataRevision = 0xFF, nvdataHighestRevision = 0;
  // Bytes of a boot block in front of the firmware (its own header, whose
  // ImageSize is where the firmware header lies); 0 none, else at least 256.
  uint32_t bootBlockBytes = 0;

  bool operator==(const MpiFirmwareImageSpec &) const = default;
};
std::vector<uint8_t> mpiBuildFirmwareImage(const MpiFirmwareImageSpec &imageParams);

// One piece of the option-ROM region.
struct MpiRomPieceSpec {
  uint8_t codeType = 0;           // 0 x86 BIOS, 1 FCode, 3 EFI
  uint16_t deviceId = 0x0097;
  uint16_t codeRevision = 0x0825; // the high half of the version words
  uint8_t versionHigh = 0, versionLow = 0;  // the x86 maker bytes, or the EFI header word
  uint16_t blocks = 4;            // length in 512-byte units
  std::string versionText;        // "@(#)..." text, empty for none
  bool operator==(const MpiRomPieceSpec &) const = default;
};
std::vector<uint8_t> mpiBuildOptionRom(const std::vector<MpiRomPieceSpec> &pieces);

// What an image says of itself (0 when it is no such image); behind a boot
// block, the firmware header's words.
uint32_t mpiFirmwareImageVersion(const std::vector<uint8_t> &image);
uint32_t mpiFirmwareImageNvdataVersion(const std::vector<uint8_t> &image);
uint16_t mpiFirmwareImageProductId(const std::vector<uint8_t> &image);
// The firmware of an image without the boot block in front of it (what
// runs once the adapter starts it); an image it does not take, whole.
std::vector<uint8_t> mpiFirmwareBehindBootBlock(const std::vector<uint8_t> &image);
// The x86 BIOS version of an option-ROM region: code revision, then the
// two maker bytes behind the PCI data structure.
uint32_t mpiOptionRomVersion(const std::vector<uint8_t> &region);

}  // namespace hwsim

#endif
