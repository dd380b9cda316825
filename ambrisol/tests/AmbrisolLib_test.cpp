// libambrisol loaded with dlopen and driven record by record against the
// simulated controllers: entry gates and dispatch, discovery, the driver
// packet, and the command groups.
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "ambrisol/tests/LibSession.h"
#include "hwsim/Json.h"
#include "ambrisol/AbConfigRecords.h"
#include "ambrisol/AbEnclTopoRecords.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxEvents.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxPdRecords.h"

using abtest::Command;
using abtest::mbox;
using nlohmann::json;

namespace {

class EntryTest : public abtest::LibTest {};

TEST_F(EntryTest, BeforeInitOnlyInitAndExtendedVersionPass) {
  Command ext(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_EXT_LIB_VERSION, 0, sizeof(AB_EXT_LIB_VER_S));
  EXPECT_EQ(ext.send(), 0);
  const auto &v = ext.as<AB_EXT_LIB_VER_S>();
  const char *want[7] = {"07.", "02", "01.", "01", "00.", "00", "00"};
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(v.field[i], want[i]) << i;
  EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_VERSION, 0, 15).send(), 0x801A);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, 0, sizeof(QdxCtrlInfo)).send(), 0x801A);
}

// A buffer one byte short is refused with 0x800C before anything is written
// into it, and a refused SYSTEM/0 initialises nothing.
TEST_F(EntryTest, ShortBuffersOfTheSystemCommandsAreRefusedUntouched) {
  const struct {
    uint8_t cmd;
    size_t size;
  } rows[] = {
      {AB_SYSTEM_INIT_LIB, sizeof(AB_CTRL_LIST_S) - 1},
      {AB_SYSTEM_GET_EXT_LIB_VERSION, sizeof(AB_EXT_LIB_VER_S) - 1},
  };
  for (const auto &r : rows) {
    Command c(AB_SYSTEM_CMD_TYPE, r.cmd, 0, r.size);
    std::fill(c.data.begin(), c.data.end(), 0xA5);
    EXPECT_EQ(c.send(), 0x800C) << int(r.cmd);
    EXPECT_EQ(std::count(c.data.begin(), c.data.end(), 0xA5), static_cast<long>(r.size)) << int(r.cmd);
  }
  // Still not initialised: only SYSTEM/0 and SYSTEM/12 pass the gate.
  EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_VERSION, 0, 64).send(), 0x801A);
}

TEST_F(EntryTest, InitListsControllersAndAgainReturnsTheSameList) {
  ASSERT_EQ(init(), 0);
  ASSERT_EQ(list_.count, 2);
  EXPECT_EQ(list_.ctrlId[0], kClassic);
  EXPECT_EQ(list_.ctrlId[1], kMgmt);
  Command again(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_INIT_LIB, 0, sizeof(AB_CTRL_LIST_S));
  EXPECT_EQ(again.send(), 0);
  Command list(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, sizeof(AB_CTRL_LIST_S));
  EXPECT_EQ(list.send(), 0);
  EXPECT_EQ(again.data, list.data);
  EXPECT_EQ(std::memcmp(list.data.data(), &list_, sizeof list_), 0);
  EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 259).send(), 0x800C);
}

TEST_F(EntryTest, GatesAndDispatchStatuses) {
  ASSERT_EQ(init(), 0);
  struct Row {
    uint8_t group, cmd;
    uint32_t ctrl;
    int status;
  } rows[] = {
      {AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, 7, 0x800A},  // no such controller
      {9, 0, kMgmt, 0x800E},                              // reserved group, known controller
      {9, 0, 7, 0x800A},
      {9, 1, 7, 0x800E},
      {AB_LD_CMD_TYPE, 15, kMgmt, 0x800E},  // beyond the last LD command
      {10, 0, kMgmt, 0x800E},
      {10, 0, 7, 0x800A},
      {AB_SYSTEM_CMD_TYPE, 10, 0, 0x800E},
      {AB_SYSTEM_CMD_TYPE, 11, 0, 0x800E},
  };
  for (const Row &r : rows) EXPECT_EQ(Command(r.group, r.cmd, r.ctrl, 8).send(), r.status) << int(r.group) << "/" << int(r.cmd);
  // The controller's mutex was released after the refused command.
  Command alarm(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, kMgmt, 1);
  EXPECT_EQ(alarm.send(), 0);
}

TEST_F(EntryTest, OnlineAndOfflineWriteTheStateByteOfTheRecord) {
  ASSERT_EQ(init(), 0);
  journalOn();
  for (auto [cmd, state] : {std::pair{AB_PD_SET_ONLINE, 0x18}, std::pair{AB_PD_SET_OFFLINE, 0x10}}) {
    Command c(AB_PD_CMD_TYPE, cmd, kMgmt);
    c.rec.pdDeviceId = 9;
    c.rec.ldTargetId = 1;
    c.send();
    EXPECT_EQ(c.rec.cmdParam[4], state);
  }
  auto sent = dcmds(0x02030100);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["mbox"], mbox({9, 0, 1, 0, 0x18, 0}));
  EXPECT_EQ(sent[1]["mbox"], mbox({9, 0, 1, 0, 0x10, 0}));
}

TEST_F(EntryTest, LibraryVersionAndParameters) {
  ASSERT_EQ(init(), 0);
  EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_VERSION, 0, 14).send(), 0x800C);
  Command ver(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_VERSION, 0, 15);
  EXPECT_EQ(ver.send(), 0);
  EXPECT_STREQ(ver.as<AB_LIB_VER_S>().first, "01-");
  EXPECT_STREQ(ver.as<AB_LIB_VER_S>().second, "07");
  Command nullVer(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_VERSION, 0, 15);
  nullVer.rec.pData = nullptr;
  EXPECT_EQ(nullVer.send(), 0x800B);

  EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_SET_LIB_PARAMETERS, 0, 2568).send(), 0x800C);
  Command bad(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_SET_LIB_PARAMETERS, 0, sizeof(AB_LIB_PARAM_S));
  bad.as<AB_LIB_PARAM_S>().debugLevel = 3;
  EXPECT_EQ(bad.send(), 0x8019);
  Command get(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_PARAMETERS, 0, sizeof(AB_LIB_PARAM_S));
  ASSERT_EQ(get.send(), 0);
  EXPECT_EQ(get.as<AB_LIB_PARAM_S>().debugLevel, 0);
  EXPECT_EQ(get.as<AB_LIB_PARAM_S>().flags & 1, 1);  // append, the default

  Command good(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_SET_LIB_PARAMETERS, 0, sizeof(AB_LIB_PARAM_S));
  good.as<AB_LIB_PARAM_S>().debugLevel = 2;
  good.as<AB_LIB_PARAM_S>().oobPollInterval = 9;
  EXPECT_EQ(good.send(), 0);
  ASSERT_EQ(get.send(), 0);
  EXPECT_EQ(get.as<AB_LIB_PARAM_S>().debugLevel, 2);
  EXPECT_EQ(get.as<AB_LIB_PARAM_S>().oobPollInterval, 9);
  EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_PARAMETERS, 0, 2568).send(), 0x800C);
}

TEST_F(EntryTest, ExitLeavesTheLibraryUninitialisedAndInitStartsAgain) {
  ASSERT_EQ(init(), 0);
  EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0);
  initialised_ = false;
  EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0x801A);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, kMgmt, 1).send(), 0x801A);
  ASSERT_EQ(init(), 0);
  EXPECT_EQ(list_.count, 2);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, kMgmt, 1).send(), 0);
}

}  // namespace

namespace {

class GateTest : public abtest::LibTest {};

TEST_F(GateTest, SuspensionOnlyCountsWithTheOutOfBandSwitch) {
  using Suspend = void (*)(void *, uint8_t);
  auto suspend = reinterpret_cast<Suspend>(abtest::Library::instance().symbol("CABSystem_SuspendAmbrisol"));
  void *sys = abtest::Library::instance().symbol("gABSystem");
  ASSERT_TRUE(suspend && sys);
  for (bool oob : {false, true}) {
    writeRootFile("/etc/qov/zadivadazeda.ini", oob ? "OOB=1\n" : "OOB=0\n");
    ASSERT_EQ(init(), 0);
    suspend(sys, 1);
    EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, kMgmt, 1).send(), oob ? 0x8030 : 0);
    EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_CTRL_LIST, 0, 260).send(), oob ? 0x8030 : 0);
    EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_VERSION, 0, 15).send(), 0);
    EXPECT_EQ(Command(9, 3, 0, 0).send(), 0x800E);  // passes the gate, has no routine
    suspend(sys, 0);
    EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, kMgmt, 1).send(), 0);
    EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0);
    initialised_ = false;
  }
}

TEST_F(GateTest, IniSwitchesReachTheLibraryParameters) {
  writeRootFile("/etc/qov/zadivadazeda.ini", "DEBUGLEVEL=1\nOVERWRITE=1\n");
  ASSERT_EQ(init(), 0);
  Command get(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_GET_LIB_PARAMETERS, 0, sizeof(AB_LIB_PARAM_S));
  ASSERT_EQ(get.send(), 0);
  EXPECT_EQ(get.as<AB_LIB_PARAM_S>().debugLevel, 1);
  EXPECT_EQ(get.as<AB_LIB_PARAM_S>().flags & 1, 0);  // overwrite: no append
  // A second InitLib does not read the file again.
  writeRootFile("/etc/qov/zadivadazeda.ini", "DEBUGLEVEL=2\n");
  Command again(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_INIT_LIB, 0, sizeof(AB_CTRL_LIST_S));
  ASSERT_EQ(again.send(), 0);
  ASSERT_EQ(get.send(), 0);
  EXPECT_EQ(get.as<AB_LIB_PARAM_S>().debugLevel, 1);
}

// A system of the given controllers of the default fixture (by index, with
// changes).
std::string systemOf(const std::function<void(json &)> &change) {
  json f = abtest::defaultFixture();
  change(f);
  return f.dump();
}

TEST_F(GateTest, InitFailsWhenADriverCannotBeAskedOrNoStepFindsAController) {
  // No driver at all: the classic steps find no node, which is no failure.
  resetTo(systemOf([](json &f) { f["controllers"] = json::array(); }));
  ASSERT_EQ(init(), 0);
  EXPECT_EQ(list_.count, 0);
  EXPECT_EQ(Command(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB).send(), 0);
  initialised_ = false;

  // A host whose state cannot be loaded: its drivers cannot be asked, which
  // is no host without controllers.
  replaceStateText("{ not json");
  EXPECT_EQ(init(), 0x8023);
  EXPECT_EQ(list_.count, 0);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, 0, 1).send(), 0x801A);

  // Hardware- and software-RAID nodes whose drivers list no adapter.
  auto classicOnly = [](json &f) {
    json swr = f["controllers"][1];
    swr["path"] = {{"kind", "classic"}, {"family", 1}};
    swr["hostNo"] = 7;
    swr["pci"]["bus"] = 9;
    f["controllers"][1]["path"] = {{"kind", "classic"}, {"family", 0}};
    f["controllers"].push_back(swr);
  };
  resetTo(systemOf([&](json &f) {
    classicOnly(f);
    f["controllers"].erase(0);  // no management instance either
  }));
  hook({{"ioctl", "0xC0104D05"}, {"errno", "ENODEV"}});
  EXPECT_EQ(init(), 0x8002);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, 0, 1).send(), 0x801A);

  // The same with a management instance: its controller is enough.
  resetTo(systemOf(classicOnly));
  hook({{"ioctl", "0xC0104D05"}, {"errno", "ENODEV"}});
  ASSERT_EQ(init(), 0);
  ASSERT_EQ(list_.count, 1);
  EXPECT_EQ(Command(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ALARM, list_.ctrlId[0], 1).send(), 0);
}

}  // namespace
