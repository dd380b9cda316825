// Builds a RAID controller firmware image from its components, in the
// layout the controllers and the download command read: components laid
// end to end, each starting with a 64 KiB block that holds its 1084-byte
// header at 0, 0x20, 0x2020 or 0xFF80 (signature word at 0, drive-image
// length at 8, name at 16, component length at 24, version-text offset at
// 28, key/value-block offset at 40, drive-image offset at 52). qov-sim
// writes them for "download file=", tests make them to download and list.
#ifndef HWSIM_QDX_IMAGE_H
#define HWSIM_QDX_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

namespace hwsim {

struct QdxImageComponentSpec {
  std::string name;                    // four characters ("APP ", "BIOS", "FSP " ...)
  std::string signature = "VZ94";      // four-character tag
  uint32_t signatureWord = 0;          // used instead of the tag when not 0
  std::string version;
  std::vector<std::string> keyValues;  // "PACKAGE=51.11.0-3001" ...
  uint32_t length = 65536;             // bytes up to the next component
  int64_t lengthField = -1;            // header length field (-1: length)
  uint32_t headerAt = 0;               // 0, 0x20, 0x2020 or 0xFF80
  std::vector<uint8_t> driveImage;     // "FSP " components
};

// Offsets inside a header where the builder puts the texts.
inline constexpr uint32_t kQdxImageVersionOffset = 0x100;
inline constexpr uint32_t kQdxImageKeyValueOffset = 0x200;
inline constexpr uint32_t kQdxImageDriveImageOffset = 0x1000;
inline constexpr uint32_t kQdxImageHeaderBytes = 1084;

// The signature word of a four-character tag (its first character the low
// byte).
uint32_t qdxImageTagWord(const std::string &tag);
// The image; an empty one when a header, its texts or a drive image does
// not fit its component.
std::vector<uint8_t> qdxBuildFirmwareImage(const std::vector<QdxImageComponentSpec> &components);

}  // namespace hwsim

#endif
