// Firmware commands of PASSTHRU/3 answered by the IR library: pages by
// address (header, current, NVRAM read and write, current-only form), the
// connector table, the manufacturing defaults and unknown opcodes.
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "hba/ir/IrDcmd.h"
#include "hwsim/Json.h"
#include "hba/ir/IrLibEntry.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrTestSupport.h"
#include "hba/ir/IrTopology.h"
#include "hwsim/SimControl.h"
#include "mpi2/Mpi2ConfigPages.h"

namespace irtest {
namespace {

// The controller id each test addresses; init() has to run in the same process first so that the
// library knows the adapter.
constexpr uint32_t kIr = 0x04000000;

using IrDcmd = IrLibTest;

// A PASSTHRU/3 record with its block and the block's data.
struct Dcmd {
  // The record points at input, and input points at data's buffer. Resizing data after
  // construction would leave input.pData dangling.
  Cmd cmd;
  AB_DCMD_INPUT_S input{};
  std::vector<uint8_t> data;
  // param4 picks the form of the page opcode: 1 for the one that obeys the block's action, 0 for
  // the one that reads only the current page.
  Dcmd(uint32_t opcode, uint32_t length, uint8_t param4 = 0)
      : cmd(AB_PASSTHRU_CMD_TYPE, 3, kIr, 0), data(length, 0) {
    input.opcode = opcode;
    input.dataTransferlength = length;
    input.pData = data.data();
    cmd.rec.pData = &input;
    // The record's size covers the input block alone; the length of the page or list behind it
    // travels in dataTransferlength. The two are checked apart, so a test can shorten either one.
    cmd.rec.dataSize = sizeof input;
    cmd.rec.cmdParam[4] = param4;
  }
  ir::VZ_SAS_CONFIG_PAGE &block() { return *reinterpret_cast<ir::VZ_SAS_CONFIG_PAGE *>(data.data()); }
  int send() { return ProcessLibCommandIR3(&cmd.rec); }
};

// A block for IOC page 1: 31 bytes of block header, then the page's 24 bytes, 55 in all. The
// actions are those of the MPI configuration request: 0 header, 1 read current, 2 write current, 4
// write NVRAM, 6 read NVRAM.
Dcmd iocPage1(uint8_t action, uint32_t length = 31 + 24) {
  Dcmd d(ir::kDcmdSasConfigPage, length, 1);
  d.block().action = action;
  d.block().pageType = kMpi2PageTypeIoc;
  d.block().pageNumber = 1;
  return d;
}

// Counts the journal's configuration requests (MPI function 0x04). The default string lets entries
// without a function pass as no match instead of throwing.
size_t configRequests(const nlohmann::json &j) {
  size_t n = 0;
  for (const auto &e : j) n += e.value("function", std::string()) == "0x04";
  return n;
}

TEST_F(IrDcmd, PagesAreReadAndWrittenByTheCallersAddress) {
  fresh([&] {
    init();
    Dcmd header = iocPage1(0);
    ASSERT_EQ(header.send(), 0);
    // Six words of four bytes are the 24 bytes that iocPage1 leaves room for.
    EXPECT_EQ(header.block().page[1], 6) << "page length in words";
    EXPECT_EQ(header.block().page[2], 1);
    // The upper four bits of the type byte hold the page's attributes, so they are masked off
    // before the comparison.
    EXPECT_EQ(header.block().page[3] & 0x0F, kMpi2PageTypeIoc);
    Dcmd read = iocPage1(6);
    ASSERT_EQ(read.send(), 0);
    Mpi2IocPage1 page;
    // The page starts at the odd offset 31 of the block, so it is copied out and not read through
    // a page pointer.
    std::memcpy(&page, read.block().page, sizeof page);
    page.CoalescingTimeout = 0x1234;
    Dcmd write = iocPage1(4);
    std::memcpy(write.block().page, &page, sizeof page);
    ASSERT_EQ(write.send(), 0);
  });
  // The next process reads the NVRAM copy written.
  fresh([&] {
    init();
    Dcmd read = iocPage1(6);
    ASSERT_EQ(read.send(), 0);
    Mpi2IocPage1 page;
    std::memcpy(&page, read.block().page, sizeof page);
    EXPECT_EQ(page.CoalescingTimeout, 0x1234u);
    // A short block gets only what fits behind its header.
    Dcmd shortRead = iocPage1(1, 31 + 8);
    ASSERT_EQ(shortRead.send(), 0);
    EXPECT_EQ(shortRead.data.size(), 39u);
  });
}

TEST_F(IrDcmd, FailedNvramReadWritesNothingAndUnknownActionsAreRefused) {
  fresh([&] {
    init();
    journalOn();
    // Fails the next NVRAM read of the page, once. The write below sends action 4 but reads NVRAM
    // first, so it runs into this hook.
    hook({{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.1"}, {"action", 6}, {"iocStatus", "0x0004"}, {"count", 1}});
    Dcmd write = iocPage1(4);
    // The IOC status is handed on added to 0x4000: 0x0004 becomes 0x4004.
    EXPECT_EQ(write.send(), 0x4004);
    size_t writes = 0;
    for (const auto &e : journal()) writes += e.value("action", -1) == 4;
    EXPECT_EQ(writes, 0u);
    // Taken after the failed write, so that the difference counts the requests of the odd action
    // alone.
    const size_t before = configRequests(journal());
    Dcmd odd = iocPage1(9);
    EXPECT_EQ(odd.send(), 0x8019);
    EXPECT_EQ(configRequests(journal()), before + 1) << "only the size is asked";
    // 31 bytes hold the block header and not one byte of a page.
    Dcmd small(ir::kDcmdSasConfigPage, 31, 1);
    EXPECT_EQ(small.send(), 0x800C);
  });
}

TEST_F(IrDcmd, OnlyAPageTheAdapterLacksIsNoSuchPage) {
  // The page's size is asked first (a header request): its failure is no
  // "no such page" but the request's own status, whichever action follows.
  struct Row {
    nlohmann::json answer;
    uint8_t action;
    int status;
  } rows[] = {
      {{{"iocStatus", "0x0004"}}, 0, 0x4004},
      {{{"iocStatus", "0x0004"}}, 6, 0x4004},
      {{{"errno", "EIO"}}, 6, 0x8017},
      {{{"errno", "EIO"}}, 4, 0x8017},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.answer.dump() + " action " + std::to_string(r.action));
    fresh([&] {
      init();
      journalOn();
      // Action 0 is the size request that comes before the caller's own action. With a count of 1
      // only that first step fails, so the status must come from it even where the row asks for a
      // read or a write.
      nlohmann::json h = {{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.1"}, {"action", 0}, {"count", 1}};
      h.update(r.answer);
      hook(h);
      Dcmd d = iocPage1(r.action);
      EXPECT_EQ(d.send(), r.status);
      size_t writes = 0;
      for (const auto &e : journal()) writes += e.value("action", -1) == 4;
      EXPECT_EQ(writes, 0u);
    });
  }
  fresh([&] {
    init();
    // No hook here: IOC page 15 does not exist on the simulated adapter, and only this case gives
    // 0x8111. The action stays 0 from the zeroed block.
    Dcmd unknown(ir::kDcmdSasConfigPage, 64, 1);
    unknown.block().pageType = kMpi2PageTypeIoc;
    unknown.block().pageNumber = 15;
    EXPECT_EQ(unknown.send(), 0x8111);
  });
}

TEST_F(IrDcmd, CurrentOnlyFormUsesTheKnownPageSizes) {
  fresh([&] {
    init();
    // param4 is left at 0, which selects the current-only form; the action byte is not set. IOC
    // page 6 takes 60 bytes, so 31 + 60 = 91 is the smallest block accepted and 90 is refused
    // below.
    Dcmd d(ir::kDcmdSasConfigPage, 31 + 60);
    d.block().pageType = kMpi2PageTypeIoc;
    d.block().pageNumber = 6;
    ASSERT_EQ(d.send(), 0);
    Mpi2IocPage6 page;
    std::memcpy(&page, d.block().page, sizeof page);
    EXPECT_EQ(page.MaxVolumes, 2);
    Dcmd small(ir::kDcmdSasConfigPage, 31 + 59);
    small.block().pageType = kMpi2PageTypeIoc;
    small.block().pageNumber = 6;
    EXPECT_EQ(small.send(), 0x800C);
    Dcmd unknown(ir::kDcmdSasConfigPage, 64);
    unknown.block().pageType = kMpi2PageTypeIoc;
    unknown.block().pageNumber = 15;
    EXPECT_EQ(unknown.send(), 0x8111);
  });
}

TEST_F(IrDcmd, PhyConnectionsNameWhatEachPhyReaches) {
  // The ini file must be there before init() reads it; at level 0 the log checks at the end of
  // this test would find nothing.
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    init();
    Dcmd phys(0x07010000, 392);
    // The fill marks what the library leaves alone: an address still all 0xEE belongs to a PHY
    // with nothing attached.
    std::memset(phys.data.data(), 0xEE, phys.data.size());
    ASSERT_EQ(phys.send(), 0);
    const auto &list = *reinterpret_cast<const ir::AB_PHY_CONNECTIONS_S *>(phys.data.data());
    ASSERT_EQ(list.count, 8u);
    size_t attached = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
      const ir::AB_PHY_CONNECTION_S &p = list.phy[i];
      if (p.sasAddress == 0xEEEEEEEEEEEEEEEEull) continue;  // nothing attached: left as it was
      ++attached;
      EXPECT_NE(p.typeAndFlags & 0x07, 0) << i;
    }
    EXPECT_GT(attached, 0u);
    EXPECT_TRUE(logged("GetPHYConnections: Successfully Retrieved\n"));
    EXPECT_EQ(logCount("Printing details for Phy "), 8u);
    Dcmd shortList(0x07010000, 391);
    EXPECT_EQ(shortList.send(), 0x800C);
    Dcmd noData(0x07010000, 392);
    // The length is right but there is no buffer, which has a status of its own, apart from the
    // one for a short buffer.
    noData.input.pData = nullptr;
    EXPECT_EQ(noData.send(), 0x800B);
  });
}

// A PHY whose pages cannot be read is not shown as one with nothing
// attached: the record fails with the read's status. (A PHY with nothing
// attached has no device page, and that is an answer: see above.)
TEST_F(IrDcmd, PhyConnectionsFailWhenAPhyCannotBeRead) {
  struct Row {
    const char *what;
    const char *page;
  } rows[] = {{"a PHY page", "sasPhy.0"}, {"an attached device's page", "sasDevice.0"}};
  for (const Row &r : rows) {
    fresh([&] {
      init();
      // The hook is used up by one request. The second record therefore succeeds, which shows that
      // a failed read is not remembered.
      hook({{"adapter", 0}, {"function", "0x04"}, {"page", r.page}, {"action", 1}, {"iocStatus", "0x0004"},
            {"count", 1}});
      Dcmd phys(0x07010000, 392);
      EXPECT_EQ(phys.send(), 0x4004) << r.what;
      Dcmd again(0x07010000, 392);
      EXPECT_EQ(again.send(), 0) << r.what;
    });
  }
}

// Each command has a minimum size (8, 104, 12, 1 and 1 bytes for 27 to 31), and one byte less
// gives 0x800C. A type other than 0 gives 0x8120 and a bad value at byte 4 or 8 gives 0x8121. A
// block that passes every check ends in 0x800E.
TEST_F(IrDcmd, DiagnosticBufferBlocksAreCheckedThenRefusedByThePlatform) {
  struct Row {
    uint8_t cmd;
    size_t size;
    uint8_t type;
    uint32_t at4, at8;
    int status;
  } rows[] = {
      {27, 8, 0, 0, 0, 0x800E},       {27, 7, 0, 0, 0, 0x800C},       {27, 8, 1, 0, 0, 0x8120},
      {28, 104, 0, 0x4004, 0, 0x800E}, {28, 104, 0, 0x4000, 0, 0x8121}, {28, 104, 0, 0x4006, 0, 0x8121},
      {28, 103, 0, 0x4004, 0, 0x800C}, {28, 104, 2, 0x4004, 0, 0x8120}, {29, 12, 0, 0x1000, 0x2000, 0x800E},
      {29, 12, 0, 0, 0x2000, 0x8121},  {29, 12, 0, 0x1000, 0, 0x8121},  {29, 11, 0, 0x1000, 0x2000, 0x800C},
      {30, 1, 0, 0, 0, 0x800E},        {30, 1, 3, 0, 0, 0x8120},        {30, 0, 0, 0, 0, 0x800C},
      {31, 1, 0, 0, 0, 0x800E},        {31, 1, 1, 0, 0, 0x8120},
  };
  fresh([&] {
    init();
    journalOn();
    for (const Row &r : rows) {
      // The buffer has at least 12 bytes so that the copies to offsets 4 and 8 stay inside it even
      // for a row of size 0 or 1; dataSize then states the row's own size.
      Cmd c(AB_CTRL_CMD_TYPE, r.cmd, kIr, std::max<size_t>(r.size, 12));
      c.rec.dataSize = static_cast<uint32_t>(r.size);
      c.data[0] = r.type;
      std::memcpy(&c.data[4], &r.at4, 4);
      std::memcpy(&c.data[8], &r.at8, 4);
      EXPECT_EQ(c.send(), r.status) << int(r.cmd) << " size " << r.size << " type " << int(r.type);
    }
    // The record claims 8 bytes but has no data behind it.
    Cmd none(AB_CTRL_CMD_TYPE, 27, kIr, 0);
    none.rec.dataSize = 8;
    EXPECT_EQ(none.send(), 0x8015);
    EXPECT_TRUE(journal().empty()) << "nothing reaches the driver";
  });
}

TEST_F(IrDcmd, ConnectorsDefaultsAndUnknownOpcodes) {
  fresh([&] {
    init();
    Dcmd conn(ir::kDcmdConnectors, 168);
    ASSERT_EQ(conn.send(), 0);
    uint32_t count;
    std::memcpy(&count, conn.data.data(), 4);
    ASSERT_EQ(count, 2u) << "eight PHYs, four per receptacle";
    EXPECT_EQ(conn.data[8], 2) << "internal";
    // A bit mask of PHYs: 0x0F is PHYs 0 to 3. The second connector's mask lies 20 bytes further
    // on, at 29, where 0xF0 is PHYs 4 to 7.
    EXPECT_EQ(conn.data[9], 0x0F);
    EXPECT_STREQ(reinterpret_cast<const char *>(&conn.data[12]), "Port 0");
    EXPECT_EQ(conn.data[29], 0xF0);
    // The full 168 bytes are required although only two connectors are filled in.
    Dcmd shortConn(ir::kDcmdConnectors, 167);
    EXPECT_EQ(shortConn.send(), 0x800C);
    Dcmd mfc(ir::kDcmdMfcDefaults, 76);
    // A fill other than zero tells bytes the library left alone from bytes it cleared.
    std::memset(mfc.data.data(), 0x5A, mfc.data.size());
    ASSERT_EQ(mfc.send(), 0);
    EXPECT_EQ(mfc.data[0], 0x5A) << "only byte 50 is the library's";
    Dcmd other(0x01010000, 64);
    EXPECT_EQ(other.send(), 0x800E);
    // The same opcode as above now gives 0x800C, not 0x800E: the size of the input block is
    // checked before the opcode is looked at.
    Dcmd tiny(0x01010000, 64);
    tiny.cmd.rec.dataSize = 31;
    EXPECT_EQ(tiny.send(), 0x800C);
  });
}

TEST_F(IrDcmd, DriveFirmwareDownloadPreparation) {
  nlohmann::json f = defaultFixture();
  // Delays of zero in SAS IO unit page 1 (ReportDeviceMissingDelay at 18).
  f["adapters"][0]["pages"]["sasIoUnit.1"] = {{"current", {{"offset", 18}, {"hex", "0000"}}}};
  useFixture(f);
  fresh([&] {
    init();
    journalOn();
    struct Row {
      uint16_t deviceId;  // 1: RAID member (disk number 0); 6: unconfigured
      bool action;
    } rows[] = {{6, false}, {1, true}};
    // The order of the rows matters. The first finds the delays at zero and writes the page; the
    // second finds them already set and must not write again.
    for (const Row &r : rows) {
      Dcmd d(ir::kDcmdPdFwDownloadPrepare, 4);
      std::memcpy(d.input.mbox, &r.deviceId, 2);
      d.data[1] = 30;
      // The journal keeps growing, so each row counts only the entries added after this point.
      size_t start = journal().size();
      ASSERT_EQ(d.send(), 0) << r.deviceId;
      nlohmann::json j = journal();
      size_t writes = 0, actions = 0;
      for (size_t i = start; i < j.size(); ++i) {
        // Action 2 on function 0x04 is a write of the current page. Function 0x15 is a RAID
        // action, expected only for the drive that is a RAID member.
        writes += j[i].value("function", std::string()) == "0x04" && j[i].value("action", -1) == 2;
        actions += j[i].value("function", std::string()) == "0x15";
      }
      EXPECT_EQ(writes, r.deviceId == 6 ? 1u : 0u) << "the delays are mended once";
      EXPECT_EQ(actions, r.action ? 1u : 0u);
    }
    nlohmann::json s;
    std::string error;
    ASSERT_TRUE(hwsim::control::readState(&s, &error)) << error;
    // The RAID action must have had its effect: physical disk 0 is in firmware update mode in the
    // simulator's state, not merely named in a request.
    bool inMode = false;
    for (const auto &d : s["adapters"][0]["physDisks"])
      if (d.value("num", -1) == 0) inMode = d.value("fwUpdateMode", 0) != 0;
    EXPECT_TRUE(inMode);
    Dcmd unknown(ir::kDcmdPdFwDownloadPrepare, 4);
    uint16_t id = 77;
    std::memcpy(unknown.input.mbox, &id, 2);
    EXPECT_EQ(unknown.send(), 0x820C);
  });
}

TEST_F(IrDcmd, SmpAndSataPassThrough) {
  fresh([&] {
    init();
    journalOn();
    // SMP REPORT GENERAL to the backplane's expander, found in its page.
    void *raw = nullptr;
    // Page address 0xFFFF in the "get next handle" form starts the search, so the first expander
    // is returned. The page is the caller's to free, so the address is copied out before that.
    ASSERT_EQ(ir::ReadConfigPage(kIr, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasExpander, 0, 0xFFFF,
                                 sizeof(Mpi2SasExpanderPage0), &raw, nullptr),
              0u);
    const uint64_t expander = static_cast<Mpi2SasExpanderPage0 *>(raw)->SASAddress;
    std::free(raw);
    // 24 bytes of block header, 64 for the response and 4 for the request.
    Cmd smp(AB_PASSTHRU_CMD_TYPE, 1, kIr, 24 + 64 + 4);
    auto &s = smp.as<AB_SMP_PASSTHRU_S>();
    s.sasAddress = expander;
    s.responseLen = 64;
    s.requestLen = 4;
    // SMP request frame type 0x40 with function 0x00, REPORT GENERAL. The response carries frame
    // type 0x41 and repeats the function, which the last two checks on this command look at.
    const uint8_t general[4] = {0x40, 0x00, 0x00, 0x00};
    std::memcpy(AB_SmpRequest(&s), general, 4);
    const int smpStatus = smp.send();
    bool sent = false;
    for (const auto &e : journal()) sent = sent || e.value("function", std::string()) == "0x1A";
    EXPECT_TRUE(sent);
    EXPECT_EQ(smpStatus, 0);
    EXPECT_EQ(AB_SmpResponse(&s)[0], 0x41) << "an SMP response frame";
    EXPECT_EQ(AB_SmpResponse(&s)[1], 0x00);
    // Lengths past the block are refused before anything is sent.
    Cmd over(AB_PASSTHRU_CMD_TYPE, 1, kIr, 24 + 8);
    over.as<AB_SMP_PASSTHRU_S>().responseLen = 64;
    over.as<AB_SMP_PASSTHRU_S>().requestLen = 4;
    EXPECT_EQ(over.send(), 0x800C);
    // ATA IDENTIFY DEVICE to the SATA SSD (device id 4).
    Cmd stp(AB_PASSTHRU_CMD_TYPE, 2, kIr, 40 + 20 + 512);
    auto &t = stp.as<AB_STP_PASSTHRU_S>();
    t.targetId = 4;
    t.direction = 2;
    t.stpFlags = 0x0001;
    // A host-to-device register FIS (0x27) with the command bit set (0x80) and command 0xEC,
    // IDENTIFY DEVICE.
    t.fis[0] = 0x27;
    t.fis[1] = 0x80;
    t.fis[2] = 0xEC;
    t.firstLen = 20;
    t.dataLen = 512;
    ASSERT_EQ(stp.send(), 0);
    // The model number starts at word 27 of the identify data, which is byte 54.
    EXPECT_NE(stp.data[40 + 20 + 54], 0) << "model text in the identify data";
    Cmd refused(AB_PASSTHRU_CMD_TYPE, 2, kIr, 40);
    refused.as<AB_STP_PASSTHRU_S>().targetId = 4;
    refused.as<AB_STP_PASSTHRU_S>().direction = 3;
    EXPECT_EQ(refused.send(), 0x8104);
    Cmd unknown(AB_PASSTHRU_CMD_TYPE, 2, kIr, 40);
    unknown.as<AB_STP_PASSTHRU_S>().targetId = 77;
    EXPECT_EQ(unknown.send(), 0x820C);
    // 512 bytes of data are announced with 16 behind the header, so the length check refuses it,
    // as for SMP above.
    Cmd tooLong(AB_PASSTHRU_CMD_TYPE, 2, kIr, 40 + 16);
    tooLong.as<AB_STP_PASSTHRU_S>().targetId = 4;
    tooLong.as<AB_STP_PASSTHRU_S>().direction = 2;
    tooLong.as<AB_STP_PASSTHRU_S>().dataLen = 512;
    EXPECT_EQ(tooLong.send(), 0x800C);
  });
}

}  // namespace
}  // namespace irtest
