// Layouts of the images the flash utility reads and writes: the MPI2
// firmware image (header, extended-image chain, supported-devices table,
// NVDATA directory and product-id record) and the boot-services region
// (PCI expansion-ROM images and application images). Little-endian, offsets
// from the start of each record. Records are copied out of an image only
// where they lie wholly inside it (ReadAt).
#pragma once

#include <cstddef>
#include <cstring>

#include "wendrop/util/WdTypes.h"

namespace wdimage {

#pragma pack(push, 1)

inline constexpr U32 MPI2_FW_HEADER_SIGNATURE = 0xEA000000;
inline constexpr U32 MPI2_FW_HEADER_SIGNATURE0 = 0x5AFAA55A;
inline constexpr U32 MPI2_FW_HEADER_SIGNATURE1 = 0xA55AFAA5;
inline constexpr U32 MPI2_FW_HEADER_SIGNATURE2 = 0x5AA55AFA;

struct MPI2_FW_IMAGE_HEADER {
    U32 Signature;
    U32 Signature0;
    U32 Signature1;
    U32 Signature2;
    U32 MPIVersion;
    U32 FWVersion;      // bytes Dev, Unit, Minor, Major
    U32 NVDATAVersion;  // bytes Dev, Unit, Minor, Major
    U32 PackageVersion;
    U16 VendorID;
    U16 ProductID;  // bits 8-11 the personality: 0x2 IT, 0x7 IR
    U16 ProtocolFlags;
    U16 Reserved26;
    U32 IOCCapabilities;
    U32 ImageSize;
    U32 NextImageHeaderOffset;  // the first extended image; 0 for none
    U32 Checksum;
    U32 Reserved38[10];
    U32 BootFlags;
    U32 FirmwareVersionNameWhat;
    CHAR FirmwareVersionName[32];
    U32 VendorNameWhat;
    CHAR VendorName[32];
    U32 PackageNameWhat;
    CHAR PackageName[32];
    U32 ReservedD0[12];
};
static_assert(sizeof(MPI2_FW_IMAGE_HEADER) == 256);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, FWVersion) == 20);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, NVDATAVersion) == 24);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, VendorID) == 32);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, ProductID) == 34);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, ImageSize) == 44);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, NextImageHeaderOffset) == 48);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, Checksum) == 52);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, BootFlags) == 96);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, FirmwareVersionName) == 104);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, VendorName) == 140);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, PackageName) == 176);
static_assert(offsetof(MPI2_FW_IMAGE_HEADER, ReservedD0) == 208);

struct MPI2_EXT_IMAGE_HEADER {
    U8 ImageType;
    U8 Reserved1;
    U16 Reserved2;
    U32 Checksum;
    U32 ImageSize;              // bytes, header included
    U32 NextImageHeaderOffset;  // from the start of the whole image; 0 ends
    U32 PackageVersion;
    U32 Reserved3;
    U32 Reserved4;
    U32 Reserved5;
    CHAR IdentifyString[32];
};
static_assert(sizeof(MPI2_EXT_IMAGE_HEADER) == 64);
static_assert(offsetof(MPI2_EXT_IMAGE_HEADER, ImageSize) == 8);
static_assert(offsetof(MPI2_EXT_IMAGE_HEADER, NextImageHeaderOffset) == 12);
static_assert(offsetof(MPI2_EXT_IMAGE_HEADER, IdentifyString) == 32);

inline constexpr U8 MPI2_EXT_IMAGE_TYPE_UNSPECIFIED = 0x00;
inline constexpr U8 MPI2_EXT_IMAGE_TYPE_FW = 0x01;
inline constexpr U8 MPI2_EXT_IMAGE_TYPE_NVDATA = 0x03;
inline constexpr U8 MPI2_EXT_IMAGE_TYPE_BOOTLOADER = 0x04;
inline constexpr U8 MPI2_EXT_IMAGE_TYPE_INITIALIZATION = 0x05;
inline constexpr U8 MPI2_EXT_IMAGE_TYPE_FLASH_LAYOUT = 0x06;
inline constexpr U8 MPI2_EXT_IMAGE_TYPE_SUPPORTED_DEVICES = 0x07;
inline constexpr U8 MPI2_EXT_IMAGE_TYPE_VELMARAZ = 0x08;
inline constexpr U8 MPI2_EXT_IMAGE_TYPE_ENCRYPTED_HASH = 0x09;

struct MPI2_SUPPORTED_DEVICE {
    U16 DeviceID;
    U16 VendorID;
    U16 DeviceIDMask;
    U16 Reserved1;
    U8 LowPCIRev;
    U8 HighPCIRev;
    U16 Reserved2;
    U32 Reserved3;
};
static_assert(sizeof(MPI2_SUPPORTED_DEVICE) == 16);
static_assert(offsetof(MPI2_SUPPORTED_DEVICE, LowPCIRev) == 8);
static_assert(offsetof(MPI2_SUPPORTED_DEVICE, HighPCIRev) == 9);

// The payload of the supported-devices image; NumberOfDevices entries
// follow from SupportedDevice on.
struct MPI2_SUPPORTED_DEVICES_DATA {
    U8 ImageRevision;
    U8 Reserved1;
    U8 NumberOfDevices;
    U8 Reserved2;
    U32 Reserved3;
    MPI2_SUPPORTED_DEVICE SupportedDevice[1];
};
static_assert(sizeof(MPI2_SUPPORTED_DEVICES_DATA) == 24);
static_assert(offsetof(MPI2_SUPPORTED_DEVICES_DATA, NumberOfDevices) == 2);
static_assert(offsetof(MPI2_SUPPORTED_DEVICES_DATA, SupportedDevice) == 8);

inline constexpr U32 CFGI_DIR_SIGNATURE = 0x4461726C;      // "Darl"
inline constexpr U32 CFGI_PROD_ID_SIGNATURE = 0x5175656D;  // "Quem"

// The NVDATA directory header at byte 64 of an NVDATA image.
struct CFGI_DIR_HEADER {
    U32 Signature;
    U8 State;
    U8 Reserved1;
    U16 TotalBytes;
    U32 NvdataVersion;  // Major in bits 24-31 ... Dev in 0-7
    U8 CdhSize;
    U8 CdeSize;
    U8 PphSize;
    U8 ProdIdSize;
    U32 NbrDirEntries;
    U32 NbrPersistDirEntries;
    U32 Reserved3;
    U16 ProductIdOffset;  // 32-bit words from the start of this header
    U16 DirEntryOffset;
    U32 VendorNvdataVersion;
};
static_assert(sizeof(CFGI_DIR_HEADER) == 36);
static_assert(offsetof(CFGI_DIR_HEADER, NvdataVersion) == 8);
static_assert(offsetof(CFGI_DIR_HEADER, NbrDirEntries) == 16);
static_assert(offsetof(CFGI_DIR_HEADER, ProductIdOffset) == 28);
static_assert(offsetof(CFGI_DIR_HEADER, VendorNvdataVersion) == 32);

struct CFGI_PROD_ID {
    U32 Signature;
    CHAR VendorId[8];
    CHAR ProductId[16];
    CHAR ProductRevision[4];
    U32 Reserved1;
    U32 Reserved2;
    U16 PCIVendorID;  // 0xFFFF: any device
    U16 PCIDeviceID;
    U16 PCISubsystemVendorID;
    U16 PCISubsystemID;
    U8 PCIRevisionID;  // 0xFF: any revision
    U8 SubOEMID;
    U8 MaxPCIRevisionID;  // 0: the exact revision
    U8 Reserved5;
    U32 Reserved6;
    U32 Reserved7;
    U32 Reserved8;
};
static_assert(sizeof(CFGI_PROD_ID) == 64);
static_assert(offsetof(CFGI_PROD_ID, VendorId) == 4);
static_assert(offsetof(CFGI_PROD_ID, ProductId) == 12);
static_assert(offsetof(CFGI_PROD_ID, PCIVendorID) == 40);
static_assert(offsetof(CFGI_PROD_ID, PCIDeviceID) == 42);
static_assert(offsetof(CFGI_PROD_ID, PCISubsystemVendorID) == 44);
static_assert(offsetof(CFGI_PROD_ID, PCISubsystemID) == 46);
static_assert(offsetof(CFGI_PROD_ID, PCIRevisionID) == 48);
static_assert(offsetof(CFGI_PROD_ID, MaxPCIRevisionID) == 50);

// ---- boot-services region ----

inline constexpr U16 PCI_ROM_SIGNATURE = 0xAA55;
inline constexpr U32 PCI_ROM_UNIT = 512;  // ImageLength counts these

struct MPI2_PCI_ROM_HEADER {
    U16 Signature;
    U8 Reserved[22];
    U16 PciStructOffset;  // the data structure, from this image's start
};
static_assert(sizeof(MPI2_PCI_ROM_HEADER) == 26);
static_assert(offsetof(MPI2_PCI_ROM_HEADER, PciStructOffset) == 24);

// "PCIR" read as a little-endian word.
inline constexpr U32 PCI_DATA_STRUCT_SIGNATURE = 0x52494350;

struct MPI2_PCI_DATA_STRUCT {
    U32 Signature;
    U16 VendorId;
    U16 DeviceId;
    U16 Reserved0;
    U16 Length;
    U8 Revision;  // of this structure
    U8 ClassCode[3];
    U16 ImageLength;  // 512-byte units
    U16 CodeRevision;
    U8 CodeType;   // 0 x86, 1 FCODE, 3 EFI
    U8 Indicator;  // 0x80: the last ROM image
    U16 Reserved1;
};
static_assert(sizeof(MPI2_PCI_DATA_STRUCT) == 24);
static_assert(offsetof(MPI2_PCI_DATA_STRUCT, DeviceId) == 6);
static_assert(offsetof(MPI2_PCI_DATA_STRUCT, Revision) == 12);
static_assert(offsetof(MPI2_PCI_DATA_STRUCT, ImageLength) == 16);
static_assert(offsetof(MPI2_PCI_DATA_STRUCT, CodeRevision) == 18);
static_assert(offsetof(MPI2_PCI_DATA_STRUCT, CodeType) == 20);
static_assert(offsetof(MPI2_PCI_DATA_STRUCT, Indicator) == 21);

inline constexpr U8 PCI_CODE_TYPE_X86 = 0;
inline constexpr U8 PCI_CODE_TYPE_FCODE = 1;
inline constexpr U8 PCI_CODE_TYPE_EFI = 3;
inline constexpr U8 PCI_CODE_TYPE_ALT_X86 = 0xAA;  // the second x86 image
inline constexpr U8 PCI_CODE_TYPE_ANY = 0xFF;
inline constexpr U8 PCI_INDICATOR_LAST = 0x80;

struct MPI2_APP_IMAGE_HEADER {
    MPI2_PCI_ROM_HEADER PciRomHeader;
    U16 X86PnpHeaderOffset;
    MPI2_PCI_DATA_STRUCT PciRomDataStructure;
    U8 ImageType;
    U8 Reserved;
    U8 HeaderLength;
    U8 HeaderRevision;
    U16 ApplicationType;  // FileCode: ApplicationType, FileFormat, CodeType
    U8 FileFormat;
    U8 CodeType;  // high nibble the class: 0x10 x86, 0x20 FCODE, 0x30 EFI
    U8 Reserved1[20];
    U32 Checksum;
    U16 VendorId;
    U16 ProductId;
    U32 AppVersion;
    U32 Reserved2;
    U32 ImageSize;  // bytes, header included
    U8 Reserved3[3];
    U8 CompressionAlgorithm;
    U32 UncompressedImageSize;
    U32 UncompressedImageChecksum;
    U32 Reserved4;
    U32 VersionNameWhat;
    CHAR VersionName[32];
    U32 VendorNameWhat;
    CHAR VendorName[32];
    U32 Reserved5;
};
static_assert(sizeof(MPI2_APP_IMAGE_HEADER) == 192);
static_assert(offsetof(MPI2_APP_IMAGE_HEADER, X86PnpHeaderOffset) == 26);
static_assert(offsetof(MPI2_APP_IMAGE_HEADER, PciRomDataStructure) == 28);
static_assert(offsetof(MPI2_APP_IMAGE_HEADER, ImageType) == 52);
static_assert(offsetof(MPI2_APP_IMAGE_HEADER, ApplicationType) == 56);
static_assert(offsetof(MPI2_APP_IMAGE_HEADER, CodeType) == 59);
static_assert(offsetof(MPI2_APP_IMAGE_HEADER, Checksum) == 80);
static_assert(offsetof(MPI2_APP_IMAGE_HEADER, AppVersion) == 88);
static_assert(offsetof(MPI2_APP_IMAGE_HEADER, ImageSize) == 96);
static_assert(offsetof(MPI2_APP_IMAGE_HEADER, CompressionAlgorithm) == 103);
static_assert(offsetof(MPI2_APP_IMAGE_HEADER, VersionName) == 120);
static_assert(offsetof(MPI2_APP_IMAGE_HEADER, VendorName) == 156);
static_assert(offsetof(MPI2_APP_IMAGE_HEADER, Reserved5) == 188);

inline constexpr U8 APP_CLASS_X86 = 0x10;
inline constexpr U8 APP_CLASS_FCODE = 0x20;
inline constexpr U8 APP_CLASS_EFI = 0x30;
inline constexpr U16 APP_TYPE_BIOS_STRINGS = 0x0102;
inline constexpr U16 APP_TYPE_CONFIG_UTILITY = 0x0110;
inline constexpr U16 APP_TYPE_CONFIG_STRINGS = 0x0112;
inline constexpr U16 APP_TYPE_CONFIG_OPTIONS = 0x0113;
inline constexpr U16 APP_TYPE_ENCRYPTED_HASH = 0x0120;

#pragma pack(pop)

// Copies the record at offset out of the size bytes at data; false (and
// nothing copied) unless it lies wholly inside them.
template <typename T>
bool ReadAt(const U8* data, U32 size, U32 offset, T* out) {
    if (data == nullptr || offset > size || size - offset < sizeof(T)) return false;
    std::memcpy(out, data + offset, sizeof(T));
    return true;
}

// Whether [offset, offset + length) lies inside size bytes.
inline bool Inside(U32 size, U32 offset, U32 length) {
    return offset <= size && length <= size - offset;
}

}  // namespace wdimage

// Upload and download image types of the firmware transfer requests.
inline constexpr U8 MPI2_FW_UPLOAD_ITYPE_FW_FLASH = 0x01;
inline constexpr U8 MPI2_FW_UPLOAD_ITYPE_BIOS_FLASH = 0x02;
inline constexpr U8 MPI2_FW_UPLOAD_ITYPE_FW_BACKUP = 0x05;
inline constexpr U8 MPI2_FW_UPLOAD_ITYPE_MANUFACTURING = 0x06;
inline constexpr U8 MPI2_FW_UPLOAD_ITYPE_COMPLETE = 0x0A;
inline constexpr U8 MPI2_FW_DOWNLOAD_ITYPE_FW = 0x01;
inline constexpr U8 MPI2_FW_DOWNLOAD_ITYPE_BIOS = 0x02;
inline constexpr U8 MPI2_FW_DOWNLOAD_ITYPE_COMPLETE = 0x0A;
