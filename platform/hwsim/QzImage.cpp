/*
 * Lays out a controller image in one zero-filled buffer: little-endian header fields at fixed
 * offsets, then a generated body, so header bytes without a field read as zero.
 */
#include "hwsim/QzImage.h"

#include <cstring>

namespace hwsim {

namespace {

void put16(std::vector<uint8_t> &b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> qzBuildControllerImage(const QzControllerImageSpec &shape) {
  std::vector<uint8_t> b(kQzImageHeaderBytes + static_cast<size_t>(shape.bodyBytes), 0);
  // The length counts header and body together; wrongSize declares one byte more than the buffer
  // holds.
  put32(b, 4, static_cast<uint32_t>(b.size()) + (shape.wrongSize ? 1 : 0));
  put32(b, 12, shape.archId);
  put16(b, 20, shape.version2);
  put16(b, 22, shape.version3);
  put16(b, 24, shape.srlA);
  put16(b, 26, shape.srlB);
  put32(b, 28, shape.magic);
  // A text of sixteen characters or more leaves no terminating zero.
  std::memcpy(b.data() + 48, shape.versionText.data(), shape.versionText.size() < 16 ? shape.versionText.size() : 16);
  for (size_t i = kQzImageHeaderBytes; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  return b;
}

}  // namespace hwsim
