// The controller information and properties of IR adapters, and the flash
// reads they rest on (firmware header, option-ROM versions).
#include <cstring>
#include <string>

#include "hba/common/MptCtrlInfo.h"
#include "hba/ir/IrCtrlInfo.h"
#include "hwsim/Json.h"
#include "hba/ir/IrFlash.h"
#include "hba/ir/IrImage.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrTestSupport.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;    // integrated RAID, 8 PHYs
constexpr uint32_t kItFw = 0x04000001;  // the same chip with IT firmware

using IrCtrlInfo = IrLibTest;

size_t uploads(const nlohmann::json &journal, size_t from) {
  size_t n = 0;
  for (size_t i = from; i < journal.size(); ++i)
    if (journal[i].contains("imageType")) ++n;
  return n;
}

TEST_F(IrCtrlInfo, IntegratedRaidAdapterIsDescribedFromItsPagesAndFlash) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    init();
    clearLog();  // the start-up's version lines read the record already
    Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, sizeof(QdxCtrlInfo));
    std::memset(c.data.data(), 0xAA, c.data.size());
    ASSERT_EQ(c.send(), 0);
    const auto &info = c.as<QdxCtrlInfo>();
    EXPECT_EQ(info.pciVendorId, 0x1000);
    EXPECT_EQ(info.pciDeviceId, 0x0097);
    EXPECT_EQ(std::string(info.chipRevision, 2), "C0");
    EXPECT_EQ(info.hostPortCount, 1);
    EXPECT_EQ(info.hostPortAddr[0], 0x500605b00e4d1c00ull);
    EXPECT_STREQ(info.serialNumber, "500605b00e4d1c00");
    EXPECT_STREQ(info.productName, "QOV 9361-8i");
    EXPECT_EQ(info.deviceInterface, 0x3E);
    EXPECT_EQ(info.maxLds, 2);
    EXPECT_EQ(info.readStatus[kQdxReadIocPage6], 0u);
    EXPECT_EQ(info.maxArms, info.raidLevelDriveCounts[kQdxCountRaid0] >> 4);
    EXPECT_EQ(info.maxSpans, 1);
    EXPECT_EQ(info.maxArrays, 2);
    EXPECT_EQ(info.maxLdsPerArray, 1);
    EXPECT_EQ(info.partitionsPerArray, 2);
    EXPECT_EQ(info.hwPresent, 0x24);
    EXPECT_EQ(info.maxPds, 256);
    EXPECT_EQ(info.maxGlobalHotSpares, 2);
    EXPECT_EQ(info.maxConcurrentCmds, 256);
    EXPECT_EQ(info.pdPresent, 7) << "the enclosure and six drives in the cache";
    EXPECT_EQ(info.pdDiskPresent, 6);
    EXPECT_EQ(info.ldPresent, 1);
    EXPECT_EQ(info.pdDiskFailed, 0);
    // RAID 0, 1 and 1E offered (RAID 10 as the even form of 1E), bit 9 always.
    EXPECT_EQ(info.raidLevels[0], kQdxRaid0 | kQdxRaid1 | kQdxRaid1E);
    EXPECT_EQ(info.raidLevels[1], 0x06);
    EXPECT_EQ(info.adapterOperations[1], 0x48);
    EXPECT_EQ(info.adapterOperations[2], 0x60) << "allowed operations and a valid receptacle";
    EXPECT_EQ(info.ldOperations[0], 0x10);
    EXPECT_EQ(info.pdOperations[0], 0x07);
    EXPECT_EQ(info.metadataSize, 512);
    EXPECT_EQ(info.properties.rebuildRate, 0x80) << "the properties record is embedded";
    EXPECT_EQ(info.status[0] & 1, 1);
    EXPECT_EQ(info.rocTemperature, 48);
    EXPECT_EQ(info.ctrlTemperature, 0xFF);
    EXPECT_EQ(info.hwPresent2, kQdxHwRocSensor);
    // Firmware, option ROM (x86 and EFI) and NVDATA.
    ASSERT_EQ(info.imageComponentCount, 3u);
    EXPECT_STREQ(info.imageComponents[0].name, "APP ");
    EXPECT_STREQ(info.imageComponents[0].version, "16.00.00.00");
    EXPECT_STREQ(info.imageComponents[1].name, "BIOS");
    EXPECT_STREQ(info.imageComponents[1].version, "08.37.00.00_08.37.01.00");
    EXPECT_STREQ(info.imageComponents[2].name, "NVDATA");
    EXPECT_STREQ(info.packageVersion, "16.00.00.00") << "read at discovery";
    for (size_t i = ir::kIrCtrlInfoSize; i < sizeof(QdxCtrlInfo); ++i)
      ASSERT_EQ(c.data[i], 0) << "byte " << i << " past the built record";
    EXPECT_EQ(logCount("GetCtrlInfoFunc: fwVersionMajor 16 \n"), 1u);
    EXPECT_TRUE(logged("GetCtrlInfoFunc: Exit \n"));
  });
}

// A version byte over 99 keeps its three digits in every version text: the
// firmware's, the package version kept at discovery and the record's.
TEST_F(IrCtrlInfo, VersionBytesOver99KeepTheirThreeDigits) {
  nlohmann::json f = defaultFixture();
  f["adapters"][0]["facts"]["fwVersion"] = "0x0A6409FF";
  useFixture(f);
  fresh([&] {
    init();
    char text[hba::kMptVersionTextRoom] = {};
    EXPECT_EQ(ir::GetFirmwareVersion(kIr, text), 0u);
    EXPECT_STREQ(text, "10.100.09.255");
    Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, sizeof(QdxCtrlInfo));
    ASSERT_EQ(c.send(), 0);
    const auto &info = c.as<QdxCtrlInfo>();
    EXPECT_STREQ(info.imageComponents[0].version, "10.100.09.255");
    EXPECT_STREQ(info.packageVersion, "10.100.09.255") << "read at discovery";
  });
}

TEST_F(IrCtrlInfo, OptionRomVersionsAreReadOnceAndKept) {
  fresh([&] {
    // The start-up's version lines read the record first.
    journalOn();
    init();
    const size_t first = uploads(journal(), 0);
    Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, sizeof(QdxCtrlInfo));
    for (int round = 0; round < 2; ++round) {
      const size_t start = journal().size();
      ASSERT_EQ(c.send(), 0);
      // The firmware header is read each time, the option-ROM region only once.
      EXPECT_EQ(uploads(journal(), start), 1u) << round;
    }
    EXPECT_GT(first, 1u);
    EXPECT_STREQ(c.as<QdxCtrlInfo>().imageComponents[1].version, "08.37.00.00_08.37.01.00");
  });
}

TEST_F(IrCtrlInfo, VolumesAndMembersAreCountedByState) {
  struct Row {
    const char *volume, *member;
    uint16_t present, degraded, offline, failedDisks;
  } rows[] = {
      {"Optimal", "Optimal", 1, 0, 0, 0},
      {"Degraded", "Offline", 1, 1, 0, 1},
      {"Failed", "Offline", 1, 0, 1, 1},
      // An online or initializing volume is reported optimal, so present.
      {"Online", "Online", 1, 0, 0, 0},
      {"Initializing", "Optimal", 1, 0, 0, 0},
      {"Missing", "Rebuilding", 0, 0, 0, 1},
  };
  for (const Row &r : rows) {
    nlohmann::json f = defaultFixture();
    f["adapters"][0]["volumes"][0]["state"] = r.volume;
    f["adapters"][0]["physDisks"][1]["state"] = r.member;
    useFixture(f);
    fresh([&] {
      init();
      Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, sizeof(QdxCtrlInfo));
      ASSERT_EQ(c.send(), 0);
      const auto &info = c.as<QdxCtrlInfo>();
      EXPECT_EQ(info.ldPresent, r.present) << r.volume;
      EXPECT_EQ(info.ldDegraded, r.degraded) << r.volume;
      EXPECT_EQ(info.ldOffline, r.offline) << r.volume;
      EXPECT_EQ(info.pdDiskFailed, r.failedDisks) << r.volume << " " << r.member;
    });
  }
}

TEST_F(IrCtrlInfo, AdapterWithoutIntegratedRaidHasNoRaidLimits) {
  fresh([&] {
    init();
    Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kItFw, sizeof(QdxCtrlInfo));
    ASSERT_EQ(c.send(), 0);
    const auto &info = c.as<QdxCtrlInfo>();
    EXPECT_EQ(info.maxLds, 0);
    EXPECT_EQ(info.maxArms, 0);
    EXPECT_EQ(info.maxSpans, 0);
    EXPECT_EQ(info.maxArrays, 0);
    EXPECT_EQ(info.raidLevels[0], 0);
    EXPECT_EQ(info.raidLevels[1], 0x02);
    EXPECT_EQ(info.raidLevelDriveCounts[kQdxCountRaid0], 0);
    EXPECT_EQ(info.minStripSize, 0);
    EXPECT_EQ(info.adapterOperations[3], 0x01);
    EXPECT_EQ(info.maxLdsPerArray, 1);
    EXPECT_EQ(info.hwPresent, 0x20);
    EXPECT_EQ(info.ldPresent, 0);
    EXPECT_EQ(info.readStatus[kQdxReadIocPage6], 0u) << "firmware without the page has no RAID limits to read";
  });
}

// IOC page 6 that cannot be read leaves unknown what rests on it (the
// volume limits and counts, the RAID levels, drive counts and strip size,
// the operations they allow): those stay empty, marked with the read's
// status, and the rest of the record is built and handed back.
TEST_F(IrCtrlInfo, UnreadIocPage6IsMarkedAndTheRestIsBuilt) {
  const struct Row {
    const char *answer;
    nlohmann::json hook;
    uint32_t status;
  } rows[] = {
      {"an IOC status", {{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.6"}, {"action", 1}, {"iocStatus", "0x0004"}},
       0x4004},
      {"a failed transport", {{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.6"}, {"errno", "EIO"}}, 0x8017},
  };
  for (const Row &r : rows) {
    fresh([&] {
      init();
      hookOnce(r.hook);
      Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, sizeof(QdxCtrlInfo));
      ASSERT_EQ(c.send(), 0) << r.answer;
      const auto &info = c.as<QdxCtrlInfo>();
      EXPECT_EQ(info.readStatus[kQdxReadIocPage6], r.status) << r.answer;
      for (uint32_t read = 0; read < kQdxReadIocPage6; ++read)
        EXPECT_EQ(info.readStatus[read], 0u) << r.answer << " read " << read;
      // Resting on the page: empty.
      EXPECT_EQ(info.maxLds, 0) << r.answer;
      EXPECT_EQ(info.partitionsPerArray, 0) << r.answer;
      EXPECT_EQ(info.maxArms, 0) << r.answer;
      EXPECT_EQ(info.maxArrays, 0) << r.answer;
      EXPECT_EQ(info.hwPresent, 0x20) << r.answer;
      EXPECT_EQ(info.ldPresent, 0) << r.answer << ": the volumes are not counted";
      EXPECT_EQ(info.raidLevels[0], 0) << r.answer;
      EXPECT_EQ(info.raidLevelDriveCounts[kQdxCountRaid0], 0) << r.answer;
      EXPECT_EQ(info.maxGlobalHotSpares, 0) << r.answer;
      EXPECT_EQ(info.minStripSize, 0) << r.answer;
      EXPECT_EQ(info.adapterOperations[3], 0x01) << r.answer;
      EXPECT_EQ(info.adapterOperations2[0], 0) << r.answer;
      EXPECT_EQ(info.ldOperations[0], 0) << r.answer;
      // Not resting on it: as read.
      EXPECT_EQ(info.pciVendorId, 0x1000) << r.answer;
      EXPECT_STREQ(info.productName, "QOV 9361-8i") << r.answer;
      EXPECT_STREQ(info.serialNumber, "500605b00e4d1c00") << r.answer;
      EXPECT_EQ(info.maxLdsPerArray, 1) << r.answer;
      EXPECT_EQ(info.maxConcurrentCmds, 256) << r.answer;
      EXPECT_EQ(info.pdPresent, 7) << r.answer;
      EXPECT_EQ(info.metadataSize, 512) << r.answer;
      EXPECT_EQ(info.properties.rebuildRate, 0x80) << r.answer;
      EXPECT_EQ(info.rocTemperature, 48) << r.answer;
      EXPECT_EQ(info.adapterOperations[2], 0x60) << r.answer;
      EXPECT_EQ(info.imageComponentCount, 3u) << r.answer;
      EXPECT_STREQ(info.packageVersion, "16.00.00.00") << r.answer;
      // The next build reads the page again.
      Cmd again(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, sizeof(QdxCtrlInfo));
      ASSERT_EQ(again.send(), 0) << r.answer;
      EXPECT_EQ(again.as<QdxCtrlInfo>().readStatus[kQdxReadIocPage6], 0u) << r.answer;
      EXPECT_EQ(again.as<QdxCtrlInfo>().maxLds, 2) << r.answer;
    });
  }
}

// A RAID volume page or manufacturing page 10 that cannot be read leaves
// unknown what rests on it: the volume counts and failed members short of
// that volume, or PI support and the expansion bits. Those are marked with
// the read's status; every other byte of the record is what a clean build
// gives.
TEST_F(IrCtrlInfo, UnreadVolumeOrManufacturingPage10IsMarkedAndTheRestIsBuilt) {
  // A second, degraded volume with a failed member, whose page is the one
  // failed in the volume rows.
  nlohmann::json f = defaultFixture();
  nlohmann::json &a = f["adapters"][0];
  a["raid"]["maxVolumes"] = 3;
  a["physDisks"].push_back({{"num", 3}, {"drive", 24}});
  a["physDisks"].push_back({{"num", 4}, {"drive", 26}, {"state", "Offline"}});
  a["volumes"].push_back({{"handle", "0x01FD"}, {"type", "RAID1"}, {"name", "second"}, {"members", {3, 4}},
                          {"state", "Degraded"}});
  // Page 10 with PI support (bit 0 of byte 13).
  a["pages"]["manufacturing.10"] = nlohmann::json::parse(R"({"current": [{"offset": 12, "hex": "00030000"}]})");
  const nlohmann::json volume = {{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.0"},
                                 {"address", "0x100001FD"}};
  // The properties read page 10 first; the record's own read is the second.
  const nlohmann::json page10 = {{"adapter", 0}, {"function", "0x04"}, {"page", "manufacturing.10"}, {"after", 1}};
  const nlohmann::json page10First = {{"adapter", 0}, {"function", "0x04"}, {"page", "manufacturing.10"}};
  // The record reads page 4 first, the properties it copies read it again.
  const nlohmann::json page4 = {{"adapter", 0}, {"function", "0x04"}, {"page", "manufacturing.4"}, {"after", 1}};
  const struct Row {
    const char *answer;
    nlohmann::json hook;
    uint32_t read, status;
  } rows[] = {
      {"volume page, an IOC status", volume, kQdxReadRaidVolumePages, 0x4004},
      {"volume page, a failed transport", volume, kQdxReadRaidVolumePages, 0x8017},
      {"page 10, an IOC status", page10, kQdxReadManPage10, 0x4004},
      {"page 10, a failed transport", page10, kQdxReadManPage10, 0x8017},
      {"the properties' page 4, an IOC status", page4, kQdxReadCtrlProperties, 0x4004},
      {"the properties' page 10, a failed transport", page10First, kQdxReadCtrlProperties, 0x8017},
  };
  useFixture(f);
  for (const Row &r : rows) {
    nlohmann::json hook = r.hook;
    if (r.status == 0x4004) {
      hook["action"] = 1;
      hook["iocStatus"] = "0x0004";
    } else {
      hook["errno"] = "EIO";
    }
    fresh([&] {
      init();
      Cmd clean(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, sizeof(QdxCtrlInfo));
      ASSERT_EQ(clean.send(), 0) << r.answer;
      const auto &base = clean.as<QdxCtrlInfo>();
      ASSERT_EQ(base.ldPresent, 2) << "the fixture's two volumes";
      ASSERT_EQ(base.ldDegraded, 1);
      ASSERT_EQ(base.pdDiskFailed, 1);
      ASSERT_EQ(base.adapterOperations[3] & 0x10, 0x10) << "expansion without drives";
      ASSERT_EQ(base.adapterOperations2[0] & 1, 1) << "PI support";
      for (uint32_t read = 0; read < kQdxCtrlInfoReads; ++read) ASSERT_EQ(base.readStatus[read], 0u) << read;

      // The clean record with what the failed read leaves.
      QdxCtrlInfo want;
      std::memcpy(&want, &base, sizeof want);
      want.readStatus[r.read] = r.status;
      if (r.read == kQdxReadRaidVolumePages) {
        // The second volume is not counted, nor its failed member.
        want.ldPresent = 1;
        want.ldDegraded = 0;
        want.pdDiskFailed = 0;
      } else if (r.read == kQdxReadManPage10) {
        want.adapterOperations[3] &= static_cast<uint8_t>(~0x12);
        want.adapterOperations2[0] &= static_cast<uint8_t>(~1);
      }

      hookOnce(hook);
      Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, sizeof(QdxCtrlInfo));
      ASSERT_EQ(c.send(), 0) << r.answer << ": the record is built";
      // The copy of the properties is marked as a whole; what it holds then
      // is not compared.
      if (r.read == kQdxReadCtrlProperties) want.properties = c.as<QdxCtrlInfo>().properties;
      const auto *got = reinterpret_cast<const uint8_t *>(&c.as<QdxCtrlInfo>());
      const auto *expected = reinterpret_cast<const uint8_t *>(&want);
      for (size_t i = 0; i < sizeof want; ++i) ASSERT_EQ(got[i], expected[i]) << r.answer << ": byte " << i;

      // The next build reads the page again.
      Cmd again(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, sizeof(QdxCtrlInfo));
      ASSERT_EQ(again.send(), 0) << r.answer;
      EXPECT_EQ(std::memcmp(again.data.data(), clean.data.data(), sizeof(QdxCtrlInfo)), 0) << r.answer;
    });
  }
}

TEST_F(IrCtrlInfo, RecordAndBufferErrors) {
  fresh([&] {
    init();
    Cmd none(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, 0);
    none.rec.dataSize = 2384;
    none.rec.pData = nullptr;
    EXPECT_EQ(none.send(), 0x800B);
    // A short buffer gets the front of the record.
    Cmd small(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kIr, 16);
    ASSERT_EQ(small.send(), 0);
    EXPECT_EQ(small.as<QdxCtrlInfo>().pciVendorId, 0x1000);
    Cmd unknown(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, 0x04000005, 2384);
    EXPECT_EQ(unknown.send(), 0x800A);
  });
}

TEST_F(IrCtrlInfo, PropertiesFollowManufacturingPages) {
  fresh([&] {
    init();
    struct Row {
      uint32_t ctrl;
      uint8_t rate, noAutoRebuild;
    } rows[] = {{kIr, 0x80, 0}, {kItFw, 0, 1}};
    for (const Row &r : rows) {
      Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PROPERTIES, r.ctrl, 64);
      std::memset(c.data.data(), 0xAA, c.data.size());
      ASSERT_EQ(c.send(), 0);
      const auto &p = c.as<VZ_CTLR_PROP>();
      EXPECT_EQ(p.rebuildRate, r.rate);
      EXPECT_EQ(p.bgiRate, r.rate);
      EXPECT_EQ(p.ccRate, r.rate);
      EXPECT_EQ(p.disableAutoRebuild, r.noAutoRebuild);
      EXPECT_EQ(p.disableBatteryWarning, 1);
      EXPECT_EQ(p.loadBalanceMode, 1);
      EXPECT_EQ(p.onOffProperties[0], 1);
      EXPECT_EQ(p.patrolReadRate, 0);
      EXPECT_EQ(p.seqNum, 0);
    }
    Cmd small(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PROPERTIES, kIr, 63);
    EXPECT_EQ(small.send(), 0x800C);
  });
}

TEST_F(IrCtrlInfo, UploadsReportTheImageSizeAndCopyTheImage) {
  fresh([&] {
    init();
    journalOn();
    size_t start = journal().size();
    uint32_t actual = 0;
    EXPECT_EQ(ir::UploadImage(kIr, 1, nullptr, 0, 0, &actual), 0u);
    EXPECT_EQ(uploads(journal(), start), 1u) << "size 0 sends one request";
    ASSERT_GT(actual, 512u);
    std::vector<uint8_t> image(actual);
    start = journal().size();
    EXPECT_EQ(ir::UploadImage(kIr, 1, image.data(), actual, 0, nullptr), 0u);
    EXPECT_EQ(uploads(journal(), start), (actual + 0x3FFF) / 0x4000);
    EXPECT_EQ(image[23], 0x10) << "the firmware header's major version";
    EXPECT_EQ(ir::UploadImage(0x04000009, 1, image.data(), 16, 0, nullptr), 0x800Au);
    char text[hba::kMptVersionTextRoom] = "untouched";
    EXPECT_EQ(ir::GetFirmwareVersion(kIr, text), 0u);
    EXPECT_STREQ(text, "16.00.00.00");
  });
}

TEST(IrImageVersions, FcodeTextAndTemperatures) {
  struct Row {
    const char *text;
    uint32_t version;
  } rows[] = {
      {"@(#)QOV FCode Version 1.00.65.01 ", 0x01000000u | 0u << 16 | 65u << 8 | 1u},
      {"@(#)QOV FCode Version 4.02.03 (x)\n", 0x04000000u | 2u << 16 | 3u << 8},
      {"no marker here", 0},
  };
  for (const Row &r : rows) {
    std::vector<uint8_t> piece(512, 0);
    std::memcpy(piece.data() + 64, r.text, std::strlen(r.text));
    EXPECT_EQ(ir::FcodeVersion(piece.data(), static_cast<uint32_t>(piece.size())), r.version) << r.text;
  }
  EXPECT_EQ(ir::HexDigitValue('b'), 11);
  EXPECT_EQ(ir::HexDigitValue('G'), 255);
  struct Temp {
    uint16_t reading;
    uint8_t units, celsius;
  } temps[] = {{20, 1, 0}, {600, 1, 254}, {212, 1, 100}, {0x1234, 2, 0x34}};
  for (const Temp &t : temps) EXPECT_EQ(ir::CelsiusOf(t.reading, t.units), t.celsius) << t.reading;
  char chip[2];
  struct Chip {
    uint16_t device;
    uint8_t revision;
    const char *name;
  } chips[] = {{0x97, 0, "A0"}, {0x91, 2, "C0"}, {0xC4, 1, "A1"}, {0xC4, 2, "X2"}, {0x87, 0x1F, "X1"}};
  for (const Chip &c : chips) {
    ASSERT_EQ(ir::GetChipName(c.device, c.revision, chip), 0u);
    EXPECT_EQ(std::string(chip, 2), c.name) << c.device;
  }
}

}  // namespace
}  // namespace irtest
