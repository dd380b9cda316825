// Changes of an IR adapter's RAID configuration through the library:
// volumes and hot spares added (CONFIG/1) with every check before the
// first action and the undo of a failure part-way, a volume deleted
// (LD/3), the configuration cleared (CONFIG/2), a drive made a hot spare
// (PD/10); each seen in the simulated adapter's state and journal.
#include <cstring>
#include <string>
#include <vector>

#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTestSupport.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxConfig.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxPdRecords.h"

namespace irtest {
namespace {

// Controller id put into each command sent here; the same adapter is index 0 in the simulator's
// state and "vmhba4" in the journal's host calls.
constexpr uint32_t kIr = 0x04000000;

using IrConfigWrite = IrLibTest;

// A state that cannot be read is recorded as a test failure, but the test goes on with what was
// returned. The result is a copy, so it has to be fetched again after a command that changes the
// adapter.
nlohmann::json adapterState() {
  nlohmann::json s;
  std::string error;
  EXPECT_TRUE(hwsim::control::readState(&s, &error)) << error;
  return s["adapters"][0];
}

// A configuration record of one array, one logical drive on it and the
// given spares, as the main tool builds it.
struct Request {
  // The defaults make a request the stock fixture accepts: a two-drive mirror of 10000 blocks per
  // drive on free drives. Each test changes just the values it is about. The stripe is an
  // exponent, so 7 stands for 128 blocks.
  std::vector<uint16_t> drives = {4, 6};
  uint8_t prl = 1;
  uint8_t spanDepth = 1;
  uint16_t arrayRef = 0;
  uint16_t spanRef = 0;
  uint64_t blocks = 10000;
  uint8_t stripe = 7;
  uint8_t noBgi = 0;
  uint16_t lds = 1;
  std::vector<uint16_t> spares;
  std::string name = "data";
};

// Lays the record out as header (32), one array (288), logical drives (256 each), spares (40
// each). The defaults give 32 + 288 + 256 = 576 bytes, and one spare makes it 616. With more than
// one logical drive, they all lie on the same array, which
// SecondVolumeRefusedByTheAdapterUndoesTheFirst has to rearrange.
std::vector<uint8_t> build(const Request &r) {
  std::vector<uint8_t> b(32 + 288 + 256 * r.lds + 40 * r.spares.size(), 0);
  auto *h = reinterpret_cast<QdxConfig *>(b.data());
  h->size = static_cast<uint32_t>(b.size());
  h->arrayCount = 1;
  h->arraySize = 288;
  h->ldCount = r.lds;
  h->ldSize = 256;
  h->spareCount = static_cast<uint16_t>(r.spares.size());
  h->spareSize = 40;
  auto *a = reinterpret_cast<QdxArray *>(b.data() + 32);
  a->numDrives = static_cast<uint8_t>(r.drives.size());
  a->arrayRef = r.arrayRef;
  a->size = r.blocks;
  // An array holds 32 drive slots, so longer lists are cut here, while the count written above
  // still comes from the full list.
  for (size_t i = 0; i < r.drives.size() && i < 32; ++i) a->drives[i].deviceId = r.drives[i];
  for (uint16_t l = 0; l < r.lds; ++l) {
    auto *ld = reinterpret_cast<QdxLdConfig *>(b.data() + 32 + 288 + 256 * l);
    // A filler the library has to overwrite: the mirror test finds 1 here after the creation,
    // which proves that the id was written back into the caller's record.
    ld->properties.targetId = 0xEE;
    std::memcpy(ld->properties.name, r.name.data(), std::min<size_t>(r.name.size(), 16));
    ld->properties.noBackgroundInit = r.noBgi;
    ld->parameters.primaryRaidLevel = r.prl;
    ld->parameters.stripSizeCode = r.stripe;
    ld->parameters.spanDepth = r.spanDepth;
    ld->parameters.drivesPerSpan = static_cast<uint8_t>(r.drives.size());
    ld->spans[0].numBlocks = r.blocks;
    // Kept apart from the array's own reference so that a request can name an array that does not
    // exist.
    ld->spans[0].arrayRef = r.spanRef;
  }
  // A spare's device id is its first two bytes and the other 38 stay zero. With one logical drive
  // the first spare starts at byte 576 and the second at 616.
  for (size_t j = 0; j < r.spares.size(); ++j)
    std::memcpy(b.data() + 32 + 288 + 256 * r.lds + 40 * j, &r.spares[j], 2);
  return b;
}

// Sends one command and copies its buffer back into `data`, so a caller sees what the library
// wrote there. The size sent is the vector's current one, which lets a test shorten a record below
// what its header claims. Without `data` the command carries no bytes.
int send(uint8_t type, uint8_t cmd, std::vector<uint8_t> *data = nullptr, uint16_t device = 0, uint16_t target = 0) {
  Cmd c(type, cmd, kIr, data ? data->size() : 0);
  if (data) std::memcpy(c.data.data(), data->data(), data->size());
  c.rec.pdDeviceId = device;
  c.rec.ldTargetId = target;
  int rc = c.send();
  if (data) *data = c.data;
  return rc;
}

// Returns only the fixed header, by value: sizes and counts can be checked through it, but not the
// arrays, volumes and spares that follow it in the 4096-byte buffer.
QdxConfig readConfig() {
  Cmd c(AB_CONFIG_CMD_TYPE, 0, kIr, 4096);
  EXPECT_EQ(c.send(), 0);
  return c.as<QdxConfig>();
}

// RAID actions that change the configuration, in the journal from
// position `from` (the drive information's progress and compatibility
// questions left out).
std::vector<std::string> actions(const nlohmann::json &j, size_t from = 0) {
  std::vector<std::string> out;
  for (size_t k = from; k < j.size(); ++k) {
    if (j[k].value("function", std::string()) != "0x15") continue;
    // A request answered by a test hook is listed as "hooked" whatever its action was, so a
    // refused creation does not show up as "0x02".
    const std::string a = j[k].value("hooked", false) ? "hooked" : j[k].value("raidAction", std::string());
    if (a != "0x01" && a != "0x23") out.push_back(a);
  }
  return out;
}

// Counts attempts, refused ones included, over the whole journal. The expected numbers therefore
// add up through a test: 1 after the addition, 2 after the deletion, 3 after the clearing.
size_t rescans(const nlohmann::json &j) {
  size_t n = 0;
  for (const auto &e : j) n += e.value("call", std::string()) == "rescan" && e.value("adapter", std::string()) == "vmhba4";
  return n;
}

// Runs the whole life of a configuration on one adapter, so each part rests on the state the part
// before it left. The fixture starts with one volume and one hot spare.
TEST_F(IrConfigWrite, MirrorAndSpareAddedThenVolumeDeletedThenAllCleared) {
  fresh([&] {
    init();
    journalOn();
    Request r;
    r.spares = {5};
    std::vector<uint8_t> cfg = build(r);
    // Drops the pauses recorded during init, so that the exact list compared below holds just
    // those of the addition.
    seen().waits.clear();
    ASSERT_EQ(send(AB_CONFIG_CMD_TYPE, 1, &cfg), 0);
    EXPECT_EQ(reinterpret_cast<QdxLdConfig *>(cfg.data() + 32 + 288)->properties.targetId, 1)
        << "the new volume's target id (MaxDevHandle 0x1FF - handle 0x1FE) is written back";
    EXPECT_EQ(seen().waits, (std::vector<uint32_t>{5000, 5000, 3000})) << "after the create, at the end, rescan";
    nlohmann::json j = journal();
    // The volume is created (0x02) before the hot spare (0x1D). In the later parts 0x03 deletes a
    // volume and 0x1E removes a hot spare.
    EXPECT_EQ(actions(j), (std::vector<std::string>{"0x02", "0x1D"}));
    EXPECT_EQ(rescans(j), 1u);
    for (const auto &e : j)
      if (e.value("raidAction", std::string()) == "0x1D") {
        EXPECT_EQ(e.value("actionData", std::string()), "0x00190001") << "pool 1, the drive's handle 0x19";
      }
    const nlohmann::json a = adapterState();
    ASSERT_EQ(a["volumes"].size(), 2u);
    // Index 0 is still the fixture's own volume; the new one follows it.
    const nlohmann::json &v = a["volumes"][1];
    EXPECT_EQ(v["handle"], "0x01FE");
    EXPECT_EQ(v["type"], "RAID1");
    EXPECT_EQ(v["name"], "data");
    EXPECT_EQ(v["maxLba"], 9999) << "RAID1 of 10000 blocks per drive";
    EXPECT_EQ(v["stripeSize"], 0);
    EXPECT_EQ(v["bgiComplete"], false) << "mirrors are created with background initialisation";
    QdxConfig h = readConfig();
    EXPECT_EQ(h.arrayCount, 2);
    EXPECT_EQ(h.spareCount, 2);
    Cmd pd(AB_PD_CMD_TYPE, 0, kIr, 512);
    pd.rec.pdDeviceId = 5;
    ASSERT_EQ(pd.send(), 0);
    EXPECT_EQ(pd.as<VZ_PD_INFO>().firmwareState, 2) << "the cache was rebuilt: a hot spare";

    // Marks the journal's end, so that the next check sees just the actions of the deletion and
    // not those of the addition.
    const size_t before = journal().size();
    ASSERT_EQ(send(AB_LD_CMD_TYPE, 3, nullptr, 0, 1), 0);
    j = journal();
    EXPECT_EQ(actions(j, before), (std::vector<std::string>{"0x03"})) << "another volume is left: spares stay";
    EXPECT_EQ(rescans(j), 2u);
    h = readConfig();
    EXPECT_EQ(h.arrayCount, 1);
    EXPECT_EQ(h.spareCount, 2);

    const size_t mid = journal().size();
    ASSERT_EQ(send(AB_CONFIG_CMD_TYPE, 2), 0);
    j = journal();
    // One volume is left by now, and two hot spares: the fixture's and drive 5. That gives one
    // 0x03 followed by two 0x1E.
    EXPECT_EQ(actions(j, mid), (std::vector<std::string>{"0x03", "0x1E", "0x1E"}));
    EXPECT_EQ(rescans(j), 3u);
    h = readConfig();
    // An empty configuration is still a valid record: the 32-byte header with its counts at zero.
    EXPECT_EQ(h.size, 32u);
    EXPECT_EQ(h.arrayCount + h.spareCount, 0);
    EXPECT_TRUE(adapterState()["physDisks"].empty());
    Cmd list(AB_CTRL_CMD_TYPE, 13, kIr, 4104);
    ASSERT_EQ(list.send(), 0);
    EXPECT_EQ(list.as<uint32_t>(), 0u);
    // Clearing what is empty: nothing sent, still 0.
    const size_t end = journal().size();
    EXPECT_EQ(send(AB_CONFIG_CMD_TYPE, 2), 0);
    EXPECT_TRUE(actions(journal(), end).empty());
  });
}

// The counterpart of the deletion above, where another volume remained. Here target 0 is the
// fixture's only volume, so its single hot spare has nothing left to protect and is removed in the
// same command.
TEST_F(IrConfigWrite, DeletingTheLastVolumeRemovesTheHotSpares) {
  fresh([&] {
    init();
    journalOn();
    ASSERT_EQ(send(AB_LD_CMD_TYPE, 3, nullptr, 0, 0), 0);
    EXPECT_EQ(actions(journal()), (std::vector<std::string>{"0x03", "0x1E"}));
    EXPECT_TRUE(adapterState()["physDisks"].empty());
    EXPECT_EQ(send(AB_LD_CMD_TYPE, 3, nullptr, 0, 0), 0x4007) << "no such volume any more: the adapter's refusal";
  });
}

// Three drives of 10000 blocks give 30000, and 30000 / 128 is 234.4. The volume keeps 234 whole
// stripes, 234 * 128 = 29952 blocks, so its last block is 29951.
TEST_F(IrConfigWrite, StripedVolumeIsRoundedToWholeStripesWithoutBackgroundInit) {
  nlohmann::json f = defaultFixture();
  f["adapters"][0]["drives"][3]["interface"] = "SAS";
  f["adapters"][0]["drives"][5]["interface"] = "SAS";
  useFixture(f);
  fresh([&] {
    init();
    Request r;
    r.drives = {4, 5, 6};
    r.prl = 0;
    r.noBgi = 1;
    std::vector<uint8_t> cfg = build(r);
    ASSERT_EQ(send(AB_CONFIG_CMD_TYPE, 1, &cfg), 0);
    const nlohmann::json v = adapterState()["volumes"][1];
    EXPECT_EQ(v["type"], "RAID0");
    EXPECT_EQ(v["maxLba"], 29951) << "30 000 blocks cut to 234 stripes of 128";
    EXPECT_EQ(v["stripeSize"], 128);
    EXPECT_EQ(v["bgiComplete"], true) << "no background initialisation asked";
  });
}

// Each row breaks one thing in a valid request and runs on a freshly started library. An empty
// action list together with an unchanged volume count shows that the refusal came from the checks
// and not from an undo.
TEST_F(IrConfigWrite, RefusalsComeBeforeAnyAction) {
  struct Row {
    const char *what;
    Request r;
    int status;
  };
  std::vector<Row> rows;
  // Starts from the default request plus spare 5, then lets `change` spoil it. The spare is there
  // so that a check running too late would leave an action in the journal.
  auto row = [&](const char *what, int status, auto change) {
    Request r;
    r.spares = {5};
    change(r);
    rows.push_back({what, r, status});
  };
  row("span depth 3", 0x8101, [](Request &r) { r.spanDepth = 3; });
  row("spanned mirror", 0x821E, [](Request &r) { r.spanDepth = 2; });
  // The only array carries reference 0, so a span naming 4 matches none.
  row("array reference unknown", 0x8019, [](Request &r) { r.spanRef = 4; });
  // Three free drives and no spare, so that only the mirror's two-drive
  // limit refuses it (the two-drive mirror is made below).
  row("mirror of three", 0x8019, [](Request &r) {
    r.drives = {4, 5, 6};
    r.spares = {};
  });
  row("RAID level 5", 0x821E, [](Request &r) { r.prl = 5; });
  // Drive 1 already belongs to the fixture's volume; drive 4 is free, so one used member is enough
  // for the refusal.
  row("member of a volume", 0x8232, [](Request &r) { r.drives = {1, 4}; });
  row("drive not in the cache", 0x820C, [](Request &r) { r.drives = {4, 40}; });
  row("no drives", 0x8019, [](Request &r) { r.drives = {}; });
  // The fixture's volume and the two asked for make three, one more than the adapter takes. A
  // single additional volume still fits, as the mirror test shows.
  row("two volumes over the limit", 0x821A, [](Request &r) { r.lds = 2; });
  row("spare not in the cache", 0x820C, [](Request &r) { r.spares = {41}; });
  row("spare also a member", 0x8019, [](Request &r) { r.spares = {4}; });
  // Uses RAID 0 because a mirror is created with stripe size 0. Code 40 would mean 2^40 blocks,
  // more than the 32-bit stripe argument of CreateRAIDVolume can hold.
  row("stripe beyond any size", 0x8019, [](Request &r) {
    r.prl = 0;
    r.stripe = 40;
  });
  // Two drives of 2^63 blocks add up to 2^64, which wraps to 0 in 64 bits; the check has to catch
  // this before the sum is used as a size.
  row("size that overflows", 0x8019, [](Request &r) {
    r.prl = 0;
    r.blocks = 0x8000000000000000ull;
  });
  row("no blocks", 0x8019, [](Request &r) { r.blocks = 0; });
  for (const Row &x : rows) {
    fresh([&] {
      init();
      journalOn();
      std::vector<uint8_t> cfg = build(x.r);
      EXPECT_EQ(send(AB_CONFIG_CMD_TYPE, 1, &cfg), x.status) << x.what;
      EXPECT_TRUE(actions(journal()).empty()) << x.what;
      EXPECT_EQ(rescans(journal()), 1u) << "the rescan runs whatever the result: " << x.what;
      EXPECT_EQ(adapterState()["volumes"].size(), 1u) << x.what;
    });
  }
  // The first physical-disk place beyond the adapter's.
  nlohmann::json f = defaultFixture();
  // The request needs three new places, for members 4 and 6 and spare 5. Together with the places
  // already taken that is more than 5.
  f["adapters"][0]["raid"]["maxPhysDisks"] = 5;
  useFixture(f);
  fresh([&] {
    init();
    journalOn();
    Request r;
    r.spares = {5};
    std::vector<uint8_t> cfg = build(r);
    EXPECT_EQ(send(AB_CONFIG_CMD_TYPE, 1, &cfg), 0x8103);
    EXPECT_TRUE(actions(journal()).empty());
  });
  // Members of 512- and 4096-byte sectors.
  f = defaultFixture();
  // Changes one of the two default members, so that the pair mixes both sector sizes.
  f["adapters"][0]["drives"][5]["blockSize"] = 4096;
  useFixture(f);
  fresh([&] {
    init();
    journalOn();
    std::vector<uint8_t> cfg = build(Request{});
    EXPECT_EQ(send(AB_CONFIG_CMD_TYPE, 1, &cfg), 0x8117);
    EXPECT_TRUE(actions(journal()).empty());
  });
  // A record shorter than its own counts.
  fresh([&] {
    init();
    std::vector<uint8_t> cfg = build(Request{});
    // The header still counts one array and one logical drive, 576 bytes, but only 320 are sent.
    cfg.resize(32 + 288);
    EXPECT_EQ(send(AB_CONFIG_CMD_TYPE, 1, &cfg), 0x800C);
    // Shorter than the 32-byte header itself, so the record has to be refused before its counts
    // are trusted.
    cfg.resize(15);
    EXPECT_EQ(send(AB_CONFIG_CMD_TYPE, 1, &cfg), 0x800C);
  });
}

// A drive the cache keeps unread (a read that entered it failed) may be a
// member or spare already: named as a member or as a spare, it refuses the
// addition with that read's status before any action.
TEST_F(IrConfigWrite, DriveKeptUnreadIsRefusedBeforeAnyAction) {
  struct Row {
    const char *what;
    std::vector<uint16_t> drives;
    std::vector<uint16_t> spares;
  } rows[] = {
      {"a member", {4, 5}, {}},
      {"a spare", {4, 6}, {5}},
  };
  for (const Row &x : rows) {
    fresh([&] {
      init();
      journalOn();
      ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
      ASSERT_NE(ctrl, nullptr);
      // Plants a failed read for device id 5 straight into the cache. The addition has to answer
      // this very status, which tells it apart from the code for a drive the cache does not know
      // (0x820C).
      ir::UnderReadAccess([&] { return ctrl->pdInfo.m_readStatus[5] = 0x8017; });
      Request r;
      r.drives = x.drives;
      r.spares = x.spares;
      std::vector<uint8_t> cfg = build(r);
      EXPECT_EQ(send(AB_CONFIG_CMD_TYPE, 1, &cfg), 0x8017) << x.what;
      EXPECT_TRUE(actions(journal()).empty()) << x.what;
      EXPECT_EQ(adapterState()["volumes"].size(), 1u) << x.what;
    });
  }
}

// A stripe's drive count is held to IOC page 6 as read before the checks:
// a later read of the page that fails does not let a one-drive stripe
// through with a minimum of 0.
TEST_F(IrConfigWrite, StripeOfOneDriveIsRefusedThoughALaterPage6ReadFails) {
  struct Row {
    const char *what;
    bool hooked;
  } rows[] = {{"every read answered", false}, {"the page's second read refused", true}};
  for (const Row &x : rows) {
    fresh([&] {
      init();
      journalOn();
      // The hook lets the first read of IOC page 6 pass and refuses the second one. Both rows must
      // end with the same status, so the result cannot hang on whether the page is read again.
      if (x.hooked)
        hook({{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.6"}, {"action", 1}, {"iocStatus", "0x0004"},
              {"after", 1}, {"count", 1}});
      Request r;
      r.prl = 0;
      r.drives = {4};
      std::vector<uint8_t> cfg = build(r);
      EXPECT_EQ(send(AB_CONFIG_CMD_TYPE, 1, &cfg), 0x821E) << x.what;
      EXPECT_TRUE(actions(journal()).empty()) << x.what;
      EXPECT_EQ(adapterState()["volumes"].size(), 1u) << x.what;
    });
  }
}

// The library's checks pass here and the adapter itself refuses, so this covers the undo. The
// fixture's own spare already fills the limit of 1, and the volume created just before has to go
// again.
TEST_F(IrConfigWrite, SpareRefusedByTheAdapterUndoesTheNewVolume) {
  nlohmann::json f = defaultFixture();
  f["adapters"][0]["raid"]["maxGlobalHotSpares"] = 1;
  useFixture(f);
  fresh([&] {
    init();
    journalOn();
    Request r;
    r.spares = {5};
    std::vector<uint8_t> cfg = build(r);
    EXPECT_EQ(send(AB_CONFIG_CMD_TYPE, 1, &cfg), 0x4006) << "insufficient resources";
    // Create volume, refused hot spare, delete volume: the last action is the undo.
    EXPECT_EQ(actions(journal()), (std::vector<std::string>{"0x02", "0x1D", "0x03"}));
    const nlohmann::json a = adapterState();
    ASSERT_EQ(a["volumes"].size(), 1u) << "the new volume is deleted again";
    EXPECT_EQ(a["volumes"][0]["handle"], "0x01FF");
    EXPECT_EQ(readConfig().arrayCount, 1) << "and the cache follows";
  });
}

// Two mirrors are asked for and the second creation is refused. The limit is raised to 3 so that
// the fixture's volume and both new ones pass the checks and the failure comes from the adapter.
TEST_F(IrConfigWrite, SecondVolumeRefusedByTheAdapterUndoesTheFirst) {
  nlohmann::json f = defaultFixture();
  f["adapters"][0]["raid"]["maxVolumes"] = 3;
  f["adapters"][0]["drives"][3]["interface"] = "SAS";
  useFixture(f);
  fresh([&] {
    init();
    journalOn();
    // The first creation goes through and the second is answered with IOC status 0x0004. The
    // library hands an adapter's status on as 0x4000 plus the value, hence 0x4004 below.
    hook({{"adapter", 0}, {"function", "0x15"}, {"action", 2}, {"iocStatus", "0x0004"}, {"after", 1}, {"count", 1}});
    Request r;
    r.drives = {4, 5};
    r.lds = 2;
    std::vector<uint8_t> cfg = build(r);
    // Each mirror on its own array.
    std::vector<uint8_t> two(32 + 2 * 288 + 2 * 256, 0);
    // build() makes a single array, so the record is put together again with a second one: header
    // at 0, arrays at 32 and 320, logical drives at 608 and 864, 1120 bytes in all.
    std::memcpy(two.data(), cfg.data(), 32 + 288);
    auto *h = reinterpret_cast<QdxConfig *>(two.data());
    h->arrayCount = 2;
    h->size = static_cast<uint32_t>(two.size());
    auto *a1 = reinterpret_cast<QdxArray *>(two.data() + 32 + 288);
    *a1 = *reinterpret_cast<QdxArray *>(cfg.data() + 32);
    a1->arrayRef = 1;
    a1->drives[0].deviceId = 6;
    a1->drives[1].deviceId = 3;
    std::memcpy(two.data() + 32 + 2 * 288, cfg.data() + 32 + 288, 2 * 256);
    // The second logical drive, at byte 864, is moved to the second array; otherwise both mirrors
    // would claim drives 4 and 5.
    reinterpret_cast<QdxLdConfig *>(two.data() + 32 + 2 * 288 + 256)->spans[0].arrayRef = 1;
    // Drive 3 is the hot spare: free it first.
    ASSERT_EQ(send(AB_PD_CMD_TYPE, 13, nullptr, 3), 0);
    ASSERT_EQ(send(AB_CONFIG_CMD_TYPE, 1, &two), 0x4004);
    const nlohmann::json j = journal();
    // Freeing drive 3 left its own action in the journal, so just the last three entries are
    // compared: the first creation, the refused one and the deletion that undoes the first.
    std::vector<std::string> sent = actions(j);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 3, sent.end()), (std::vector<std::string>{"0x02", "hooked", "0x03"}));
    EXPECT_EQ(adapterState()["volumes"].size(), 1u) << "the first new volume is deleted again";
  });
}

// A refused host rescan is tried again 3 s later, at most 20 times; the
// deletion itself has succeeded and keeps its status.
TEST_F(IrConfigWrite, RefusedRescansAreTriedTwentyTimesThreeSecondsApart) {
  struct Row {
    int refusals;
    size_t tries;
  } rows[] = {{0, 1}, {19, 20}, {25, 20}};
  // Refusals 0, 19 and 25 cover success at once, success on the last permitted try, and giving up
  // after 20.
  for (const Row &r : rows) {
    useFixture(defaultFixture());
    fresh([&] {
      init();
      journalOn();
      if (r.refusals) hook({{"adapter", 0}, {"hostCall", "rescan"}, {"errno", "EIO"}, {"count", r.refusals}});
      seen().waits.clear();
      ASSERT_EQ(send(AB_LD_CMD_TYPE, 3, nullptr, 0, 0), 0) << r.refusals;
      size_t pauses = 0;
      // Each try has its own 3000 ms pause, the first included, so pauses and tries must be equal
      // even when nothing is refused.
      for (uint32_t w : seen().waits) pauses += w == 3000;
      EXPECT_EQ(pauses, r.tries) << r.refusals;
      nlohmann::json j = journal();
      EXPECT_EQ(rescans(j), r.tries) << r.refusals;
      size_t refused = 0;
      for (const auto &e : j) refused += e.value("call", std::string()) == "rescan" && e.contains("errno");
      // Of 25 planned refusals only 20 are met, because no 21st try is made.
      EXPECT_EQ(refused, std::min<size_t>(r.refusals, 20)) << r.refusals;
    });
  }
}

// Checks which refusals come from the library and which from the adapter. Drive 40 is unknown to
// the cache and is stopped before anything is sent, while drive 1, a volume member, is sent and
// refused by the adapter. After the success on drive 6 both the drive's state and the spare count
// must already be up to date.
TEST_F(IrConfigWrite, DriveBecomesGlobalHotSpare) {
  fresh([&] {
    init();
    journalOn();
    EXPECT_EQ(send(AB_PD_CMD_TYPE, 10, nullptr, 40), 0x820C);
    EXPECT_TRUE(actions(journal()).empty()) << "an unknown drive is not sent";
    ASSERT_EQ(send(AB_PD_CMD_TYPE, 10, nullptr, 6), 0);
    const nlohmann::json j = journal();
    ASSERT_EQ(actions(j), (std::vector<std::string>{"0x1D"}));
    EXPECT_EQ(rescans(j), 0u) << "no rescan after a hot spare";
    Cmd pd(AB_PD_CMD_TYPE, 0, kIr, 512);
    pd.rec.pdDeviceId = 6;
    ASSERT_EQ(pd.send(), 0);
    EXPECT_EQ(pd.as<VZ_PD_INFO>().firmwareState, 2);
    EXPECT_EQ(readConfig().spareCount, 2);
    EXPECT_EQ(send(AB_PD_CMD_TYPE, 10, nullptr, 1), 0x4007) << "a volume member: the adapter refuses";
  });
}

}  // namespace
}  // namespace irtest
