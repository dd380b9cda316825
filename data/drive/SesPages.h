// SES diagnostic pages as every reader of the system takes them (quendix's
// enclosure reports, libambrisol and the IR and IT libraries): the bytes a
// page holds, the type descriptor headers of its configuration page, where
// an element lies in the status, control and threshold pages, and the
// entry of a status record made from one element.
#pragma once

#include <cstdint>
#include <vector>

namespace sespage {

// The bytes of a page that hold what the enclosure said: as far as its own
// length field reaches (plus the 4 bytes before the field's end), never
// more than the `held` bytes read. What lies beyond is not the page.
std::uint32_t extent(const std::uint8_t* page, std::uint32_t held);

struct TypeHeader {
  std::uint8_t type = 0;
  std::uint8_t possible = 0;  // number of possible elements
  std::uint8_t subenclosure = 0;
  std::uint8_t textLength = 0;  // bytes of the type's descriptor text
};

// The type descriptor headers of the primary subenclosure in the
// configuration page `config`, as many as lie within its `extent` bytes.
// They follow the first enclosure descriptor as its length byte (page byte
// 11) places them, whatever that length says.
std::vector<TypeHeader> typeHeaders(const std::uint8_t* config, std::uint32_t extent);

// The offset of individual element `index` of `type` in the status,
// control and threshold pages (an 8-byte header, then per type its overall
// element and its individual elements, 4 bytes each), counted in full; 0
// when `config` is no configuration page, does not list the type within
// its extent, or the offset does not fit in 32 bits. A type the page does
// not list has no element in any page, so a caller that writes a page for
// it sends nothing. The index is not compared with the type's element
// count.
std::uint32_t elementOffset(const std::uint8_t* config, std::uint32_t extent, std::uint8_t type, std::uint32_t index);

// The 4 bytes of the element at `offset` of a page of `extent` bytes; null
// when the offset is 0 or the element does not lie whole within the page.
const std::uint8_t* element(const std::uint8_t* page, std::uint32_t extent, std::uint32_t offset);

// Entry `index` of a status record of `size` bytes whose entries (8 bytes:
// the element's 4 bytes as they lie in the page, then its status code, the
// low 4 bits of its first byte, as a u32 low byte first) begin at `head`: made
// from the element at `offset` of a page of `extent` bytes. False, and
// nothing written, when the page does not hold the element whole or the
// record does not hold the entry.
bool putEntry(std::uint8_t* record, std::uint64_t size, std::uint64_t head, std::uint64_t index,
              const std::uint8_t* page, std::uint32_t extent, std::uint32_t offset);

}  // namespace sespage
