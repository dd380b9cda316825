// The RAID-library provider: how each request becomes a library command
// record, checked against a stand-in entry point bound through a test
// System, then the same path through the real libambrisol and the
// simulated controllers.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "model/provider/AmbrisolDp.h"
#include "hwsim/Json.h"
#include "model/controller/ControllerClasses.h"
#include "model/controller/ControllerId.h"
#include "model/request/DcdbQdxDpParams.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/request/DriverQdxDPParams.h"
#include "model/testsupport/ModelTestSupport.h"
#include "model/request/SMPQdxDpParams.h"
#include "model/request/StpQdxDpParams.h"
#include "model/system/System.h"
#include "ambrisol/AbLibCommand.h"
#include "ambrisol/AbLibRecords.h"

namespace {

// What the stand-in entry point saw, and how it answers.
struct EntryLog {
  std::vector<AB_LIB_CMD_PARAM_S> records;
  std::vector<std::vector<std::uint8_t>> blocks;   // record data as sent
  int answer = 0;
  // Applied to the block before returning (the library's side).
  void (*reply)(AB_LIB_CMD_PARAM_S*) = nullptr;
};
EntryLog gEntry;

int standInEntry(AB_LIB_CMD_PARAM_S* record) {
  gEntry.records.push_back(*record);
  const auto* bytes = static_cast<const std::uint8_t*>(record->pData);
  gEntry.blocks.emplace_back(bytes, bytes + (bytes != nullptr ? record->dataSize : 0));
  if (gEntry.reply != nullptr) gEntry.reply(record);
  return gEntry.answer;
}

class TestSystem : public System {
 public:
  explicit TestSystem(bool loads, bool binds = true) : loads_(loads), binds_(binds) {}
  void* loadLibrary(const std::string& name) override {
    loaded = name;
    return loads_ ? this : nullptr;
  }
  int closeLibrary(void* handle) override {
    closed = handle == this;
    return 0;
  }
  void* getSymbol(void*, const std::string& name) override {
    symbol = name;
    return binds_ ? reinterpret_cast<void*>(&standInEntry) : nullptr;
  }
  void log(std::uint32_t, const void*, const std::string&) override {}
  int sleep(std::uint32_t) override { return 0; }
  std::string getDefaultDirectory() override { return std::string(); }
  int getHostAddress(std::uint32_t*) override { return -1; }
  std::string getEnv(const std::string&) override { return std::string(); }
  int getHostName(std::string*) override { return -1; }
  int getOsDescription(std::string*) override { return -1; }
  int getDriverVersion(std::string*, std::uint8_t) override { return -1; }
  int getDriverName(std::string*, std::uint8_t) override { return -1; }

  std::string loaded;
  std::string symbol;
  bool closed = false;

 private:
  bool loads_;
  bool binds_;
};

template <class T>
T blockAs(std::size_t i) {
  T value;
  std::memcpy(&value, gEntry.blocks.at(i).data(), sizeof value);
  return value;
}

class AmbrisolDpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gEntry = EntryLog();
    provider_ = new AmbrisolDp("ambrisol", "ProcessLibCommand", &system_);
    gEntry = EntryLog();   // forget the initialisation record
    controller_.addDataProvider(provider_);
  }
  void TearDown() override { delete provider_; }

  TestSystem system_{true};
  AmbrisolDp* provider_ = nullptr;
  AbCtrlId id_{0x17, ControllerId::kUnnumbered};
  VorUriHwrController controller_{&id_};
};

TEST(AmbrisolDpLoadTest, ConstructionLoadsBindsAndInitialisesTheLibrary) {
  gEntry = EntryLog();
  TestSystem system(true);
  {
    AmbrisolDp provider("ambrisol", "ProcessLibCommand", &system);
    EXPECT_TRUE(provider.isBound());
    EXPECT_EQ(system.loaded, "ambrisol");
    EXPECT_EQ(system.symbol, "ProcessLibCommand");
    ASSERT_EQ(gEntry.records.size(), 1u);
    const AB_LIB_CMD_PARAM_S& init = gEntry.records[0];
    EXPECT_EQ(init.cmdType, AB_SYSTEM_CMD_TYPE);
    EXPECT_EQ(init.cmd, AB_SYSTEM_INIT_LIB);
    EXPECT_EQ(init.flag, 1);
    EXPECT_EQ(init.dataSize, 260u);
    EXPECT_NE(init.pData, nullptr);
  }
  EXPECT_TRUE(system.closed);
}

// The library's initialisation status is kept, the construction's and
// that of any later initialisation; no other record changes it.
TEST(AmbrisolDpLoadTest, TheStatusOfTheLastInitialisationIsKept) {
  for (int answer : {0, 0x8002, 0x8023}) {
    gEntry = EntryLog();
    gEntry.answer = answer;
    TestSystem system(true);
    AmbrisolDp provider("ambrisol", "ProcessLibCommand", &system);
    EXPECT_EQ(provider.getInitStatus(), answer);
    gEntry.answer = 0x801A;
    AB_LIB_CMD_PARAM_S list{};
    list.cmdType = AB_SYSTEM_CMD_TYPE;
    list.cmd = AB_SYSTEM_GET_CTRL_LIST;
    EXPECT_EQ(provider.processCommand(&list), 0x801A);
    EXPECT_EQ(provider.getInitStatus(), answer);
    AB_LIB_CMD_PARAM_S init{};
    init.cmdType = AB_SYSTEM_CMD_TYPE;
    init.cmd = AB_SYSTEM_INIT_LIB;
    gEntry.answer = answer + 1;
    EXPECT_EQ(provider.processCommand(&init), answer + 1);
    EXPECT_EQ(provider.getInitStatus(), answer + 1);
  }
}

TEST(AmbrisolDpLoadTest, WithoutLibraryOrEntryEveryRecordAnswersOne) {
  for (bool loads : {false, true}) {
    gEntry = EntryLog();
    TestSystem system(loads, false);
    AmbrisolDp provider("ambrisol", "ProcessLibCommand", &system);
    EXPECT_FALSE(provider.isBound());
    AB_LIB_CMD_PARAM_S record{};
    EXPECT_EQ(provider.processCommand(&record), 1);
    AbCtrlId id(0, ControllerId::kUnnumbered);
    VorUriHwrController controller(&id);
    controller.addDataProvider(&provider);
    DcmdQdxDpParams request(0x01010000, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(controller.execute(&request), 1);
    EXPECT_TRUE(gEntry.records.empty());
  }
}

TEST_F(AmbrisolDpTest, FirmwareCommandBecomesAPassThroughBlock) {
  std::uint8_t info[2384];
  DcmdQdxDpParams request(0x01010000, 0, 0x22, 0x33, info, sizeof info);
  EXPECT_EQ(controller_.execute(&request), 0);
  ASSERT_EQ(gEntry.records.size(), 1u);
  const AB_LIB_CMD_PARAM_S& record = gEntry.records[0];
  EXPECT_EQ(record.cmdType, AB_PASSTHRU_CMD_TYPE);
  EXPECT_EQ(record.cmd, AB_PASSTHRU_DCMD);
  EXPECT_EQ(record.ctrlId, 0x17u);
  EXPECT_EQ(record.dataSize, sizeof(AB_DCMD_INPUT_S));
  const auto block = blockAs<AB_DCMD_INPUT_S>(0);
  EXPECT_EQ(block.dataTransferlength, 2384u);
  EXPECT_EQ(block.opcode, 0x01010000u);
  EXPECT_EQ(block.driverValue, 0u);
  EXPECT_EQ(block.direction, 2);
  const std::uint8_t mbox[12] = {1, 0, 0, 0, 0x22, 0, 0, 0, 0x33, 0, 0, 0};
  EXPECT_EQ(std::memcmp(block.mbox, mbox, 12), 0);
  EXPECT_EQ(block.pData, info);
}

TEST_F(AmbrisolDpTest, DriverRequestCarriesTheOpcodesUpperHalf) {
  std::uint8_t version[112];
  DriverQdxDPParams request(0xF0010100, 0, 0, 0, version, sizeof version);
  EXPECT_EQ(controller_.execute(&request), 0);
  ASSERT_EQ(gEntry.records.size(), 1u);
  EXPECT_EQ(gEntry.records[0].cmd, AB_PASSTHRU_DCMD);
  const auto block = blockAs<AB_DCMD_INPUT_S>(0);
  EXPECT_EQ(block.driverValue, 0xF0010000u);
  EXPECT_EQ(block.dataTransferlength, 112u);
  EXPECT_EQ(block.direction, 2);
}

TEST_F(AmbrisolDpTest, RequestsThatCannotBeSentReachNoLibrary) {
  DcmdQdxDpParams unstamped(0x01010000, 0, 0, 0, nullptr, 0);
  EXPECT_EQ(provider_->execute(&unstamped), 1);
  // An unknown length needs a data size.
  std::uint8_t buffer[64];
  DcmdQdxDpParams allOps(0x030B0100, 0, 0, 0, buffer, 0);
  EXPECT_EQ(controller_.execute(&allOps), 0x800C);
  // Writes without their buffer.
  const std::uint8_t cdb[6] = {0x0A};
  DcdbQdxDpParams scsiWrite(4, 1, 0, 6, cdb, 512, nullptr, kDirWrite, 0, nullptr, 0, 0);
  EXPECT_EQ(controller_.execute(&scsiWrite), 1);
  std::uint8_t fis[20] = {0x27};
  StpQdxDpParams stpWrite(8, 1, fis, 20, nullptr, 512, nullptr, kDirWrite, 0x12, 0, 0);
  EXPECT_EQ(controller_.execute(&stpWrite), 1);
  SMPQdxDpParams smpWrite(7, 1, 2, kDirBoth, nullptr, buffer, 4, 32, 0);
  EXPECT_EQ(controller_.execute(&smpWrite), 1);
  EXPECT_TRUE(gEntry.records.empty());
  // With an explicit size the same opcode is sent.
  DcmdQdxDpParams sized(0x030B0100, 0, 0, 0, buffer, sizeof buffer);
  EXPECT_EQ(controller_.execute(&sized), 0);
  EXPECT_EQ(blockAs<AB_DCMD_INPUT_S>(0).dataTransferlength, 64u);
}

TEST_F(AmbrisolDpTest, LibraryStatusesPassThroughAndHandlerFailuresArriveAs0xFFFF) {
  gEntry.answer = 0x8015;
  DcmdQdxDpParams request(0x01020100, 0, 0, 0, nullptr, 0);
  EXPECT_EQ(controller_.execute(&request), 0x8015);
  EXPECT_EQ(QdxDpErrors::getInstance()->getLastStatus(), 0x8015);
  // Frame command 9 names no record.
  DcdbQdxDpParams odd(9, 1, 0, 0, nullptr, 0, nullptr, kDirNone, 0, nullptr, 0, 0);
  EXPECT_EQ(controller_.execute(&odd), 0xFFFF);
  EXPECT_EQ(QdxDpErrors::getInstance()->getLastStatus(), -1);
}

void scsiReply(AB_LIB_CMD_PARAM_S* record) {
  auto* header = static_cast<AB_SCSI_PASSTHRU_S*>(record->pData);
  header->scsiStatus = 2;
  header->dataSize = 100;
  std::memset(AB_ScsiPassthruData(header), 0x5A, 512);
}

TEST_F(AmbrisolDpTest, ScsiReadCopiesBackWhatTheLibraryLeftAndReportsTheStatus) {
  gEntry.reply = scsiReply;
  gEntry.answer = 0x2D;
  const std::uint8_t cdb[10] = {0x28, 0, 0, 0, 0, 8, 0, 0, 1, 0};
  std::vector<std::uint8_t> data(512, 0);
  DcdbQdxDpParams request(4, 0x21, 0, 10, cdb, 512, data.data(), kDirRead, 0, nullptr, 0, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(controller_.execute(&request), 0x2D);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Returned SCSI status for the command : Check condition\n");
  ASSERT_EQ(gEntry.records.size(), 1u);
  const AB_LIB_CMD_PARAM_S& record = gEntry.records[0];
  EXPECT_EQ(record.cmd, AB_PASSTHRU_SCSI);
  EXPECT_EQ(record.dataSize, 576u);
  EXPECT_EQ(record.pdDeviceId, 0x21);
  const auto header = blockAs<AB_SCSI_PASSTHRU_S>(0);
  EXPECT_EQ(header.targetId, 0x21);
  EXPECT_EQ(header.isPd, 1);
  EXPECT_EQ(header.direction, kDirRead);
  EXPECT_EQ(header.cdbLength, 10);
  EXPECT_EQ(std::memcmp(header.cdb, cdb, 10), 0);
  EXPECT_EQ(header.dataSize, 512u);
  EXPECT_EQ(data[99], 0x5A);
  EXPECT_EQ(data[100], 0);
}

void odd(AB_LIB_CMD_PARAM_S* record) { static_cast<AB_SCSI_PASSTHRU_S*>(record->pData)->scsiStatus = 0x77; }

TEST_F(AmbrisolDpTest, AnUnlistedScsiStatusIsNamedByItsNumber) {
  gEntry.reply = odd;
  const std::uint8_t cdb[6] = {0};
  DcdbQdxDpParams request(3, 2, 0, 6, cdb, 0, nullptr, kDirNone, 0, nullptr, 0, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(controller_.execute(&request), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Returned SCSI status for the command : 0x77 (Not Defined)\n");
  EXPECT_EQ(blockAs<AB_SCSI_PASSTHRU_S>(0).isPd, 0);
}

void smpReply(AB_LIB_CMD_PARAM_S* record) {
  auto* header = static_cast<AB_SMP_PASSTHRU_S*>(record->pData);
  header->responseLen = 56;
  std::memset(AB_SmpResponse(header), 0x41, 56);
}

TEST_F(AmbrisolDpTest, SmpBlockHoldsResponseAreaThenRequest) {
  gEntry.reply = smpReply;
  std::uint8_t request[4] = {0x40, 0x10, 0, 0};
  std::vector<std::uint8_t> response(1032, 0);
  SMPQdxDpParams smp(7, 0x11223344, 0x50000000, kDirBoth, request, response.data(), 4, 1032, 0);
  EXPECT_EQ(controller_.execute(&smp), 0);
  ASSERT_EQ(gEntry.records.size(), 1u);
  EXPECT_EQ(gEntry.records[0].cmd, AB_PASSTHRU_SMP);
  EXPECT_EQ(gEntry.records[0].dataSize, 1062u);
  const std::vector<std::uint8_t>& block = gEntry.blocks[0];
  const auto header = blockAs<AB_SMP_PASSTHRU_S>(0);
  EXPECT_EQ(header.sasAddress, 0x5000000011223344ull);
  EXPECT_EQ(header.direction, kDirBoth);
  EXPECT_EQ(header.requestLen, 4u);
  EXPECT_EQ(std::memcmp(block.data() + 1056, request, 4), 0);
  EXPECT_EQ(response[55], 0x41);
  EXPECT_EQ(response[56], 0);
}

void stpReply(AB_LIB_CMD_PARAM_S* record) {
  auto* header = static_cast<AB_STP_PASSTHRU_S*>(record->pData);
  std::memset(AB_StpData(header), 0x33, header->dataLen);
}

TEST_F(AmbrisolDpTest, StpReadCopiesTheDataAreaOnSuccessOnly) {
  gEntry.reply = stpReply;
  std::uint8_t fis[20] = {0x27, 0x80, 0xEC};
  std::uint8_t returned[20] = {};
  std::vector<std::uint8_t> data(512, 0);
  StpQdxDpParams stp(8, 5, fis, 20, returned, 512, data.data(), kDirRead, 0x11, 0, 0);
  EXPECT_EQ(controller_.execute(&stp), 0);
  ASSERT_EQ(gEntry.records.size(), 1u);
  EXPECT_EQ(gEntry.records[0].cmd, AB_PASSTHRU_STP);
  EXPECT_EQ(gEntry.records[0].dataSize, 574u);
  const auto header = blockAs<AB_STP_PASSTHRU_S>(0);
  EXPECT_EQ(header.targetId, 5);
  EXPECT_EQ(header.stpFlags, 0x11u);
  EXPECT_EQ(std::memcmp(header.fis, fis, 20), 0);
  EXPECT_EQ(header.firstLen, 20u);
  EXPECT_EQ(header.dataLen, 512u);
  EXPECT_EQ(data[511], 0x33);

  gEntry.answer = 0x0C;
  std::vector<std::uint8_t> untouched(512, 0);
  StpQdxDpParams failing(8, 5, fis, 20, returned, 512, untouched.data(), kDirRead, 0x11, 0, 0);
  EXPECT_EQ(controller_.execute(&failing), 0x0C);
  EXPECT_EQ(untouched[0], 0);
}

// Drive and enclosure ids are 16 bits. The SCSI block and the record carry
// the whole id (the library decides whether its frame can address it); the
// STP block holds one byte, so a wider id is refused before any record.
TEST_F(AmbrisolDpTest, WideDeviceIdsReachTheScsiRecordWholeAndAreRefusedForStp) {
  const std::uint8_t cdb[6] = {0x00};
  std::uint8_t fis[20] = {0x27, 0x80, 0xB0, 0xD0, 0, 0x4F, 0xC2};
  std::uint8_t returned[20] = {};
  std::vector<std::uint8_t> data(512, 0);
  for (std::uint16_t id : {std::uint16_t{44}, std::uint16_t{252}, std::uint16_t{0xFF}, std::uint16_t{0x100},
                           std::uint16_t{300}, std::uint16_t{0xFFFE}}) {
    SCOPED_TRACE(id);
    gEntry = EntryLog();
    DcdbQdxDpParams scsi(4, id, 0, sizeof cdb, cdb, 0, nullptr, kDirNone, 0, nullptr, 0, 0);
    EXPECT_EQ(controller_.execute(&scsi), 0);
    ASSERT_EQ(gEntry.records.size(), 1u);
    EXPECT_EQ(gEntry.records[0].cmd, AB_PASSTHRU_SCSI);
    EXPECT_EQ(gEntry.records[0].pdDeviceId, id);
    EXPECT_EQ(blockAs<AB_SCSI_PASSTHRU_S>(0).targetId, id);

    gEntry = EntryLog();
    StpQdxDpParams stp(8, id, fis, 20, returned, 512, data.data(), kDirRead, 0x11, 0, 0);
    if (id <= 0xFF) {
      EXPECT_EQ(controller_.execute(&stp), 0);
      ASSERT_EQ(gEntry.records.size(), 1u);
      EXPECT_EQ(gEntry.records[0].cmd, AB_PASSTHRU_STP);
      EXPECT_EQ(blockAs<AB_STP_PASSTHRU_S>(0).targetId, id);
    } else {
      EXPECT_EQ(controller_.execute(&stp), 0x8019);
      EXPECT_EQ(QdxDpErrors::getInstance()->getLastStatus(), 0x8019);
      EXPECT_TRUE(gEntry.records.empty());
    }
  }
}

// The same path through the real library and the simulated controllers.
class AmbrisolQdxDpTest : public modeltest::RaidPathTest {};

// A drive with id 300 beside a drive with id 44 (300's low byte): a request
// to 300 is refused and reaches no device; 44 and 252 are addressed as
// before.
TEST_F(AmbrisolQdxDpTest, ADriveIdWiderThanTheFrameByteReachesNoDevice) {
  nlohmann::json fixture = defaultFixture();
  fixture["controllers"][kMgmtSimIndex]["drives"][3]["deviceId"] = 300;
  fixture["controllers"][kMgmtSimIndex]["drives"][7]["deviceId"] = 44;
  resetTo(fixture.dump());
  ASSERT_EQ(reinitialiseLibrary(), 0);
  AbCtrlId id(kMgmtLibId, ControllerId::kUnnumbered);
  VorUriHwrController controller(&id);
  controller.addDataProvider(AmbrisolQdxDp::getInstance());
  journalOn();

  const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 36, 0};
  std::uint8_t fis[20] = {0x27, 0x80, 0xEC};
  std::uint8_t returned[20] = {};
  std::vector<std::uint8_t> answer(512, 0);
  DcdbQdxDpParams scsi300(4, 300, 0, sizeof inquiry, inquiry, 36, answer.data(), kDirRead, 0, nullptr, 0, 0);
  EXPECT_EQ(controller.execute(&scsi300), 0x8019);
  StpQdxDpParams stp300(8, 300, fis, 20, returned, 512, answer.data(), kDirRead, 0x11, 0, 0);
  EXPECT_EQ(controller.execute(&stp300), 0x8019);
  EXPECT_EQ(answer, std::vector<std::uint8_t>(512, 0));
  EXPECT_TRUE(journal().empty()) << journal().dump();

  DcdbQdxDpParams scsi44(4, 44, 0, sizeof inquiry, inquiry, 36, answer.data(), kDirRead, 0, nullptr, 0, 0);
  EXPECT_EQ(controller.execute(&scsi44), 0);
  DcdbQdxDpParams enclosure(4, 252, 0, sizeof inquiry, inquiry, 36, answer.data(), kDirRead, 0, nullptr, 0, 0);
  EXPECT_EQ(controller.execute(&enclosure), 0);
  const nlohmann::json sent = journal();
  ASSERT_EQ(sent.size(), 2u) << sent.dump();
  EXPECT_EQ(sent[0]["kind"], "scsi");
  EXPECT_EQ(sent[0]["target"], 44);
  EXPECT_EQ(sent[1]["target"], 252);
}

TEST_F(AmbrisolQdxDpTest, FirmwareCommandsReachTheSimulatedController) {
  AbCtrlId id(kMgmtLibId, ControllerId::kUnnumbered);
  VorUriHwrController controller(&id);
  controller.addDataProvider(AmbrisolQdxDp::getInstanceForIdType(kIdTypeRaidLibrary));
  EXPECT_EQ(AmbrisolQdxDp::getInstanceForIdType(kIdTypeAnyRaid), AmbrisolQdxDp::getInstance());
  EXPECT_EQ(AmbrisolQdxDp::getInstanceForIdType(kIdTypeItLibrary), nullptr);
  journalOn();

  std::vector<std::uint8_t> info(2384, 0);
  DcmdQdxDpParams read(0x01010000, 0, 0, 0, info.data(), 0);
  ASSERT_EQ(controller.execute(&read), 0);
  EXPECT_EQ(info[0] | info[1] << 8, 0x1E27);
  EXPECT_EQ(info[2] | info[3] << 8, 0x0014);

  // A smaller buffer bounds the transfer the controller sees.
  std::uint8_t head[64] = {};
  DcmdQdxDpParams shortRead(0x01010000, 0, 0, 0, head, sizeof head);
  ASSERT_EQ(controller.execute(&shortRead), 0);
  EXPECT_EQ(head[2] | head[3] << 8, 0x0014);

  auto sent = dcmds(0x01010000);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["length"], 2384);
  EXPECT_EQ(sent[1]["length"], 64);
  EXPECT_EQ(sent[0]["controller"], kMgmtSimIndex);

  // A firmware refusal arrives as the firmware status.
  hook({{"opcode", "0x01020100"}, {"status", 3}, {"controller", kMgmtSimIndex}, {"count", 1}});
  std::uint8_t props[64];
  DcmdQdxDpParams properties(0x01020100, 0, 0, 0, props, 0);
  EXPECT_EQ(controller.execute(&properties), 3);
  EXPECT_EQ(controller.execute(&properties), 0);
}

TEST_F(AmbrisolQdxDpTest, DriverRequestIsAnsweredByTheDriver) {
  AbCtrlId id(kClassicLibId, ControllerId::kUnnumbered);
  VorUriHwrController controller(&id);
  controller.addDataProvider(AmbrisolQdxDp::getInstance());
  QdxDriverVersionRecord version{};
  DriverQdxDPParams request(0xF0010100, 0, 0, 0, &version, sizeof version);
  ASSERT_EQ(controller.execute(&request), 0);
  EXPECT_STREQ(version.driverName, "velmraid_sas");
  EXPECT_STREQ(version.driverVersion, "07.706.03.00");
}

TEST_F(AmbrisolQdxDpTest, AnUnknownControllerIdIsRefusedByTheLibrary) {
  AbCtrlId id(42, ControllerId::kUnnumbered);
  VorUriHwrController controller(&id);
  controller.addDataProvider(AmbrisolQdxDp::getInstance());
  std::uint8_t info[2384];
  DcmdQdxDpParams read(0x01010000, 0, 0, 0, info, 0);
  EXPECT_EQ(controller.execute(&read), 0x800A);
}

}  // namespace
