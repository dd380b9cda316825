// Test helper: controller firmware images built from their parts
// (components with their headers, check words, version texts, key/value
// blocks and drive images), for unit tests and end-to-end cases.
//
// JSON form (end-to-end cases, "files" entries with "image"):
//   {"components": [{"name": "APP ", "signature": "VZ94", "version": "5.101.00-3001",
//                    "keyValues": ["PACKAGE=51.11.0-3001"], "blocks": 1,
//                    "headerAt": 0, "driveImage": {"length": 4096, "fill": 165}}],
//    "size": 131072}
// "signature" defaults to "VZ94"; "blocks" (64 KiB each) to 1, or "length"
// gives the component length in bytes; "componentLength" overrides the
// length field written into the header; "size" cuts or extends the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace firmwareimage {

struct Component {
  std::string name;                  // four characters ("APP ", "BIOS", "FSP " ...)
  std::string signature = "VZ94";    // four-character tag
  std::uint32_t signatureWord = 0;   // used instead of the tag when not 0
  std::string version;
  std::vector<std::string> keyValues;
  std::uint32_t length = 65536;      // bytes up to the next component
  std::int64_t lengthField = -1;     // header length field (-1: length)
  std::uint32_t headerAt = 0;        // 0, 0x20, 0x2020 or 0xFF80
  std::vector<std::uint8_t> driveImage;  // "FSP " components
};

// Offsets inside a header where the builder puts the texts.
inline constexpr std::uint32_t kVersionOffset = 0x100;
inline constexpr std::uint32_t kKeyValueOffset = 0x200;
inline constexpr std::uint32_t kDriveImageOffset = 0x1000;

std::uint32_t tagWord(const std::string& tag);
std::vector<std::uint8_t> build(const std::vector<Component>& components);
std::vector<std::uint8_t> fromJson(const nlohmann::json& layout);

}  // namespace firmwareimage
