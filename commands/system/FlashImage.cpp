#include "commands/system/FlashImage.h"

#include <cstring>

#include "commands/system/SystemText.h"

namespace flashimage {
namespace {

using systemtext::loadU32;

// Tags of the chip and board families (the first 19 words of both tables).
constexpr std::uint32_t kFamilyTags[] = {
    tagWord("VZ91"), tagWord("VZ92"), tagWord("VZ93"), tagWord("VZ94"), tagWord("VZ95"),
    tagWord("VZ96"), tagWord("VZ97"), tagWord("VZ98"), tagWord("VZ99"), tagWord("VZA0"),
    tagWord("VLM2"), tagWord("VLM3"), tagWord("VLM4"), tagWord("VLM5"), tagWord("QOV1"),
    tagWord("QOV2"), tagWord("QOV3"), tagWord("AMB7"), tagWord("AMB8"),
};
static_assert(sizeof kFamilyTags / sizeof kFamilyTags[0] == 19);

// The download command's table also takes this numeric word.
constexpr std::uint32_t kNumericSignature = 0x0003A6B2;
// The listing's table has two further tags instead.
constexpr std::uint32_t kListingOnlyTags[] = {tagWord("VZB0"), tagWord("VZB1")};

constexpr const char* kKindNames[] = {nullptr, "APP ", "BIOS", "BTBL", "CTLR", "PCLI",
                                      "TMMC",  "FSP ", "EDFF", "CDFF", "SDFF", "CPLD"};

constexpr char kListedNames[][4] = {{'S', 'B', 'R', '\0'}, {'A', 'P', 'P', ' '}, {'C', 'T', 'L', 'R'},
                                    {'B', 'C', 'O', 'N'},  {'B', 'I', 'O', 'S'}, {'H', 'I', 'I', 'M'},
                                    {'P', 'C', 'L', 'I'},  {'B', 'O', 'O', 'T'}, {'N', 'V', 'D', 'T'},
                                    {'B', 'T', 'B', 'L'}};

}  // namespace

const char* kindName(int kind) {
  if (kind <= kAny || kind > kCpld) return nullptr;
  return kKindNames[kind];
}

bool isImageSignature(std::uint32_t word) {
  for (std::uint32_t tag : kFamilyTags) {
    if (tag == word) return true;
  }
  return word == kNumericSignature;
}

[[nodiscard]] int listingSignatureIndex(std::uint32_t word) {
  int index = 0;
  for (std::uint32_t tag : kFamilyTags) {
    if (tag == word) return index;
    ++index;
  }
  for (std::uint32_t tag : kListingOnlyTags) {
    if (tag == word) return index;
    ++index;
  }
  return -1;
}

bool isListedComponentName(const char name[4]) {
  for (const auto& listed : kListedNames) {
    if (std::memcmp(listed, name, 4) == 0) return true;
  }
  return false;
}

bool hasName(const _FLASH_HDR& header, const char* name, std::size_t bytes) {
  return std::memcmp(header.name, name, bytes) == 0;
}

std::string nameText(const _FLASH_HDR& header) {
  return systemtext::fieldText(header.name, sizeof header.name);
}

bool textAt(const std::uint8_t* buffer, std::size_t size, std::uint64_t offset,
            std::size_t maxLength, std::string* out) {
  if (offset >= size) return false;
  const std::uint8_t* start = buffer + offset;
  const std::size_t room = size - static_cast<std::size_t>(offset);
  const std::size_t limit = room < maxLength + 1 ? room : maxLength + 1;
  const void* end = std::memchr(start, '\0', limit);
  if (end == nullptr) return false;
  out->assign(reinterpret_cast<const char*>(start),
              static_cast<const std::uint8_t*>(end) - start);
  return true;
}

bool versionText(const _FLASH_HDR& header, std::string* out) {
  return textAt(reinterpret_cast<const std::uint8_t*>(&header), sizeof header, header.versionOffset,
                kMaxVersionLength, out);
}

bool findKeyValue(const std::uint8_t* buffer, std::size_t size, std::uint64_t offset,
                  const std::string& key, std::string* value, bool* valid) {
  *valid = false;
  if (offset + 4 > size) return false;
  *valid = true;
  const std::uint32_t length = loadU32(buffer + offset);
  const std::uint64_t first = offset + 4;
  const std::uint64_t blockEnd = first + length < size ? first + length : size;
  std::uint64_t at = first;
  const std::string wanted = key + "=";
  while (at < blockEnd) {
    std::string entry;
    if (!textAt(buffer, static_cast<std::size_t>(blockEnd), at, blockEnd - at, &entry)) break;
    if (entry.empty()) break;
    if (entry.compare(0, wanted.size(), wanted) == 0) {
      *value = entry.substr(wanted.size());
      return true;
    }
    at += entry.size() + 1;
  }
  return false;
}

}  // namespace flashimage
