// Test helper: controller firmware images built from their parts
// (components with their headers, check words, version texts, key/value
// blocks and drive images), for unit tests and end-to-end cases. The image
// is the simulator's (qov-sim image controller-firmware writes the same).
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

#include "hwsim/QdxImage.h"

namespace firmwareimage {

using Component = hwsim::QdxImageComponentSpec;

// Offsets inside a header where the builder puts the texts.
inline constexpr std::uint32_t kVersionOffset = hwsim::kQdxImageVersionOffset;
inline constexpr std::uint32_t kKeyValueOffset = hwsim::kQdxImageKeyValueOffset;
inline constexpr std::uint32_t kDriveImageOffset = hwsim::kQdxImageDriveImageOffset;

inline std::uint32_t tagWord(const std::string& tag) { return hwsim::qdxImageTagWord(tag); }
// Throws when a component cannot hold its header or drive image.
std::vector<std::uint8_t> build(const std::vector<Component>& components);
std::vector<std::uint8_t> fromJson(const nlohmann::json& layout);

}  // namespace firmwareimage
