#include "data/drive/SesPages.h"

#include <cstring>

namespace sespage {

std::uint32_t extent(const std::uint8_t* page, std::uint32_t held) {
  if (held < 4) return held;
  const std::uint32_t declared = 4u + (static_cast<std::uint32_t>(page[2]) << 8 | page[3]);
  return declared < held ? declared : held;
}

namespace {

// Visits the headers within the extent in page order until `visit` says
// to stop (returns true). Nothing is allocated: the element offsets are
// asked for element by element.
template <class Visit>
void forEachHeader(const std::uint8_t* config, std::uint32_t extent, Visit visit) {
  if (extent < 12) return;
  // The headers follow the first enclosure descriptor, whose length is
  // page byte 11; page byte 10 counts them.
  const std::uint32_t start = 12u + config[11];
  for (std::uint32_t h = 0; h < config[10]; ++h) {
    const std::uint32_t at = start + 4 * h;
    if (at > extent || extent - at < 4) return;
    if (visit(TypeHeader{config[at], config[at + 1], config[at + 2], config[at + 3]})) return;
  }
}

}  // namespace

std::vector<TypeHeader> typeHeaders(const std::uint8_t* config, std::uint32_t extent) {
  std::vector<TypeHeader> out;
  forEachHeader(config, extent, [&](const TypeHeader& h) {
    out.push_back(h);
    return false;
  });
  return out;
}

std::uint32_t elementOffset(const std::uint8_t* config, std::uint32_t extent, std::uint8_t type, std::uint32_t index) {
  if (config[0] != 0x01) return 0;
  // In full: kept in fewer bits, a position past the page would wrap back
  // into it and name another element's bytes.
  std::uint64_t passed = 0;
  std::uint64_t elements = 0;
  std::uint32_t offset = 0;
  forEachHeader(config, extent, [&](const TypeHeader& h) {
    if (h.type == type) {
      const std::uint64_t at = 12 + 4 * (passed + elements + index);
      offset = at <= UINT32_MAX ? static_cast<std::uint32_t>(at) : 0;
      return true;
    }
    ++passed;
    elements += h.possible;
    return false;
  });
  return offset;
}

const std::uint8_t* element(const std::uint8_t* page, std::uint32_t extent, std::uint32_t offset) {
  if (offset == 0 || offset > extent || extent - offset < 4) return nullptr;
  return page + offset;
}

bool putEntry(std::uint8_t* record, std::uint64_t size, std::uint64_t head, std::uint64_t index,
              const std::uint8_t* page, std::uint32_t extent, std::uint32_t offset) {
  const std::uint8_t* e = element(page, extent, offset);
  if (e == nullptr || head > size || (size - head) / 8 <= index) return false;
  std::uint8_t* at = record + head + index * 8;
  std::memcpy(at, e, 4);
  const std::uint8_t code[4] = {static_cast<std::uint8_t>(e[0] & 0x0Fu), 0, 0, 0};
  std::memcpy(at + 4, code, 4);
  return true;
}

}  // namespace sespage
