#include "data/drive/SesPages.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A configuration page: header, a 36-byte enclosure descriptor, then the
// type headers; its length field as given or covering the headers.
std::vector<std::uint8_t> configPage(const std::vector<sespage::TypeHeader>& headers, int length = -1) {
  std::vector<std::uint8_t> p(48 + 4 * headers.size() + 16, 0);
  p[0] = 0x01;
  p[10] = static_cast<std::uint8_t>(headers.size());
  p[11] = 36;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    p[48 + 4 * i] = headers[i].type;
    p[48 + 4 * i + 1] = headers[i].possible;
  }
  const std::uint32_t n = length < 0 ? static_cast<std::uint32_t>(44 + 4 * headers.size()) : static_cast<std::uint32_t>(length);
  p[2] = static_cast<std::uint8_t>(n >> 8);
  p[3] = static_cast<std::uint8_t>(n);
  return p;
}

TEST(SesPages, ExtentIsTheLengthFieldWithinTheBytesRead) {
  struct Case {
    std::uint16_t field;
    std::uint32_t held, extent;
  } cases[] = {
      {2044, 2048, 2048},  // the whole buffer
      {2045, 2048, 2048},  // a page longer than what was read
      {19, 2048, 23},      // a short page in a large buffer
      {0, 2048, 4},
      {100, 3, 3},         // fewer bytes than the length field itself
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> page(2048, 0xEE);
    page[2] = static_cast<std::uint8_t>(c.field >> 8);
    page[3] = static_cast<std::uint8_t>(c.field);
    EXPECT_EQ(sespage::extent(page.data(), c.held), c.extent) << c.field << " " << c.held;
  }
}

TEST(SesPages, ElementOffsetsCountedInFullWithinTheConfigurationPage) {
  const std::vector<sespage::TypeHeader> behind255 = {{0x80, 255}, {4, 1}};
  const std::vector<sespage::TypeHeader> behind256 = {{0x80, 255}, {0x81, 1}, {4, 1}};
  const std::vector<sespage::TypeHeader> three = {{1, 12}, {2, 2}, {4, 3}};
  struct Case {
    const char* what;
    const std::vector<sespage::TypeHeader>& headers;
    int length;  // the page's length field; -1 covering the headers
    std::uint8_t type, index;
    std::uint32_t offset;
  } cases[] = {
      {"the first type", three, -1, 1, 5, 12 + 4 * 5},
      {"behind a type", three, -1, 2, 1, 12 + 4 * (1 + 12 + 1)},
      {"a type not listed", three, -1, 7, 0, 0},
      {"255 elements before", behind255, -1, 4, 0, 12 + 4 * (1 + 255)},
      // In a byte the 256 would be 0: offset 20, inside the first type.
      {"256 elements before", behind256, -1, 4, 0, 12 + 4 * (2 + 256)},
      {"the last header ends the page", three, 44 + 12, 4, 2, 12 + 4 * (2 + 14 + 2)},
      {"the last header a byte past the page", three, 44 + 11, 4, 2, 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> page = configPage(c.headers, c.length);
    const std::uint32_t extent = sespage::extent(page.data(), static_cast<std::uint32_t>(page.size()));
    EXPECT_EQ(sespage::elementOffset(page.data(), extent, c.type, c.index), c.offset) << c.what;
  }
  std::vector<std::uint8_t> other = configPage(three);
  other[0] = 0x02;
  EXPECT_EQ(sespage::elementOffset(other.data(), static_cast<std::uint32_t>(other.size()), 1, 0), 0u);
  // The headers within the page are those listed, each with its four bytes.
  std::vector<std::uint8_t> page = configPage(three, 44 + 11);
  page[48 + 4 + 2] = 0;
  page[48 + 4 + 3] = 17;  // the second type's text length
  const std::vector<sespage::TypeHeader> held = sespage::typeHeaders(page.data(), 48 + 11);
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[1].type, 2);
  EXPECT_EQ(held[1].possible, 2);
  EXPECT_EQ(held[1].subenclosure, 0);
  EXPECT_EQ(held[1].textLength, 17);
  // A descriptor shorter than its fixed part: the headers follow it where
  // its length places them.
  std::vector<std::uint8_t> shortDesc(64, 0);
  shortDesc[0] = 0x01;
  shortDesc[3] = 40;  // the page ends with the headers
  shortDesc[10] = 2;
  shortDesc[11] = 20;
  shortDesc[32] = 1, shortDesc[33] = 3, shortDesc[36] = 2, shortDesc[37] = 2;
  EXPECT_EQ(sespage::elementOffset(shortDesc.data(), sespage::extent(shortDesc.data(), 64), 2, 1), 12u + 4 * (1 + 3 + 1));
}

TEST(SesPages, AnOffsetPastThirtyTwoBitsIsNone) {
  const std::vector<sespage::TypeHeader> two = {{1, 12}, {2, 2}};
  const std::vector<std::uint8_t> page = configPage(two);
  const std::uint32_t extent = sespage::extent(page.data(), static_cast<std::uint32_t>(page.size()));
  struct Case {
    std::uint32_t index, offset;
  } cases[] = {
      {0, 12 + 4 * 13},
      {(0xFFFFFFFFu - 12) / 4 - 13, 0xFFFFFFFFu - 3},  // the last 4 bytes a 32-bit offset reaches
      {(0xFFFFFFFFu - 12) / 4 - 12, 0},
      {(0xFFFFFFFFu - 12) / 4 - 8, 0},  // wrapped, 16: an element of the first type
      {0xFFFFFFFFu, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sespage::elementOffset(page.data(), extent, 2, c.index), c.offset) << c.index;
}

TEST(SesPages, AnElementLiesWholeWithinThePage) {
  const std::uint8_t page[32] = {};
  struct Case {
    std::uint32_t extent, offset;
    bool held;
  } cases[] = {
      {24, 20, true},   // the page's last 4 bytes
      {23, 20, false},  // a byte past the page
      {24, 24, false},
      {24, 0, false},   // no element
      {24, 0xFFFFFFFF, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sespage::element(page, c.extent, c.offset), c.held ? page + c.offset : nullptr) << c.extent << " " << c.offset;
}

TEST(SesPages, AnEntryFromAnElementTheRecordAndThePageHold) {
  std::uint8_t page[32] = {};
  page[20] = 0x25, page[21] = 0x01, page[22] = 0x02, page[23] = 0x03;
  struct Case {
    const char* what;
    std::uint64_t size, head, index;
    std::uint32_t extent, offset;
    bool put;
  } cases[] = {
      {"the last entry of the record", 28 + 16, 28, 1, 24, 20, true},
      {"an entry a byte past the record", 28 + 15, 28, 1, 24, 20, false},
      {"a head past the record", 20, 28, 0, 24, 20, false},
      {"an index past any record", 28 + 16, 28, 0x2000000000000000u, 24, 20, false},
      {"an element a byte past the page", 28 + 16, 28, 1, 23, 20, false},
      {"no element", 28 + 16, 28, 1, 24, 0, false},
  };
  for (const Case& c : cases) {
    std::uint8_t record[48];
    std::memset(record, 0xEE, sizeof record);
    EXPECT_EQ(sespage::putEntry(record, c.size, c.head, c.index, page, c.extent, c.offset), c.put) << c.what;
    std::uint8_t expected[48];
    std::memset(expected, 0xEE, sizeof expected);
    if (c.put) {
      // The element's bytes, then the code: the low 4 bits of byte 0.
      const std::uint8_t entry[8] = {0x25, 0x01, 0x02, 0x03, 0x05, 0, 0, 0};
      std::memcpy(expected + c.head + 8 * c.index, entry, 8);
    }
    EXPECT_EQ(std::memcmp(record, expected, sizeof record), 0) << c.what;
  }
}

}  // namespace
