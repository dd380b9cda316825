#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlAdapter.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/besk/CmlBeskFirmware.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/tests/QzImageBuilder.h"

namespace {

using cmltest::CmlSimTest;
using nlohmann::json;

CmlAddress element(uint8_t type, uint8_t controller, uint8_t number, uint8_t enclosureByte) {
  CmlAddress a;
  std::memset(a.b, 0xFF, sizeof a.b);
  a.b[0] = type;
  a.b[1] = controller;
  a.b[2] = number;
  a.b[4] = enclosureByte;
  return a;
}

using Decoder = int (*)(CmlAddress, uint8_t*, uint8_t*);
struct DecoderRow {
  const char* name;
  Decoder decode;
  uint8_t type;
  uint32_t apiError;
};

const DecoderRow kDecoders[] = {
    {"fan", CmlAdapterGetFan, kCmlAddrFan, 93},
    {"power supply", CmlAdapterGetPowerSupply, kCmlAddrPowerSupply, 117},
    {"door", CmlAdapterGetDoor, kCmlAddrDoor, 94},
    {"alarm", CmlAdapterGetAlarm, kCmlAddrAlarm, 95},
    {"slot", CmlAdapterGetSlot, kCmlAddrSlot, 96},
    {"temperature sensor", CmlAdapterGetTempSensor, kCmlAddrTempSensor, 110},
};

TEST(CmlAdapter, ElementDecodersGiveEnclosureIndexAndNumber) {
  for (const DecoderRow& row : kDecoders) {
    SCOPED_TRACE(row.name);
    uint8_t index = 0, number = 0;
    // Controller 2 (the high bits of byte 1 are not the id's), enclosure 3.
    ASSERT_EQ(0, row.decode(element(row.type, 0x32, 7, 64 + 3), &index, &number));
    EXPECT_EQ(2 * 16 + 3, index);
    EXPECT_EQ(7, number);
    // No enclosure: the index is 255; only a slot loses its number too.
    ASSERT_EQ(0, row.decode(element(row.type, 1, 5, 0xFF), &index, &number));
    EXPECT_EQ(255, index);
    EXPECT_EQ(row.type == kCmlAddrSlot ? 255 : 5, number);
  }
}

TEST(CmlAdapter, DecodersRefuseAnotherTypeAndLeaveTheOutputs) {
  for (const DecoderRow& row : kDecoders) {
    SCOPED_TRACE(row.name);
    uint8_t index = 11, number = 12;
    const uint8_t other = row.type == kCmlAddrFan ? kCmlAddrSlot : kCmlAddrFan;
    EXPECT_EQ(-1, row.decode(element(other, 1, 5, 64), &index, &number));
    EXPECT_EQ(row.apiError, CmlGetLastApiError());
    EXPECT_EQ(11, index);
    EXPECT_EQ(12, number);
  }
  uint8_t a = 11, b = 12;
  EXPECT_EQ(-1, CmlAdapterGetEnclosure(element(kCmlAddrSlot, 1, 0, 64), &a, &b));
  EXPECT_EQ(92u, CmlGetLastApiError());
  EXPECT_EQ(-1, CmlAdapterGetEnclosureIndex(element(kCmlAddrFan, 1, 0, 64), &a));
  EXPECT_EQ(92u, CmlGetLastApiError());
  EXPECT_EQ(11, a);
  EXPECT_EQ(12, b);
}

TEST(CmlAdapter, EnclosureDecoders) {
  uint8_t id = 0, number = 0, index = 0;
  ASSERT_EQ(0, CmlAdapterGetEnclosure(element(kCmlAddrEnclosure, 5, 0, 64 + 9), &id, &number));
  EXPECT_EQ(5, id);
  EXPECT_EQ(9, number);
  ASSERT_EQ(0, CmlAdapterGetEnclosureIndex(element(kCmlAddrEnclosure, 5, 0, 64 + 9), &index));
  EXPECT_EQ(5 * 16 + 9, index);
  ASSERT_EQ(0, CmlAdapterGetEnclosure(element(kCmlAddrEnclosure, 5, 0, 0xFF), &id, &number));
  EXPECT_EQ(255, id);
  EXPECT_EQ(255, number);
  ASSERT_EQ(0, CmlAdapterGetEnclosureIndex(element(kCmlAddrEnclosure, 5, 0, 0xFF), &index));
  EXPECT_EQ(255, index);
}

// The enclosure of a slot keeps every byte of the slot address but its type,
// so the enclosure decoder finds the slot's controller and enclosure.
TEST(CmlAdapter, SlotToEnclosureKeepsTheSlotsPlace) {
  CmlAddress slot = element(kCmlAddrSlot, 3, 7, 64 + 2);
  slot.b[7] = 1;
  CmlAddress enclosure{};
  ASSERT_EQ(0, CmlSlotToEnclosureAddress(slot, &enclosure));
  EXPECT_EQ(kCmlAddrEnclosure, enclosure.b[0]);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(slot.b[i], enclosure.b[i]) << i;
  uint8_t id = 0, number = 0;
  ASSERT_EQ(0, CmlAdapterGetEnclosure(enclosure, &id, &number));
  EXPECT_EQ(3, id);
  EXPECT_EQ(2, number);
}

class CmlAdapterLevels : public CmlSimTest {};

// Each question against its threshold: levels 35, 36 and 37.
TEST_F(CmlAdapterLevels, FeatureQuestionsCompareTheLevelWithTheirThreshold) {
  useControllers(json::array({besk(0, 8, {{"compatLevel", 35}}), besk(1, 8, {{"compatLevel", 36}}),
                              besk(2, 8, {{"compatLevel", 37}})}));
  using Question = int (*)(CmlAddress, uint32_t*);
  struct Row {
    const char* name;
    Question ask;
    uint32_t threshold;
  } rows[] = {
      {"low latency", CmlSupportsLowLatencyTaskMode, 36}, {"read cache", CmlSupportsReadCacheModes, 36},
      {"basic verify", CmlSupportsBasicVerify, 35},        {"drive stats", CmlSupportsExtendedDriveStats, 35},
      {"above 35", CmlCompatLevelAbove35, 35},             {"rapid recovery", CmlSupportsRapidRecovery, 35},
  };
  for (const Row& row : rows) {
    for (int id = 0; id < 3; ++id) {
      SCOPED_TRACE(std::string(row.name) + " level " + std::to_string(35 + id));
      uint32_t yes = 7;
      ASSERT_EQ(0, row.ask(ctrl(id), &yes));
      EXPECT_EQ(35u + id > row.threshold ? 1u : 0u, yes);
    }
    // A controller that is not there: failure, answer untouched.
    uint32_t yes = 7;
    EXPECT_EQ(-1, row.ask(ctrl(9), &yes));
    EXPECT_EQ(7u, yes);
  }
}

// Each checked forwarder at the edges of what it takes: a refused value
// records API error 122 and sends nothing; an accepted one reaches the
// controller (generation 7, which serves all of them).
TEST_F(CmlAdapterLevels, CheckedForwardersRefuseOutOfRangeValuesBeforeSending) {
  json b = besk(0, 6, {{"archWord", 0x0100 | 0x0800}, {"compatLevel", 37}});
  for (int p = 0; p < 3; ++p) b["drives"].push_back(drive(p, 1000000));
  b["units"] = {unitOf(0, 0, {member(0), member(1)})};
  useControllers(json::array({b}));
  ASSERT_EQ(0, [] {
    uint32_t g = 0;
    return CmlGetControllerGeneration(ctrl(0), &g) == 0 && g == 7 ? 0 : 1;
  }()) << "the fixture is not a generation-7 controller";
  uint8_t out = 0;
  struct Row {
    const char* name;
    std::function<int()> call;
    bool accepted;
  } rows[] = {
      {"power save 0", [] { return CmlSetUnitPowerSaveTimer(unit(0, 0), 0); }, true},
      {"power save 4", [] { return CmlSetUnitPowerSaveTimer(unit(0, 0), 4); }, false},
      {"power save 5", [] { return CmlSetUnitPowerSaveTimer(unit(0, 0), 5); }, true},
      {"power save 999", [] { return CmlSetUnitPowerSaveTimer(unit(0, 0), 999); }, true},
      {"power save 1000", [] { return CmlSetUnitPowerSaveTimer(unit(0, 0), 1000); }, false},
      {"ignore bbu 1", [] { return CmlSetUnitIgnoreBbuNotReady(unit(0, 0), 1); }, true},
      {"ignore bbu 2", [] { return CmlSetUnitIgnoreBbuNotReady(unit(0, 0), 2); }, false},
      {"403x16 0", [] { return CmlSetCtrlParam403x16(ctrl(0), 0); }, false},
      {"403x16 1", [] { return CmlSetCtrlParam403x16(ctrl(0), 1); }, true},
      {"403x16 255", [] { return CmlSetCtrlParam403x16(ctrl(0), 255); }, true},
      {"403x16 256", [] { return CmlSetCtrlParam403x16(ctrl(0), 256); }, false},
      {"403x16 -1", [] { return CmlSetCtrlParam403x16(ctrl(0), -1); }, false},
      {"halt 0xFFFF", [] { return CmlSetForceHaltTimer(ctrl(0), 0xFFFF); }, false},
      {"halt 0xFFFE", [] { return CmlSetForceHaltTimer(ctrl(0), 0xFFFE); }, true},
      {"halt off", [] { return CmlSetForceHaltTimerOff(ctrl(0)); }, true},
      {"export selector 2", [] { return CmlSetAutoExport(ctrl(0), 2, 1); }, false},
      {"export value 256", [] { return CmlSetAutoExport(ctrl(0), 1, 256); }, false},
      {"export 1", [] { return CmlSetAutoExport(ctrl(0), 1, 1); }, true},
      {"get export selector 0", [&] { return CmlGetAutoExport(ctrl(0), 0, &out); }, false},
      {"get export", [&] { return CmlGetAutoExport(ctrl(0), 1, &out); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    cmltest::SpyPort spy;
    CmlClearLastError();
    const int result = row.call();
    if (row.accepted) {
      EXPECT_EQ(0, result) << CmlGetLastApiError();
      EXPECT_FALSE(cmltest::PortSpy::instance().nothingSent());
    } else {
      EXPECT_EQ(-1, result);
      EXPECT_EQ(122u, CmlGetLastApiError());
      EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent());
    }
  }
}

// A file that cannot serve as an image records the OS error and sends
// nothing; one that can reaches the download, which judges the image.
TEST_F(CmlAdapterLevels, FirmwareFileProblemsRecordTheOsError) {
  useControllers(json::array({besk(0, 8)}));
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("cml-fw-file-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "empty.img").close();
  std::ofstream(dir / "junk.img") << "not an image";
  ASSERT_EQ(0, mkfifo((dir / "pipe.img").c_str(), 0600));
  struct Row {
    const char* file;
    uint32_t osError;
  } rows[] = {{"missing.img", ENOENT}, {"empty.img", ENODATA}, {"pipe.img", EINVAL}, {"", EISDIR}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    cmltest::SpyPort spy;
    CmlRecordApiError(2);  // a stale record the failure must replace
    EXPECT_EQ(-1, CmlDownloadFirmwareFile(ctrl(0), (dir / row.file).c_str()));
    CmlErrorRecord record{};
    CmlGetLastError(&record);
    EXPECT_EQ(kCmlErrOs, record.flags);
    EXPECT_EQ(row.osError, record.osErrno);
    EXPECT_TRUE(cmltest::PortSpy::instance().nothingSent());
  }
  {
    CmlRecordApiError(2);
    EXPECT_EQ(-1, CmlDownloadFirmwareFile(ctrl(0), (dir / "junk.img").c_str()));
    CmlErrorRecord record{};
    CmlGetLastError(&record);
    EXPECT_EQ(0u, record.flags & kCmlErrOs);
    EXPECT_NE(2u, record.apiCode) << "the download left the stale record";
  }
  fs::remove_all(dir);
}

// An image read once is examined and downloaded from the same bytes; the
// file problems are the OS layer's, a short image the examination's.
TEST_F(CmlAdapterLevels, ImageBytesExaminedAndDownloaded) {
  useControllers(json::array({besk(0, 8)}));
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("cml-fw-bytes-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::vector<uint8_t> image = qzimage::build(qzimage::ControllerImage{});
  std::ofstream(dir / "fw.img", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  uint32_t size = 0;
  uint8_t* bytes = CmlReadImageFile((dir / "fw.img").c_str(), &size);
  ASSERT_NE(nullptr, bytes) << cmltest::lastErrorText();
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size), image);
  CmlImageCompatReport report;
  std::memset(&report, 0xEE, sizeof report);
  ASSERT_EQ(0, CmlCheckFirmwareImage(ctrl(0), bytes, size, &report)) << cmltest::lastErrorText();
  EXPECT_EQ(1, report.bytes[kCmlReportByte162]);
  EXPECT_EQ(std::string("FE9X 4.10.00.027"),
            std::string(reinterpret_cast<const char*>(report.bytes + kCmlReportNewFirmware), 16));
  EXPECT_EQ(-1, CmlCheckFirmwareImage(ctrl(0), bytes, 63, &report));
  EXPECT_EQ(kCmlApiBadImageSize, CmlGetLastApiError());
  ASSERT_EQ(0, CmlDownloadFirmwareImage(ctrl(0), bytes, size)) << cmltest::lastErrorText();
  EXPECT_EQ(true, controller(0)["image"]["complete"]);
  std::free(bytes);
  EXPECT_EQ(nullptr, CmlReadImageFile((dir / "missing.img").c_str(), &size));
  CmlErrorRecord record{};
  CmlGetLastError(&record);
  EXPECT_EQ(kCmlErrOs, record.flags);
  EXPECT_EQ(static_cast<uint32_t>(ENOENT), record.osErrno);
  fs::remove_all(dir);
}

// The performance monitor's I/O counts: per port, and with the total.
TEST_F(CmlAdapterLevels, MonitorIoCounts) {
  json b = besk(0, 8, {{"0x9/2", 300}, {"0x9/3", {{"hex", "34120000" "00000500" + std::string(1008, '0')}}}});
  b["drives"] = {drive(0)};
  useControllers(json::array({b, besk(1, 4)}));
  uint16_t counts[256] = {};
  ASSERT_EQ(0, CmlGetPerfMonitorData(port(0, 0), counts)) << cmltest::lastErrorText();
  EXPECT_EQ(0x1234, counts[0]);
  EXPECT_EQ(5, counts[3]);
  uint8_t table[514] = {};
  ASSERT_EQ(0, CmlGetPerfMonitorTable(ctrl(0), table)) << cmltest::lastErrorText();
  EXPECT_EQ(300, table[0] | table[1] << 8);
  EXPECT_EQ(0x1234, table[2] | table[3] << 8);
  EXPECT_EQ(-1, CmlGetPerfMonitorTable(ctrl(1), table)) << "generation 4 has no I/O counts";
}

TEST_F(CmlAdapterLevels, FeatureQuestionsFailOnTheOlderGeneration) {
  useControllers(json::array({arvo(0)}));
  uint32_t yes = 7;
  EXPECT_EQ(-1, CmlSupportsBasicVerify(ctrl(0), &yes));
  EXPECT_EQ(2u, CmlGetLastApiError());
  EXPECT_EQ(7u, yes);
}

// The identify-support question as the model's elements ask it: slots
// answer yes, fans, supplies, alarms and sensors no; an address outside the
// element and object kinds is refused, the older generation does not know
// the question.
TEST_F(CmlAdapterLevels, IdentifySupportOfElements) {
  json b = besk(0, 8, {{"enclosureProtocol", 1}, {"attachmentCodes", {{"hex", "01"}}}});
  b["enclosures"] = {{{"position", 0}, {"slots", 2}, {"fans", {{{"status", "01000000"}}}}}};
  useControllers(json::array({b, arvo(1)}));
  const struct {
    uint8_t type;
    uint32_t answer;
  } rows[] = {{kCmlAddrSlot, 1}, {kCmlAddrFan, 0}, {kCmlAddrPowerSupply, 0},
              {kCmlAddrAlarm, 0}, {kCmlAddrTempSensor, 0}, {kCmlAddrDoor, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.type));
    uint32_t yes = 7;
    CmlAddress a = element(row.type, 0, 0, 64);
    a.b[7] = 1;
    ASSERT_EQ(0, CmlGetIdentifySupport(a, &yes)) << cmltest::lastErrorText();
    EXPECT_EQ(row.answer, yes);
  }
  uint32_t yes = 7;
  EXPECT_EQ(-1, CmlGetIdentifySupport(ctrl(0), &yes));
  EXPECT_EQ(119u, CmlGetLastApiError());
  EXPECT_EQ(-1, CmlGetIdentifySupport(element(kCmlAddrSlot, 1, 0, 64), &yes));
  EXPECT_EQ(2u, CmlGetLastApiError());
  EXPECT_EQ(7u, yes);
}

// The status word through the adapter: the battery's word when its module is
// switched on, API error 90 when it is off, API error 2 on the older family.
TEST_F(CmlAdapterLevels, BatteryStatusWordNeedsTheModuleSwitchedOn) {
  useControllers(json::array({besk(0, 8, {{"bbuStatusWord", 0xC000000F}, {"bbuEnabled", 1}}),
                              besk(1, 8, {{"bbuStatusWord", 0xC000000F}, {"bbuEnabled", 0}}),
                              arvo(2)}));
  uint32_t word = 7;
  ASSERT_EQ(0, CmlAdapterGetBbuStatusWord(ctrl(0), &word));
  EXPECT_EQ(0xC000000Fu, word);
  word = 7;
  EXPECT_EQ(-1, CmlAdapterGetBbuStatusWord(ctrl(1), &word));
  EXPECT_EQ(90u, CmlGetLastApiError());
  EXPECT_EQ(-1, CmlAdapterGetBbuStatusWord(ctrl(2), &word));
  EXPECT_EQ(2u, CmlGetLastApiError());
  EXPECT_EQ(7u, word);
}

}  // namespace
