// Virtual-drive operations as the controller receives them, the quick
// creation from named drives and the spin-up before a configuration change.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/element/EnclSlotId.h"
#include "hwsim/Json.h"
#include "model/element/PhysicalDevice.h"
#include "data/config/QdxAddVdRequest.h"
#include "data/config/QdxData.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"
#include "data/config/RmDataQdx.h"
#include "data/config/VdDataQdx.h"
#include "model/element/VdIdQdx.h"
#include "model/element/ReportValues.h"
#include "model/element/VirtualDisk.h"

namespace {

using modeltest::RaidModelTest;

std::vector<std::uint32_t> gPauses;
void recordPause(std::uint32_t seconds) { gPauses.push_back(seconds); }

class VdOperationsTest : public RaidModelTest {
 protected:
  void SetUp() override {
    RaidModelTest::SetUp();
    gPauses.clear();
    QdxData::setPauseFunction(recordPause);
  }
  void TearDown() override {
    QdxData::setPauseFunction(nullptr);
    RaidModelTest::TearDown();
  }
  VirtualDisk* vd(std::uint8_t target) {
    RaidManager* m = manager(mgmt());
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (m->getVirtualDisks(&vds) != 0) {
      m->refresh();
      if (m->getVirtualDisks(&vds) != 0) return nullptr;
    }
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
      const auto* id = dynamic_cast<const VdId*>(vds->get(i)->getId());
      if (id != nullptr && id->getTargetId() == target) return vds->get(i);
    }
    return nullptr;
  }
  // Renames virtual drive 1 through its model object, a change that reaches
  // the controller; without a name, to one it does not have now.
  void renameThroughAnother(const char* name = nullptr) {
    VirtualDisk* other = vd(1);
    ASSERT_NE(other, nullptr);
    const char* now = nullptr;
    ASSERT_EQ(other->getName(&now), 0);
    const std::string next = name != nullptr ? name : std::string(now) == "renamed" ? "again" : "renamed";
    ASSERT_EQ(other->beginUpdate(), 0);
    ASSERT_EQ(other->setName(next.c_str()), 0);
    ASSERT_EQ(other->endUpdate(), 0);
  }
  // Mailbox bytes of the journal's commands with this opcode.
  std::vector<std::string> mailboxes(std::uint32_t opcode) {
    std::vector<std::string> out;
    for (const auto& entry : dcmds(opcode)) out.push_back(entry["mbox"].get<std::string>());
    return out;
  }
};

TEST_F(VdOperationsTest, OperationsCarryTheReferenceAndTheirByte) {
  VirtualDisk* data = vd(1);
  ASSERT_NE(data, nullptr);
  journalOn();
  // Each is sent as it is; the firmware refuses those that find the fast
  // initialisation running (24) and an access that is not blocked (50).
  EXPECT_EQ(data->startFastInit(), 0);
  EXPECT_EQ(data->startFullInit(), 24);
  EXPECT_EQ(data->startErase(1, 0, 0, 0), 24);
  EXPECT_EQ(data->startErase(1, 0, 0x12, 0x34), 24);
  EXPECT_EQ(data->removeBlockedAccess(1), 50);
  EXPECT_EQ(data->hideDriveGroup(), 0);
  const auto init = mailboxes(0x03060100);
  ASSERT_EQ(init.size(), 2u);
  EXPECT_EQ(init[0].substr(0, 2), "01");     // target 1
  EXPECT_EQ(init[0].substr(8, 2), "00");     // fast
  EXPECT_EQ(init[1].substr(8, 2), "01");     // full
  const auto erase = mailboxes(0x03130100);
  ASSERT_EQ(erase.size(), 2u);
  EXPECT_EQ(erase[0].substr(8, 8), "01aa5500");
  EXPECT_EQ(erase[1].substr(8, 8), "01123400");
  const auto unblock = mailboxes(0x03040010);
  ASSERT_EQ(unblock.size(), 1u);
  EXPECT_EQ(unblock[0].substr(0, 4), "ff00");
  EXPECT_EQ(mailboxes(0x03040020).at(0).substr(8, 2), "01");
}

TEST_F(VdOperationsTest, PropertiesAreWrittenOnceAfterAChange) {
  VirtualDisk* data = vd(1);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->beginUpdate(), 0);
  journalOn();
  EXPECT_EQ(data->endUpdate(), 0);
  EXPECT_TRUE(dcmds(0x03040000).empty());
  EXPECT_EQ(data->setName("renamed"), 0);
  EXPECT_EQ(data->setCacheBypass(2, 3), 0);
  EXPECT_EQ(data->endUpdate(), 0);
  EXPECT_EQ(data->endUpdate(), 0);
  const auto writes = dcmds(0x03040000);
  ASSERT_EQ(writes.size(), 1u);
  const std::string record = writes[0]["data"].get<std::string>();
  EXPECT_EQ(record.substr(8, 14), "72656e616d6564");  // "renamed" at 4
  EXPECT_EQ(record.substr(56, 2), "68");              // byte 28: size 2 << 2, mode 3 << 5
  manager(mgmt())->refresh();
  const char* name = nullptr;
  ASSERT_EQ(vd(1)->getName(&name), 0);
  EXPECT_STREQ(name, "renamed");
}

TEST_F(VdOperationsTest, AFailedPropertiesWriteIsNotTakenForDone) {
  VirtualDisk* data = vd(1);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->beginUpdate(), 0);
  hook({{"opcode", "0x03040000"}, {"status", 0x0C}, {"controller", kMgmtSimIndex}, {"count", 1}});
  journalOn();
  EXPECT_EQ(data->setName("renamed"), 0);
  EXPECT_EQ(data->endUpdate(), 0x0C);
  // The change is still pending: the next commit sends it again.
  EXPECT_EQ(data->endUpdate(), 0);
  EXPECT_EQ(dcmds(0x03040000).size(), 2u);
  manager(mgmt())->refresh();
  const char* name = nullptr;
  ASSERT_EQ(vd(1)->getName(&name), 0);
  EXPECT_STREQ(name, "renamed");
}

// A virtual drive's information record is read once while nothing that
// could change it reaches the controller; every fetch still starts from the
// record as the controller gave it.
TEST_F(VdOperationsTest, TheInformationRecordIsReadAgainOnlyAfterTheControllerWasSentAChange) {
  VdDataQdx held(mgmt(), new VdIdQdx(1, 0));
  journalOn();
  ASSERT_EQ(held.loadPropertiesRecord(), 0);
  const char* name = nullptr;
  ASSERT_EQ(held.getName(&name), 0);
  const std::string original = name;
  ASSERT_NE(original, "renamed");
  ASSERT_EQ(held.setName("unsent"), 0);
  ASSERT_EQ(held.fetchVdInfo(), 0);
  ASSERT_EQ(held.loadPropertiesRecord(), 0);
  EXPECT_EQ(dcmds(0x03020000).size(), 1u);
  // The name set but not sent is gone with the new fetch.
  ASSERT_EQ(held.getName(&name), 0);
  EXPECT_EQ(std::string(name), original);

  // Reads of other records change nothing.
  ASSERT_EQ(manager(mgmt())->refresh(), 0);
  const std::size_t beforeRename = dcmds(0x03020000).size();
  ASSERT_EQ(held.loadPropertiesRecord(), 0);
  EXPECT_EQ(dcmds(0x03020000).size(), beforeRename);

  // Another object renames the drive through the same controller.
  renameThroughAnother("renamed");
  const std::size_t afterRename = dcmds(0x03020000).size();
  ASSERT_EQ(held.loadPropertiesRecord(), 0);
  EXPECT_EQ(dcmds(0x03020000).size(), afterRename + 1);
  ASSERT_EQ(held.getName(&name), 0);
  EXPECT_STREQ(name, "renamed");

  // The object given another target reads that target's record.
  held.getVdId()->setTargetId(0);
  const std::size_t beforeRetarget = dcmds(0x03020000).size();
  ASSERT_EQ(held.loadPropertiesRecord(), 0);
  const auto reads = dcmds(0x03020000);
  ASSERT_EQ(reads.size(), beforeRetarget + 1);
  EXPECT_EQ(reads.back()["mbox"].get<std::string>().substr(0, 2), "00");
  ASSERT_EQ(held.getName(&name), 0);
  EXPECT_STRNE(name, "renamed");
}

// A read that failed is the answer until a change reaches the controller:
// a second read would let its answer stand in for the failure.
TEST_F(VdOperationsTest, AFailedInformationReadIsTheAnswerUntilAChange) {
  VdDataQdx held(mgmt(), new VdIdQdx(1, 0));
  hook({{"opcode", "0x03020000"}, {"status", 0x0C}, {"controller", kMgmtSimIndex}, {"count", 1}});
  journalOn();
  EXPECT_EQ(held.loadPropertiesRecord(), 0x0C);
  EXPECT_EQ(held.loadPropertiesRecord(), 0x0C);
  EXPECT_EQ(held.fetchVdInfo(), 0x0C);
  // Nor is a drive whose record was never read an SSD-cache drive or not.
  std::uint8_t cache = 0xEE;
  EXPECT_EQ(held.isSsdCacheVd(&cache), 0x0C);
  EXPECT_EQ(cache, 0xEE);
  EXPECT_EQ(dcmds(0x03020000).size(), 1u);
  renameThroughAnother("renamed");
  const std::size_t afterRename = dcmds(0x03020000).size();
  ASSERT_EQ(held.loadPropertiesRecord(), 0);
  EXPECT_EQ(dcmds(0x03020000).size(), afterRename + 1);
  const char* name = nullptr;
  ASSERT_EQ(held.getName(&name), 0);
  EXPECT_STREQ(name, "renamed");
}

// A flag's answer, or the status of the read that could not give it.
template <int (VdDataQdx::*Flag)(std::uint8_t*)>
int flagAnswer(VdDataQdx& vd) {
  std::uint8_t flag = 0;
  const int status = (vd.*Flag)(&flag);
  return status != 0 ? status : int{flag};
}

// A read that fails after one that succeeded leaves no record either: the
// queries of the record give their failure result, never the answer of the
// record read before, until a change reaches the controller and the record
// is read again. The fields taken from that record stay readable.
TEST_F(VdOperationsTest, AFailedReReadLeavesNoRecordToAnswerFrom) {
  // The drive as its record gives it: snapshots enabled, a recovery drive,
  // exclusive to the peer, the peer without access.
  patch({{"opcode", "0x03020000"}, {"controller", kMgmtSimIndex}, {"offset", 45}, {"hex", "01"}, {"mask", "01"}});
  patch({{"opcode", "0x03020000"}, {"controller", kMgmtSimIndex}, {"offset", 303}, {"hex", "0d"}, {"mask", "0d"}});
  using Query = int (*)(VdDataQdx&);
  struct Row {
    const char* query;
    Query ask;
    int answer;  // read
    int failed;  // while the read fails
  } rows[] = {
      {"isSnapshotEnabled", [](VdDataQdx& v) { return v.isSnapshotEnabled(); }, 1, 0x0C},
      {"isRecoveryVd", [](VdDataQdx& v) { return v.isRecoveryVd(); }, 1, 0x0C},
      {"getRecoveryFlag", [](VdDataQdx& v) { return v.getRecoveryFlag(); }, 1, 0x0C},
      {"isExclusiveToPeer", flagAnswer<&VdDataQdx::isExclusiveToPeer>, 1, 0x0C},
      {"isPeerWithoutAccess", flagAnswer<&VdDataQdx::isPeerWithoutAccess>, 1, 0x0C},
      {"getInfoSize",
       [](VdDataQdx& v) {
         std::uint64_t size = 0;
         const int status = v.getInfoSize(&size);
         return status != 0 ? status : size != 0 ? 1 : 0;
       },
       1, 0x0C},
  };
  journalOn();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.query);
    VdDataQdx held(mgmt(), new VdIdQdx(1, 0));
    ASSERT_EQ(held.loadPropertiesRecord(), 0);
    const char* name = nullptr;
    ASSERT_EQ(held.getName(&name), 0);
    const std::string original = name;
    EXPECT_EQ(r.ask(held), r.answer);
    // A change reaches the controller, so the record is read again.
    renameThroughAnother();
    hook({{"opcode", "0x03020000"}, {"status", 0x0C}, {"controller", kMgmtSimIndex}, {"count", 1}});
    const std::size_t before = dcmds(0x03020000).size();
    EXPECT_EQ(held.loadPropertiesRecord(), 0x0C);
    EXPECT_EQ(std::string(name), original);
    EXPECT_EQ(r.ask(held), r.failed);
    EXPECT_EQ(r.ask(held), r.failed);
    EXPECT_EQ(dcmds(0x03020000).size(), before + 1);
    renameThroughAnother();
    const std::size_t afterChange = dcmds(0x03020000).size();
    EXPECT_EQ(r.ask(held), r.answer);
    EXPECT_EQ(dcmds(0x03020000).size(), afterChange + 1);
  }
}

TEST_F(VdOperationsTest, AllowedOperationsOfTheRecord) {
  VirtualDisk* data = vd(1);
  ASSERT_NE(data, nullptr);
  std::uint8_t allowed = 9;
  ASSERT_EQ(data->isInitAllowed(&allowed), 0);
  EXPECT_EQ(allowed, 1);
  // Full initialization is refused while bit 24 is set.
  patch({{"opcode", "0x030B0000"}, {"controller", kMgmtSimIndex}, {"offset", 3}, {"hex", "01"}, {"mask", "01"}});
  ASSERT_EQ(data->isFullInitAllowed(&allowed), 0);
  EXPECT_EQ(allowed, 0);
  std::uint32_t word = 0;
  ASSERT_EQ(data->getAllowedOperations(&word), 0);
  EXPECT_NE(word & (1u << 24), 0u);
}

TEST_F(VdOperationsTest, DriveListRequestMakesOneArrayAndWaitsAfterSpinUp) {
  RaidManager* m = manager(mgmt());
  m->refresh();
  ArrayList<EnclSlotId*> drives(4);
  EnclSlotId first(252, 3), second(252, 7), third(252, 8);
  drives.add(&first);
  drives.add(&second);
  drives.add(&third);
  QdxAddVdRequest request;
  request.raidLevel = 5;
  request.stripExponent = 7;
  request.size = 1000000;
  request.drives = &drives;
  journalOn();
  ASSERT_EQ(m->addVdOnDriveList(&request), 0);
  ASSERT_NE(request.newId, nullptr);
  EXPECT_EQ(request.newId->getTargetId(), 2);
  delete request.newId;
  const auto adds = dcmds(0x04020000);
  ASSERT_EQ(adds.size(), 1u);
  const std::string record = adds[0]["data"].get<std::string>();
  // Span 0 of the virtual-drive entry (after 32 + 288 bytes) at entry byte 64:
  // 1000000 / 2 = 500000 blocks, 499968 after the strip alignment.
  const std::size_t span = 2 * (32 + 288 + 64 + 8);
  EXPECT_EQ(record.substr(span, 16), "00a1070000000000");
  EXPECT_EQ(record.substr(2 * (32 + 288 + 32), 2), "05");

  // Spin-up: one command, then the wait, also when the controller refuses.
  auto* cache = QdxData::getInstance(mgmt());
  const std::uint16_t ids[3] = {15, 16, 17};
  std::uint32_t count = 0;
  EXPECT_EQ(cache->spinUpDrives(0, ids, &count), 0);
  EXPECT_TRUE(gPauses.empty());
  hook({{"opcode", "0x020D0200"}, {"status", 0x55}, {"controller", kMgmtSimIndex}, {"count", 1}});
  EXPECT_EQ(cache->spinUpDrives(3, ids, &count), 0x55);
  ASSERT_EQ(gPauses.size(), 1u);
  EXPECT_EQ(gPauses[0], 5u);
  const auto spins = dcmds(0x020D0200);
  ASSERT_EQ(spins.size(), 1u);
  EXPECT_EQ(spins[0]["data"].get<std::string>(), "1000000003000000" "0000" "0f001000" "1100");
}

TEST_F(VdOperationsTest, OlderSyntaxTextOfAVirtualDrive) {
  VirtualDisk* os = vd(0);
  ASSERT_NE(os, nullptr);
  const std::string text = os->toString();
  const char* lines[] = {
      "Name                :os\n",
      "RAID Level          : Primary-1, Secondary-0, RAID Level Qualifier-0\n",
      "State               : Optimal\n",
      "Number Of Drives    : 2\n",
      "Span Depth          : 1\n",
      "Default Cache Policy: WriteBack, ReadAhead, Direct, No Write Cache if Bad BBU\n",
      "Default Access Policy: Read/Write\n",
      "Current Access Policy: Read/Write\n",
      "Disk Cache Policy   : Disk's Default\n",
      "Encryption Type     : None\n",
      "Is VD Cached: No\n",
  };
  for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace

namespace {

class SsdCacheVdTest : public VdOperationsTest {
 protected:
  // "data" is the controller's SSD-cache drive (read caching) and "os" is
  // associated with it.
  void SetUp() override {
    VdOperationsTest::SetUp();
    nlohmann::json fixture = defaultFixture();
    fixture["controllers"][0]["records"]["ctrlInfo"]["fields"]["maxSscSizeGb"] = 512;
    fixture["controllers"][0]["records"]["ctrlInfo"]["fields"]["currentSscSizeGb"] = 892;
    fixture["controllers"][0]["lds"][1]["parameters"]["ssdCacheType"] = 1;
    fixture["controllers"][0]["sscAssociations"] = nlohmann::json::array({0});
    resetTo(fixture.dump());
    discover();
  }
};

TEST_F(SsdCacheVdTest, ShortFormOfTheCacheAndTheCachedState) {
  ASSERT_NE(vd(1), nullptr);
  const std::string cache = vd(1)->toString();
  EXPECT_EQ(cache.rfind("Virtual Drive Type: Tervalune \nName:data\nRAID Level        : Primary-5, Secondary-0\n"
                        "State             : Optimal\n",
                        0),
            0u)
      << cache;
  EXPECT_NE(cache.find("Target Id of the Associated LDs : 0,\n"), std::string::npos) << cache;
  EXPECT_EQ(cache.find("Strip Size"), std::string::npos);
  const std::string os = vd(0)->toString();
  EXPECT_NE(os.find("Is VD Cached: Yes\nTervalune Type : Read Only\n"), std::string::npos) << os;
  json::Object row;
  ASSERT_EQ(vd(1)->printVdTable(row), 0);
  EXPECT_EQ(report::memberText(row, "TYPE"), "Cac5");
  json::Object cached;
  ASSERT_EQ(vd(0)->printVdTable(cached), 0);
  // The cache drive caches writes too (its current policy is write-back).
  EXPECT_EQ(report::memberText(cached, "Cac"), "RW");
}

}  // namespace
