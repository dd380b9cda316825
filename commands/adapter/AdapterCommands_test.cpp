#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cli/services/DocumentTree.h"
#include "commands/adapter/ITSwCtPrCp.h"
#include "commands/adapter/ItDriveRow.h"
#include "commands/adapter/ItLibAccess.h"
#include "model/element/ReportValues.h"

namespace {

using itcmd::hexDigitValue;
using itcmd::parseHex64;

TEST(HexDigitValue, DigitsBothCasesAndLimits) {
  struct Case {
    char c;
    std::uint8_t limit;
    std::uint8_t want;
  } cases[] = {
      {'0', 16, 0}, {'9', 16, 9}, {'A', 16, 10}, {'f', 16, 15}, {'F', 16, 15}, {'g', 16, 255},
      {'G', 16, 255}, {'a', 10, 255}, {'9', 10, 9}, {' ', 16, 255}, {'x', 16, 255}, {'\0', 16, 255},
  };
  for (const Case& k : cases) EXPECT_EQ(hexDigitValue(k.c, k.limit), k.want) << k.c << " limit " << int(k.limit);
}

TEST(ParseHex64, Table) {
  struct Case {
    const char* text;
    int ok;
    std::uint32_t low, high;
  } cases[] = {
      {"0x1234", 1, 0x1234, 0},
      {"1234", 1, 0x1234, 0},
      {"0X500605b0", 1, 0x500605B0, 0},
      {"123456789", 1, 0x23456789, 0x1},
      {"0x123456789", 1, 0x23456789, 0x1},
      {"500605B00A0B0C0D", 1, 0x0A0B0C0D, 0x500605B0},
      {"0xffffffffffffffff", 1, 0xFFFFFFFF, 0xFFFFFFFF},
      {"0x", 0, 0, 0},  // no digits: no number, not 0
      {"", 0, 0, 0},
      {"12345678901234567", 0, 0, 0},  // seventeen digits
      {"12g4", 0, 0, 0},
      {"0x12 ", 0, 0, 0},
      {"-1", 0, 0, 0},
  };
  for (const Case& k : cases) {
    std::uint32_t low = 0xDEAD, high = 0xBEEF;
    EXPECT_EQ(parseHex64(k.text, &low, &high), k.ok) << k.text;
    EXPECT_EQ(low, k.low) << k.text;
    EXPECT_EQ(high, k.high) << k.text;
  }
}

TEST(ParseHex64, NullArguments) {
  std::uint32_t low = 7, high = 7;
  EXPECT_EQ(parseHex64(nullptr, &low, &high), 0);
  EXPECT_EQ(low, 0u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(parseHex64("12", nullptr, &high), 0);
  EXPECT_EQ(parseHex64("12", &low, nullptr), 0);
}

TEST(AdapterCreator, AcceptsOnlyAdapterTypes) {
  std::unique_ptr<CommandProcessor> it(ITSwCtPrCp::create(15));
  std::unique_ptr<CommandProcessor> ir(ITSwCtPrCp::create(16));
  std::unique_ptr<CommandProcessor> raid(ITSwCtPrCp::create(7));
  EXPECT_NE(it, nullptr);
  EXPECT_NE(ir, nullptr);
  EXPECT_EQ(raid, nullptr);
  std::unique_ptr<ArrayList<unsigned short>> ids(ITSwCtPrCp::getRegistrationIds());
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->size(), 1);
  EXPECT_EQ(ids->get(0), 12);
}

TEST(DriveSizeKb, BlockSizes) {
  EXPECT_EQ(itcmd::driveSizeKb(2048, 512), 1024u);
  EXPECT_EQ(itcmd::driveSizeKb(2048, 0), 1024u);
  EXPECT_EQ(itcmd::driveSizeKb(1000, 4096), 4000u);
  EXPECT_EQ(itcmd::driveSizeKb(1000, 520), 507u);  // 520-byte blocks are not 0 KB
  EXPECT_EQ(itcmd::driveSizeKb(0xFFFFFFFFFFULL, 4096), 0xFFFFFFFFFFULL * 4);
}

// A drive information record with the fields the row reads.
struct Record {
  std::uint8_t b[512] = {};
  void u16(std::size_t off, std::uint16_t v) { std::memcpy(b + off, &v, 2); }
  void u64(std::size_t off, std::uint64_t v) { std::memcpy(b + off, &v, 8); }
};

std::string text(const json::Object& row, const char* name) {
  for (auto it = row.begin(); it != row.end(); ++it)
    if ((*it).name == name) return static_cast<const json::TrivialType_T<std::string>&>((*it).element).value();
  return "<absent>";
}

bool has(const json::Object& row, const char* name) {
  for (auto it = row.begin(); it != row.end(); ++it)
    if ((*it).name == name) return true;
  return false;
}

// The PCI and driver members of both adapter reports: a read that failed
// is named in their place, never shown as a location of zeros or empty
// names.
TEST(AdapterReportMembers, UnreadPciAndDriverMembersNameTheRead) {
  std::uint8_t pci[itcmd::kPciInfoSize] = {};
  pci[0] = 7;
  pci[4] = 2;
  pci[5] = 1;
  EXPECT_EQ(itcmd::pciAddressText(0, pci), "00:07:02:01");
  EXPECT_EQ(itcmd::pciAddressText(0x8017, pci), "could not be read (status 0x8017)");
  json::Object numbers;
  itcmd::fillPciNumbers(numbers, 0x4004, pci);
  for (const char* member : {"PCI Bus Number", "PCI Device Number", "PCI Function Number"})
    EXPECT_EQ(text(numbers, member), "could not be read (status 0x4004)") << member;
  std::uint8_t driver[itcmd::kDriverVersionSize] = {};
  std::memcpy(driver + 40, "zolsas", 6);
  std::memcpy(driver + 60, "1vmw", 4);
  json::Object read, unread;
  itcmd::fillDriverMembers(read, 0, driver);
  EXPECT_EQ(text(read, "Driver Name"), "zolsas");
  EXPECT_EQ(text(read, "Driver Version"), "1vmw");
  itcmd::fillDriverMembers(unread, 0x8017, driver);
  EXPECT_EQ(text(unread, "Driver Name"), "could not be read (status 0x8017)");
  EXPECT_EQ(text(unread, "Driver Version"), "could not be read (status 0x8017)");
}

// A failed section's row and description name what could not be read, with
// the status, even for a status the firmware has a text of (which would
// blame what the user typed); that text stands only where the section has
// none.
TEST(ItSectionFailure, OwnTextNamesTheReadBeforeTheFirmwareText) {
  struct Row {
    int status;
    const char* own;
    const char* message;
    const char* description;
  } rows[] = {
      {3, "Failed to get the enclosure page of enclosure 1", "Failed to get the enclosure page of enclosure 1",
       "Failed to get the enclosure page of enclosure 1 (status 0x3)"},
      {0x4004, "Failed to get PD Info", "Failed to get PD Info", "Failed to get PD Info (status 0x4004)"},
      {3, "", "invalid arguments ", "invalid arguments (status 0x3)"},
      {-1, "Failed to get Ctrl info", "Failed to get Ctrl info", "Failed to get Ctrl info"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(itcmd::sectionMessage(r.status, r.own), r.message) << r.status << " " << r.own;
    EXPECT_EQ(itcmd::failureDescription(r.status, r.own), r.description) << r.status << " " << r.own;
    json::Array detailed;
    itcmd::addItFailureRow(&detailed, 2, r.status, r.own);
    ASSERT_EQ(detailed.size(), 1u);
    const json::Object& row = *detailed.begin();
    EXPECT_EQ(report::memberText(row, "ErrMsg"), r.message) << r.status << " " << r.own;
  }
}

TEST(ItDriveRow, DriveColumns) {
  Record r;
  r.u16(256, 0xFFFF);  // outside an enclosure
  r.b[259] = 3;
  r.u16(184, 0x18);
  r.b[189] = 0x20;  // SAS
  r.u64(248, 1000);
  r.u16(404, 4096);
  r.b[370] = 7;  // neither disk nor SSD
  std::memcpy(r.b + 20, "MODEL\x01X         ", 16);
  json::Object row;
  itcmd::fillItDriveRowFrom(r.b, 9, false, row);
  EXPECT_EQ(text(row, "EID:Slt"), " :3");
  EXPECT_EQ(text(row, "State"), "Onln");
  EXPECT_EQ(text(row, "Intf"), "SAS");
  EXPECT_EQ(text(row, "Size"), "3.906 MB");
  EXPECT_EQ(text(row, "SeSz"), "4 KB");
  EXPECT_FALSE(has(row, "Med"));
  EXPECT_EQ(text(row, "Model"), "MODEL X         ");
  EXPECT_EQ(text(row, "SED"), "N");
  EXPECT_EQ(text(row, "Sp"), "U");
}

TEST(ItDriveRow, EnclosureAndUnknownInterface) {
  Record r;
  r.u16(256, 5);
  r.b[189] = 0x70;  // no known interface, no SATA bridge
  r.u16(184, 2);
  json::Object encl;
  itcmd::fillItDriveRowFrom(r.b, 5, true, encl);
  EXPECT_EQ(text(encl, "EID"), "5");
  EXPECT_FALSE(has(encl, "EID:Slt"));
  EXPECT_EQ(text(encl, "State"), "-");
  EXPECT_EQ(text(encl, "Med"), "ENCL");
  EXPECT_EQ(text(encl, "SED"), "-");
  EXPECT_FALSE(has(encl, "Model"));
  json::Object drive;
  itcmd::fillItDriveRowFrom(r.b, 6, false, drive);
  EXPECT_EQ(text(drive, "EID:Slt"), "5:0");
  EXPECT_EQ(text(drive, "State"), "-");  // hot spare
  EXPECT_EQ(text(drive, "Intf"), "Unknown");
  EXPECT_EQ(text(drive, "Med"), "HDD");
}

}  // namespace

// The libraries replaced by a record-level stand-in: what the shared
// requests send and what they copy back.
#include "ambrisol/AbLibCommand.h"
#include "model/provider/AmbrisolItDp.h"

namespace {

struct StandIn {
  int propsRequests = 0;
  std::uint32_t pdCount = 0;
  int ctrlInfoStatus = 0;
  std::vector<AB_LIB_CMD_PARAM_S> seen;
  std::vector<std::vector<std::uint8_t>> pageRequests;
};
StandIn& standIn() {
  static StandIn s;
  return s;
}

int standInEntry(AB_LIB_CMD_PARAM_S* rec) {
  StandIn& s = standIn();
  s.seen.push_back(*rec);
  auto* data = static_cast<std::uint8_t*>(rec->pData);
  if (rec->cmdType == AB_CTRL_CMD_TYPE && rec->cmd == AB_CTRL_GET_INFO) {
    std::memset(data, 0x5A, rec->dataSize);  // a library that fills before it fails
    return s.ctrlInfoStatus;
  }
  if (rec->cmdType == AB_CTRL_CMD_TYPE && rec->cmd == AB_CTRL_GET_PROPERTIES) {
    ++s.propsRequests;
    std::memset(data, static_cast<int>(rec->ctrlId), rec->dataSize);
    return 0;
  }
  if (rec->cmdType == AB_CTRL_CMD_TYPE && rec->cmd == AB_CTRL_GET_PD_LIST) {
    std::memset(data, 0xEE, rec->dataSize);  // bytes past the listed drives
    std::uint32_t size = rec->dataSize, count = s.pdCount;
    std::memcpy(data, &size, 4);
    std::memcpy(data + 4, &count, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::memset(data + 8 + 24 * i, 0, 24);
      const std::uint16_t id = static_cast<std::uint16_t>(10 + i);
      std::memcpy(data + 8 + 24 * i, &id, 2);
    }
    if (count == 0) std::memset(data + 8, 0, 24);
    return 0;
  }
  if (rec->cmdType == AB_PASSTHRU_CMD_TYPE && rec->cmd == AB_PASSTHRU_DCMD) {
    auto* block = static_cast<AB_DCMD_INPUT_S*>(rec->pData);
    auto* page = static_cast<std::uint8_t*>(block->pData);
    s.pageRequests.emplace_back(page, page + block->dataTransferlength);
    if (page[0] == 0) {  // header: an ordinary page of 9 dwords
      page[31 + 1] = 9;
      return 0;
    }
    for (std::uint32_t i = 31; i < block->dataTransferlength; ++i) page[i] = static_cast<std::uint8_t>(i - 31);
    return 0;
  }
  return 0x800E;
}

class LibraryStandIn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AmbrisolItDp::setEntryPointForTest(15, &standInEntry);
    AmbrisolItDp::setEntryPointForTest(16, &standInEntry);
  }
  void SetUp() override { standIn() = StandIn{}; }
};

TEST_F(LibraryStandIn, PdListCopiesOnlyTheListedDrives) {
  std::vector<std::uint8_t> out(itcmd::kPdListSize, 0xAA);
  standIn().pdCount = 2;
  ASSERT_EQ(itcmd::getItPdList(15, 1, out.data()), 0);
  EXPECT_EQ(itcmd::pdListCount(out.data()), 2u);
  EXPECT_EQ(itcmd::pdListDeviceId(out.data(), 1), 11);
  EXPECT_EQ(out[8 + 2 * 24], 0xAA);  // past the two addresses: as it was
  EXPECT_EQ(out.back(), 0xAA);

  std::vector<std::uint8_t> empty(itcmd::kPdListSize, 0xAA);
  standIn().pdCount = 0;
  ASSERT_EQ(itcmd::getItPdList(16, 1, empty.data()), 0);
  EXPECT_EQ(itcmd::pdListCount(empty.data()), 0u);
  EXPECT_EQ(empty[8], 0);  // the first address slot, zero
  EXPECT_EQ(empty[8 + 23], 0);
  EXPECT_EQ(empty[8 + 24], 0xAA);
  EXPECT_EQ(itcmd::getItPdList(15, 1, nullptr), -1);
}

TEST_F(LibraryStandIn, PdListCountBoundedByTheBuffer) {
  std::vector<std::uint8_t> list(itcmd::kPdListSize, 0);
  const std::uint32_t huge = 100000;
  std::memcpy(list.data() + 4, &huge, 4);
  EXPECT_EQ(itcmd::pdListCount(list.data()), itcmd::kPdListMaxEntries);
}

TEST_F(LibraryStandIn, CtrlInfoAfterAFailureIsZero) {
  std::vector<std::uint8_t> out(itcmd::kCtrlInfoSize, 0xAA);
  standIn().ctrlInfoStatus = 0x800A;
  EXPECT_EQ(itcmd::getItCtrlInfo(15, 3, out.data()), 0x800A);
  EXPECT_EQ(out[100], 0);  // filled whole, with zeros
  EXPECT_EQ(out.back(), 0);
  ASSERT_FALSE(standIn().seen.empty());
  EXPECT_EQ(standIn().seen.back().ctrlId, 3u);
  EXPECT_EQ(standIn().seen.back().dataSize, itcmd::kCtrlInfoSize);
  // A failure is not kept: the next call asks again, and its answer is
  // kept for the run.
  standIn().ctrlInfoStatus = 0;
  EXPECT_EQ(itcmd::getItCtrlInfo(15, 3, out.data()), 0);
  EXPECT_EQ(out[100], 0x5A);
  standIn().ctrlInfoStatus = 0x800A;
  EXPECT_EQ(itcmd::getItCtrlInfo(15, 3, out.data()), 0);
  EXPECT_EQ(standIn().seen.size(), 2u);
}

TEST_F(LibraryStandIn, PropertiesAreEachAdaptersOwnAndAskedOnce) {
  std::uint8_t a[itcmd::kCtrlPropsSize] = {}, b[itcmd::kCtrlPropsSize] = {};
  EXPECT_EQ(itcmd::getItCtrlProps(15, 0x21, a), 0);
  EXPECT_EQ(itcmd::getItCtrlProps(16, 0x22, b), 0);
  EXPECT_EQ(a[5], 0x21);
  EXPECT_EQ(b[5], 0x22);
  EXPECT_EQ(itcmd::getItCtrlProps(15, 0x21, b), 0);
  EXPECT_EQ(b[5], 0x21);
  EXPECT_EQ(standIn().propsRequests, 2);
}

TEST_F(LibraryStandIn, TwoStepPageReadSendsHeaderThenPage) {
  std::uint8_t page5[itcmd::kManPage5HeadSize] = {};
  ASSERT_EQ(itcmd::getItManPage5(16, 7, page5), 0);
  ASSERT_EQ(standIn().pageRequests.size(), 2u);
  const auto& header = standIn().pageRequests[0];
  const auto& read = standIn().pageRequests[1];
  EXPECT_EQ(header.size(), 31u + 32u);
  EXPECT_EQ(header[0], 0);   // header action
  EXPECT_EQ(header[1], 1);
  EXPECT_EQ(header[21], 4);  // pageLength of the header request
  EXPECT_EQ(header[22], 5);  // page number
  EXPECT_EQ(header[23], 9);  // manufacturing
  EXPECT_EQ(read.size(), 31u + 4u * 9u);
  EXPECT_EQ(read[0], 6);     // the NVRAM copy
  EXPECT_EQ(read[21], 9);
  EXPECT_EQ(page5[16], 16);  // page bytes copied from the request's data
  EXPECT_EQ(page5[31], 31);
  EXPECT_EQ(standIn().seen.back().dataSize, sizeof(AB_DCMD_INPUT_S));
  EXPECT_EQ(*AB_CmdParamAt(&standIn().seen.back(), 16), 1);
}

}  // namespace

#include "commands/adapter/ItVpd.h"

namespace {

const char kIdGroup[] = "LR_ID_STRING_TAG = 0x82\nLR_ID_STRING_LENGTH = 0x0003\nLR_ID_STRING = \"ABC\"\n";

TEST(VpdText, FilesAndImages) {
  struct Case {
    std::string text;
    bool ok;
    std::vector<std::uint8_t> image;
  } cases[] = {
      // The identifier string alone: 3 + length bytes, no end tag.
      {kIdGroup, true, {0x82, 0x03, 0x00, 'A', 'B', 'C'}},
      // Names in any case, comments, tabs inside separators, a tag group,
      // a keyword, reserved bytes, the end tag.
      {std::string(kIdGroup) + "; comment = VPD_KEYWORD\n\tlr_vpd_tag = 0x90 LR_VPD_LENGTH=0x0005\n"
                                "VPD_KEYWORD = V1 VPD_LENGTH = 0x02 VPD_DATA = RESERVED\nSR_END_TAG\n",
       true, {0x82, 0x03, 0x00, 'A', 'B', 'C', 0x90, 0x05, 0x00, 'V', '1', 0x02, 0, 0, 0x78}},
      // A number without the 0x prefix is read from its third character.
      {"LR_ID_STRING_TAG = 1182 LR_ID_STRING_LENGTH = 0x0001 LR_ID_STRING = Z", true, {0x82, 0x01, 0x00, 'Z'}},
      // Data of the wrong length fails the parse.
      {std::string(kIdGroup) + "VPD_KEYWORD = PN VPD_LENGTH = 0x04 VPD_DATA = ABC", false, {}},
      // No identifier string.
      {"VPD_KEYWORD = PN VPD_LENGTH = 0x01 VPD_DATA = A", false, {}},
      // A keyword group cut short by the end of the text.
      {std::string(kIdGroup) + "VPD_KEYWORD = PN VPD_LENGTH", false, {}},
      // An image larger than the VPD area is refused.
      {std::string(kIdGroup) + "LR_VPD_TAG = 0x91 LR_VPD_LENGTH = 0x0200 VPD_KEYWORD = V2 VPD_LENGTH = 0xFF "
                               "VPD_DATA = RESERVED VPD_KEYWORD = V3 VPD_LENGTH = 0x10 VPD_DATA = RESERVED",
       false, {}},
      // Each number fills its field at most: a tag is one byte, a length two
      // (one for a keyword's); a value beyond is refused, never cut.
      {"LR_ID_STRING_TAG = 0xFF LR_ID_STRING_LENGTH = 0xFFFF LR_ID_STRING = Z", true, {0xFF, 0xFF, 0xFF, 'Z'}},
      {"LR_ID_STRING_TAG = 0x182 LR_ID_STRING_LENGTH = 0x0001 LR_ID_STRING = Z", false, {}},
      {"LR_ID_STRING_TAG = 0x82 LR_ID_STRING_LENGTH = 0x10001 LR_ID_STRING = Z", false, {}},
      {std::string(kIdGroup) + "LR_VPD_TAG = 0xFF LR_VPD_LENGTH = 0xFFFF SR_END_TAG", true,
       {0x82, 0x03, 0x00, 'A', 'B', 'C', 0xFF, 0xFF, 0xFF, 0x78}},
      {std::string(kIdGroup) + "LR_VPD_TAG = 0x190 LR_VPD_LENGTH = 0x0007 SR_END_TAG", false, {}},
      {std::string(kIdGroup) + "LR_VPD_TAG = 0x90 LR_VPD_LENGTH = 0x10007 SR_END_TAG", false, {}},
      {std::string(kIdGroup) + "VPD_KEYWORD = RV VPD_LENGTH = 0x101 VPD_DATA = CHECKSUM", false, {}},
      // A token longer than 99 characters.
      {"LR_ID_STRING_TAG = 0x82 LR_ID_STRING_LENGTH = 0x0064 LR_ID_STRING = " + std::string(100, 'x'), false, {}},
  };
  for (const Case& k : cases) {
    std::vector<std::uint8_t> image;
    EXPECT_EQ(itcmd::parseVpdText(k.text, &image), k.ok) << k.text;
    EXPECT_EQ(image, k.image) << k.text;
  }
}

TEST(VpdText, ChecksumMakesTheSumZero) {
  std::vector<std::uint8_t> image;
  ASSERT_TRUE(itcmd::parseVpdText(std::string(kIdGroup) + "VPD_KEYWORD = RV VPD_LENGTH = 0x01 VPD_DATA = CHECKSUM",
                                  &image));
  ASSERT_EQ(image.size(), 10u);
  unsigned sum = 0;
  for (std::uint8_t b : image) sum += b;
  EXPECT_EQ(sum % 256, 0u);
}

TEST(VpdListing, WalksOnlyInsideTheArea) {
  // A list length that runs past the area and a keyword length past it.
  std::uint8_t area[itcmd::kVpdArea] = {0x82, 0x02, 0x00, 'O', 'K', 0x90, 0xFF, 0xFF, 'P', 'N', 0xFF, 'x'};
  const std::string listing = itcmd::vpdListing(area, sizeof area);
  EXPECT_NE(listing.find("\n Product Name   : OK "), std::string::npos);
  EXPECT_NE(listing.find("\n PN             : x"), std::string::npos);
  EXPECT_NE(listing.find("VPD information incomplete."), std::string::npos);
  std::uint8_t done[itcmd::kVpdArea] = {0x82, 0x01, 0x00, 'A', 0x78};
  EXPECT_EQ(itcmd::vpdListing(done, sizeof done).find("incomplete"), std::string::npos);
}

}  // namespace

namespace {

TEST(SettingsTokens, TabsQuotesAndComments) {
  const std::string text = "a=b\tc \"d e\";x\n;skip = this\nlast";
  itcmd::SettingsTokens tokens(text, 49);
  std::vector<std::string> seen;
  std::string t;
  while (tokens.next(&t)) seen.push_back(t);
  // A tab does not end a token; a quoted token keeps its blanks; ';' at a
  // token's start (right after the quote too) comments out the line.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b\tc", "d e", "last"}));
  EXPECT_FALSE(tokens.tooLong());
}

}  // namespace

namespace {

TEST(EthernetSettings, FilesAndPages) {
  struct Field {
    std::size_t at;
    std::vector<std::uint8_t> bytes;
  };
  struct Case {
    std::string text;
    bool ok;
    std::vector<Field> fields;  // what the page holds afterwards
  } cases[] = {
      {"EP_FLAGS = 0x1 EP_MEDIASTATE_FLAGS = 0xFF", true, {{12, {1, 0, 0, 0}}, {16, {0xFF}}}},
      // The media state is one byte: a value beyond it is refused, not cut.
      {"EP_FLAGS = 0x1 EP_MEDIASTATE_FLAGS = 0x100", false, {{12, {0x77}}, {16, {0x77}}}},
      {"EP_MEDIASTATE_FLAGS = 0x181", false, {{16, {0x77}}}},
      // Unquoted host names keep their last character.
      {"EP_HOST_NAME = host1", true, {{124, {'h', 'o', 's', 't', '1', 0}}}},
      {"EP_HOST_NAME = \"my host\"", true, {{124, {'m', 'y', ' ', 'h', 'o', 's', 't', 0}}}},
      {"EP_MAC_ADDRESS = 00:50:56:aa:bb:cc", true, {{20, {0xcc, 0xbb, 0xaa, 0x56, 0x50, 0x00}}}},
      {"EP_STATIC_IP_ADDRESS = 10.1.2.3", true, {{28, {3, 2, 1, 10, 0x77}}}},
      // The IPv6 switch only changes the addresses after it.
      {"EP_STATIC_IP_ADDRESS = 10.1.2.3 EP_IPV6 = 1 EP_STATIC_DNS1_ADDRESS = 1:2:3:4:5:6:7:8",
       true,
       {{28, {3, 2, 1, 10}}, {76, {8, 0, 7, 0, 6, 0, 5, 0, 4, 0, 3, 0, 2, 0, 1, 0}}}},
      {"EP_IPV6 = 0 EP_STATIC_IP_ADDRESS = 10.1.2.3", true, {{28, {3, 2, 1, 10, 0x77}}}},
      // The form is 0 or 1; any other value is no choice at all.
      {"EP_IPV6 = 2 EP_STATIC_IP_ADDRESS = 10.1.2.3", false, {{28, {0x77}}}},
      {"EP_IPV6 = 01x EP_STATIC_IP_ADDRESS = 10.1.2.3", false, {{28, {0x77}}}},
      // Comments only: the page as it was.
      {"; nothing here\n", true, {{12, {0x77, 0x77}}}},
      // Malformed values write nothing.
      {"EP_FLAGS = 0x1 EP_MAC_ADDRESS = 00:50:56", false, {{12, {0x77}}}},
      {"EP_STATIC_IP_ADDRESS = 10.1.2.300", false, {{28, {0x77}}}},
      {"EP_FLAGS = 0xzz", false, {{12, {0x77}}}},
      {"EP_HOST_NAME = a EP_FLAGS", false, {{124, {0x77}}}},
  };
  for (const Case& k : cases) {
    std::vector<std::uint8_t> page(itcmd::kEthernetPage1Size, 0x77);
    EXPECT_EQ(itcmd::applyEthernetSettings(k.text, &page), k.ok) << k.text;
    for (const Field& f : k.fields)
      EXPECT_EQ(std::vector<std::uint8_t>(page.begin() + f.at, page.begin() + f.at + f.bytes.size()), f.bytes)
          << k.text << " at " << f.at;
  }
  std::vector<std::uint8_t> short_(100, 0);
  EXPECT_FALSE(itcmd::applyEthernetSettings("EP_FLAGS = 0x1", &short_));
}

}  // namespace
