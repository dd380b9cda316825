// The single firmware commands of the controller, battery, drive,
// virtual-drive, configuration and enclosure groups (one table), the
// pass-through commands and the firmware flash.
#include <cstring>

#include <gtest/gtest.h>

#include "ambrisol/tests/LibSession.h"
#include "hwsim/Json.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxCtrlProperties.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxPdRecords.h"
#include "qdx/QdxBattery.h"
#include "qdx/QdxSchedules.h"
#include "ambrisol/AbConfigRecords.h"

using abtest::Command;
using abtest::mbox;
using nlohmann::json;

namespace {

constexpr uint32_t kMgmt = abtest::LibTest::kMgmt;

struct Row {
  const char *name;
  uint8_t group, cmd;
  uint32_t size;
  int status;          // expected result
  uint32_t opcode;     // 0: nothing may be sent
  std::vector<uint8_t> mbox;
  int direction;
  uint32_t length;
};

// Record fields the rows use: drive 9 paired with 1, target 1 paired with
// 0x0203, parameter bytes 16..18 = 3, 0, 2, byte 8 = 2 for the foreign
// configuration commands.
Command commandOf(const Row &r) {
  Command c(r.group, r.cmd, kMgmt, r.size);
  if (r.group == AB_PD_CMD_TYPE || r.group == AB_ENCL_CMD_TYPE) {
    c.rec.pdDeviceId = r.group == AB_ENCL_CMD_TYPE ? 252 : 9;
    c.rec.ldTargetId = 1;
  } else if (r.group == AB_LD_CMD_TYPE) {
    c.rec.pdDeviceId = 0x0203;
    c.rec.ldTargetId = 1;
  } else if (r.group == AB_CONFIG_CMD_TYPE) {
    c.rec.pdDeviceId = 2;
  }
  c.param8(16, 3).param8(17, 0).param8(18, 2);
  return c;
}

// Statuses are what the simulated firmware answers in this order on the
// default system (drive 9 is online in RAID 1 "os", target 1 is RAID 5
// "data", one foreign configuration at index 0).
const Row kRows[] = {
    {"GetCtrlProp", 1, 1, 64, 0, 0x01020100, {}, 2, 64},
    {"GetCtrlProp short", 1, 1, 63, 0x800C, 0, {}, 0, 0},
    {"GetAlarm", 1, 7, 1, 0, 0x01030100, {}, 2, 1},
    {"GetAlarm empty", 1, 7, 0, 0x800C, 0, {}, 0, 0},
    {"EnableAlarm", 1, 8, 0, 0, 0x01030200, {}, 0, 0},
    {"DisableAlarm", 1, 9, 0, 0, 0x01030300, {}, 0, 0},
    {"SilenceAlarm", 1, 10, 0, 0, 0x01030400, {}, 0, 0},
    {"GetPRStatus", 1, 14, 16, 0, 0x01070100, {}, 2, 16},
    {"GetPRStatus short", 1, 14, 15, 0x800C, 0, {}, 0, 0},
    {"GetPRProperties", 1, 15, 208, 0, 0x01070200, {}, 2, 208},
    {"GetPRProperties short", 1, 15, 207, 0x800C, 0, {}, 0, 0},
    {"StartPR", 1, 17, 0, 0, 0x01070400, {}, 0, 0},
    {"StopPR", 1, 18, 0, 0, 0x01070500, {}, 0, 0},
    {"ResetController", 1, 26, 0, 0, 0x01050000, {0, 1}, 0, 0},
    {"GetPDList", 1, 4, 4, 0, 0x02010000, {}, 2, 4},
    {"GetPDList short", 1, 4, 3, 0x800C, 0, {}, 0, 0},
    {"GetEnclList", 1, 5, 4616, 0, 0x09010000, {}, 2, 4616},
    {"GetEnclList short", 1, 5, 4615, 0x800C, 0, {}, 0, 0},
    {"GetLDList", 1, 13, 4104, 0, 0x03010000, {}, 2, 4104},
    {"GetLDList short", 1, 13, 4103, 0x800C, 0, {}, 0, 0},
    {"GetBBUStatus", 5, 0, 64, 0, 0x05010000, {}, 2, 64},
    {"GetBBUStatus short", 5, 0, 63, 0x800C, 0, {}, 0, 0},
    {"GetBBUCapacityInfo", 5, 1, 4, 0, 0x05020000, {}, 2, 4},
    {"GetBBUCapacityInfo short", 5, 1, 3, 0x800C, 0, {}, 0, 0},
    {"GetBBUDesignInfo", 5, 2, 64, 0, 0x05030000, {}, 2, 64},
    {"BBULearn", 5, 3, 0, 0, 0x05040000, {}, 0, 0},
    {"GetBBUProperties", 5, 4, 32, 0, 0x05050100, {}, 2, 32},
    {"GetBBUProperties short", 5, 4, 31, 0x800C, 0, {}, 0, 0},
    {"BBUSleep", 5, 6, 0, 0x32, 0x05060100, {}, 0, 0},  // refused while the learn cycle above runs
    {"GetPDInfo", 2, 0, 512, 0, 0x02020000, {9, 0}, 2, 512},
    {"GetPDInfo short", 2, 0, 511, 0x800C, 0, {}, 0, 0},
    {"ReplaceMissingPD", 2, 3, 0, 0x09, 0x02080200, {9, 0, 1, 0, 3, 0, 2}, 0, 0},  // no array 3
    {"MarkPDMissing", 2, 4, 0, 0x32, 0x02080100, {9, 0, 1, 0}, 0, 0},              // the drive is online
    {"StartRebuild", 2, 5, 0, 0x32, 0x02040100, {9, 0, 1, 0}, 0, 0},
    {"CancelRebuild", 2, 6, 0, 0x32, 0x02040200, {9, 0, 1, 0}, 0, 0},
    {"GetPDProgress", 2, 7, 32, 0, 0x02060000, {9, 0}, 2, 32},
    {"GetPDProgress short", 2, 7, 31, 0x800C, 0, {}, 0, 0},
    {"StartLocatePD", 2, 8, 0, 0, 0x02070100, {9, 0, 3, 0}, 0, 0},
    {"StopLocatePD", 2, 9, 0, 0, 0x02070200, {9, 0}, 0, 0},
    {"RemoveHotspare", 2, 13, 0, 0x26, 0x04050000, {9, 0, 1, 0}, 0, 0},  // not a spare
    {"PreparePDForRemoval", 2, 14, 0, 0x32, 0x02090100, {9, 0, 1, 0}, 0, 0},
    {"UndoPreparePDForRemoval", 2, 15, 0, 0x32, 0x02090200, {9, 0, 1, 0}, 0, 0},
    {"FormatPD", 2, 17, 0, 0x32, 0x02050100, {9, 0, 1, 0}, 0, 0},
    {"AbortFormatPD", 2, 18, 0, 0x32, 0x02050200, {9, 0, 1, 0}, 0, 0},
    {"SetPDState", 2, 19, 0, 0x03, 0x02030100, {9, 0, 1, 0, 3, 0}, 0, 0},  // 3 is no drive state
    {"GetLDInfo", 3, 0, 384, 0, 0x03020000, {1}, 2, 384},
    {"GetLDInfo short", 3, 0, 383, 0x800C, 0, {}, 0, 0},
    {"GetLDProperties", 3, 1, 32, 0, 0x03030000, {1}, 2, 32},
    {"GetLDProperties short", 3, 1, 31, 0x800C, 0, {}, 0, 0},
    {"SetLDProperties", 3, 2, 32, 0, 0x03040000, {1, 0, 3, 2}, 1, 32},
    {"StartLocateLD", 3, 4, 0, 0, 0x030A0100, {1, 0, 3, 0}, 0, 0},
    {"StopLocateLD", 3, 5, 0, 0, 0x030A0200, {1}, 0, 0},
    {"StartCC", 3, 6, 0, 0, 0x03050100, {1, 0, 3, 2}, 0, 0},
    {"CancelCC", 3, 7, 0, 0, 0x03050200, {1, 0, 3, 2}, 0, 0},
    {"GetLDProgress", 3, 8, 36, 0, 0x03080000, {1}, 2, 36},
    {"GetLDProgress short", 3, 8, 35, 0x800C, 0, {}, 0, 0},
    {"StartInit", 3, 9, 0, 0, 0x03060100, {1, 0, 3, 2, 3}, 0, 0},
    {"CancelInit", 3, 10, 0, 0, 0x03060200, {1, 0, 3, 2}, 0, 0},
    {"StartRecon", 3, 12, 8, 0x03, 0x03070100, {1, 0, 3, 2}, 1, 8},  // an empty request
    {"GetReconInfo", 3, 13, 8, 0, 0x03070200, {1}, 2, 8},
    {"ReadConfig", 4, 0, 16, 0, 0x04010000, {}, 2, 16},
    {"ReadConfig short", 4, 0, 15, 0x800C, 0, {}, 0, 0},
    {"ScanForeignConfig", 4, 3, 196, 0, 0x04060100, {}, 2, 196},
    {"ScanForeignConfig short", 4, 3, 195, 0x800C, 0, {}, 0, 0},
    {"ReadForeignConfig", 4, 4, 16, 0x23, 0x04060200, {2}, 2, 16},  // no foreign configuration 2
    {"ReadConfigAfterImport", 4, 5, 16, 0x23, 0x04060300, {2}, 2, 16},
    {"ClearForeignConfig", 4, 7, 0, 0x23, 0x04060500, {2}, 0, 0},
    {"ResizeArray", 4, 10, 288, 0x04, 0x04060000, {}, 1, 288},  // an empty array entry
    {"ResizeArray short", 4, 10, 287, 0x800C, 0, {}, 0, 0},
    {"LocateEncl", 8, 3, 0, 0, 0x09020000, {252, 0}, 0, 0},
};

class SingleCommandTest : public abtest::LibTest {
 protected:
  QdxLdInfo ldInfo(uint8_t target) {
    Command c(AB_LD_CMD_TYPE, AB_LD_GET_INFO, kMgmt, sizeof(QdxLdInfo));
    c.rec.ldTargetId = target;
    EXPECT_EQ(c.send(), 0) << int(target);
    return c.as<QdxLdInfo>();
  }
  std::vector<uint16_t> drivesOf(uint8_t target) {
    Command c(AB_LD_CMD_TYPE, AB_LD_GET_PD_IN_LD, kMgmt, sizeof(AB_PD_ID_LIST_S));
    c.rec.ldTargetId = target;
    EXPECT_EQ(c.send(), 0);
    const auto &l = c.as<AB_PD_ID_LIST_S>();
    return std::vector<uint16_t>(l.deviceId, l.deviceId + l.count);
  }
  VZ_PD_INFO pdInfo(uint16_t dev, uint32_t ctrl = kMgmt) {
    Command c(AB_PD_CMD_TYPE, AB_PD_GET_INFO, ctrl, sizeof(VZ_PD_INFO));
    c.rec.pdDeviceId = dev;
    EXPECT_EQ(c.send(), 0) << dev;
    return c.as<VZ_PD_INFO>();
  }
};

TEST_F(SingleCommandTest, EachRowSendsItsCommandOrRefusesTheSize) {
  ASSERT_EQ(init(), 0);
  journalOn();
  size_t seen = 0;
  for (const Row &r : kRows) {
    SCOPED_TRACE(r.name);
    Command c = commandOf(r);
    EXPECT_EQ(c.send(), r.status);
    // What this row sent: the journal entries since the last row.
    json all = journal();
    std::vector<json> sent;
    for (size_t i = seen; i < all.size(); ++i)
      if (all[i].value("kind", "") == "dcmd") sent.push_back(all[i]);
    seen = all.size();
    if (!r.opcode) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["opcode"], abtest::opcodeText(r.opcode));
    EXPECT_EQ(sent[0]["mbox"], mbox(r.mbox));
    EXPECT_EQ(sent[0]["direction"], r.direction);
    EXPECT_EQ(sent[0]["length"], r.length);
    EXPECT_EQ(sent[0]["status"], r.status);
  }
}

TEST_F(SingleCommandTest, PropertiesWrittenReachTheControllerAndItsEventLog) {
  ASSERT_EQ(init(), 0);
  Command get(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PROPERTIES, kMgmt, sizeof(VZ_CTLR_PROP));
  ASSERT_EQ(get.send(), 0);
  const VZ_CTLR_PROP before = get.as<VZ_CTLR_PROP>();
  EXPECT_EQ(before.rebuildRate, 30);
  Command seq(AB_EVENT_CMD_TYPE, AB_EVENT_GET_SEQUENCE_INFO, kMgmt, sizeof(VZ_EVT_LOG_INFO));
  ASSERT_EQ(seq.send(), 0);
  const uint32_t newest = seq.as<VZ_EVT_LOG_INFO>().newestSeqNum;
  Command set(AB_CTRL_CMD_TYPE, AB_CTRL_SET_PROPERTIES, kMgmt, sizeof(VZ_CTLR_PROP));
  set.data = get.data;
  set.rec.pData = set.data.data();
  set.as<VZ_CTLR_PROP>().rebuildRate = 60;
  ASSERT_EQ(set.send(), 0);
  Command again(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PROPERTIES, kMgmt, sizeof(VZ_CTLR_PROP));
  ASSERT_EQ(again.send(), 0);
  EXPECT_EQ(again.as<VZ_CTLR_PROP>().rebuildRate, 60);
  EXPECT_EQ(again.as<VZ_CTLR_PROP>().seqNum, before.seqNum + 1);  // the firmware counts changes
  EXPECT_EQ(0, std::memcmp(again.data.data() + 2, set.data.data() + 2, sizeof(VZ_CTLR_PROP) - 2));
  ASSERT_EQ(seq.send(), 0);
  EXPECT_EQ(seq.as<VZ_EVT_LOG_INFO>().newestSeqNum, newest + 1);
  // A write of the old record is refused and changes nothing.
  set.as<VZ_CTLR_PROP>().rebuildRate = 90;
  EXPECT_EQ(set.send(), 0x67);
  ASSERT_EQ(again.send(), 0);
  EXPECT_EQ(again.as<VZ_CTLR_PROP>().rebuildRate, 60);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_SET_PROPERTIES, kMgmt, 63).send(), 0x800C);
}

TEST_F(SingleCommandTest, AlarmStateAndAbsentAlarm) {
  ASSERT_EQ(init(), 0);
  Command get(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, kMgmt, 1);
  ASSERT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_DISABLE_ALARM, kMgmt).send(), 0);
  ASSERT_EQ(get.send(), 0);
  EXPECT_EQ(get.data[0], 0);
  ASSERT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_ENABLE_ALARM, kMgmt).send(), 0);
  ASSERT_EQ(get.send(), 0);
  EXPECT_EQ(get.data[0], 1);
  // The classic controller has no alarm and no battery.
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, kClassic, 1).send(), 0x22);
  EXPECT_EQ(Command(AB_BBU_CMD_TYPE, AB_BBU_GET_STATUS, kClassic, 64).send(), 0x22);
}

TEST_F(SingleCommandTest, PatrolReadCompactFormWhenTheApplicationHandles240Drives) {
  ASSERT_EQ(init(1), 0);
  journalOn();
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PR_PROPERTIES, kMgmt, 119).send(), 0x800C);
  Command pr(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PR_PROPERTIES, kMgmt, 150);
  EXPECT_EQ(pr.send(), 0);
  auto sent = dcmds(0x01070200);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["mbox"], mbox({1}));  // the compact form, asked by mailbox byte 0
  EXPECT_EQ(sent[0]["length"], 150);
}

TEST_F(SingleCommandTest, SelfCheckUsesItsOwnBuffer) {
  ASSERT_EQ(init(), 0);
  journalOn();
  Command c(AB_CTRL_CMD_TYPE, AB_CTRL_SELF_CHECK_DIAGNOSTIC, kMgmt, 16);
  std::memset(c.data.data(), 0xAB, 16);
  c.param32(16, 0x01020304);
  EXPECT_EQ(c.send(), 0);
  EXPECT_EQ(c.data, std::vector<uint8_t>(16, 0xAB));  // the diagnostic's answer is not the caller's
  auto sent = dcmds(0x01120100);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["length"], 204800);
  EXPECT_EQ(sent[0]["direction"], 0);
  EXPECT_EQ(sent[0]["mbox"], mbox({4, 3, 2, 1}));
  // A refusal of the firmware is the command's result.
  hook({{"opcode", "0x01120100"}, {"status", 0x0B}, {"count", 1}});
  EXPECT_EQ(c.send(), 0x0B);
}

TEST_F(SingleCommandTest, ControllerInformationGetsDefaultLimitsWhenTheFirmwareLeavesThemEmpty) {
  ASSERT_EQ(init(), 0);
  Command asIs(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kMgmt, sizeof(QdxCtrlInfo));
  ASSERT_EQ(asIs.send(), 0);
  ASSERT_NE(asIs.data[1928], 0);
  patch({{"opcode", "0x01010000"}, {"offset", 1888}, {"hex", "0000000000000000"}});
  patch({{"opcode", "0x01010000"}, {"offset", 1894}, {"hex", "3412"}});
  patch({{"opcode", "0x01010000"}, {"offset", 1928}, {"hex", "00"}});
  Command c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kMgmt, sizeof(QdxCtrlInfo));
  ASSERT_EQ(c.send(), 0);
  EXPECT_EQ(c.data[1928], 16);
  EXPECT_EQ(c.u16(1888), 0x0201);
  EXPECT_EQ(c.u16(1890), 0x0022);
  EXPECT_EQ(c.u16(1894), 0x1234);  // RAID 1E keeps the firmware's value
  EXPECT_EQ(c.u16(1902), 0x1006);
  EXPECT_EQ(c.u16(1920), 256);
  EXPECT_EQ(c.u16(1926), 512);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kMgmt, 2383).send(), 0x800C);
}

TEST_F(SingleCommandTest, HotSpareRecords) {
  ASSERT_EQ(init(), 0);
  journalOn();
  Command global(AB_PD_CMD_TYPE, AB_PD_MAKE_GLOBAL_HOTSPARE, kMgmt);
  global.rec.pdDeviceId = 11;
  global.rec.ldTargetId = 1;
  EXPECT_EQ(global.send(), 0);
  Command shortDedicated(AB_PD_CMD_TYPE, AB_PD_MAKE_DEDICATED_HOTSPARE, kMgmt, 32);
  EXPECT_EQ(shortDedicated.send(), 0x800C);
  Command dedicated(AB_PD_CMD_TYPE, AB_PD_MAKE_DEDICATED_HOTSPARE, kMgmt, 33);
  dedicated.rec.pdDeviceId = 15;
  dedicated.rec.ldTargetId = 1;
  dedicated.data = {2, 0, 0, 1, 0};  // two arrays: 0 and 1 (unaligned references)
  dedicated.data.resize(33, 0);
  dedicated.rec.pData = dedicated.data.data();
  EXPECT_EQ(dedicated.send(), 0);
  auto sent = dcmds(0x04040000);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["direction"], 1);
  EXPECT_EQ(sent[0]["length"], 40);
  EXPECT_EQ(sent[0]["data"].get<std::string>().substr(0, 16), "0b00010000000000");
  EXPECT_EQ(sent[1]["data"].get<std::string>().substr(0, 24), "0f000100010000020000" "0100");

  Command nullSpare(AB_PD_CMD_TYPE, AB_PD_MAKE_HOTSPARE, kMgmt, 40);
  nullSpare.rec.pData = nullptr;
  EXPECT_EQ(nullSpare.send(), 0x800B);
  EXPECT_EQ(Command(AB_PD_CMD_TYPE, AB_PD_MAKE_HOTSPARE, kMgmt, 39).send(), 0x800C);
  Command spare(AB_PD_CMD_TYPE, AB_PD_MAKE_HOTSPARE, kMgmt, 40);
  spare.rec.pdDeviceId = 16;
  spare.rec.ldTargetId = 1;
  std::memset(spare.data.data(), 0xEE, 4);
  EXPECT_EQ(spare.send(), 0);
  EXPECT_EQ(spare.u16(0), 16);
  EXPECT_EQ(spare.u16(2), 1);

  // The three drives are spares now; 15 serves arrays 0 and 1 only.
  for (uint16_t dev : {11, 15, 16}) EXPECT_EQ(pdInfo(dev).firmwareState, kQdxPdHotSpare) << dev;
  Command info(AB_PD_CMD_TYPE, AB_PD_GET_DEDICATED_HOTSPARE_INFO, kMgmt, sizeof(QdxSpare));
  info.rec.pdDeviceId = 15;
  ASSERT_EQ(info.send(), 0);
  EXPECT_EQ(info.as<QdxSpare>().arrayCount, 2);
  EXPECT_EQ(info.as<QdxSpare>().arrayRef[0], 0);
  EXPECT_EQ(info.as<QdxSpare>().arrayRef[1], 1);
  // A drive that is a spare already is refused by the firmware.
  EXPECT_NE(global.send(), 0);
}

// Drive commands change the simulated drives; what they did is read back
// through the library.
TEST_F(SingleCommandTest, DriveCommandsChangeTheDrives) {
  ASSERT_EQ(init(), 0);
  auto pd = [&](uint8_t cmd, uint16_t dev, uint8_t param = 0) {
    Command c(AB_PD_CMD_TYPE, cmd, kMgmt);
    c.rec.pdDeviceId = dev;
    c.rec.ldTargetId = pdInfo(dev).sequenceNumber;
    c.param8(16, param);
    return c.send();
  };
  auto progress = [&](uint16_t dev) {
    Command c(AB_PD_CMD_TYPE, AB_PD_GET_PROGRESS, kMgmt, sizeof(QdxPdProgress));
    c.rec.pdDeviceId = dev;
    EXPECT_EQ(c.send(), 0);
    return c.as<QdxPdProgress>().active;
  };
  auto locate = [&](size_t driveIndex) { return state()["controllers"][0]["drives"][driveIndex]["locate"]; };

  // Drive 11 (slot 3) is unconfigured good.
  ASSERT_EQ(pd(AB_PD_START_LOCATE, 11), 0);
  EXPECT_EQ(locate(3), true);
  ASSERT_EQ(pd(AB_PD_STOP_LOCATE, 11), 0);
  EXPECT_EQ(locate(3), false);
  ASSERT_EQ(pd(AB_PD_FORMAT, 11), 0);
  EXPECT_EQ(progress(11), kQdxPdOpClear);
  ASSERT_EQ(pd(AB_PD_ABORT_FORMAT, 11), 0);
  EXPECT_EQ(progress(11), 0);
  EXPECT_EQ(pd(AB_PD_ABORT_FORMAT, 11), 0x32);  // nothing to abort
  ASSERT_EQ(pd(AB_PD_PREPARE_FOR_REMOVAL, 11), 0);
  EXPECT_NE(pdInfo(11).powerState, 0);
  ASSERT_EQ(pd(AB_PD_UNDO_PREPARE_FOR_REMOVAL, 11), 0);
  EXPECT_EQ(pdInfo(11).powerState, 0);
  ASSERT_EQ(pd(AB_PD_SET_STATE, 11, kQdxPdUnconfiguredBad), 0);
  EXPECT_EQ(pdInfo(11).firmwareState, kQdxPdUnconfiguredBad);
  ASSERT_EQ(pd(AB_PD_SET_STATE, 11, kQdxPdUnconfiguredGood), 0);
  EXPECT_EQ(pdInfo(11).firmwareState, kQdxPdUnconfiguredGood);

  // Without the global spare nothing takes the place of drive 13 of "data".
  ASSERT_EQ(pd(AB_PD_REMOVE_HOTSPARE, 10), 0);
  EXPECT_EQ(pdInfo(10).firmwareState, kQdxPdUnconfiguredGood);
  ASSERT_EQ(pd(AB_PD_SET_OFFLINE, 13), 0);
  EXPECT_EQ(pdInfo(13).firmwareState, kQdxPdOffline);
  EXPECT_NE(ldInfo(1).config.parameters.state, kQdxLdOptimal);
  ASSERT_EQ(pd(AB_PD_START_REBUILD, 13), 0);
  EXPECT_EQ(pdInfo(13).firmwareState, kQdxPdRebuild);
  EXPECT_EQ(progress(13) & kQdxPdOpRebuild, kQdxPdOpRebuild);
  ASSERT_EQ(pd(AB_PD_CANCEL_REBUILD, 13), 0);
  EXPECT_EQ(pdInfo(13).firmwareState, kQdxPdOffline);
  ASSERT_EQ(pd(AB_PD_MARK_MISSING, 13), 0);
  EXPECT_EQ(pdInfo(13).firmwareState, kQdxPdUnconfiguredGood);
  EXPECT_EQ(drivesOf(1), (std::vector<uint16_t>{12, 0xFFFF, 14}));
  // Back into array 1, row 1 (record bytes 16-17 and 18).
  Command replace(AB_PD_CMD_TYPE, AB_PD_REPLACE_MISSING, kMgmt);
  replace.rec.pdDeviceId = 13;
  replace.param16(16, 1).param8(18, 1);
  ASSERT_EQ(replace.send(), 0);
  EXPECT_EQ(drivesOf(1), (std::vector<uint16_t>{12, 13, 14}));
  EXPECT_EQ(pdInfo(13).firmwareState, kQdxPdOffline);
  EXPECT_EQ(replace.send(), 0x0A);  // the row is taken
  ASSERT_EQ(pd(AB_PD_SET_ONLINE, 13), 0);
  EXPECT_EQ(pdInfo(13).firmwareState, kQdxPdOnline);
  EXPECT_EQ(ldInfo(1).config.parameters.state, kQdxLdOptimal);
}

TEST_F(SingleCommandTest, VirtualDriveCommandsChangeTheVirtualDrive) {
  ASSERT_EQ(init(), 0);
  const uint16_t seq = ldInfo(1).config.properties.sequenceNumber;
  auto ld = [&](uint8_t cmd, uint8_t param = 0) {
    Command c(AB_LD_CMD_TYPE, cmd, kMgmt);
    c.rec.pdDeviceId = seq;  // travels with the target id
    c.rec.ldTargetId = 1;
    c.param8(16, param);
    return c.send();
  };
  auto running = [&] {
    Command c(AB_LD_CMD_TYPE, AB_LD_GET_PROGRESS, kMgmt, sizeof(QdxLdProgress));
    c.rec.ldTargetId = 1;
    EXPECT_EQ(c.send(), 0);
    return c.as<QdxLdProgress>().activeOperations;
  };
  // Drives 12, 13 and 14 (slots 4 to 6) blink while "data" is located.
  ASSERT_EQ(ld(AB_LD_START_LOCATE), 0);
  for (size_t i : {4, 5, 6}) EXPECT_EQ(state()["controllers"][0]["drives"][i]["locate"], true) << i;
  EXPECT_EQ(state()["controllers"][0]["drives"][0]["locate"], false);
  ASSERT_EQ(ld(AB_LD_STOP_LOCATE), 0);
  EXPECT_EQ(state()["controllers"][0]["drives"][5]["locate"], false);
  ASSERT_EQ(ld(AB_LD_START_CC), 0);
  EXPECT_EQ(running(), 0x01u);
  EXPECT_NE(ld(AB_LD_START_CC), 0);  // one at a time
  ASSERT_EQ(ld(AB_LD_CANCEL_CC), 0);
  EXPECT_EQ(running(), 0u);
  ASSERT_EQ(ld(AB_LD_START_INIT, 1), 0);  // full initialisation (mailbox byte 4)
  EXPECT_EQ(running(), 0x04u);
  ASSERT_EQ(ld(AB_LD_CANCEL_INIT), 0);
  EXPECT_EQ(running(), 0u);

  // Properties: the name changes, the rest stays.
  Command get(AB_LD_CMD_TYPE, AB_LD_GET_PROPERTIES, kMgmt, sizeof(QdxVdProperties));
  get.rec.ldTargetId = 1;
  ASSERT_EQ(get.send(), 0);
  EXPECT_EQ(std::string(get.as<QdxVdProperties>().name), "data");
  Command set(AB_LD_CMD_TYPE, AB_LD_SET_PROPERTIES, kMgmt, sizeof(QdxVdProperties));
  set.data = get.data;
  set.rec.pData = set.data.data();
  set.rec.ldTargetId = 1;
  set.rec.pdDeviceId = seq;
  std::memset(set.as<QdxVdProperties>().name, 0, 16);
  std::memcpy(set.as<QdxVdProperties>().name, "scratch2", 8);
  ASSERT_EQ(set.send(), 0);
  QdxLdInfo after = ldInfo(1);
  EXPECT_EQ(std::string(after.config.properties.name), "scratch2");
  EXPECT_EQ(after.config.properties.defaultCachePolicy, get.as<QdxVdProperties>().defaultCachePolicy);
}

TEST_F(SingleCommandTest, PatrolReadAndBatteryLearn) {
  ASSERT_EQ(init(), 0);
  Command status(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PR_STATUS, kMgmt, sizeof(QdxPrStatus));
  ASSERT_EQ(status.send(), 0);
  const uint8_t idle = status.as<QdxPrStatus>().state;
  ASSERT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_START_PR, kMgmt).send(), 0);
  ASSERT_EQ(status.send(), 0);
  EXPECT_EQ(status.as<QdxPrStatus>().state, 2);  // active
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_START_PR, kMgmt).send(), 0x0B);  // already running
  ASSERT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_STOP_PR, kMgmt).send(), 0);
  ASSERT_EQ(status.send(), 0);
  EXPECT_EQ(status.as<QdxPrStatus>().state, idle);

  Command bbu(AB_BBU_CMD_TYPE, AB_BBU_GET_STATUS, kMgmt, sizeof(QdxBbuStatus));
  ASSERT_EQ(bbu.send(), 0);
  EXPECT_EQ(bbu.as<QdxBbuStatus>().fwStatus & kQdxBbuLearnActive, 0u);
  ASSERT_EQ(Command(AB_BBU_CMD_TYPE, AB_BBU_LEARN, kMgmt).send(), 0);
  ASSERT_EQ(bbu.send(), 0);
  EXPECT_EQ(bbu.as<QdxBbuStatus>().fwStatus & kQdxBbuLearnActive, kQdxBbuLearnActive);
  EXPECT_EQ(Command(AB_BBU_CMD_TYPE, AB_BBU_LEARN, kMgmt).send(), 0x32);
  EXPECT_EQ(Command(AB_BBU_CMD_TYPE, AB_BBU_LEARN, kClassic).send(), 0x22);  // no battery there
}

class PassthruTest : public abtest::LibTest {};

TEST_F(PassthruTest, FirmwareCommandBlockChecksAndLoweredLength) {
  ASSERT_EQ(init(), 0);
  journalOn();
  auto direct = [&](uint32_t opcode, uint8_t dir, uint32_t length, void *data) {
    Command c(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_DCMD, kMgmt, sizeof(AB_DCMD_INPUT_S));
    auto &d = c.as<AB_DCMD_INPUT_S>();
    d.opcode = opcode;
    d.direction = dir;
    d.dataTransferlength = length;
    d.pData = data;
    int rc = c.send();
    return std::pair{rc, c.as<AB_DCMD_INPUT_S>().dataTransferlength};
  };
  std::vector<uint8_t> buf(kQdxPdListMaxSize, 0);
  EXPECT_EQ(direct(0x02010000, 2, 100, nullptr).first, 0x800B);
  EXPECT_EQ(direct(0x02010000, 1, 0, buf.data()).first, 0x800C);
  EXPECT_EQ(direct(0x01050000, 0, 8, nullptr).first, 0x800B);
  auto [rc, length] = direct(0x02010000, 2, kQdxPdListMaxSize, buf.data());
  EXPECT_EQ(rc, 0);
  // Twelve drives and the enclosure: the firmware moved fewer bytes.
  EXPECT_EQ(length, 8u + 13 * 24);
  uint32_t count;
  std::memcpy(&count, buf.data() + 4, 4);
  EXPECT_EQ(count, 13u);
  // No data and no pointer is sent; the firmware refuses an empty reset.
  auto none = direct(0x01050000, 0, 0, nullptr);
  EXPECT_EQ(none.first, 3);
  auto sent = dcmds(0x01050000);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["length"], 0);

  Command shortBlock(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_DCMD, kMgmt, sizeof(AB_DCMD_INPUT_S) - 1);
  EXPECT_EQ(shortBlock.send(), 0x800C);
  Command noBlock(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_DCMD, kMgmt, sizeof(AB_DCMD_INPUT_S));
  noBlock.rec.pData = nullptr;
  EXPECT_EQ(noBlock.send(), 0x800B);
}

TEST_F(PassthruTest, ScsiSmpAndStpFramesAndTheirSizeChecks) {
  ASSERT_EQ(init(), 0);
  journalOn();
  // SCSI: an INQUIRY to drive 9 and to virtual drive 1, 96 bytes asked.
  for (uint8_t isPd : {1, 0}) {
    Command c(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_SCSI, kMgmt, 64 + 96);
    auto &s = c.as<AB_SCSI_PASSTHRU_S>();
    s.targetId = isPd ? 9 : 1;
    s.isPd = isPd;
    s.direction = 2;
    s.cdbLength = 6;
    s.cdb[0] = 0x12;
    s.cdb[4] = 96;
    s.dataSize = 96;
    ASSERT_EQ(c.send(), 0);
    EXPECT_EQ(c.as<AB_SCSI_PASSTHRU_S>().scsiStatus, 0);
    const char *inquiry = reinterpret_cast<const char *>(c.data.data() + 64);
    EXPECT_EQ(inquiry[0], 0);  // a direct-access block device
    EXPECT_EQ(std::string(inquiry + 16, 16), isPd ? "QS1200MM0009    " : "Velmaraz 9460-8i");
  }
  std::vector<json> scsi;
  for (const json &e : journal())
    if (e.value("kind", "") == "scsi") scsi.push_back(e);
  ASSERT_EQ(scsi.size(), 2u);
  EXPECT_EQ(scsi[0]["frame"], 4);
  EXPECT_EQ(scsi[0]["target"], 9);
  EXPECT_EQ(scsi[1]["frame"], 3);
  EXPECT_EQ(scsi[1]["target"], 1);

  EXPECT_EQ(Command(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_SCSI, kMgmt, 63).send(), 0x800C);
  Command tooLong(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_SCSI, kMgmt, 64 + 8);
  tooLong.as<AB_SCSI_PASSTHRU_S>().dataSize = 9;  // more than the record holds
  EXPECT_EQ(tooLong.send(), 0x800C);
  Command bigCdb(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_SCSI, kMgmt, 64);
  bigCdb.as<AB_SCSI_PASSTHRU_S>().cdbLength = 17;
  EXPECT_EQ(bigCdb.send(), 0x8019);

  EXPECT_EQ(Command(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_SMP, kMgmt, 23).send(), 0x800C);
  Command smp(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_SMP, kMgmt, 24 + 4);
  smp.as<AB_SMP_PASSTHRU_S>().requestLen = 4;
  smp.as<AB_SMP_PASSTHRU_S>().responseLen = 1;  // one byte more than the record
  EXPECT_EQ(smp.send(), 0x800C);
  // Without a response area the frame carries no buffer; the enclosure's
  // SES device is no expander.
  smp.as<AB_SMP_PASSTHRU_S>().responseLen = 0;
  smp.as<AB_SMP_PASSTHRU_S>().sasAddress = 0x500605b00d0c7e3fULL;
  EXPECT_EQ(smp.send(), 0x0C);

  Command stp(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_STP, kMgmt, 40 + 20 + 8 - 1);
  stp.as<AB_STP_PASSTHRU_S>().firstLen = 20;
  stp.as<AB_STP_PASSTHRU_S>().dataLen = 8;
  EXPECT_EQ(stp.send(), 0x800C);
  Command stpNull(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_STP, kMgmt, 40);
  stpNull.rec.pData = nullptr;
  EXPECT_EQ(stpNull.send(), 0x800B);
  size_t smpFrames = 0;
  for (const json &e : journal())
    if (e.value("kind", "") == "smp") ++smpFrames;
  EXPECT_EQ(smpFrames, 1u);
}

// What the simulated devices answer comes back whole: data, lowered
// lengths, SCSI status and sense, connection and STP status.
TEST_F(PassthruTest, DeviceAnswersReachTheCaller) {
  ASSERT_EQ(init(), 0);
  // READ CAPACITY (10) of drive 11: last block and block size, big-endian.
  Command cap(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_SCSI, kMgmt, 64 + 64);
  auto &c = cap.as<AB_SCSI_PASSTHRU_S>();
  c.targetId = 11;
  c.isPd = 1;
  c.direction = 2;
  c.cdbLength = 10;
  c.cdb[0] = 0x25;
  c.dataSize = 64;
  ASSERT_EQ(cap.send(), 0);
  EXPECT_EQ(cap.as<AB_SCSI_PASSTHRU_S>().dataSize, 8u);  // lowered to what the drive sent
  const uint8_t *d = cap.data.data() + 64;
  EXPECT_EQ(abtest::hex(d, 8), "8bba0caf00000200");  // last block 2344225967, 512-byte blocks

  // An opcode the drive does not know: check condition with its sense.
  Command bad(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_SCSI, kMgmt, 64 + 16);
  auto &b = bad.as<AB_SCSI_PASSTHRU_S>();
  b.targetId = 11;
  b.isPd = 1;
  b.direction = 2;
  b.cdbLength = 6;
  b.cdb[0] = 0x02;
  b.dataSize = 16;
  EXPECT_EQ(bad.send(), 0x2D);
  EXPECT_EQ(bad.as<AB_SCSI_PASSTHRU_S>().scsiStatus, 2);
  EXPECT_EQ(bad.as<AB_SCSI_PASSTHRU_S>().sense[2], 0x05);   // illegal request
  EXPECT_EQ(bad.as<AB_SCSI_PASSTHRU_S>().sense[12], 0x20);  // invalid command operation code
  EXPECT_EQ(bad.as<AB_SCSI_PASSTHRU_S>().dataSize, 16u);    // nothing moved: the length stays

  // SMP REPORT GENERAL to the enclosure's expander.
  Command smp(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_SMP, kMgmt, 24 + 1032 + 4);
  auto &m = smp.as<AB_SMP_PASSTHRU_S>();
  m.sasAddress = 0x500605b00d0c7e40ULL;
  m.direction = 3;
  m.responseLen = 1032;
  m.requestLen = 4;
  smp.data[24 + 1032] = 0x40;
  ASSERT_EQ(smp.send(), 0);
  EXPECT_EQ(smp.as<AB_SMP_PASSTHRU_S>().connStatus, 0);
  EXPECT_EQ(smp.as<AB_SMP_PASSTHRU_S>().responseLen, 36u);
  EXPECT_EQ(smp.data[24 + 0], 0x41);  // SMP response frame
  EXPECT_EQ(smp.data[24 + 9], 21);    // 4 upstream, 12 slots, 4 downstream, the SES device

  // STP: IDENTIFY DEVICE of SATA drive 12; the response FIS lands in the
  // first buffer, the 512 bytes of identify data after it.
  Command stp(AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_STP, kMgmt, 40 + 20 + 512);
  auto &t = stp.as<AB_STP_PASSTHRU_S>();
  t.targetId = 12;
  t.direction = 2;
  t.firstLen = 20;
  t.dataLen = 512;
  t.fis[0] = 0x27;
  t.fis[1] = 0x80;
  t.fis[2] = 0xEC;
  ASSERT_EQ(stp.send(), 0);
  EXPECT_EQ(stp.as<AB_STP_PASSTHRU_S>().status, 0x50);  // device ready, no error
  EXPECT_EQ(stp.data[40], 0x34);                          // device-to-host register FIS
  std::string model;
  for (int w = 27; w < 47; ++w) {
    model.push_back(static_cast<char>(stp.data[60 + 2 * w + 1]));
    model.push_back(static_cast<char>(stp.data[60 + 2 * w]));
  }
  EXPECT_EQ(model.substr(0, 15), "QOV SSD 480G SA");
  // A SAS drive does not take STP frames.
  t.targetId = 11;
  EXPECT_EQ(stp.send(), 0x03);
}

TEST_F(PassthruTest, AFailingDriverRequestIsAnIoctlFailure) {
  ASSERT_EQ(init(), 0);
  hook({{"callback", 20}, {"errno", "EIO"}, {"count", 1}});
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, kMgmt, 1).send(), 0x8017);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, kMgmt, 1).send(), 0);
  hook({{"ioctl", "0xC1144D01"}, {"errno", "EIO"}, {"count", 1}});
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_LD_LIST, kClassic, sizeof(QdxLdList)).send(), 0x8017);
}

class FlashTest : public abtest::LibTest {
 protected:
  // The simulated firmware takes the flash commands it is told to.
  void accept(std::initializer_list<uint32_t> opcodes) {
    for (uint32_t op : opcodes) hook({{"opcode", abtest::opcodeText(op)}, {"status", 0}});
  }
  std::vector<std::string> flashJournal() {
    std::vector<std::string> out;
    for (const json &e : journal())
      if (e.value("kind", "") == "dcmd") out.push_back(e["opcode"].get<std::string>() + " " + e["mbox"].get<std::string>().substr(0, 8) + " " + std::to_string(e["length"].get<int>()));
    return out;
  }
  int flash(size_t size, uint8_t mode = 5) {
    Command c(AB_CTRL_CMD_TYPE, AB_CTRL_FLASH_FIRMWARE, kMgmt, size);
    for (size_t i = 0; i < size; ++i) c.data[i] = static_cast<uint8_t>(i * 7);
    c.param8(24, mode);
    return c.send();
  }
};

TEST_F(FlashTest, PiecesOffsetsAndTheClosingCommand) {
  ASSERT_EQ(init(), 0);
  accept({0x010F0100, 0x010F0200, 0x010F0300, 0x010F0400});
  journalOn();
  EXPECT_EQ(flash(32769), 0);
  EXPECT_EQ(flashJournal(), (std::vector<std::string>{"0x010F0400 00000000 0", "0x010F0100 01800000 0",
                                                      "0x010F0200 00000000 32768", "0x010F0200 00800000 1",
                                                      "0x010F0300 05000000 0"}));
  auto pieces = dcmds(0x010F0200);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1]["data"], abtest::hex(std::vector<uint8_t>{static_cast<uint8_t>(32768 * 7)}.data(), 1));

  journalOn();
  EXPECT_EQ(flash(32768), 0);
  EXPECT_EQ(dcmds(0x010F0200).size(), 1u);

  journalOn();
  EXPECT_EQ(flash(100), 0x800F);
  EXPECT_EQ(flashJournal(), (std::vector<std::string>{"0x010F0400 00000000 0", "0x010F0100 64000000 0",
                                                      "0x010F0400 00000000 0"}));
}

TEST_F(FlashTest, FailuresOfOpenPiecesAndFlash) {
  ASSERT_EQ(init(), 0);
  journalOn();
  // The firmware takes the pieces but finds no image in them: the flash
  // step fails and the library closes the transaction.
  EXPECT_EQ(flash(40000), 0x11);
  std::vector<std::string> j = flashJournal();
  ASSERT_EQ(j.size(), 6u);  // the opening close, the open, two pieces, the flash, the close
  EXPECT_EQ(j[1], "0x010F0100 409c0000 0");
  EXPECT_EQ(j[4].substr(0, 10), "0x010F0300");
  EXPECT_EQ(j[5].substr(0, 10), "0x010F0400");
  // A failed open ends the command: nothing more is sent.
  hook({{"opcode", "0x010F0100"}, {"status", 0x0E}, {"count", 1}});
  journalOn();
  EXPECT_EQ(flash(40000), 0x0E);
  EXPECT_EQ(flashJournal().size(), 2u);
  // A refused piece: no flash, the transaction is closed.
  hook({{"opcode", "0x010F0200"}, {"status", 0x13}, {"count", 1}});
  journalOn();
  EXPECT_EQ(flash(40000), 0x13);
  j = flashJournal();
  ASSERT_EQ(j.size(), 4u);
  EXPECT_EQ(j[2].substr(0, 10), "0x010F0200");
  EXPECT_EQ(j[3].substr(0, 10), "0x010F0400");
}

// The close before the open ends a transaction an earlier caller left. One
// it could not close may still be open: an open that then fails met it,
// and the close's failure is returned, the first; a close answered "not
// open" left nothing, and an open that succeeds found nothing open.
TEST_F(FlashTest, AnEarlierTransactionThatCannotBeClosedIsTheFailureOfTheOpenAfterIt) {
  ASSERT_EQ(init(), 0);
  struct Case {
    const char *what;
    int closeStatus, openStatus;
    uint32_t result;
    size_t sent;  // flash commands sent
  } cases[] = {
      {"close refused, open refused", 0x03, 0x0F, 0x03, 2},
      {"close refused otherwise, open refused", 0x0C, 0x0E, 0x0C, 2},
      {"nothing open, open refused", 0x14, 0x0E, 0x0E, 2},
      {"open refused alone", 0, 0x0F, 0x0F, 2},
      // The open succeeds: the pieces go, and the firmware finds no image.
      {"close refused, open taken", 0x03, 0, 0x11, 6},
  };
  for (const Case &c : cases) {
    if (c.closeStatus != 0) hook({{"opcode", "0x010F0400"}, {"status", c.closeStatus}, {"count", 1}});
    if (c.openStatus != 0) hook({{"opcode", "0x010F0100"}, {"status", c.openStatus}, {"count", 1}});
    journalOn();
    EXPECT_EQ(flash(40000), c.result) << c.what;
    const std::vector<std::string> j = flashJournal();
    ASSERT_EQ(j.size(), c.sent) << c.what;
    EXPECT_EQ(j[0].substr(0, 10), "0x010F0400") << c.what;
    EXPECT_EQ(j[1].substr(0, 10), "0x010F0100") << c.what;
  }
}

// A download or flash that fails is the command's failure; the close that
// ends it is sent, and when it fails too its status comes back in the
// record beside the command's, not lost.
TEST_F(FlashTest, AFailedCloseAfterAFailedStepIsHandedBackBesideIt) {
  ASSERT_EQ(init(), 0);
  struct Case {
    const char *what;
    const char *refused;  // the step refused (0x13), null: none
    int closeStatus;      // of the close after it, 0: taken
    uint32_t result, close;
  } cases[] = {
      {"piece refused, close refused", "0x010F0200", 0x0C, 0x13, 0x0C},
      {"piece refused, close taken", "0x010F0200", 0, 0x13, 0},
      // The firmware finds no image in the pieces: the flash step fails.
      {"flash failed, close refused", nullptr, 0x03, 0x11, 0x03},
      {"flash failed, close taken", nullptr, 0, 0x11, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.refused != nullptr) hook({{"opcode", c.refused}, {"status", 0x13}, {"count", 1}});
    // The first close ends an earlier transaction; the second is the one
    // after the failed step.
    if (c.closeStatus != 0) hook({{"opcode", "0x010F0400"}, {"status", c.closeStatus}, {"after", 1}, {"count", 1}});
    Command command(AB_CTRL_CMD_TYPE, AB_CTRL_FLASH_FIRMWARE, kMgmt, 40000);
    command.param8(24, 5);
    command.param32(AB_CMD_PARAM_FLASH_CLOSE_STATUS, 0xEEEEEEEE);
    journalOn();
    EXPECT_EQ(static_cast<uint32_t>(command.send()), c.result);
    uint32_t close = 0;
    std::memcpy(&close, AB_CmdParamAt(&command.rec, AB_CMD_PARAM_FLASH_CLOSE_STATUS), sizeof close);
    EXPECT_EQ(close, c.close);
    const std::vector<std::string> j = flashJournal();
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.back().substr(0, 10), "0x010F0400");
    EXPECT_EQ(dcmds(0x010F0400).size(), 2u);
  }
}

// An image headed by the controller's check word with one application
// component: the controller runs it at once with flash mode 1.
TEST_F(FlashTest, TheControllerRunsTheFlashedImage) {
  ASSERT_EQ(init(), 0);
  Command c(AB_CTRL_CMD_TYPE, AB_CTRL_FLASH_FIRMWARE, kMgmt, 40000);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(c.data.data() + at, &v, 4); };
  Command info(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, kMgmt, sizeof(QdxCtrlInfo));
  ASSERT_EQ(info.send(), 0);
  put32(0, info.as<QdxCtrlInfo>().imageCheckWord);
  std::memcpy(c.data.data() + 16, "APP ", 4);
  put32(28, 64);   // the version text
  put32(40, 128);  // no key/value texts
  std::memcpy(c.data.data() + 64, "5.200.00-3000", 13);
  c.param8(24, 1);
  journalOn();
  ASSERT_EQ(c.send(), 0);
  EXPECT_EQ(flashJournal().back().substr(0, 19), "0x010F0300 01000000");  // no close after a flash
  ASSERT_EQ(info.send(), 0);
  const QdxCtrlInfo &ci = info.as<QdxCtrlInfo>();
  ASSERT_GE(ci.imageComponentCount, 1u);
  EXPECT_EQ(std::string(ci.imageComponents[0].name), "APP");
  EXPECT_EQ(std::string(ci.imageComponents[0].version), "5.200.00-3000");
}

}  // namespace
