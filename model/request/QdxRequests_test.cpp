// Qdx requests: the opcode tables row by row (frame flags, lengths and the
// mailbox flag byte of every opcode), and the frames of the pass-through
// requests.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/request/DcdbQdxDpParams.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/request/DriverQdxDPParams.h"
#include "model/request/QdxFrame.h"
#include "model/request/QdxOpcodeTable.h"
#include "model/request/SMPQdxDpParams.h"
#include "model/request/StpQdxDpParams.h"

namespace {

#include "model/request/QdxOpcodeTable_test.inc"

struct TableRow {
  std::uint32_t opcode = 0;
  std::uint16_t flags = 0;
  enum { kFixed, kSize, kSizeElse } lengthKind = kFixed;
  std::uint32_t length = 0;
  int flagByte = -1;
};

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::uint32_t number(const std::string& text) {
  return static_cast<std::uint32_t>(std::stoul(text, nullptr, 0));
}

TableRow parseRow(const char* text) {
  std::vector<std::string> cells;
  std::stringstream in(text);
  for (std::string cell; std::getline(in, cell, '|');) cells.push_back(trim(cell));
  TableRow row;
  row.opcode = number(cells.at(0));
  const std::string& dir = cells.at(1);
  row.flags = dir == "none" ? 0x0001 : dir == "write" ? 0x0009 : dir == "read" ? 0x0011 : 0x0019;
  EXPECT_TRUE(dir == "none" || dir == "write" || dir == "read" || dir == "both") << text;
  const std::string& length = cells.at(2);
  if (length == "size") {
    row.lengthKind = TableRow::kSize;
  } else if (length.rfind("size, else ", 0) == 0) {
    row.lengthKind = TableRow::kSizeElse;
    row.length = number(length.substr(11));
  } else {
    row.length = number(length);
  }
  if (cells.size() > 3 && !cells[3].empty()) row.flagByte = static_cast<int>(number(cells[3]));
  return row;
}

// What the controller may move for a request of dataSize bytes: the
// table's length, never more than a size the caller gave, and the size
// itself where the table does not know the length.
std::uint32_t expectedLength(const TableRow& row, std::uint32_t dataSize) {
  std::uint32_t table = row.length;
  if (row.lengthKind == TableRow::kSize) table = dataSize;
  if (row.lengthKind == TableRow::kSizeElse && dataSize != 0) table = dataSize;
  if (dataSize == 0) return table;
  if (table == 0xFFFF) return dataSize;
  return table < dataSize ? table : dataSize;
}

std::uint16_t u16(const std::uint8_t* frame, int at) {
  return static_cast<std::uint16_t>(frame[at] | frame[at + 1] << 8);
}

std::uint32_t u32(const std::uint8_t* frame, int at) {
  std::uint32_t v;
  std::memcpy(&v, frame + at, 4);
  return v;
}

std::uint8_t gBuffer[16];
constexpr std::uint32_t kSizes[] = {0, 16, 4000};

TEST(QdxOpcodeTableTest, EveryCommonOpcodeBuildsItsFrame) {
  ASSERT_EQ(std::size(kCommonTableText), 220u);
  for (const char* text : kCommonTableText) {
    const TableRow row = parseRow(text);
    for (std::uint32_t size : kSizes) {
      SCOPED_TRACE(std::string(text) + " size " + std::to_string(size));
      // Mailbox words all ones: the flag byte becomes 1 whatever was there.
      DcmdQdxDpParams request(row.opcode, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, gBuffer, size);
      const std::uint8_t* frame = request.getFrame()->getBuffer();
      const std::uint32_t length = expectedLength(row, size);
      EXPECT_EQ(request.getFlags(), row.flags);
      EXPECT_EQ(request.getTransferLength(), length);
      EXPECT_EQ(request.lacksTransferSize(), size == 0 && length == 0xFFFF);
      EXPECT_EQ(frame[0], 5);
      EXPECT_EQ(frame[2], 0xFF);
      EXPECT_EQ(frame[7], 1);
      EXPECT_EQ(u16(frame, 16), row.flags);
      EXPECT_EQ(u16(frame, 18), 0);
      EXPECT_EQ(u32(frame, 20), length);
      EXPECT_EQ(u32(frame, 24), row.opcode);
      EXPECT_EQ(u32(frame, 44), length);
      for (int b = 0; b < 12; ++b) {
        const std::uint8_t want = b == row.flagByte ? 1 : 0xFF;
        EXPECT_EQ(request.getMailboxByte(static_cast<std::uint8_t>(b)), want) << "mailbox byte " << b;
        EXPECT_EQ(frame[28 + b], want) << "frame mailbox byte " << b;
      }
    }
    // Given no buffer, a command whose length is the caller's moves nothing
    // and goes without a direction; every other keeps the table's.
    DcmdQdxDpParams bare(row.opcode, 0, 0, 0, nullptr, 0);
    const std::uint16_t bareFlags = row.lengthKind == TableRow::kSize ? 0x0001 : row.flags;
    EXPECT_EQ(bare.getFlags(), bareFlags) << text;
    EXPECT_EQ(u16(bare.getFrame()->getBuffer(), 16), bareFlags) << text;
  }
}

TEST(QdxOpcodeTableTest, PrivateOpcodesAnswerFromTheirOwnTable) {
  ASSERT_EQ(std::size(kPrivateTableText), 13u);
  for (const char* text : kPrivateTableText) {
    const TableRow row = parseRow(text);
    const QdxOpcodeRow* common = findQdxCommonOpcode(row.opcode);
    const std::uint16_t frameFlags =
        common != nullptr ? static_cast<std::uint16_t>(((static_cast<int>(common->direction)) << 3) | 1)
                          : 0x0011;
    for (std::uint32_t size : kSizes) {
      SCOPED_TRACE(std::string(text) + " size " + std::to_string(size));
      DcmdQdxDpPrvParams request(row.opcode, 0, 0, 0, gBuffer, size);
      const std::uint8_t* frame = request.getFrame()->getBuffer();
      const std::uint32_t length = expectedLength(row, size);
      EXPECT_EQ(request.getFlags(), row.flags);
      EXPECT_EQ(request.getTransferLength(), length);
      EXPECT_EQ(u32(frame, 20), length);
      EXPECT_EQ(u32(frame, 44), length);
      // The frame keeps the common table's flags word.
      EXPECT_EQ(u16(frame, 16), frameFlags);
    }
  }
}

TEST(QdxOpcodeTableTest, DriverOpcodesAnswerFromTheDriverTable) {
  ASSERT_EQ(std::size(kDriverTableText), 8u);
  for (const char* text : kDriverTableText) {
    const TableRow row = parseRow(text);
    for (std::uint32_t size : kSizes) {
      SCOPED_TRACE(std::string(text) + " size " + std::to_string(size));
      DriverQdxDPParams request(row.opcode, 1, 2, 3, gBuffer, size);
      const std::uint8_t* frame = request.getFrame()->getBuffer();
      const std::uint32_t length = expectedLength(row, size);
      EXPECT_EQ(request.getType(), kDpTypeDriver);
      EXPECT_EQ(request.getFlags(), row.flags);
      EXPECT_EQ(request.getTransferLength(), length);
      EXPECT_EQ(request.getControlWord(), row.opcode & 0xFFFF0000u);
      EXPECT_EQ(request.getTimeout(), 180u);
      EXPECT_EQ(frame[0], 5);
      EXPECT_EQ(frame[7], 0);
      EXPECT_EQ(u16(frame, 16), row.flags);
      EXPECT_EQ(u32(frame, 20), length);
      EXPECT_EQ(u32(frame, 24), row.opcode);
      EXPECT_EQ(u32(frame, 28), 1u);
      EXPECT_EQ(u32(frame, 32), 2u);
      EXPECT_EQ(u32(frame, 36), 3u);
      EXPECT_EQ(u32(frame, 44), length);
    }
  }
}

TEST(QdxOpcodeTableTest, OpcodesNoTableNamesReadAnUnknownLength) {
  DcmdQdxDpParams common(0x01990000, 0, 0, 0, gBuffer, 0);
  EXPECT_EQ(common.getFlags(), 0x0011);
  EXPECT_EQ(common.getTransferLength(), 0xFFFFu);
  EXPECT_TRUE(common.lacksTransferSize());
  DcmdQdxDpPrvParams priv(0x01990000, 0, 0, 0, gBuffer, 0);
  EXPECT_EQ(priv.getFlags(), 0x0011);
  EXPECT_EQ(priv.getTransferLength(), 0xFFFFu);
  // Unnamed driver opcodes move no data: the size given, else unknown.
  DriverQdxDPParams driver(0xF0990000, 0, 0, 0, gBuffer, 0);
  EXPECT_EQ(driver.getFlags(), 0x0001);
  EXPECT_TRUE(driver.lacksTransferSize());
  DriverQdxDPParams sized(0xF0990000, 0, 0, 0, gBuffer, 12);
  EXPECT_EQ(sized.getTransferLength(), 12u);
  EXPECT_FALSE(sized.lacksTransferSize());
}

TEST(QdxRequestTest, MailboxWordsKeepTheCallersValuesBesideTheFlagByte) {
  // Delete virtual drive: the target id stays in bytes 0-1; byte 5 (byte 1
  // of word 1) becomes 1.
  DcmdQdxDpParams remove(0x03090000, 0x0000012A, 0, 0, nullptr, 0);
  EXPECT_EQ(remove.getMailboxWord0(), 0x0000012Au);
  EXPECT_EQ(remove.getMailboxWord1(), 0x00000100u);
  EXPECT_EQ(remove.getFlags(), 0x0001);
  EXPECT_EQ(remove.getTransferLength(), 0u);
  // Controller information: mailbox byte 0 becomes 1.
  std::uint8_t info[2384];
  DcmdQdxDpParams read(0x01010000, 0, 0, 0, info, sizeof info);
  EXPECT_EQ(read.getMailboxWord0(), 1u);
  EXPECT_EQ(read.getTransferLength(), 2384u);
}

TEST(QdxRequestTest, ThePointerOverloadStoresTheLowWordOfMailbox2) {
  std::uint8_t data[8];
  DcmdQdxDpParams request(0x01040300, 1, 2, data, data, sizeof data);
  EXPECT_EQ(request.getMailboxWord2(), lowAddress(data));
  EXPECT_EQ(request.getTransferLength(), 8u);
}

TEST(QdxRequestTest, AGivenDataSizeBoundsEveryTransfer) {
  std::uint8_t small[100];
  // A fixed-length read into a smaller buffer moves only what fits.
  DcmdQdxDpParams info(0x01010000, 0, 0, 0, small, sizeof small);
  EXPECT_EQ(info.getTransferLength(), 100u);
  EXPECT_EQ(u32(info.getFrame()->getBuffer(), 20), 100u);
  // Callers that give no size keep the table's length.
  DcmdQdxDpParams full(0x01010000, 0, 0, 0, small, 0);
  EXPECT_EQ(full.getTransferLength(), 2384u);
  // 0x030B0100 has no known length: only an explicit size sends it.
  DcmdQdxDpParams allOps(0x030B0100, 0, 0, 0, small, 0);
  EXPECT_TRUE(allOps.lacksTransferSize());
  DcmdQdxDpParams allOpsSized(0x030B0100, 0, 0, 0, small, 64);
  EXPECT_EQ(allOpsSized.getTransferLength(), 64u);
  EXPECT_FALSE(allOpsSized.lacksTransferSize());
  // A private opcode of fixed length is bounded as well.
  DcmdQdxDpPrvParams oem(0x010E8481, 0, 0, 0, small, 4);
  EXPECT_EQ(oem.getTransferLength(), 4u);
  EXPECT_EQ(u32(oem.getFrame()->getBuffer(), 44), 4u);
}

TEST(QdxRequestTest, TheFrameSitsAtA64KiBBoundaryAndCarriesItsAddress) {
  DcmdQdxDpParams a(0x01010000, 0, 0, 0, gBuffer, 0);
  DcdbQdxDpParams b(4, 1, 0, 6, gBuffer, 0, nullptr, 0, 0, nullptr, 0, 0);
  for (QdxFrame* frame : {a.getFrame(), b.getFrame()}) {
    const auto address = reinterpret_cast<std::uintptr_t>(frame->getBuffer());
    EXPECT_EQ(address % 65536, 0u);
    EXPECT_EQ(u32(frame->getBuffer(), 8), static_cast<std::uint32_t>(address));
  }
  EXPECT_EQ(u32(a.getFrame()->getBuffer(), 40), lowAddress(gBuffer));
}

TEST(QdxRequestTest, FrameSettersRefuseMisalignedAndOutOfRangeOffsets) {
  QdxFrame frame;
  frame.setU16(3, 0xFFFF);
  frame.setU32(62, 0xFFFFFFFF);
  frame.setU32(2, 0xFFFFFFFF);
  frame.setU8(64, 0xFF);
  frame.setU64(60, ~0ull);
  for (std::size_t i = 0; i < QdxFrame::kSize; ++i) EXPECT_EQ(frame.getBuffer()[i], 0) << i;
  frame.setU64(56, 0x0102030405060708ull);
  EXPECT_EQ(frame.getBuffer()[56], 0x08);
  EXPECT_EQ(frame.getBuffer()[63], 0x01);
  frame.setU8(63, 0xAA);
  EXPECT_EQ(frame.getBuffer()[63], 0xAA);
  frame.clear();
  EXPECT_EQ(frame.getBuffer()[63], 0);
}

TEST(QdxRequestTest, ScsiRequestCutsItsCdbAndKeepsItsOwnTimeout) {
  std::uint8_t cdb[20];
  for (int i = 0; i < 20; ++i) cdb[i] = static_cast<std::uint8_t>(0x10 + i);
  std::uint8_t data[512];
  std::uint8_t sense[32];
  DcdbQdxDpParams request(4, 0x21, 2, 20, cdb, sizeof data, data, kDirRead, sizeof sense, sense, 60, 7);
  const std::uint8_t* frame = request.getFrame()->getBuffer();
  EXPECT_EQ(request.getType(), kDpTypeScsi);
  EXPECT_EQ(request.getCdbLength(), 16);
  EXPECT_EQ(request.getFlags(), 0x0011);
  EXPECT_EQ(request.getTimeout(), 60u);
  EXPECT_EQ(request.getControlWord(), 7u);
  EXPECT_EQ(request.getTransferLength(), 512u);
  EXPECT_EQ(frame[0], 4);
  EXPECT_EQ(frame[1], 32);
  EXPECT_EQ(frame[2], 0xFF);
  EXPECT_EQ(frame[4], 0x21);
  EXPECT_EQ(frame[5], 2);
  EXPECT_EQ(frame[6], 16);
  EXPECT_EQ(frame[7], 1);
  EXPECT_EQ(u16(frame, 16), 0x0011);
  EXPECT_EQ(u16(frame, 18), 30);
  EXPECT_EQ(u32(frame, 20), 512u);
  EXPECT_EQ(u32(frame, 24), lowAddress(sense));
  EXPECT_EQ(u32(frame, 28), 0u);
  EXPECT_EQ(std::memcmp(frame + 32, cdb, 16), 0);
  EXPECT_EQ(u32(frame, 48), lowAddress(data));
  EXPECT_EQ(u32(frame, 52), 512u);
}

TEST(QdxRequestTest, StpRequestCutsItsFisAndPlacesBothBuffers) {
  std::uint8_t fis[24];
  for (int i = 0; i < 24; ++i) fis[i] = static_cast<std::uint8_t>(0x40 + i);
  std::uint8_t response[20];
  std::uint8_t data[512];
  StpQdxDpParams request(8, 9, fis, 24, response, sizeof data, data, kDirWrite, 0x12, 0, 0);
  const std::uint8_t* frame = request.getFrame()->getBuffer();
  EXPECT_EQ(request.getType(), kDpTypeStp);
  EXPECT_EQ(request.getFisLength(), 20u);
  EXPECT_EQ(request.getFlags(), 0x0009);
  EXPECT_EQ(frame[0], 8);
  EXPECT_EQ(frame[4], 9);
  EXPECT_EQ(frame[7], 2);
  EXPECT_EQ(u16(frame, 18), 30);
  EXPECT_EQ(u32(frame, 20), 512u);
  EXPECT_EQ(std::memcmp(frame + 24, fis, 20), 0);
  EXPECT_EQ(u32(frame, 44), 0x12u);
  EXPECT_EQ(u32(frame, 48), lowAddress(response));
  EXPECT_EQ(u32(frame, 52), 20u);
  EXPECT_EQ(u32(frame, 56), lowAddress(data));
  EXPECT_EQ(u32(frame, 60), 512u);
}

// Drive and enclosure ids are 16 bits; the frame's target field is one
// byte. The request keeps the whole id; the frame holds it when it fits
// and never the low byte of a wider one (that byte is another device).
TEST(QdxRequestTest, PassThroughRequestsKeepTheWholeDeviceId) {
  const std::uint8_t cdb[6] = {0x12};
  std::uint8_t fis[20] = {0x27, 0x80, 0xEC};
  struct Row {
    std::uint16_t id;
    bool fits;
    std::uint8_t frameByte;
  } rows[] = {{0, true, 0}, {44, true, 44}, {252, true, 252}, {0xFF, true, 0xFF},
              {0x100, false, 0}, {300, false, 0}, {0xFFFE, false, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    DcdbQdxDpParams scsi(4, row.id, 0, sizeof cdb, cdb, 0, nullptr, kDirNone, 0, nullptr, 0, 0);
    EXPECT_EQ(scsi.getTargetId(), row.id);
    EXPECT_EQ(scsi.targetFitsFrame(), row.fits);
    EXPECT_EQ(scsi.getFrame()->getBuffer()[4], row.frameByte);
    StpQdxDpParams stp(8, row.id, fis, sizeof fis, nullptr, 0, nullptr, kDirNone, 0x11, 0, 0);
    EXPECT_EQ(stp.getDeviceId(), row.id);
    EXPECT_EQ(stp.deviceFitsFrame(), row.fits);
    EXPECT_EQ(stp.getFrame()->getBuffer()[4], row.frameByte);
  }
}

TEST(QdxRequestTest, SmpRequestLeavesBitZeroClear) {
  std::uint8_t req[12];
  std::uint8_t resp[1032];
  SMPQdxDpParams request(7, 0x89ABCDEF, 0x50000001, kDirBoth, req, resp, sizeof req, sizeof resp, 64);
  const std::uint8_t* frame = request.getFrame()->getBuffer();
  EXPECT_EQ(request.getType(), kDpTypeSmp);
  EXPECT_EQ(request.getFlags(), 0x0018);
  EXPECT_EQ(request.getTimeout(), 180u);
  EXPECT_EQ(request.getTransferLength(), 1032u);
  EXPECT_EQ(request.getData(), req);
  EXPECT_EQ(request.getSasAddress(), 0x5000000189ABCDEFull);
  EXPECT_EQ(frame[0], 7);
  EXPECT_EQ(frame[7], 2);
  EXPECT_EQ(u32(frame, 8), 0u);
  EXPECT_EQ(u16(frame, 16), 0x0018);
  EXPECT_EQ(u16(frame, 18), 180);
  EXPECT_EQ(u32(frame, 20), 1032u);
  EXPECT_EQ(u32(frame, 24), 0x89ABCDEFu);
  EXPECT_EQ(u32(frame, 28), 0x50000001u);
  EXPECT_EQ(u32(frame, 32), lowAddress(resp));
  EXPECT_EQ(u32(frame, 36), 1032u);
  EXPECT_EQ(u32(frame, 40), lowAddress(req));
  EXPECT_EQ(u32(frame, 44), 12u);
}

}  // namespace
