// Logical-drive commands of an IR adapter against the simulated volume:
// list, information, properties, members, consistency check and progress,
// locate, and members taken offline and brought back.
#include <cstdio>
#include <cstring>
#include <string>

#include "hba/ir/IrLdCommands.h"
#include "hba/ir/IrLdRecords.h"
#include "hba/ir/IrRaidPages.h"
#include "hwsim/Json.h"
#include "hba/ir/IrTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;
constexpr uint32_t kItFw = 0x04000001;

using IrLdCommands = IrLibTest;

Cmd ldCmd(uint8_t cmd, uint8_t target, size_t size) {
  Cmd c(AB_LD_CMD_TYPE, cmd, kIr, size);
  c.rec.ldTargetId = target;
  return c;
}

Cmd pdCmd(uint8_t cmd, uint16_t device, size_t size = 0) {
  Cmd c(AB_PD_CMD_TYPE, cmd, kIr, size);
  c.rec.pdDeviceId = device;
  return c;
}

nlohmann::json adapterState() {
  nlohmann::json s;
  std::string error;
  EXPECT_TRUE(hwsim::control::readState(&s, &error)) << error;
  return s["adapters"][0];
}

std::string memberState(int num) {
  const nlohmann::json adapter = adapterState();
  for (const auto &d : adapter["physDisks"])
    if (d.value("num", -1) == num) return d.value("state", std::string("?"));
  return "none";
}

TEST_F(IrLdCommands, VolumeIsListedAndDescribed) {
  fresh([&] {
    init();
    Cmd list(AB_CTRL_CMD_TYPE, 13, kIr, sizeof(QdxLdList));
    ASSERT_EQ(list.send(), 0);
    const auto &l = list.as<QdxLdList>();
    ASSERT_EQ(l.count, 1u);
    EXPECT_EQ(l.ld[0].targetId, 0);
    EXPECT_EQ(l.ld[0].state, 3);
    EXPECT_GT(l.ld[0].sizeInBlocks, 0u);
    Cmd itList(AB_CTRL_CMD_TYPE, 13, kItFw, sizeof(QdxLdList));
    EXPECT_EQ(itList.send(), 0x800E);

    Cmd info = ldCmd(0, 0, sizeof(QdxLdInfo));
    ASSERT_EQ(info.send(), 0);
    const auto &i = info.as<QdxLdInfo>();
    EXPECT_EQ(i.sizeInBlocks, l.ld[0].sizeInBlocks);
    EXPECT_EQ(i.config.parameters.primaryRaidLevel, 1);
    EXPECT_EQ(i.config.spans[0].numBlocks, i.sizeInBlocks) << "a mirror keeps the whole size on each disk";
    EXPECT_EQ(i.reserved368[0], 0x20 | 0x04) << "listed; a consistency check may start";
    EXPECT_EQ(std::strlen(reinterpret_cast<const char *>(i.vpd83)), 16u);
    Cmd props = ldCmd(1, 0, 32);
    ASSERT_EQ(props.send(), 0);
    EXPECT_EQ(std::memcmp(&props.as<QdxVdProperties>(), &i.config.properties, 32), 0);
    Cmd missing = ldCmd(0, 9, sizeof(QdxLdInfo));
    EXPECT_NE(missing.send(), 0);

    Cmd members = ldCmd(11, 0, 516);
    ASSERT_EQ(members.send(), 0);
    const auto &m = members.as<ir::VZ_PD_IN_LD_LIST>();
    ASSERT_EQ(m.count, 2u);
    EXPECT_EQ(m.deviceId[0], 1);
    EXPECT_EQ(m.deviceId[1], 2);
    Cmd of = pdCmd(16, 2, 260);
    ASSERT_EQ(of.send(), 0);
    EXPECT_EQ(of.as<ir::VZ_LD_OF_PD_LIST>().count, 1u);
    EXPECT_EQ(of.as<ir::VZ_LD_OF_PD_LIST>().targetId[0], 0);
    Cmd none = pdCmd(16, 6, 260);
    ASSERT_EQ(none.send(), 0);
    EXPECT_EQ(none.as<ir::VZ_LD_OF_PD_LIST>().count, 0u);
  });
}

TEST_F(IrLdCommands, MemberGoesOfflineAndComesBack) {
  fresh([&] {
    init();
    journalOn();
    // Neither a drive outside any volume nor an unknown one gets an action.
    Cmd outside = pdCmd(2, 6);
    EXPECT_EQ(outside.send(), 0x8108);
    Cmd unknown = pdCmd(2, 99);
    EXPECT_EQ(unknown.send(), 0x820C);
    size_t actions = 0;
    for (const auto &e : journal())
      actions += e.value("function", std::string()) == "0x15" && (e.value("raidAction", std::string()) == "0x0A" || e.value("raidAction", std::string()) == "0x0B");
    EXPECT_EQ(actions, 0u);

    Cmd offline = pdCmd(2, 2);
    const size_t before = journal().size();
    ASSERT_EQ(offline.send(), 0);
    size_t offlines = 0;
    const nlohmann::json j = journal();
    for (size_t k = before; k < j.size(); ++k) offlines += j[k].value("raidAction", std::string()) == "0x0A";
    EXPECT_EQ(offlines, 1u) << "one action per volume holding the drive";
    EXPECT_EQ(memberState(1), "Offline");
    Cmd cfg(AB_CONFIG_CMD_TYPE, 0, kIr, 4096);
    ASSERT_EQ(cfg.send(), 0);
    const auto *ld = reinterpret_cast<const QdxLdConfig *>(cfg.data.data() + 32 + 288);
    EXPECT_EQ(ld->parameters.state, 2) << "degraded " << adapterState()["volumes"].dump();
    Cmd rebuild = pdCmd(1, 2);
    ASSERT_EQ(rebuild.send(), 0);
    EXPECT_NE(memberState(1), "Offline");
  });
}

TEST_F(IrLdCommands, ConsistencyCheckRunsAndReportsProgress) {
  fresh([&] {
    init();
    Cmd start = ldCmd(6, 0, 0);
    ASSERT_EQ(start.send(), 0);
    Cmd progress = ldCmd(8, 0, 36);
    ASSERT_EQ(progress.send(), 0);
    EXPECT_EQ(progress.as<QdxLdProgress>().activeOperations, 0x01u);
    Cmd info = ldCmd(0, 0, sizeof(QdxLdInfo));
    ASSERT_EQ(info.send(), 0);
    EXPECT_EQ(info.as<QdxLdInfo>().reserved368[0] & 0x0C, 0x08) << "running, so none may start";
    Cmd cancel = ldCmd(7, 0, 0);
    ASSERT_EQ(cancel.send(), 0);
    ASSERT_EQ(progress.send(), 0);
    EXPECT_EQ(progress.as<QdxLdProgress>().activeOperations, 0u);
    Cmd small = ldCmd(8, 0, 35);
    EXPECT_EQ(small.send(), 0x800C);
  });
}

TEST_F(IrLdCommands, LocatingAVolumeLocatesItsMembers) {
  fresh([&] {
    init();
    Cmd start = ldCmd(4, 0, 0);
    ASSERT_EQ(start.send(), 0);
    const nlohmann::json slots = adapterState().value("slotStatus", nlohmann::json::object());
    size_t identified = 0;
    for (const auto &[key, value] : slots.items()) identified += value.get<std::string>() == "0x00020001";
    EXPECT_EQ(identified, 2u);
    Cmd stop = ldCmd(5, 0, 0);
    ASSERT_EQ(stop.send(), 0);
    identified = 0;
    const nlohmann::json after = adapterState()["slotStatus"];
    for (const auto &[key, value] : after.items())
      identified += value.get<std::string>() == "0x00020001";
    EXPECT_EQ(identified, 0u);
  });
}

TEST_F(IrLdCommands, RebuildProgressOfAMember) {
  struct Row {
    bool running;
    uint32_t active;
    uint16_t progress;
  } rows[] = {{true, 1, 49151}, {false, 0, 0}};
  for (const Row &r : rows) {
    nlohmann::json f = defaultFixture();
    f["adapters"][0]["volumes"][0]["state"] = "Degraded";
    // The operation started at the state's own time, so it has not moved
    // on when the state is next written.
    const uint32_t now = f["clock"].value("now", 0u);
    if (r.running)
      f["adapters"][0]["volumes"][0]["op"] = {
          {"kind", "resync"}, {"total", 1000}, {"done", 750}, {"started", now}, {"lastTick", now}};
    f["adapters"][0]["physDisks"][1]["state"] = "Rebuilding";
    useFixture(f);
    fresh([&] {
      init();
      Cmd c = pdCmd(7, 2, 32);
      ASSERT_EQ(c.send(), 0);
      uint32_t active;
      uint16_t progress;
      std::memcpy(&active, c.data.data(), 4);
      std::memcpy(&progress, c.data.data() + 4, 2);
      EXPECT_EQ(active, r.active);
      EXPECT_EQ(progress, r.progress);
      Cmd info = pdCmd(0, 2, 512);
      ASSERT_EQ(info.send(), 0);
      EXPECT_EQ(info.data[260], r.active) << "the drive information carries it too";
      Cmd plain = pdCmd(7, 6, 32);
      ASSERT_EQ(plain.send(), 0);
      EXPECT_EQ(plain.data[0], 0);
      Cmd small = pdCmd(7, 2, 31);
      EXPECT_EQ(small.send(), 0x800C);
    });
  }
}

nlohmann::json volumeState(size_t i = 0) { return adapterState()["volumes"][i]; }

std::vector<std::string> changes(const nlohmann::json &j, size_t from = 0) {
  std::vector<std::string> out;
  for (size_t k = from; k < j.size(); ++k) {
    const std::string a = j[k].value("raidAction", std::string());
    if (j[k].value("function", std::string()) == "0x15" && a != "0x01" && a != "0x23")
      out.push_back(a + " " + j[k].value("actionData", std::string()));
  }
  return out;
}

Cmd propsCmd(uint8_t target, uint8_t cachePolicy, const char *name, size_t nameLen) {
  Cmd c(AB_LD_CMD_TYPE, 2, kIr, sizeof(QdxVdProperties));
  auto &p = c.as<QdxVdProperties>();
  p.targetId = target;
  p.diskCachePolicy = cachePolicy;
  std::memcpy(p.name, name, nameLen);
  return c;
}

TEST_F(IrLdCommands, PropertiesSetTheWriteCacheAndTheName) {
  fresh([&] {
    init();
    journalOn();
    Cmd on = propsCmd(0, 1, "fast", 4);
    ASSERT_EQ(on.send(), 0);
    EXPECT_EQ(changes(journal()), (std::vector<std::string>{"0x17 0x00000002", "0x18 0x00000000"}));
    EXPECT_EQ(volumeState()["name"], "fast");
    EXPECT_EQ(volumeState()["settings"].get<int>() & 3, 2) << "write caching on";
    size_t mark = journal().size();
    Cmd off = propsCmd(0, 5, "sixteen-chars-ab", 16);
    ASSERT_EQ(off.send(), 0);
    EXPECT_EQ(changes(journal(), mark), (std::vector<std::string>{"0x17 0x00000001", "0x18 0x00000000"}))
        << "any policy but 1 switches caching off";
    EXPECT_EQ(volumeState()["name"], "sixteen-chars-ab") << "a full field is sent whole, not run past";
    EXPECT_EQ(volumeState()["settings"].get<int>() & 3, 1);
    mark = journal().size();
    Cmd nameOnly = propsCmd(0, 0, "", 0);
    ASSERT_EQ(nameOnly.send(), 0);
    EXPECT_EQ(changes(journal(), mark), (std::vector<std::string>{"0x18 0x00000000"})) << "policy 0: the name only";
    EXPECT_EQ(volumeState()["name"], "");
    Cmd small(AB_LD_CMD_TYPE, 2, kIr, 31);
    EXPECT_EQ(small.send(), 0x800C);
  });
}

// The default system with a mirror smaller than its members.
nlohmann::json roomToGrow() {
  nlohmann::json f = defaultFixture();
  f["adapters"][0]["volumes"][0]["maxLba"] = 999999;
  return f;
}

TEST_F(IrLdCommands, AllowedOperationsOfVolumesAndConfiguration) {
  useFixture(roomToGrow());
  fresh([&] {
    init();
    Cmd one = ldCmd(14, 0, 4);
    ASSERT_EQ(one.send(), 0);
    const uint32_t bits = one.as<uint32_t>();
    EXPECT_EQ(bits & 0x20u, 0x20u) << "listed";
    EXPECT_EQ(bits & 0x10u, 0x10u) << "the members have room to grow";
    EXPECT_EQ(bits & 0x08u, 0u) << "no check running";
    EXPECT_EQ(bits & ~0x3Cu, 0u);
    Cmd all(AB_CTRL_CMD_TYPE, 23, kIr, 2052);
    ASSERT_EQ(all.send(), 0);
    ASSERT_EQ(all.as<uint32_t>(), 1u);
    uint32_t entry[2];
    std::memcpy(entry, all.data.data() + 4, 8);
    EXPECT_EQ(entry[0], 0u);
    EXPECT_EQ(entry[1], bits);
    Cmd cc = ldCmd(6, 0, 0);
    ASSERT_EQ(cc.send(), 0);
    Cmd running = ldCmd(14, 0, 4);
    ASSERT_EQ(running.send(), 0);
    EXPECT_EQ(running.as<uint32_t>() & 0x1Cu, 0x08u) << "a check running: none may start, no growth";
    Cmd unknown = ldCmd(14, 9, 4);
    EXPECT_NE(unknown.send(), 0);
    EXPECT_EQ(unknown.as<uint32_t>(), 0u) << "not listed";
    Cmd tiny = ldCmd(14, 0, 3);
    EXPECT_EQ(tiny.send(), 0x800C);
    Cmd allSmall(AB_CTRL_CMD_TYPE, 23, kIr, 2051);
    EXPECT_EQ(allSmall.send(), 0x800C);
    Cmd it(AB_CTRL_CMD_TYPE, 23, kItFw, 2052);
    EXPECT_EQ(it.send(), 0x800E);

    Cmd cfg(AB_CONFIG_CMD_TYPE, 9, kIr, 4);
    ASSERT_EQ(cfg.send(), 0);
    EXPECT_EQ(cfg.as<uint32_t>(), 3u) << "a volume exists; room for one more and three unconfigured drives";
  });
  nlohmann::json f = roomToGrow();
  f["adapters"][0]["raid"]["maxVolumes"] = 1;
  useFixture(f);
  fresh([&] {
    init();
    Cmd cfg(AB_CONFIG_CMD_TYPE, 9, kIr, 4);
    ASSERT_EQ(cfg.send(), 0);
    EXPECT_EQ(cfg.as<uint32_t>(), 2u) << "no room for another volume";
  });
  // A drive whose information cannot be read leaves the count of
  // unconfigured drives unknown: the answer is the failure, not a mask
  // built on a shorter list.
  useFixture(roomToGrow());
  fresh([&] {
    init();
    hook({{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.0"}, {"action", 1}, {"iocStatus", "0x0004"},
          {"after", 1}, {"count", 1}});
    Cmd cfg(AB_CONFIG_CMD_TYPE, 9, kIr, 4);
    EXPECT_EQ(cfg.send(), 0x4004);
  });
}

// Two mirrors: the default one (handle 0x1FF) and one of two free drives.
nlohmann::json twoVolumes() {
  nlohmann::json f = defaultFixture();
  nlohmann::json &a = f["adapters"][0];
  a["physDisks"].push_back({{"num", 3}, {"drive", 24}});
  a["physDisks"].push_back({{"num", 4}, {"drive", 25}});
  a["volumes"].push_back({{"handle", "0x01FE"}, {"type", "RAID1"}, {"name", "data"}, {"members", {3, 4}}, {"settings", 2}});
  return f;
}

// The volume list read in part: a configuration page that cannot be read
// is no list (never an empty one); a volume whose page 0 cannot be read
// keeps its place and target id with its state and size marked, the other
// is listed whole, and the list fails with the page's status. What rests
// on the volumes' places alone (whether the configuration holds volumes
// and has room for one more, the listed bit) is answered from it.
TEST_F(IrLdCommands, VolumeListReadInPartKeepsEveryPlace) {
  struct Row {
    const char *what;
    nlohmann::json hook;
    uint32_t count;         // entries of the list that failed
    int marked;             // the entry marked, -1 none
    uint32_t config;        // CONFIG/9's answer
    uint32_t allOps;        // CTRL/23's answer
    uint32_t allOpsCount;   // and its entries
  } rows[] = {
      {"the configuration page",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "raidConfig.0"}, {"action", 1}, {"iocStatus", "0x0004"}}, 0, -1,
       0x4004, 0x4004, 0},
      {"the first volume's page 0",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.0"}, {"action", 1}, {"address", "0x100001FF"},
        {"iocStatus", "0x0004"}},
       2, 0, 0, 0x4004, 2},
      {"the second volume's page 0",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.0"}, {"action", 1}, {"address", "0x100001FE"},
        {"iocStatus", "0x0004"}},
       2, 1, 0, 0x4004, 2},
  };
  useFixture(twoVolumes());
  for (const Row &r : rows) {
    fresh([&] {
      init();
      Cmd whole(AB_CTRL_CMD_TYPE, 13, kIr, sizeof(QdxLdList));
      ASSERT_EQ(whole.send(), 0) << r.what;
      const QdxLdList all = whole.as<QdxLdList>();
      ASSERT_EQ(all.count, 2u) << r.what;
      ASSERT_NE(all.ld[0].targetId, all.ld[1].targetId) << r.what;

      hookOnce(r.hook);
      Cmd list(AB_CTRL_CMD_TYPE, 13, kIr, sizeof(QdxLdList));
      EXPECT_EQ(list.send(), 0x4004) << r.what;
      const auto &l = list.as<QdxLdList>();
      ASSERT_EQ(l.count, r.count) << r.what;
      for (uint32_t i = 0; i < l.count; ++i) {
        const bool marked = static_cast<int>(i) == r.marked;
        EXPECT_EQ(l.ld[i].targetId, all.ld[i].targetId) << r.what << ", entry " << i << ": its place";
        EXPECT_EQ(l.ld[i].reserved1, marked ? ir::kIrLdListValuesUnread : 0) << r.what << ", entry " << i;
        EXPECT_EQ(l.ld[i].state, marked ? ir::kIrLdListStateUnread : all.ld[i].state) << r.what << ", entry " << i;
        EXPECT_EQ(l.ld[i].sizeInBlocks, marked ? 0u : all.ld[i].sizeInBlocks) << r.what << ", entry " << i;
      }

      hookOnce(r.hook);
      Cmd cfg(AB_CONFIG_CMD_TYPE, 9, kIr, 4);
      EXPECT_EQ(static_cast<uint32_t>(cfg.send()), r.config) << r.what;
      EXPECT_EQ(cfg.as<uint32_t>(), r.config ? 0u : ir::kConfigHasVolume) << r.what << ": two volumes, no room";

      hookOnce(r.hook);
      Cmd ops(AB_CTRL_CMD_TYPE, 23, kIr, 2052);
      EXPECT_EQ(static_cast<uint32_t>(ops.send()), r.allOps) << r.what;
      EXPECT_EQ(ops.as<uint32_t>(), r.allOpsCount) << r.what;

      // The listed bit of the marked volume rests on its place alone.
      hookOnce(r.hook);
      Cmd one = ldCmd(14, all.ld[r.marked < 0 ? 0 : r.marked].targetId, 4);
      const int answer = one.send();
      EXPECT_EQ(static_cast<uint32_t>(answer), r.marked < 0 ? 0x4004u : 0u) << r.what;
      EXPECT_EQ(one.as<uint32_t>() & ir::kLdAllowListed, r.marked < 0 ? 0u : ir::kLdAllowListed) << r.what;
    });
  }
}

// Three volumes: the two mirrors and a one-drive stripe (handle 0x1FD) of
// the last free drive.
nlohmann::json threeVolumes() {
  nlohmann::json f = twoVolumes();
  nlohmann::json &a = f["adapters"][0];
  a["raid"]["maxVolumes"] = 3;
  a["physDisks"].push_back({{"num", 5}, {"drive", 26}});
  a["volumes"].push_back({{"handle", "0x01FD"}, {"type", "RAID0"}, {"name", "scratch"}, {"members", {5}}});
  return f;
}

// The allowed operations of every volume (CTRL/23): a volume whose own
// operations cannot be read (its active RAID Volume Page 0, read after the
// list's read of it) keeps its place and target id, marked, with its listed
// bit; the volumes after it are answered still, and the answer fails with
// that read's status. Asked again, every volume is answered.
TEST_F(IrLdCommands, AllVolumesAllowedOperationsKeepEveryPlace) {
  struct Row {
    const char *what;
    uint16_t handle;  // the volume whose page fails, 0 none
    int after;        // the reads of its page before its own
    int failing;      // its place in the list, -1 none
    uint32_t status;
  } rows[] = {
      // Each volume's page 0 is read by the list, then by each volume
      // answered before it, whose consistency-check permission looks at
      // every volume's page, then for its own answer.
      {"the first volume", 0x01FF, 1, 0, 0x4004},
      {"the middle volume", 0x01FE, 2, 1, 0x4004},
      {"the last volume", 0x01FD, 3, 2, 0x4004},
      {"no volume", 0, 0, -1, 0},
  };
  useFixture(threeVolumes());
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  for (const Row &r : rows) {
    fresh([&] {
      init();
      Cmd whole(AB_CTRL_CMD_TYPE, 23, kIr, sizeof(AB_ALL_LD_ALLOWED_OPS_S));
      ASSERT_EQ(whole.send(), 0) << r.what;
      const AB_ALL_LD_ALLOWED_OPS_S all = whole.as<AB_ALL_LD_ALLOWED_OPS_S>();
      ASSERT_EQ(all.count, 3u) << r.what;
      for (uint32_t i = 0; i < all.count; ++i)
        EXPECT_EQ(all.entry[i].allowedOps & (ir::kLdAllowListed | ir::kLdAllowedOpsUnread), ir::kLdAllowListed)
            << r.what << ", entry " << i;
      uint32_t bus = 0, target = 0;
      ASSERT_EQ(ir::GetTargetIdByVolDevHandle(kIr, &bus, &target, r.handle, 1), 0u) << r.what;
      const int place = r.failing < 0 ? 0 : r.failing;
      EXPECT_EQ(all.entry[place].targetId, r.failing < 0 ? all.entry[0].targetId : target) << r.what << ": its place";

      if (r.handle != 0) {
        char address[16];
        std::snprintf(address, sizeof address, "0x%08X", 0x10000000u | r.handle);
        hookOnce({{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.0"}, {"action", 1}, {"address", address},
                  {"iocStatus", "0x0004"}, {"after", r.after}});
      }
      clearLog();
      Cmd ops(AB_CTRL_CMD_TYPE, 23, kIr, sizeof(AB_ALL_LD_ALLOWED_OPS_S));
      EXPECT_EQ(static_cast<uint32_t>(ops.send()), r.status) << r.what;
      const auto &a = ops.as<AB_ALL_LD_ALLOWED_OPS_S>();
      ASSERT_EQ(a.count, 3u) << r.what << ": every volume keeps its place";
      for (uint32_t i = 0; i < a.count; ++i) {
        const bool failed = static_cast<int>(i) == r.failing;
        EXPECT_EQ(a.entry[i].targetId, all.entry[i].targetId) << r.what << ", entry " << i;
        EXPECT_EQ(a.entry[i].allowedOps, failed ? ir::kLdAllowListed | ir::kLdAllowedOpsUnread : all.entry[i].allowedOps)
            << r.what << ", entry " << i;
      }
      EXPECT_EQ(logCount("GetAllLDsAllowedOperation: the allowed operations of target id " + std::to_string(target) +
                         " could not be read, rval 0x4004\n"),
                r.failing < 0 ? 0u : 1u)
          << r.what;

      Cmd again(AB_CTRL_CMD_TYPE, 23, kIr, sizeof(AB_ALL_LD_ALLOWED_OPS_S));
      EXPECT_EQ(again.send(), 0) << r.what;
      EXPECT_EQ(std::memcmp(&again.as<AB_ALL_LD_ALLOWED_OPS_S>(), &all, sizeof all), 0) << r.what;
    });
  }
}

// Whether a consistency check may start asks every volume of the
// configuration: the configuration page, or any volume's page 0 (the asked
// one's own, one in the middle, the last), that cannot be read leaves the
// answer unknown, never a no. Asked directly it is the failed read's
// status; the volume's information (LD/0) keeps the rest of its record and
// marks byte 368 instead of bit 2, and the volume's allowed operations
// (LD/14) fail, both with that status. A volume that bars a check by
// itself (the stripe) is a no all the same. Asked again, all is answered.
TEST_F(IrLdCommands, ConsistencyCheckPermissionThatCannotBeReadIsNoNo) {
  struct Row {
    const char *what;
    const char *page;     // the failing page, nullptr none
    const char *address;  // its address, nullptr any
    int beforeInfo;       // the reads of that page LD/0 makes before the one failing
    int beforeOps;        // the same for LD/14 (its volume list reads each first)
    uint32_t status;
  } rows[] = {
      {"the configuration", "raidConfig.0", nullptr, 1, 1, 0x4004},
      {"the first volume, the one asked", "raidVolume.0", "0x100001FF", 1, 2, 0x4004},
      {"the middle volume", "raidVolume.0", "0x100001FE", 0, 1, 0x4004},
      {"the last volume", "raidVolume.0", "0x100001FD", 0, 1, 0x4004},
      {"no page", nullptr, nullptr, 0, 0, 0},
  };
  useFixture(threeVolumes());
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  for (const Row &r : rows) {
    fresh([&] {
      init();
      uint32_t bus = 0, asked = 0;
      ASSERT_EQ(ir::GetTargetIdByVolDevHandle(kIr, &bus, &asked, 0x01FF, 1), 0u) << r.what;
      Mpi2RaidVolPage0 mirror{}, stripe{};
      ASSERT_EQ(ir::GetActiveVolumePage0(kIr, 0x01FF, &mirror), 0u) << r.what;
      ASSERT_EQ(ir::GetActiveVolumePage0(kIr, 0x01FD, &stripe), 0u) << r.what;
      Cmd wholeInfo = ldCmd(0, static_cast<uint8_t>(asked), sizeof(QdxLdInfo));
      ASSERT_EQ(wholeInfo.send(), 0) << r.what;
      const QdxLdInfo info = wholeInfo.as<QdxLdInfo>();
      ASSERT_EQ(info.reserved368[0] & (0x04 | ir::kLdInfoCcUnread), 0x04) << r.what << ": a check may start";
      Cmd wholeOps = ldCmd(14, static_cast<uint8_t>(asked), 4);
      ASSERT_EQ(wholeOps.send(), 0) << r.what;
      const uint32_t ops = wholeOps.as<uint32_t>();
      ASSERT_EQ(ops & ir::kLdAllowCc, ir::kLdAllowCc) << r.what;
      auto fail = [&](int after) {
        if (!r.page) return;
        nlohmann::json h = {{"adapter", 0}, {"function", "0x04"}, {"page", r.page}, {"action", 1},
                            {"iocStatus", "0x0004"}, {"after", after}};
        if (r.address) h["address"] = r.address;
        hookOnce(h);
      };
      const bool failing = r.page != nullptr;

      fail(0);
      bool allowed = !failing;
      EXPECT_EQ(ir::IsCcAllowed(mirror, kIr, &allowed), r.status) << r.what;
      EXPECT_EQ(allowed, !failing) << r.what;
      fail(0);
      allowed = true;
      EXPECT_EQ(ir::IsCcAllowed(stripe, kIr, &allowed), 0u) << r.what << ": a stripe may never be checked";
      EXPECT_FALSE(allowed) << r.what;

      fail(r.beforeInfo);
      clearLog();
      Cmd ld = ldCmd(0, static_cast<uint8_t>(asked), sizeof(QdxLdInfo));
      EXPECT_EQ(static_cast<uint32_t>(ld.send()), r.status) << r.what;
      QdxLdInfo got = ld.as<QdxLdInfo>();
      EXPECT_EQ(got.reserved368[0], failing ? (info.reserved368[0] & ~0x04) | ir::kLdInfoCcUnread : info.reserved368[0])
          << r.what;
      got.reserved368[0] = info.reserved368[0];
      EXPECT_EQ(std::memcmp(&got, &info, sizeof info), 0) << r.what << ": the rest of the record";
      EXPECT_EQ(logCount("GetLDInfoFunc: whether a consistency check may start could not be read, rval 0x4004\n"),
                failing ? 1u : 0u)
          << r.what;

      fail(r.beforeOps);
      clearLog();
      Cmd one = ldCmd(14, static_cast<uint8_t>(asked), 4);
      EXPECT_EQ(static_cast<uint32_t>(one.send()), r.status) << r.what;
      EXPECT_EQ(
          logCount("GetLDAllowedOperation: whether a consistency check may start could not be read, rval 0x4004\n"),
          failing ? 1u : 0u)
          << r.what;

      Cmd againInfo = ldCmd(0, static_cast<uint8_t>(asked), sizeof(QdxLdInfo));
      EXPECT_EQ(againInfo.send(), 0) << r.what;
      EXPECT_EQ(std::memcmp(&againInfo.as<QdxLdInfo>(), &info, sizeof info), 0) << r.what;
      Cmd againOps = ldCmd(14, static_cast<uint8_t>(asked), 4);
      EXPECT_EQ(againOps.send(), 0) << r.what;
      EXPECT_EQ(againOps.as<uint32_t>(), ops) << r.what;
    });
  }
}

TEST_F(IrLdCommands, ReconstructionStartsAndIsReported) {
  useFixture(roomToGrow());
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    init();
    journalOn();
    Cmd none = ldCmd(13, 0, 136);
    EXPECT_EQ(none.send(), 50) << "nothing running";
    Cmd bad(AB_LD_CMD_TYPE, 12, kIr, 136);
    bad.data[0] = 0;
    bad.data[4] = 1;
    EXPECT_EQ(bad.send(), 0x8019);
    EXPECT_TRUE(logged("StartRecon: operation specified is invalid 1\n"));
    EXPECT_TRUE(changes(journal()).empty());
    // Whether expansion is allowed rests on IOC page 6: unread, the start
    // answers its status and changes nothing.
    hookOnce({{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.6"}, {"action", 1}, {"iocStatus", "0x0004"}});
    Cmd unread(AB_LD_CMD_TYPE, 12, kIr, 136);
    unread.data[0] = 0;
    EXPECT_EQ(unread.send(), 0x4004);
    EXPECT_FALSE(logged("OCE is not allowed on the controller\n"));
    EXPECT_TRUE(changes(journal()).empty());
    // So it does on manufacturing page 10 (the record's own read, after the
    // properties').
    hookOnce({{"adapter", 0}, {"function", "0x04"}, {"page", "manufacturing.10"}, {"after", 1}, {"action", 1},
              {"iocStatus", "0x0004"}});
    Cmd page10Unread(AB_LD_CMD_TYPE, 12, kIr, 136);
    page10Unread.data[0] = 0;
    EXPECT_EQ(page10Unread.send(), 0x4004);
    EXPECT_FALSE(logged("OCE is not allowed on the controller\n"));
    EXPECT_TRUE(changes(journal()).empty());
    Cmd grow(AB_LD_CMD_TYPE, 12, kIr, 136);
    grow.data[0] = 0;
    ASSERT_EQ(grow.send(), 0);
    EXPECT_EQ(changes(journal()), (std::vector<std::string>{"0x21 0x00000001"}));
    Cmd info = ldCmd(13, 0, 136);
    ASSERT_EQ(info.send(), 0);
    EXPECT_EQ(info.data[0], 0);
    EXPECT_EQ(info.data[4], 0);
    EXPECT_EQ(info.data[5], 1) << "the volume's RAID level";
    Cmd again(AB_LD_CMD_TYPE, 12, kIr, 136);
    again.data[0] = 0;
    EXPECT_EQ(again.send(), 0x8019) << "growing already";
    EXPECT_TRUE(logged("IsReconAllowed returned false\n"));
    Cmd small = ldCmd(13, 0, 135);
    EXPECT_EQ(small.send(), 0x800C);
  });
  // The volume's page read for its RAID level fails (the first read of the
  // volume is the running-reconstruction test's): the report fails, and
  // shows no RAID 0 in its place. The growth stands from the start (paused,
  // so that it does not end), so that no event of a change made by this run
  // reads the volume alongside and takes the failure.
  nlohmann::json growing = roomToGrow();
  growing["adapters"][0]["volumes"][0]["op"] = {{"kind", "oce"}, {"total", 1000000}, {"done", 1000}, {"paused", true}};
  useFixture(growing);
  fresh([&] {
    init();
    Cmd running = ldCmd(13, 0, 136);
    ASSERT_EQ(running.send(), 0);
    EXPECT_EQ(running.data[5], 1) << "the volume's RAID level";
    hook({{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.0"}, {"action", 1}, {"address", "0x100001FF"},
          {"iocStatus", "0x0004"}, {"after", 1}, {"count", 1}});
    Cmd unread = ldCmd(13, 0, 136);
    EXPECT_EQ(unread.send(), 0x4004);
    EXPECT_EQ(unread.data[0], 0);
    EXPECT_EQ(unread.data[5], 0);
    EXPECT_TRUE(logged("GetReconInfo: the volume's information could not be read, rval = 0x4004\n"));
  });
}

}  // namespace
}  // namespace irtest
