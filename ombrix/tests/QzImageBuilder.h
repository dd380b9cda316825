// Firmware images for tests of the second family's updates, built from
// their layouts: controller images (a 64-byte little-endian header: size at
// 4, architecture id at 12, version fields at 20 and 22, SRL words at 24
// and 26, magic at 28, version text at 48..63, then the body); expander
// images (an 84-byte header: one of two signatures of three words at 4, the
// version bytes at 36, lowest first); board images (a text head with the
// "ESMFWHDR" mark and the "ESM_FILE_VERSION=" line of eight digits).
#ifndef OMBRIX_TESTS_QZ_IMAGE_BUILDER_H
#define OMBRIX_TESTS_QZ_IMAGE_BUILDER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hwsim/Json.h"

#include "hwsim/QzImage.h"

namespace qzimage {

// The controller image is the simulator's (qov-sim writes the same).
using ControllerImage = hwsim::QzControllerImageSpec;

inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::vector<uint8_t> build(const ControllerImage& d) { return hwsim::qzBuildControllerImage(d); }

// The two expander image formats: their signature words.
enum class ExpanderFormat { kA, kB, kNone };

struct ExpanderImage {
  ExpanderFormat format = ExpanderFormat::kA;
  uint8_t version[4] = {4, 3, 2, 1};  // shown as 1.02.03.004
  uint32_t bytes = 1024;
};

inline std::vector<uint8_t> build(const ExpanderImage& d) {
  static const uint32_t kA[3] = {0xB0EABCA7, 0xB0BCEAA7, 0xB0BCA7EA};
  static const uint32_t kB[3] = {0x5AEAA55A, 0xA55AEAA5, 0x5AA55AEA};
  std::vector<uint8_t> b(d.bytes < 84 ? 84 : d.bytes, 0);
  for (size_t i = 84; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13);
  if (d.format != ExpanderFormat::kNone)
    for (int i = 0; i < 3; ++i) put32(b, 4 + 4 * i, d.format == ExpanderFormat::kA ? kA[i] : kB[i]);
  std::memcpy(b.data() + 36, d.version, 4);
  return b;
}

struct BoardImage {
  std::string versionDigits = "01020306";  // shown as 1.02.03.06
  bool mark = true;
  uint32_t bytes = 4096;
};

inline std::vector<uint8_t> build(const BoardImage& d) {
  const std::string head =
      std::string(d.mark ? "ESMFWHDR\n" : "NOHEADER\n") + "ESM_FILE_VERSION=" + d.versionDigits + "\n";
  std::vector<uint8_t> b(d.bytes < head.size() ? head.size() : d.bytes, 0x5A);
  std::memcpy(b.data(), head.data(), head.size());
  return b;
}

inline std::string hexOf(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t v : bytes) {
    hex += digits[v >> 4];
    hex += digits[v & 15];
  }
  return hex;
}

// An image described by an end-to-end case: {"kind": "controller" |
// "expander" | "board", then the fields of its description by name}.
inline std::vector<uint8_t> fromJson(const nlohmann::json& j) {
  const std::string kind = j.value("kind", "controller");
  if (kind == "expander") {
    ExpanderImage d;
    const std::string format = j.value("format", "A");
    d.format = format == "A" ? ExpanderFormat::kA : format == "B" ? ExpanderFormat::kB : ExpanderFormat::kNone;
    if (j.contains("version"))
      for (int i = 0; i < 4; ++i) d.version[i] = j["version"][i].get<uint8_t>();
    d.bytes = j.value("bytes", d.bytes);
    return build(d);
  }
  if (kind == "board") {
    BoardImage d;
    d.versionDigits = j.value("version", d.versionDigits);
    d.mark = j.value("mark", d.mark);
    d.bytes = j.value("bytes", d.bytes);
    return build(d);
  }
  ControllerImage d;
  d.archId = j.value("archId", d.archId);
  d.srlA = j.value("srlA", d.srlA);
  d.srlB = j.value("srlB", d.srlB);
  d.version2 = j.value("version2", d.version2);
  d.version3 = j.value("version3", d.version3);
  d.magic = j.value("magic", d.magic);
  d.versionText = j.value("versionText", d.versionText);
  d.bodyBytes = j.value("bodyBytes", d.bodyBytes);
  d.wrongSize = j.value("wrongSize", d.wrongSize);
  return build(d);
}

}  // namespace qzimage

#endif
