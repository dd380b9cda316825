// The drive reports of the data layer against simulated systems: table
// rows and legend, the partition check, the detailed report, the older
// syntax's texts, health, SSD diagnostics and event logs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "model/element/Array.h"
#include "hwsim/Json.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "data/drive/DriveTexts.h"
#include "model/element/DiskGroup.h"
#include "cli/services/DocumentTree.h"
#include "data/drive/DriveReportsTestSupport.h"
#include "data/drive/PdDataQdx.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/ReportValues.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"
#include "hwsim/SimControl.h"

namespace {

using drivetest::editDrive;
using drivetest::toJson;
using modeltest::RaidModelTest;
using ojson = nlohmann::ordered_json;

const char* const kLegend =
    "EID-Enclosure Device ID|Slt-Slot No.|DID-Device ID|DG-DriveGroup\n"
    "DHS-Dedicated Hot Spare|UGood-Unconfigured Good|GHS-Global Hotspare\n"
    "UBad-Unconfigured Bad|Onln-Online|Offln-Offline|Intf-Interface\n"
    "Med-Media Type|SED-Self Encryptive Drive|PI-Protection Info\n"
    "SeSz-Sector Size|Sp-Spun|U-Up|D-Down/PowerSave|T-Transition|F-Foreign\n"
    "UGUnsp-Unsupported|UGShld-UnConfigured shielded|HSPShld-Hotspare shielded\n"
    "CFShld-Configured shielded|Cpybck-CopyBack|CBShld-Copyback Shielded\n";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DriveReportsTest : public RaidModelTest {
 protected:
  void TearDown() override {
    unsetenv("QOV_OEM_ENCLOSURE_MODELS");
    RaidModelTest::TearDown();
  }
  // The drive object of a fresh snapshot (after edits of the system).
  PhysicalDevice* drive(std::uint16_t id, bool classicController = false) {
    RaidManager::releaseAll();
    // Numbered as the tool numbers them: the classic node's controller first.
    classic()->getControllerId()->setIndex(0);
    mgmt()->getControllerId()->setIndex(1);
    return manager(classicController ? classic() : mgmt())->getPdByDeviceId(id);
  }
  PdDataQdx* data(std::uint16_t id, bool classicController = false) {
    PhysicalDevice* pd = drive(id, classicController);
    return pd != nullptr ? dynamic_cast<PdDataQdx*>(pd->getData()) : nullptr;
  }
  ojson row(std::uint16_t id, int* status = nullptr, bool classicController = false) {
    json::Object object;
    const int result = drive(id, classicController)->showDriveTableRow(object);
    if (status != nullptr) *status = result;
    return toJson(object);
  }
  void patchInfo(int offset, const std::string& hex) {
    patch({{"opcode", "0x02020000"}, {"controller", kMgmtSimIndex}, {"offset", offset}, {"hex", hex}});
  }
  void clearHooks() {
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
  std::vector<nlohmann::json> passThroughs(const char* kind) {
    std::vector<nlohmann::json> out;
    for (const auto& e : journal()) {
      if (e.value("kind", "") == kind) out.push_back(e);
    }
    return out;
  }
};

// ---- drive table ----

TEST_F(DriveReportsTest, TableRowsOfTheDefaultSystem) {
  EXPECT_EQ(row(8), ojson::parse(R"({"EID:Slt":"252:0","DID":8,"State":"Onln","DG":0,"Size":"1.090 TB","Intf":"SAS",
      "Med":"HDD","SED":"N","PI":"N","SeSz":"512B","Model":"QS1200MM0009    ","Sp":"U"})"));
  // A global spare has no drive group; a foreign drive shows F.
  EXPECT_EQ(row(10)["State"], "GHS");
  EXPECT_EQ(row(10)["DG"], "-");
  EXPECT_EQ(row(18)["DG"], "F");
  // A SATA drive's model is its identify model without the trailing blanks.
  EXPECT_EQ(row(12)["Model"], "QOV SSD 480G SA");
  EXPECT_EQ(row(12)["DG"], 1);
  EXPECT_EQ(row(17)["SED"], "Y");
  // A drive without enclosure: a blank before the colon.
  EXPECT_EQ(row(0, nullptr, true)["EID:Slt"], " :0");
  EXPECT_EQ(drive(8)->getDriveTableLegend(), kLegend);
}

TEST_F(DriveReportsTest, TableRowWordsOfStatesSpinsAndSectorSizes) {
  struct Case {
    int offset;
    const char* hex;
    const char* member;
    ojson value;
  } cases[] = {
      {184, "0200", "State", "HSP"},      // a spare neither global nor dedicated
      {164, "01", "State", "UGUnsp"},     // unconfigured good, not supported
      {184, "2000", "State", "Cpybck"},
      {184, "9000", "State", "CFShld"},
      {184, "1200", "State", "-"},
      {358, "ff", "Sp", "T"},
      {358, "01", "Sp", "D"},
      {358, "05", "Sp", "-"},
      {404, "0010", "SeSz", "4 KB"},
      {189, "10", "Intf", "Parallel SCSI"},
      {189, "10", "Model", "N/A"},
      {408, "10", "PI", "Y"},
  };
  for (const Case& c : cases) {
    clearHooks();
    patchInfo(c.offset, c.hex);
    EXPECT_EQ(row(11)[c.member], c.value) << c.member << " " << c.hex;
  }
  // A 4096-byte-sector drive: the coerced blocks times 4 KB.
  clearHooks();
  patchInfo(404, "0010");
  std::uint64_t coerced = 0;
  ASSERT_EQ(drive(11)->getCoercedSize(&coerced), 0);
  EXPECT_EQ(row(11)["Size"], drivetext::kbSizeText(coerced * 4));
  // Media type 2: the secondary record decides the word.
  clearHooks();
  patchInfo(370, "02");
  EXPECT_EQ(row(11)["Med"], "DFF");
  patch({{"opcode", "0x02020100"}, {"controller", kMgmtSimIndex}, {"offset", 16}, {"hex", "04"}});
  EXPECT_EQ(row(11)["Med"], "JaskoSFM");
}

TEST_F(DriveReportsTest, TableRowOfATapeAndOfAnUnreadableDrive) {
  editDrive(kMgmtSimIndex, 11, {{"deviceType", "tape"}});
  int status = -5;
  EXPECT_TRUE(row(11, &status).empty());
  EXPECT_EQ(status, 0);
  hook({{"opcode", "0x02020000"}, {"status", 12}, {"controller", kMgmtSimIndex}});
  EXPECT_TRUE(row(9, &status).empty());
  EXPECT_EQ(status, 12);
}

TEST_F(DriveReportsTest, DedicatedSpareShowsTheDriveGroupsItServes) {
  RaidManager* rm = manager(mgmt());
  ArrayList<DiskGroup*>* groups = nullptr;
  ASSERT_EQ(rm->getDiskGroups(&groups), 0);
  ASSERT_EQ(groups->getCount(), 2);
  ArrayList<Array*> both(4);
  for (std::uint16_t g = 0; g < 2; ++g) {
    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(groups->get(g)->getArrays(&arrays), 0);
    for (std::uint16_t a = 0; a < arrays->getCount(); ++a) both.add(arrays->get(a));
  }
  ASSERT_EQ(rm->getPdByDeviceId(15)->makeHotSpare(&both, 1, 0), 0);
  EXPECT_EQ(row(15)["State"], "DHS");
  EXPECT_EQ(row(15)["DG"], "0,1");
  ASSERT_EQ(drive(15)->removeHotSpare(), 0);

  rm = manager(mgmt());
  ASSERT_EQ(rm->getDiskGroups(&groups), 0);
  ArrayList<Array*>* second = nullptr;
  ASSERT_EQ(groups->get(1)->getArrays(&second), 0);
  ASSERT_EQ(rm->getPdByDeviceId(15)->makeHotSpare(second, 1, 0), 0);
  EXPECT_EQ(row(15)["DG"], "1");
}

TEST_F(DriveReportsTest, FindDrivePositionLeavesTheWalksCountersWhenNothingMatches) {
  std::uint8_t group = 0xEE;
  std::uint8_t span = 0xEE;
  std::uint8_t arm = 0xEE;
  std::uint8_t exact = 0xEE;
  bool found = true;
  // Two drive groups; the last holds one array of three drives.
  EXPECT_EQ(data(11)->findDrivePosition(&group, &span, &arm, &exact, &found), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(group, 2);
  EXPECT_EQ(span, 1);
  EXPECT_EQ(arm, 3);
  EXPECT_EQ(exact, 1);
  EXPECT_EQ(data(14)->findDrivePosition(&group, &span, &arm, &exact, &found), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(group, 1);
  EXPECT_EQ(span, 0);
  EXPECT_EQ(arm, 2);
}

// ---- partition check ----

TEST_F(DriveReportsTest, PartitionCheckOfMasterBootRecordsAndGuidTables) {
  using drivetest::mbrHex;
  // Drive 11 is unconfigured: 2344225968 blocks of 512 bytes.
  std::vector<std::uint8_t> gptHeader(512, 0);
  std::memcpy(gptHeader.data(), "EFI PART", 8);
  gptHeader[72] = 2;   // entries from block 2
  gptHeader[80] = 4;   // four entries
  auto hex = [](const std::vector<std::uint8_t>& bytes) {
    std::string s;
    char b[3];
    for (std::uint8_t v : bytes) {
      std::snprintf(b, sizeof b, "%02x", v);
      s += b;
    }
    return s;
  };
  std::vector<std::uint8_t> esp(512, 0);
  const std::uint8_t kEsp[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                 0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};
  std::memcpy(esp.data() + 128, kEsp, 16);
  std::vector<std::uint8_t> beyond(512, 0);
  beyond[32] = 0x00;
  beyond[33] = 0x08;  // first block 2048
  for (int i = 0; i < 8; ++i) beyond[40 + i] = 0xFF;  // last block past the drive
  std::vector<std::uint8_t> inside = beyond;
  std::memset(inside.data() + 40, 0, 8);
  inside[41] = 0x10;  // last block 4096
  const std::string empty(1024, '0');
  struct Case {
    const char* what;
    nlohmann::json blocks;
    int expected;
  } cases[] = {
      {"blank drive", nlohmann::json::object(), 0},
      {"linux partition", {{"0", mbrHex(0, 0x83, 2048, 4096, 512)}}, 1},
      {"empty entry", {{"0", mbrHex(0, 0x83, 2048, 0, 512)}}, 0},
      {"bootable entry", {{"0", mbrHex(0x80, 0x07, 0, 0, 512)}}, 1},
      {"EFI system partition", {{"0", mbrHex(0, 0xEE, 1, 0xFFFFFFFF, 512)}, {"1", hex(gptHeader)}, {"2", hex(esp)}}, 1},
      {"empty GUID table", {{"0", mbrHex(0, 0xEE, 1, 0xFFFFFFFF, 512)}, {"1", hex(gptHeader)}}, 0},
      {"entry beyond the drive", {{"0", mbrHex(0, 0xEE, 1, 0xFFFFFFFF, 512)}, {"1", hex(gptHeader)}, {"2", hex(beyond)}}, 0},
      {"entry inside the drive", {{"0", mbrHex(0, 0xEE, 1, 0xFFFFFFFF, 512)}, {"1", hex(gptHeader)}, {"2", hex(inside)}}, 1},
      {"no EFI PART signature", {{"0", mbrHex(0, 0xEE, 1, 0xFFFFFFFF, 512)}, {"1", empty}}, 0},
  };
  for (const Case& c : cases) {
    editDrive(kMgmtSimIndex, 11, {{"disk", {{"blocks", c.blocks}}}});
    EXPECT_EQ(drive(11)->hasPartitions(), c.expected) << c.what;
  }
}

TEST_F(DriveReportsTest, PartitionCheckCountsUnreadableBlocksAsHoldingData) {
  editDrive(kMgmtSimIndex, 11, {{"disk", {{"blocks", nlohmann::json::object()}}}});
  EXPECT_EQ(drive(11)->hasPartitions(), 0);
  // READ(10) of block 0 fails: the drive may hold data.
  hook({{"frame", 4}, {"command", "0x28"}, {"status", 0x2D}, {"controller", kMgmtSimIndex}});
  EXPECT_EQ(drive(11)->hasPartitions(), 1);
  // The sizes cannot be read.
  clearHooks();
  hook({{"opcode", "0x02020000"}, {"status", 12}, {"controller", kMgmtSimIndex}});
  EXPECT_EQ(drive(11)->hasPartitions(), 1);
}

TEST_F(DriveReportsTest, PartitionCheckReadsWholeBlocksOfTheDrivesSectorSize) {
  // 4096-byte blocks: the 128 entries of a standard table are 4 blocks.
  std::vector<std::uint8_t> header(4096, 0);
  std::memcpy(header.data(), "EFI PART", 8);
  header[72] = 2;
  header[80] = 128;
  std::string hex;
  char b[3];
  for (std::uint8_t v : header) {
    std::snprintf(b, sizeof b, "%02x", v);
    hex += b;
  }
  editDrive(kMgmtSimIndex, 11,
            {{"blockSize", 4096},
             {"disk", {{"blocks", {{"0", drivetest::mbrHex(0, 0xEE, 1, 0xFFFFFFFF, 4096)}, {"1", hex}}}}}});
  journalOn();
  EXPECT_EQ(drive(11)->hasPartitions(), 0);
  int reads = 0;
  for (const auto& e : passThroughs("scsi")) {
    if (e["cdb"].get<std::string>().rfind("28", 0) == 0) {
      ++reads;
      EXPECT_EQ(e["length"], 4096);
    }
  }
  EXPECT_EQ(reads, 2 + 4);
}

// ---- detailed report ----

TEST_F(DriveReportsTest, DetailedReportOfASasDrive) {
  json::Object response;
  ASSERT_EQ(drive(8)->printPdDetails(response), 0);
  const ojson doc = toJson(response);
  std::vector<std::string> members;
  for (auto it = doc.begin(); it != doc.end(); ++it) members.push_back(it.key());
  EXPECT_EQ(members, (std::vector<std::string>{"Drive /c1/e252/s0", "Legacy Message",
                                               "Drive /c1/e252/s0 - Detailed Information"}));
  EXPECT_EQ(doc["Drive /c1/e252/s0"][0]["DID"], 8);
  EXPECT_EQ(doc["Legacy Message"], kLegend);
  const ojson& detail = doc["Drive /c1/e252/s0 - Detailed Information"];
  std::vector<std::string> sections;
  for (auto it = detail.begin(); it != detail.end(); ++it) sections.push_back(it.key());
  EXPECT_EQ(sections, (std::vector<std::string>{"Drive /c1/e252/s0 State", "Drive /c1/e252/s0 Device attributes",
                                                "Drive /c1/e252/s0 Policies/Settings", "Inquiry Data"}));
  const ojson& attributes = detail["Drive /c1/e252/s0 Device attributes"];
  EXPECT_EQ(attributes["SN"], "WFK0A1B2");
  EXPECT_EQ(attributes["Manufacturer Id"], "QOVDISK ");
  EXPECT_EQ(attributes["Model Number"], "QS1200MM0009    ");
  EXPECT_EQ(attributes["NAND Vendor"], "NA");
  EXPECT_EQ(attributes["WWN"], "5000c5009e6a1f01");
  EXPECT_EQ(attributes["Firmware Revision"], "N003");
  EXPECT_EQ(attributes["Firmware Release Number"], "N/A");
  EXPECT_EQ(attributes["Raw size"], "1.090 TB [0x8bba0cb0 Sectors]");
  EXPECT_FALSE(attributes.contains("NCQ setting"));
  const ojson& policies = detail["Drive /c1/e252/s0 Policies/Settings"];
  EXPECT_EQ(policies["Drive position"], "DriveGroup:0, Span:0, Row:0");
  EXPECT_EQ(policies["Successful diagnostics completion on"], "N/A");
  EXPECT_EQ(policies["Port Information"].size(), 1u);
  EXPECT_EQ(policies["Port Information"][0]["SAS address"], "0x5000c5009e6a1f01");
  const std::string inquiry = detail["Inquiry Data"];
  EXPECT_EQ(inquiry.size(), 128u * 3);
  EXPECT_EQ(inquiry.substr(0, 12), "00 00 06 02 ");
  const ojson& state = detail["Drive /c1/e252/s0 State"];
  EXPECT_FALSE(state.contains("BBM Error Count"));
  EXPECT_FALSE(state.contains("SSD Life Left"));

  // A response that holds a "Legacy Message" already gets a second one.
  EXPECT_EQ(drive(9)->printPdDetails(response), 0);
  EXPECT_TRUE(toJson(response).contains("Legacy Message#2"));
}

TEST_F(DriveReportsTest, DetailedReportRowsThatDependOnTheRecord) {
  // Shield diagnostics on 7-4-2019 at 9:05:03, bad-block counter 5, PI
  // type 2 formatted, two paths with the first broken.
  patchInfo(412, "e307070409050300");
  patchInfo(424, "0b000000");
  patchInfo(408, "1a");
  patchInfo(192, "0201");
  patchInfo(421, "02");
  json::Object response;
  ASSERT_EQ(drive(11)->printPdDetails(response), 0);
  const ojson detail = toJson(response)["Drive /c1/e252/s3 - Detailed Information"];
  const ojson& state = detail["Drive /c1/e252/s3 State"];
  EXPECT_EQ(state["BBM Error Count"], 5);
  const ojson& policies = detail["Drive /c1/e252/s3 Policies/Settings"];
  EXPECT_EQ(policies["Successful diagnostics completion on"], "7-4-2019  9:5:3\n");
  EXPECT_EQ(policies["PI type"], 2);
  EXPECT_EQ(policies["Drive is formatted for PI"], "Yes");
  EXPECT_EQ(policies["Number of bytes of user data in LBA"], "512B");
  ASSERT_EQ(policies["Port Information"].size(), 2u);
  EXPECT_EQ(policies["Port Information"][0]["Status"], "Passive");
  EXPECT_EQ(policies["Port Information"][0]["Linkspeed"], "3.0Gb/s");
  EXPECT_EQ(policies["Port Information"][1]["Status"], "Active");
  EXPECT_EQ(policies["Port Information"][1]["Linkspeed"], "12.0Gb/s");
}

TEST_F(DriveReportsTest, DetailedReportTemperatureRule) {
  auto temperature = [this]() {
    json::Object response;
    EXPECT_EQ(drive(11)->printPdDetails(response), 0);
    return toJson(response)["Drive /c1/e252/s3 - Detailed Information"]["Drive /c1/e252/s3 State"]["Drive Temperature"];
  };
  // With the controller's temperature support the record tells, also 0.
  editDrive(kMgmtSimIndex, 11, {{"temperature", 0}});
  EXPECT_EQ(temperature(), " 0C (32.00 F)");
  // A record without the value (0xFF): the temperature log page tells.
  editDrive(kMgmtSimIndex, 11, {{"temperature", 40}});
  patchInfo(402, "ff");
  EXPECT_EQ(temperature(), " 40C (104.00 F)");
  // Without the support the log page tells; 0 there is "N/A".
  clearHooks();
  patch({{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"offset", 1517}, {"hex", "00"}, {"mask", "08"}});
  editDrive(kMgmtSimIndex, 11, {{"temperature", 0}});
  RaidManager::releaseAll();
  discover();
  EXPECT_EQ(temperature(), "N/A");
}

// The controller information failing after the drive's record was read:
// the rows a capability words or chooses are marked unread, never taken as
// "not supported", the rest is shown, and each report ends with the read's
// status (the older text names it).
TEST_F(DriveReportsTest, CapabilityRowsWhenTheControllerInformationCannotBeRead) {
  PhysicalDevice* pd = drive(11);
  std::uint16_t id = 0;
  ASSERT_EQ(pd->getDeviceId(&id), 0);
  hook({{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"status", 3}});
  json::Object response;
  EXPECT_EQ(pd->printPdDetails(response), 3);
  const ojson detail = toJson(response)["Drive /c1/e252/s3 - Detailed Information"];
  EXPECT_EQ(detail["Drive /c1/e252/s3 State"]["Drive Temperature"], report::kUnread);
  EXPECT_EQ(detail["Drive /c1/e252/s3 State"]["Shield Counter"], 0);
  const ojson& attributes = detail["Drive /c1/e252/s3 Device attributes"];
  EXPECT_EQ(attributes["Sector Size"], report::kUnread);
  EXPECT_FALSE(attributes.contains("Logical Sector Size"));
  EXPECT_EQ(attributes["Connector Name"], report::kUnread);
  std::string security;
  EXPECT_EQ(pd->getSecurityAndSpeedText(&security), 3);
  EXPECT_NE(security.find("Drive Temperature : Unread\n"), std::string::npos) << security;
  EXPECT_NE(security.find("Failed to get the controller information (status 0x3)\n"), std::string::npos) << security;
  EXPECT_NE(security.find("Media Type: Hard Disk Device\n"), std::string::npos) << security;
}

TEST_F(DriveReportsTest, DetailedReportOfASataSolidStateDriveAndOfATape) {
  json::Object response;
  ASSERT_EQ(drive(12)->printPdDetails(response), 0);
  const ojson detail = toJson(response)["Drive /c1/e252/s4 - Detailed Information"];
  const ojson& state = detail["Drive /c1/e252/s4 State"];
  EXPECT_EQ(state["SSD Life Left"], " 100.00");
  EXPECT_EQ(state["SSD Flash Type"], "eMLC");
  EXPECT_EQ(state["ThermalIOThrottleStatus"], "Optimal, No IO Throttling ");
  const ojson& attributes = detail["Drive /c1/e252/s4 Device attributes"];
  EXPECT_EQ(attributes["Model Number"], "QOV SSD 480G SA");
  EXPECT_EQ(attributes["Firmware Revision"], "Q104    ");
  EXPECT_EQ(attributes["NCQ setting"], "Disabled");
  EXPECT_EQ(attributes["WWN"].get<std::string>().size(), 16u);

  editDrive(kMgmtSimIndex, 11, {{"deviceType", "tape"}});
  response.clear();
  ASSERT_EQ(drive(11)->printPdDetails(response), 0);
  const ojson tape = toJson(response);
  ASSERT_EQ(tape.size(), 1u);
  const ojson& object = tape["Tape Drive /c1/e252/s3"];
  EXPECT_EQ(object["Device Id"], 11);
  EXPECT_EQ(object["SCSI Device Type"], "Tape");
  EXPECT_EQ(object["Interface Type"], "SAS");
  EXPECT_EQ(object["Inquiry Data"].get<std::string>().substr(0, 3), "01 ");

  // A drive outside any enclosure: titles without "/e".
  response.clear();
  ASSERT_EQ(drive(2, true)->printPdDetails(response), 0);
  EXPECT_TRUE(toJson(response).contains("Drive /c0/s2 - Detailed Information"));
}

TEST_F(DriveReportsTest, NandVendorWords) {
  struct Case {
    const char* product;
    bool found;
    const char* vendor;
  } cases[] = {{"QF-T800", true, "Toshiba"}, {"QF-g1", true, "Samsung"}, {"QF800", false, ""},
               {"QF-X", true, ""},           {"QF-", true, ""}};
  for (const Case& c : cases) {
    std::string vendor;
    EXPECT_EQ(PdDataQdx::getNandVendor(vendor, c.product), c.found) << c.product;
    EXPECT_EQ(vendor, c.vendor) << c.product;
  }
}

// ---- older-syntax texts ----

TEST_F(DriveReportsTest, OlderSyntaxTextsOfADrive) {
  PhysicalDevice* pd = drive(8);
  EXPECT_EQ(pd->toString(),
            "Enclosure Device ID: 252\nSlot Number: 0\nDrive's postion: DiskGroup: 0, Span: 0, Arm: 0\n"
            "Enclosure position: 0\nDevice Id: 8\nWWN: 5000c5009e6a1f01\nSequence Number: 1\nMedia Error Count: 0\n"
            "Other Error Count: 0\nPredictive Failure Count: 0\nLast Predictive Failure Event Seq Number: 0\n"
            "PD Type: SAS\n\n");
  std::uint64_t sizes[3] = {};
  ASSERT_EQ(pd->getRawSize(&sizes[0]), 0);
  ASSERT_EQ(pd->getNonCoercedSize(&sizes[1]), 0);
  ASSERT_EQ(pd->getCoercedSize(&sizes[2]), 0);
  std::string state;
  ASSERT_EQ(pd->getFirmwareStateText(&state), 0);
  EXPECT_EQ(state.substr(0, state.find("Device Firmware Level")),
            "Raw Size: " + drivetext::sizeWithSectors(sizes[0], 512) + "\nNon Coerced Size: " +
                drivetext::sizeWithSectors(sizes[1], 512) + "\nCoerced Size: " + drivetext::sizeWithSectors(sizes[2], 512) +
                "\nSector Size: 512 \nFirmware state: Online, Spun Up\n");
  EXPECT_EQ(drivetext::sizeWithSectors(sizes[0], 512), "1.090 TB [0x8bba0cb0 Sectors]");
  EXPECT_NE(state.find("Device Firmware Level: N003\nShield Counter: 0\n"
                       "Successful diagnostics completion on :  N/A\nSAS Address(0): 0x5000c5009e6a1f01\n"),
            std::string::npos);
  EXPECT_EQ(state.back(), '\n');
  std::string security;
  ASSERT_EQ(pd->getSecurityAndSpeedText(&security), 0);
  EXPECT_EQ(security.substr(0, 140),
            std::string("FDE Capable: Not Capable\nFDE Enable: Disable\nSecured: Unsecured\nLocked: Unlocked\n"
                        "Needs EKM Attention: No\nForeign State: None \nDevice Speed: Unknown \nLink Sp")
                .substr(0, 140));
  EXPECT_NE(security.find("Media Type: Hard Disk Device\n"), std::string::npos);
  EXPECT_NE(security.find("Port-0 :\nPort status: Active\nPort's Linkspeed: 12.0Gb/s \n"), std::string::npos);
  EXPECT_EQ(security.substr(security.size() - 3), "\n\n\n");

  // A state override replaces the state and hides the foreign state.
  PdDataQdx* foreign = data(18);
  ASSERT_EQ(foreign->setStateOverride(0x18), 0);
  ASSERT_EQ(foreign->getFirmwareStateText(&state), 0);
  EXPECT_NE(state.find("Firmware state: Online, Spun Up\n"), std::string::npos);
  ASSERT_EQ(foreign->getSecurityAndSpeedText(&security), 0);
  EXPECT_NE(security.find("Foreign State: None \n"), std::string::npos);
  ASSERT_EQ(foreign->setStateOverride(0xFFFF), 0);
  ASSERT_EQ(foreign->getSecurityAndSpeedText(&security), 0);
  EXPECT_NE(security.find("Foreign State: Foreign \nForeign Secure: Drive is not secured by a foreign lock key\n"),
            std::string::npos);
}

TEST_F(DriveReportsTest, OlderSyntaxTextsOfATapeAndOfAnUnreadableDrive) {
  editDrive(kMgmtSimIndex, 11, {{"deviceType", "tape"}, {"linkSpeed", 3}});
  PhysicalDevice* tape = drive(11);
  const std::string text = tape->toString();
  EXPECT_EQ(text.substr(0, 14), "Device Id: 11\n");
  EXPECT_NE(text.find("SCSI Device Type : Tape\nInterface Type: SAS\nLink Speed: 6.0Gb/s \n"), std::string::npos);
  std::string block;
  EXPECT_EQ(tape->getFirmwareStateText(&block), 0);
  EXPECT_EQ(block, "\n");
  EXPECT_EQ(tape->getSecurityAndSpeedText(&block), 0);
  EXPECT_EQ(block, "\n");
  hook({{"opcode", "0x02020000"}, {"status", 12}, {"controller", kMgmtSimIndex}});
  EXPECT_EQ(drive(9)->toString(), "\n");
}

// ---- health ----

TEST_F(DriveReportsTest, HealthOfSolidStateDrives) {
  json::Object response;
  ASSERT_EQ(drive(12)->showHealthInfo(response), 0);
  ojson doc = toJson(response);
  const ojson& sata = doc["Drive /c1/e252/s4 - Health Information"];
  EXPECT_EQ(sata["Current (since last Power Cycle)"]["Current Temperature"], " 28C (82.40 F)");
  EXPECT_EQ(sata["Current (since last Power Cycle)"]["Bytes Read"], "0");
  EXPECT_EQ(sata["Cumulative"]["Power-On Hours"], "8760.0    ");
  EXPECT_EQ(sata["Cumulative"]["SSD Life Left"], " 100.00");

  response.clear();
  ASSERT_EQ(drive(17)->showHealthInfo(response), 0);
  doc = toJson(response);
  const ojson& sas = doc["Drive /c1/e252/s9 - Health Information"];
  EXPECT_EQ(sas["Current (since last Power Cycle)"]["Current Temperature"], " 28C (82.40 F)");
  EXPECT_EQ(sas["Cumulative"]["Power-On Hours"], 8760);
  EXPECT_EQ(sas["Cumulative"]["Accumulated Start-Stop Cycles"], 42);
  EXPECT_EQ(sas["Cumulative"]["Write Amplification"], 1);
  EXPECT_EQ(sas["Cumulative"]["Warranty Remaining"], "100 (percentage)");
  // 0x1_20000000 blocks written: 2^32 + 2^29 blocks of 512 bytes, 2304 GiB.
  EXPECT_EQ(sas["Cumulative"]["Total Writes From Host"], 2304);
  // 0x2_60000000 blocks read: both halves count, each in its place.
  EXPECT_EQ(sas["Cumulative"]["Total Reads To Host"], 4864);

  // A hard disk has no health data; a drive of another interface gets an
  // empty section.
  response.clear();
  EXPECT_EQ(drive(8)->showHealthInfo(response), 61);
  EXPECT_TRUE(response.isEmpty());
  patchInfo(189, "10");
  EXPECT_EQ(drive(12)->showHealthInfo(response), 0);
  EXPECT_TRUE(toJson(response)["Drive /c1/e252/s4 - Health Information"].empty());
}

TEST_F(DriveReportsTest, HealthPrintersOfCraftedAttributes) {
  PdDataQdx* sas = data(17);
  struct WarrantyCase {
    std::vector<std::uint32_t> lifeLeft;
    const char* remaining;
  } warranty[] = {{{}, "100 (percentage)"}, {{55, 80}, "50 (percentage)"}, {{7}, "0 (percentage)"}};
  for (const WarrantyCase& c : warranty) {
    std::vector<SasAttributeEntry> list;
    for (std::uint32_t v : c.lifeLeft) list.push_back({13, v});
    json::Object section;
    EXPECT_EQ(sas->printSasDriveHealth(list.data(), static_cast<std::uint32_t>(list.size()), section), 0);
    EXPECT_EQ(toJson(section)["Cumulative"]["Warranty Remaining"], c.remaining);
  }
  const SasAttributeEntry protection[] = {{12, 100}, {12, 90}, {12, 7}};
  json::Object section;
  EXPECT_EQ(sas->printSasDriveHealth(protection, 1, section), 0);
  EXPECT_FALSE(toJson(section)["Current (since last Power Cycle)"].contains("Drive Life Protection Status"));
  EXPECT_EQ(sas->printSasDriveHealth(protection + 1, 2, section), 0);
  EXPECT_EQ(toJson(section)["Current (since last Power Cycle)"]["Drive Life Protection Status"], "Protection Unknown");

  PdDataQdx* sata = data(12);
  SmartSummary summary = {};
  summary.attribute[0] = {13, 0, 100};
  summary.raw[0] = {4, 1};
  summary.attribute[1] = {1, 0, 100};
  summary.raw[1] = {1u << 24, 0};
  summary.attribute[2] = {233, 0, 100};
  summary.raw[2] = {10, 0};
  summary.attribute[3] = {5, 0, 100};
  summary.attribute[4] = {170, 0, 100};
  EXPECT_EQ(sata->printSataDriveHealth(summary, section), 0);
  ojson doc = toJson(section);
  EXPECT_EQ(doc["Current (since last Power Cycle)"]["Soft Read Error Rate"], "2.500000e-01");
  EXPECT_EQ(doc["Current (since last Power Cycle)"]["Bytes Read"], "8589934592");
  EXPECT_FALSE(doc["Cumulative"].contains("Write Amplification"));
  EXPECT_FALSE(doc["Cumulative"].contains("Reserved Blocks Remaining"));
  summary.raw[0] = {4, 10};
  summary.attribute[5] = {234, 0, 100};
  EXPECT_EQ(sata->printSataDriveHealth(summary, section), 0);
  doc = toJson(section);
  EXPECT_EQ(doc["Current (since last Power Cycle)"]["Soft Read Error Rate"], "2.50      ");
  EXPECT_EQ(doc["Cumulative"]["Write Amplification"], "NA");
}

TEST_F(DriveReportsTest, SmartDataReadFailureStaysAFailure) {
  std::uint8_t block[512] = {};
  EXPECT_EQ(drive(12)->getSmartData(block, sizeof block), 0);
  EXPECT_EQ(block[2], 1);  // the first attribute
  hook({{"frame", 8}, {"command", "0xB0"}, {"status", 0x2D}, {"controller", kMgmtSimIndex}, {"count", 1}});
  EXPECT_NE(drive(12)->getSmartData(block, sizeof block), 0);
  EXPECT_EQ(drive(12)->getSmartData(block, 100), -1);
}

// ---- SSD diagnostics ----

TEST_F(DriveReportsTest, RawFlashPageOfASolidStateDrive) {
  const std::string file = dir_ + "/page.bin";
  json::Object response;
  // Block 1 of the page address is readable: the page goes to the file.
  EXPECT_EQ(drive(12)->readRawPhysicalPage(0x100, file, response), 0);
  EXPECT_TRUE(response.isEmpty());
  EXPECT_EQ(readFile(file).size(), 4096u);

  struct Case {
    std::uint64_t address;
    int result;
    std::vector<std::string> messages;
  } cases[] = {
      {0x3FFFFFFF, 0, {}},
      {0x40000000, 1, {"Supported address range for SSD <0x00000000 - 0x3FFFFFFF>"}},
      {0x100000000ull, 1, {"Supported address range for SSD <0x00000000 - 0x3FFFFFFF>"}},
      {0x000, 1, {"System / Invalid Block requested. Choose a different block address"}},
      {0x400, 0, {}},  // a remapped block: the block table names the block to read
  };
  for (const Case& c : cases) {
    response.clear();
    EXPECT_EQ(drive(12)->readRawPhysicalPage(c.address, file, response), c.result) << c.address;
    std::vector<std::string> messages;
    for (const json::Object::Member& m : response) {
      messages.push_back(static_cast<const json::TrivialType_T<std::string>&>(m.element).value());
    }
    EXPECT_EQ(messages, c.messages) << c.address;
  }
  // A drive family without the page read.
  editDrive(kMgmtSimIndex, 12, {{"diagFamily", "3100"}});
  response.clear();
  EXPECT_EQ(drive(12)->readRawPhysicalPage(0x100, file, response), 1);
  EXPECT_EQ(toJson(response)["Legacy Message"], "Target SSDs does not support read physical page");
  // The unlock fails, with the status of the transport command the
  // controller refused.
  hook({{"frame", 8}, {"command", "0xB0"}, {"status", 0x2D}, {"controller", kMgmtSimIndex}, {"count", 1}});
  response.clear();
  EXPECT_EQ(drive(12)->readRawPhysicalPage(0x100, file, response), 0x2D);
  EXPECT_EQ(toJson(response)["Legacy Message"], "SSDUnlock FAILED (status 0x2D)");
}

// ---- event logs ----

TEST_F(DriveReportsTest, EventLogsOfSolidStateDrives) {
  const std::string prefix = dir_ + "/drive12_";
  json::Object response;
  ASSERT_EQ(drive(12)->collectEventLogs(response, prefix), 0);
  EXPECT_EQ(toJson(response)["Drive /c1/e252/s4 - ErrorLog Information"]["Legacy Message"],
            "Successfully collected SSD Event Logs for drive /c1/e252/s4\n"
            "Successfully collected System Event Logs for drive /c1/e252/s4");
  const std::string text = readFile(prefix + "SSDEventLog");
  EXPECT_EQ(text.substr(0, 23), "SSD Event Log Sector 0\n");
  EXPECT_NE(text.find("\n\n\nSSD Event Log Sector 1\n0200:"), std::string::npos);
  EXPECT_NE(text.find("\n03E0:"), std::string::npos);
  EXPECT_EQ(text.find("\n0400:"), std::string::npos);
  EXPECT_EQ(readFile(prefix + "SystemEventLog").size(), 0x2000000u);

  // A family of the small area.
  editDrive(kMgmtSimIndex, 12, {{"diagFamily", "2100"}});
  response.clear();
  ASSERT_EQ(drive(12)->collectEventLogs(response, prefix), 0);
  EXPECT_EQ(readFile(prefix + "SystemEventLog").size(), 0x1000000u);

  // SAS: the two error-history buffers.
  const std::string sas = dir_ + "/drive17_";
  response.clear();
  ASSERT_EQ(drive(17)->collectEventLogs(response, sas), 0);
  EXPECT_TRUE(response.isEmpty());
  EXPECT_EQ(readFile(sas + "10h").size(), 524288u);
  EXPECT_EQ(readFile(sas + "11h").size(), 524288u);

  // A hard disk: nothing.
  EXPECT_EQ(drive(8)->collectEventLogs(response, dir_ + "/drive8_"), 61);
  EXPECT_EQ(access((dir_ + "/drive8_10h").c_str(), F_OK), -1);
}

// ---- OEM enclosure identity ----

TEST_F(DriveReportsTest, OemEnclosureIdentityOnlyForTheConfiguredModels) {
  drivetest::editController(kMgmtSimIndex, "/enclosures/0/vendor", "JOV");
  drivetest::editController(kMgmtSimIndex, "/enclosures/0/product", "QE2420 ESM");
  std::uint8_t found = 9;
  std::uint8_t fru[8] = {};
  std::uint8_t three[3] = {};
  std::uint8_t serial[8] = {};
  std::uint8_t esm[6] = {};
  std::uint8_t zoning[4] = {};
  EXPECT_EQ(drive(252)->getOemEnclosureInfo(&found, fru, three, serial, esm, zoning), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(three), 3), "ES1");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(zoning), 4), "ZN01");
  // Another model name by the setting: this one is not among them.
  setenv("QOV_OEM_ENCLOSURE_MODELS", "QE1000;QE2000", 1);
  EXPECT_EQ(drive(252)->getOemEnclosureInfo(&found, fru, three, serial, esm, zoning), 0);
  EXPECT_EQ(found, 0);
  setenv("QOV_OEM_ENCLOSURE_MODELS", "QE1000;QE2420 ESM", 1);
  EXPECT_EQ(drive(252)->getOemEnclosureInfo(&found, fru, three, serial, esm, zoning), 0);
  EXPECT_EQ(found, 1);
}

}  // namespace
