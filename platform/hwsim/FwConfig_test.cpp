// Configuration commands: layouts by mailbox and controller, add and
// clear, array resize, foreign configurations, allowed operations.
#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <gtest/gtest.h>

#include "platform/tests/SimTestSupport.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxPdRecords.h"
#include "qdx/QdxStatus.h"
#include "qov_platform_io.h"

namespace {

using simtest::FwTest;
using simtest::LowBuffer;

class ConfigTest : public FwTest {
 protected:
  QdxConfig header(uint32_t opcode = 0x04010000, std::vector<uint8_t> mbox = {}) {
    return record<QdxConfig>(opcode, mbox);
  }
  std::vector<uint8_t> all(uint32_t opcode = 0x04010000, std::vector<uint8_t> mbox = {}) {
    QdxConfig h = header(opcode, mbox);
    return read(opcode, h.size, mbox).data;
  }
  uint16_t state(uint16_t id) { return record<VZ_PD_INFO>(0x02020000, dev(id)).firmwareState; }
  // Firmware command to controller 1 (classic node of family 0, host 3).
  simtest::DcmdResult classic(uint32_t opcode, std::vector<uint8_t> mbox, uint32_t dir, LowBuffer *buf, uint32_t len) {
    int fd = qov_open("/dev/velmraid_sas_ioctl", O_RDONLY);
    EXPECT_GE(fd, 0);
    simtest::DcmdResult r = simtest::classicDcmd(fd, 3, opcode, mbox, dir, buf, len);
    EXPECT_EQ(qov_close(fd), 0);
    return r;
  }
};

TEST_F(ConfigTest, LayoutFollowsTheMailboxAndTheController) {
  // Controller 0 reports no extended controller information: the standard
  // layout whatever the mailbox. Controller 1 does: callers that announce
  // the extended numbering (byte 0 = 1 or 2) get 544-byte arrays.
  for (uint8_t mb : {0, 1, 2}) EXPECT_EQ(header(0x04010000, {mb}).arraySize, 288) << int(mb);
  struct Case {
    uint8_t mb;
    uint16_t arraySize;
  } cases[] = {{0, 288}, {1, 544}, {2, 544}};
  for (const Case &c : cases) {
    LowBuffer buf(2048);
    simtest::DcmdResult r = classic(0x04010000, {c.mb}, kQdxDirFromController, &buf, 2048);
    ASSERT_EQ(r.status, kQdxStatOk);
    QdxConfig h;
    std::memcpy(&h, buf.data(), sizeof h);
    EXPECT_EQ(h.arraySize, c.arraySize) << int(c.mb);
    EXPECT_EQ(h.size, 32u + c.arraySize + 256);
    uint16_t ref = 0xFFFF;
    std::memcpy(&ref, buf.data() + 32 + (c.arraySize == 544 ? 12 : 10), 2);
    EXPECT_EQ(ref, 0);
  }
}

TEST_F(ConfigTest, ExtendedAddOnTheSecondController) {
  std::vector<uint8_t> rec(32 + sizeof(QdxArrayExt) + sizeof(QdxLdConfig));
  QdxConfig h{};
  h.size = static_cast<uint32_t>(rec.size());
  h.arrayCount = 1;
  h.arraySize = sizeof(QdxArrayExt);
  h.ldCount = 1;
  h.ldSize = sizeof(QdxLdConfig);
  QdxArrayExt a{};
  a.size = 500000;
  a.numDrives = 1;
  a.arrayRef = 1;
  a.drives[0].deviceId = 2;
  QdxLdConfig l{};
  l.properties.targetId = 1;
  l.parameters.primaryRaidLevel = 0;
  l.parameters.spanDepth = 1;
  l.parameters.drivesPerSpan = 1;
  l.spans[0].numBlocks = 500000;
  l.spans[0].arrayRef = 1;
  std::memcpy(rec.data(), &h, sizeof h);
  std::memcpy(rec.data() + 32, &a, sizeof a);
  std::memcpy(rec.data() + 32 + sizeof a, &l, sizeof l);
  LowBuffer buf(rec.size());
  std::memcpy(buf.data(), rec.data(), rec.size());
  ASSERT_EQ(classic(0x04020000, {1}, kQdxDirToController, &buf, static_cast<uint32_t>(rec.size())).status, kQdxStatOk);
  LowBuffer list(sizeof(QdxLdList));
  ASSERT_EQ(classic(0x03010000, {}, kQdxDirFromController, &list, sizeof(QdxLdList)).status, kQdxStatOk);
  const auto *ll = reinterpret_cast<const QdxLdList *>(list.data());
  EXPECT_EQ(ll->count, 2u);
  EXPECT_EQ(ll->ld[1].sizeInBlocks, 500000u);
}

TEST_F(ConfigTest, ClearRemovesEverythingButForeignData) {
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x04030000, {0, 1}), kQdxStatOk);
  QdxConfig h = header();
  EXPECT_EQ(h.arrayCount, 0);
  EXPECT_EQ(h.ldCount, 0);
  EXPECT_EQ(h.spareCount, 0);
  EXPECT_EQ(h.size, 32u);
  for (uint16_t id : {8, 9, 10, 12, 13, 14}) EXPECT_EQ(state(id), kQdxPdUnconfiguredGood) << id;
  EXPECT_TRUE(record<VZ_PD_INFO>(0x02020000, dev(18)).ddfFlags & 0x10);
  std::vector<uint32_t> codes = eventCodesSince(seq + 1);
  EXPECT_EQ(codes.front(), 139u);
  EXPECT_EQ(codes.back(), 4u);
  EXPECT_EQ(record<QdxCtrlInfo>(0x01010000).ldPresent, 0);
  EXPECT_EQ(record<uint32_t>(0x04070000), 1u) << "free drives: a configuration may be added";
}

TEST_F(ConfigTest, ForeignConfigurationIsScannedReadImportedAndCleared) {
  EXPECT_EQ(record<QdxForeignScan>(0x04060100).count, 1u);
  // As the other controller left it.
  std::vector<uint8_t> f = all(0x04060200, {0, 1});
  QdxConfig h;
  std::memcpy(&h, f.data(), sizeof h);
  ASSERT_EQ(h.arrayCount, 1);
  ASSERT_EQ(h.ldCount, 1);
  QdxArray a;
  std::memcpy(&a, f.data() + 32, sizeof a);
  EXPECT_EQ(a.drives[0].deviceId, 18);
  EXPECT_EQ(a.drives[1].deviceId, 19);
  EXPECT_EQ(a.drives[0].state, kQdxPdOnline);
  QdxLdConfig l;
  std::memcpy(&l, f.data() + 32 + sizeof a, sizeof l);
  EXPECT_STREQ(l.properties.name, "archive");
  EXPECT_EQ(l.properties.targetId, 0);
  // As it would stand after an import: new array reference, free target id.
  f = all(0x04060300, {0xFF, 1});
  std::memcpy(&a, f.data() + 32, sizeof a);
  std::memcpy(&l, f.data() + 32 + sizeof a, sizeof l);
  EXPECT_EQ(a.arrayRef, 2);
  EXPECT_EQ(l.properties.targetId, 2);
  EXPECT_EQ(l.spans[0].arrayRef, 2);
  EXPECT_EQ(read(0x04060200, 872, {3, 1}).status, kQdxStatNotFound);

  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x04060400, {0, 1}), kQdxStatOk);
  EXPECT_EQ(record<QdxForeignScan>(0x04060100).count, 0u);
  QdxLdInfo info = record<QdxLdInfo>(0x03020000, {2});
  EXPECT_STREQ(info.config.properties.name, "archive");
  EXPECT_EQ(info.config.parameters.state, kQdxLdOptimal);
  EXPECT_EQ(state(18), kQdxPdOnline);
  EXPECT_FALSE(record<VZ_PD_INFO>(0x02020000, dev(18)).ddfFlags & 0x10);
  std::vector<uint32_t> codes = eventCodesSince(seq + 1);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 138u), codes.end());
  EXPECT_EQ(codes.back(), 219u);
  // The imported drive brings its data.
  ScsiAnswer b1 = scsi(3, 2, {0x28, 0, 0, 0, 0, 1, 0, 0, 1, 0}, 512);
  ASSERT_EQ(b1.status, kQdxStatOk);
  EXPECT_EQ(std::string(b1.data.begin(), b1.data.begin() + 8), "EFI PART");
  EXPECT_EQ(run(0x04060400, {0, 1}), kQdxStatNotFound);
}

TEST_F(ConfigTest, ForeignClearAndIncompleteImport) {
  // Turn the foreign drive into a RAID 0 that lost a drive: it cannot come back.
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json &s) {
        nlohmann::json &c = s["controllers"][0];
        c["foreignConfigs"][0]["lds"][0]["raidLevel"] = 0;
        auto &drives = c["drives"];
        drives.erase(std::remove_if(drives.begin(), drives.end(),
                                    [](const nlohmann::json &d) { return d["deviceId"] == 19; }),
                     drives.end());
        return true;
      },
      &error))
      << error;
  EXPECT_EQ(run(0x04060400, {0, 1}), kQdxStatForeignIncomplete);
  uint32_t seq = newestEvent();
  ASSERT_EQ(run(0x04060500, {0xFF, 1}), kQdxStatOk);
  EXPECT_EQ(record<QdxForeignScan>(0x04060100).count, 0u);
  EXPECT_FALSE(record<VZ_PD_INFO>(0x02020000, dev(18)).ddfFlags & 0x10);
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{220}));
  EXPECT_EQ(run(0x04060500, {0xFF, 1}), kQdxStatOk) << "nothing left to clear";
}

// Drives 15 and 16 carry a second foreign configuration, secured and
// locked by another controller's key: it stays out of sight until the
// escrow key unlocks them.
TEST_F(ConfigTest, LockedForeignDrivesShowTheirConfigurationOnceUnlocked) {
  const std::string key = "Locked#Vault9";
  // sha256("qov-drive-security:" + key), the digest the simulator keeps.
  const std::string digest = "a00d30bac3168fcd2fec886e78bfc4d089fc699c62073abc7b236d29472abdd1";
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [&](nlohmann::json &s) {
        nlohmann::json &c = s["controllers"][0];
        for (nlohmann::json &d : c["drives"])
          if (d["deviceId"] == 15 || d["deviceId"] == 16) {
            d["securityFlags"] = 0x1F;
            d["foreignKeyDigest"] = digest;
          }
        c["foreignConfigs"].push_back(
            {{"name", "vault"},
             {"arrays", {{{"ref", 0}, {"drives", {15, 16}}}}},
             {"lds", {{{"targetId", 0}, {"name", "vault"}, {"raidLevel", 1}, {"state", 3}, {"spans", {{{"array", 0}}}}}}},
             {"spares", nlohmann::json::array()}});
        return true;
      },
      &error))
      << error;
  EXPECT_EQ(record<QdxForeignScan>(0x04060100).count, 1u);
  EXPECT_EQ(record<VZ_PD_INFO>(0x02020000, dev(15)).securityFlags & 0x18, 0x18);
  // A wrong key unlocks nothing (the controller has no key of its own).
  std::vector<uint8_t> wrong(104, 0);
  std::memcpy(wrong.data(), "Other#Key0", 10);
  EXPECT_EQ(write(0x01150800, wrong), kQdxStatSecurityDisabled);
  EXPECT_EQ(record<QdxForeignScan>(0x04060100).count, 1u);
  std::vector<uint8_t> right(104, 0);
  std::memcpy(right.data(), key.data(), key.size());
  uint32_t seq = newestEvent();
  ASSERT_EQ(write(0x01150800, right), kQdxStatOk);
  EXPECT_EQ(eventCodesSince(seq + 1), (std::vector<uint32_t>{218}));
  EXPECT_EQ(record<QdxForeignScan>(0x04060100).count, 2u);
  EXPECT_EQ(record<VZ_PD_INFO>(0x02020000, dev(15)).securityFlags & 0x18, 0x10);
  // Imported, the drives are the controller's: no longer held by the other key.
  ASSERT_EQ(run(0x04060400, {0xFF, 1}), kQdxStatOk);
  EXPECT_EQ(record<VZ_PD_INFO>(0x02020000, dev(15)).securityFlags & 0x18, 0);
  EXPECT_EQ(record<QdxForeignScan>(0x04060100).count, 0u);
  // No key text is kept in the state.
  EXPECT_EQ(SimTest::state().dump().find(key), std::string::npos);
  EXPECT_EQ(SimTest::state().dump().find("foreignKeyDigest"), std::string::npos);
}

TEST_F(ConfigTest, ProtectedForeignDriveNeedsAControllerWithProtectionInformation) {
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](nlohmann::json &s) {
        s["controllers"][0]["foreignConfigs"][0]["lds"][0]["parameters"] = {{"piType", 1}};
        return true;
      },
      &error))
      << error;
  EXPECT_EQ(run(0x04060400, {0xFF, 1}), kQdxStatNotSupportedByHw);
  EXPECT_EQ(record<QdxForeignScan>(0x04060100).count, 1u);
}

TEST_F(ConfigTest, ResizeArrayGrowsWithinItsDrives) {
  std::vector<uint8_t> cfg = all();
  QdxArray a;
  std::memcpy(&a, cfg.data() + 32, sizeof a);
  uint64_t size = a.size;
  auto entry = [&](uint16_t ref, uint64_t sz, bool otherMembers) {
    QdxArray e = a;
    e.arrayRef = ref;
    e.size = sz;
    if (otherMembers) e.drives[1].deviceId = 11;
    std::vector<uint8_t> v(sizeof e);
    std::memcpy(v.data(), &e, sizeof e);
    return v;
  };
  struct Case {
    const char *what;
    std::vector<uint8_t> data;
    uint8_t status;
  } cases[] = {
      {"unknown array", entry(9, size, false), kQdxStatInvalidArrayIndex},
      {"other drives", entry(0, size, true), kQdxStatCheckConfig},
      {"beyond the drives", entry(0, size + (1u << 21), false), kQdxStatCapacityTooSmall},
      {"below the virtual drive", entry(0, size - (1u << 21), false), kQdxStatInvalidParameter},
      {"short", std::vector<uint8_t>(100), kQdxStatInvalidParameter},
      {"unchanged", entry(0, size, false), kQdxStatOk},
  };
  for (const Case &c : cases) EXPECT_EQ(write(0x04060000, c.data), c.status) << c.what;
}

TEST_F(ConfigTest, AutomaticDriveCacheSetting) {
  Answer a = read(0x04070100, 16);
  ASSERT_EQ(a.status, kQdxStatOk);
  std::vector<uint8_t> block = a.data;
  block[6] = 1;
  LowBuffer buf(16);
  std::memcpy(buf.data(), block.data(), 16);
  simtest::DcmdResult r = simtest::mgmtDcmd(h_, 0x04070100, {2}, 3, &buf, 16);
  EXPECT_EQ(r.status, kQdxStatOk);
  EXPECT_EQ(read(0x04070100, 16).data[6], 1);
  buf.data()[6] = 3;
  EXPECT_EQ(simtest::mgmtDcmd(h_, 0x04070100, {1}, 3, &buf, 16).status, kQdxStatInvalidParameter);
}

}  // namespace
