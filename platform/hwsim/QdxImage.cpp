/*
 * Builds a firmware image in memory from components laid end to end, each zero-filled to its
 * length with a header written at its own offset inside. Numbers go in low byte first and texts
 * end in a zero byte. A component whose header, texts or drive image do not fit makes the whole
 * result empty, and so does an empty list.
 */
#include "hwsim/QdxImage.h"

#include <algorithm>

namespace hwsim {
namespace {

void put32(std::vector<uint8_t> &image, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void putText(std::vector<uint8_t> &image, size_t at, const std::string &text) {
  std::copy(text.begin(), text.end(), image.begin() + static_cast<long>(at));
  image[at + text.size()] = 0;
}

// The texts a header carries must lie inside it.
bool fitsHeader(const QdxImageComponentSpec &c) {
  // Starts at 4 for the length word ahead of the texts; each text then counts with its zero byte.
  size_t keyValues = 4;
  for (const std::string &kv : c.keyValues) keyValues += kv.size() + 1;
  return c.version.size() < kQdxImageKeyValueOffset - kQdxImageVersionOffset &&
         kQdxImageKeyValueOffset + keyValues <= kQdxImageHeaderBytes;
}

}  // namespace

// Packs up to four characters so that put32 stores them in reading order: "AB" gives 0x4241,
// stored as 41 42 00 00.
uint32_t qdxImageTagWord(const std::string &tag) {
  uint32_t word = 0;
  for (size_t i = 0; i < 4 && i < tag.size(); ++i)
    word |= static_cast<uint32_t>(static_cast<unsigned char>(tag[i])) << (8 * i);
  return word;
}

std::vector<uint8_t> qdxBuildFirmwareImage(const std::vector<QdxImageComponentSpec> &components) {
  std::vector<uint8_t> image;
  for (const QdxImageComponentSpec &c : components) {
    const size_t start = image.size();
    image.resize(start + c.length, 0);
    const size_t h = start + c.headerAt;
    // Must come before the writes below, since put32 and putText check no bounds.
    if (h + kQdxImageHeaderBytes > image.size() || !fitsHeader(c)) return {};
    put32(image, h, c.signatureWord != 0 ? c.signatureWord : qdxImageTagWord(c.signature));
    for (size_t i = 0; i < 4 && i < c.name.size(); ++i) image[h + 16 + i] = static_cast<uint8_t>(c.name[i]);
    // A negative lengthField means the real length; zero or more is written as given, even if it
    // differs from the component's size.
    put32(image, h + 24, c.lengthField >= 0 ? static_cast<uint32_t>(c.lengthField) : c.length);
    put32(image, h + 28, kQdxImageVersionOffset);
    putText(image, h + kQdxImageVersionOffset, c.version);
    if (!c.keyValues.empty()) {
      put32(image, h + 40, kQdxImageKeyValueOffset);
      size_t at = h + kQdxImageKeyValueOffset + 4;
      for (const std::string &kv : c.keyValues) {
        putText(image, at, kv);
        at += kv.size() + 1;
      }
      // The length leaves out its own word: one text of 5 characters gives 6.
      put32(image, h + kQdxImageKeyValueOffset, static_cast<uint32_t>(at - (h + kQdxImageKeyValueOffset + 4)));
    } else {
      put32(image, h + 40, 0xFFFFFFFFu);
    }
    if (!c.driveImage.empty()) {
      if (h + kQdxImageDriveImageOffset + c.driveImage.size() > image.size()) return {};
      put32(image, h + 8, static_cast<uint32_t>(c.driveImage.size()));
      put32(image, h + 52, kQdxImageDriveImageOffset);
      std::copy(c.driveImage.begin(), c.driveImage.end(), image.begin() + static_cast<long>(h + kQdxImageDriveImageOffset));
    }
  }
  return image;
}

}  // namespace hwsim
