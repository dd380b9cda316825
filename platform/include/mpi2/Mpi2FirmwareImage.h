/*
 * Images in a message-passing adapter's flash: the MPI2 firmware image
 * (its header, the chain of extended images, the supported-devices table
 * and the NVDATA directory with its product-identity record) and the PCI
 * expansion-ROM pieces of the option-ROM region. Little-endian, offsets
 * from the start of each record.
 */
#ifndef MPI2_MPI2_FIRMWARE_IMAGE_H
#define MPI2_MPI2_FIRMWARE_IMAGE_H

#include <cstddef>
#include <cstdint>

// Wire formats: no padding between fields; the asserts pin every offset.
#pragma pack(push, 1)

inline constexpr uint32_t kMpi2FwHeaderSignature = 0xEA000000;
inline constexpr uint32_t kMpi2FwHeaderSignature0 = 0x5AFAA55A;
inline constexpr uint32_t kMpi2FwHeaderSignature1 = 0xA55AFAA5;
inline constexpr uint32_t kMpi2FwHeaderSignature2 = 0x5AA55AFA;

struct MPI2_FW_IMAGE_HEADER {
  uint32_t Signature;
  uint32_t Signature0;
  uint32_t Signature1;
  uint32_t Signature2;
  uint32_t MPIVersion;
  uint32_t FWVersion;      // bytes Dev, Unit, Minor, Major
  uint32_t NVDATAVersion;  // bytes Dev, Unit, Minor, Major
  uint32_t PackageVersion;
  uint16_t VendorID;
  uint16_t ProductID;
  uint16_t ProtocolFlags;
  uint16_t Reserved26;
  uint32_t IOCCapabilities;
  uint32_t ImageSize;
  uint32_t NextImageHeaderOffset;
  uint32_t Checksum;
  uint32_t Reserved38[10];
  uint32_t BootFlags;
  uint32_t FirmwareVersionNameWhat;
  char FirmwareVersionName[32];
  uint32_t VendorNameWhat;
  char VendorName[32];
  uint32_t PackageNameWhat;
  char PackageName[32];
  uint32_t ReservedD0[12];
};
static_assert(sizeof(MPI2_FW_IMAGE_HEADER) == 256);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, FWVersion) == 20);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, NVDATAVersion) == 24);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, PackageVersion) == 28);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, VendorID) == 32);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, ProductID) == 34);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, IOCCapabilities) == 40);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, ImageSize) == 44);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, NextImageHeaderOffset) == 48);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, Checksum) == 52);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, BootFlags) == 96);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, FirmwareVersionName) == 104);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, VendorName) == 140);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, PackageName) == 176);

struct MPI2_EXT_IMAGE_HEADER {
  uint8_t ImageType;
  uint8_t Reserved1;
  uint16_t Reserved2;
  uint32_t Checksum;
  uint32_t ImageSize;  // bytes, header included
  uint32_t NextImageHeaderOffset;
  uint32_t PackageVersion;
  uint32_t Reserved3;
  uint32_t Reserved4;
  uint32_t Reserved5;
  char IdentifyString[32];
};
static_assert(sizeof(MPI2_EXT_IMAGE_HEADER) == 64);
static_assert(offsetof(MPI2_EXT_IMAGE_HEADER, ImageSize) == 8);
static_assert(offsetof(MPI2_EXT_IMAGE_HEADER, NextImageHeaderOffset) == 12);
static_assert(offsetof(MPI2_EXT_IMAGE_HEADER, IdentifyString) == 32);

enum Mpi2ExtImageType : uint8_t {
  kMpi2ExtImageUnspecified = 0x00,
  kMpi2ExtImageFirmware = 0x01,
  kMpi2ExtImageNvdata = 0x03,
  kMpi2ExtImageBootloader = 0x04,
  kMpi2ExtImageInitialization = 0x05,
  kMpi2ExtImageFlashLayout = 0x06,
  kMpi2ExtImageSupportedDevices = 0x07,
};

struct MPI2_SUPPORTED_DEVICE {
  uint16_t DeviceID;
  uint16_t VendorID;
  uint16_t DeviceIDMask;
  uint16_t Reserved1;
  uint8_t LowPCIRev;
  uint8_t HighPCIRev;
  uint16_t Reserved2;
  uint32_t Reserved3;
};
static_assert(sizeof(MPI2_SUPPORTED_DEVICE) == 16);
struct MPI2_SUPPORTED_DEVICES_DATA {
  uint8_t ImageRevision;
  uint8_t Reserved1;
  uint8_t NumberOfDevices;
  uint8_t Reserved2;
  uint32_t Reserved3;
  MPI2_SUPPORTED_DEVICE SupportedDevice[1];
};
static_assert(sizeof(MPI2_SUPPORTED_DEVICES_DATA) == 24);
static_assert(offsetof(MPI2_SUPPORTED_DEVICES_DATA, NumberOfDevices) == 2);
static_assert(offsetof(MPI2_SUPPORTED_DEVICES_DATA, SupportedDevice) == 8);

// The first word of an NVDATA image's data, as the flash utility reads it
// (the configuration-image directory). The IR library's download check
// wants a word of its own at the same place (kIrNvdataSignature,
// hba/ir/IrImage.h); the IT library checks neither.
inline constexpr uint32_t kCfgiDirSignature = 0x4461726C;  // "Darl"
inline constexpr uint32_t kCfgiProdIdSignature = 0x5175656D;  // "Quem"

struct CFGI_DIR_HEADER {
  uint32_t Signature;
  uint8_t State;
  uint8_t Reserved1;
  uint16_t TotalBytes;
  uint32_t NvdataVersion;  // Major in bits 24-31
  uint8_t CdhSize;
  uint8_t CdeSize;
  uint8_t PphSize;
  uint8_t ProdIdSize;
  uint32_t NbrDirEntries;
  uint32_t NbrPersistDirEntries;
  uint32_t Reserved3;
  uint16_t ProductIdOffset;  // 32-bit words from the start of this header
  uint16_t DirEntryOffset;
  uint32_t VendorNvdataVersion;
};
static_assert(sizeof(CFGI_DIR_HEADER) == 36);
static_assert(offsetof(CFGI_DIR_HEADER, NvdataVersion) == 8);
static_assert(offsetof(CFGI_DIR_HEADER, ProductIdOffset) == 28);

struct CFGI_PROD_ID {
  uint32_t Signature;
  char VendorId[8];
  char ProductId[16];
  char ProductRevision[4];
  uint32_t Reserved1;
  uint32_t Reserved2;
  uint16_t PCIVendorID;
  uint16_t PCIDeviceID;
  uint16_t PCISubsystemVendorID;
  uint16_t PCISubsystemID;
  uint8_t PCIRevisionID;
  uint8_t SubOEMID;
  uint8_t MaxPCIRevisionID;
  uint8_t Reserved5;
  uint32_t Reserved6;
  uint32_t Reserved7;
  uint32_t Reserved8;
};
static_assert(sizeof(CFGI_PROD_ID) == 64);
static_assert(offsetof(CFGI_PROD_ID, PCIVendorID) == 40);
static_assert(offsetof(CFGI_PROD_ID, PCIDeviceID) == 42);
static_assert(offsetof(CFGI_PROD_ID, PCISubsystemID) == 46);
static_assert(offsetof(CFGI_PROD_ID, PCIRevisionID) == 48);
static_assert(offsetof(CFGI_PROD_ID, MaxPCIRevisionID) == 50);

// ---- PCI expansion-ROM pieces of the option-ROM region ----

inline constexpr uint16_t kPciRomSignature = 0xAA55;
inline constexpr uint16_t kPciRomBlankSignature = 0xBB55;
inline constexpr uint16_t kEfiRomSignature = 0x0EF1;

struct PciRomHeader {
  uint16_t Signature;
  uint8_t Reserved[22];
  uint16_t PcirOffset;
};
static_assert(sizeof(PciRomHeader) == 26);
static_assert(offsetof(PciRomHeader, PcirOffset) == 24);

struct PciDataStructure {
  char Signature[4];  // "PCIR"
  uint16_t VendorID;
  uint16_t DeviceID;
  uint16_t DeviceListOffset;
  uint16_t Length;
  uint8_t Revision;
  uint8_t ClassCode[3];
  uint16_t ImageLength;  // 512-byte units
  uint16_t CodeRevision;
  uint8_t CodeType;      // 0 x86, 1 FCode, 3 EFI, 0xFF the maker's extension
  uint8_t Indicator;     // bit 7: the last image of the region
  uint16_t MaxRuntimeImageLength;
};
static_assert(sizeof(PciDataStructure) == 24);
static_assert(offsetof(PciDataStructure, DeviceID) == 6);
static_assert(offsetof(PciDataStructure, Revision) == 0x0C);
static_assert(offsetof(PciDataStructure, ImageLength) == 0x10);
static_assert(offsetof(PciDataStructure, CodeRevision) == 0x12);
static_assert(offsetof(PciDataStructure, CodeType) == 0x14);
static_assert(offsetof(PciDataStructure, Indicator) == 0x15);
inline constexpr uint8_t kPciRomCodeX86 = 0;
inline constexpr uint8_t kPciRomCodeFcode = 1;
inline constexpr uint8_t kPciRomCodeEfi = 3;
inline constexpr uint8_t kPciRomIndicatorLast = 0x80;

#pragma pack(pop)

#endif
