// Builds a second-family controller firmware image, in the layout the
// controllers and their management library check: a 64-byte little-endian
// header (the image's size at 4, the architecture id at 12, version fields
// at 20 and 22, the SRL words at 24 and 26, the magic 0xBADDECAF at 28, the
// version text at 48..63), then the body. qov-sim writes them for
// "update fw=", tests make them to download.
#ifndef HWSIM_QZ_IMAGE_H
#define HWSIM_QZ_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

namespace hwsim {

inline constexpr uint32_t kQzImageMagic = 0xBADDECAF;
inline constexpr uint32_t kQzImageHeaderBytes = 64;

struct QzControllerImageSpec {
  uint32_t archId = 8;                  // the controller's parameter 0x402/14
  uint16_t srlA = 26;                   // header word at 24 (also the first version field)
  uint16_t srlB = 26;                   // header word at 26
  uint16_t version2 = 0, version3 = 0;  // header words at 20 and 22
  uint32_t magic = kQzImageMagic;
  std::string versionText = "FE9X 4.10.00.027";  // at most 16 bytes are kept
  uint32_t bodyBytes = 192;             // bytes after the header
  bool wrongSize = false;               // a size field one more than the real size
};

std::vector<uint8_t> qzBuildControllerImage(const QzControllerImageSpec &shape);

}  // namespace hwsim

#endif
