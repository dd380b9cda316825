// Controller firmware images: components laid end to end, each starting
// with a 64 KiB block that holds its 1084-byte component header at one of
// four positions; the header's first word is a signature of the product
// line's chip and board families. What the download command and the image
// listing share: the header record, the signature tables, the component
// kinds, and bounded reads of the texts a header points at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct _FLASH_HDR {
  std::uint32_t signature;         // 0: the first component's is the image's check word
  std::uint32_t reserved4;         // 4
  std::uint32_t driveImageLength;  // 8: "FSP " components: length of the drive image
  std::uint32_t reserved12;        // 12
  char name[5];                    // 16: four characters and a NUL
  std::uint8_t reserved21[3];      // 21
  std::uint32_t componentLength;   // 24: to the start of the next component
  std::uint32_t versionOffset;     // 28: version text, from the header's start
  std::uint8_t reserved32[8];      // 32
  std::uint32_t keyValueOffset;    // 40: key/value block, from the header's start
  std::uint8_t reserved44[8];      // 44
  std::uint32_t driveImageOffset;  // 52: "FSP " components: drive image, from the header
  std::uint8_t reserved56[1028];   // 56
};
#pragma pack(pop)
static_assert(sizeof(_FLASH_HDR) == 1084);
static_assert(offsetof(_FLASH_HDR, driveImageLength) == 8);
static_assert(offsetof(_FLASH_HDR, name) == 16);
static_assert(offsetof(_FLASH_HDR, componentLength) == 24);
static_assert(offsetof(_FLASH_HDR, versionOffset) == 28);
static_assert(offsetof(_FLASH_HDR, keyValueOffset) == 40);
static_assert(offsetof(_FLASH_HDR, driveImageOffset) == 52);

namespace flashimage {

inline constexpr std::uint32_t kBlockSize = 65536;
inline constexpr std::uint32_t kHeaderPositions[] = {0x0000, 0x0020, 0x2020, 0xFF80};
// Version texts are compared through 128-byte copies.
inline constexpr std::size_t kMaxVersionLength = 127;

// Component kinds that header lookups take (0: any header).
enum Kind : int {
  kAny = 0, kApp = 1, kBios = 2, kBtbl = 3, kCtlr = 4, kPcli = 5, kTmmc = 6, kSinglePush = 7,
  kEdff = 8, kCdff = 9, kSdff = 10, kCpld = 11,
};
// The four name bytes of a kind; null for kAny and kinds above 11.
const char* kindName(int kind);

// The 20 words a component header may start with (download command).
bool isImageSignature(std::uint32_t word);
// The 21 words the image listing recognises; index of the word or -1.
[[nodiscard]] int listingSignatureIndex(std::uint32_t word);
// The ten component names the listing accepts (at header offset 16).
bool isListedComponentName(const char name[4]);

// The four characters of a signature tag as the little-endian word the
// image holds.
constexpr std::uint32_t tagWord(const char (&tag)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[3])) << 24);
}

// Names compared as their four bytes, or as five with the NUL.
bool hasName(const _FLASH_HDR& header, const char* name, std::size_t bytes = 4);
std::string nameText(const _FLASH_HDR& header);

// The NUL-terminated text at `offset` from the start of a buffer of `size`
// bytes; false when the offset lies outside or no NUL ends the text within
// the buffer and `maxLength` characters.
bool textAt(const std::uint8_t* buffer, std::size_t size, std::uint64_t offset,
            std::size_t maxLength, std::string* out);

// The header's version text, inside the record.
bool versionText(const _FLASH_HDR& header, std::string* out);

// Looks for KEY=value in a key/value block (u32 length, then NUL-terminated
// texts) that starts at `offset` in a buffer; the walk stays inside both the
// block's length and the buffer. *valid is false when the block does not
// lie inside the buffer. True when the key was found.
bool findKeyValue(const std::uint8_t* buffer, std::size_t size, std::uint64_t offset,
                  const std::string& key, std::string* value, bool* valid);

}  // namespace flashimage
