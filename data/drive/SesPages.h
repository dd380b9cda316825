// SES diagnostic pages as quendix's enclosure reports read them: the bytes
// a page holds, the type descriptor headers of its configuration page and
// where an element's status element lies in the status page.
#pragma once

#include <cstdint>
#include <vector>

namespace sespage {

// The bytes of a page that hold what the enclosure said: as far as its own
// length field reaches (plus the 4 bytes before the field's end), never
// more than the `held` bytes read. What lies beyond is not the page.
std::uint32_t extent(const std::uint8_t* page, std::uint32_t held);

struct TypeHeader {
  std::uint8_t type;
  std::uint8_t possible;  // number of possible elements
};

// The type descriptor headers of the primary subenclosure in the
// configuration page `config`, as many as lie within its `extent` bytes.
std::vector<TypeHeader> typeHeaders(const std::uint8_t* config, std::uint32_t extent);

// The offset of individual element `index` of `type` in the status,
// control and threshold pages (an 8-byte header, then per type its overall
// element and its individual elements, 4 bytes each), counted in full; 0
// when `config` is no configuration page or does not list the type within
// its extent. The index is not compared with the type's element count.
std::uint32_t elementOffset(const std::uint8_t* config, std::uint32_t extent, std::uint8_t type, std::uint8_t index);

// The 4 bytes of the element at `offset` of a page of `extent` bytes; null
// when the offset is 0 or the element does not lie whole within the page.
const std::uint8_t* element(const std::uint8_t* page, std::uint32_t extent, std::uint32_t offset);

}  // namespace sespage
