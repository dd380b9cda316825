// Events of the simulated MPI2 adapters: the driver's ring of 200-byte
// entries with its growing context and enable mask, log page 0 with its
// wrapping 16-bit sequence, and the host told of news: a pulled drive
// raises a topology event, runs row 24 of the IR library's table on the
// stand-in's thread and makes the control node readable until the events
// are read.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include "hwsim/Json.h"

#include "hwsim/SimControl.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Events.h"
#include "mpi2/Mpi2Messages.h"
#include "platform/tests/MpiTestSupport.h"
#include "qov_platform_io.h"

using nlohmann::json;
using simtest::configFrame;
using simtest::LowBuffer;
using simtest::MpiChannel;

namespace {

void runTool(const std::string &args) {
  std::string cmd = std::string(QOV_SIM_TOOL) + " " + args;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << args;
}

std::vector<zol2_ioctl_events> report(const MpiChannel &ch, uint32_t entries) {
  LowBuffer b(12 + 200 * entries);
  std::memset(b.data(), 0, b.size());
  zol2_ioctl_header h{0, 0, static_cast<uint32_t>(12 + 200 * entries)};
  std::memcpy(b.data(), &h, sizeof h);
  EXPECT_EQ(ch.driver(MSGZOL_EVENTREPORT, ZOL2EVENTREPORT, &b), 0);
  std::vector<zol2_ioctl_events> v(entries);
  std::memcpy(v.data(), b.data() + 12, 200 * entries);
  return v;
}

std::atomic<int> gNotified{0};
std::atomic<bool> gOtherThread{false};
std::thread::id gMainThread;
void onNotify(vmk_uint64, vmk_uint64, ...) {
  gOtherThread = std::this_thread::get_id() != gMainThread;
  ++gNotified;
}

class MpiEventsTest : public simtest::SimTest {};

TEST_F(MpiEventsTest, APulledDriveRaisesATopologyEventAndRunsRow24) {
  gMainThread = std::this_thread::get_id();
  gNotified = 0;
  vmk_MgmtUserHandle h = simtest::openMsgzol(0, kMsgzolVersionIr, onNotify);
  ASSERT_NE(h, nullptr);
  MpiChannel ch = MpiChannel::mgmt(h);
  runTool("drive pull adapter 0 25");
  for (int i = 0; i < 200 && gNotified == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(gNotified.load(), 0);
  EXPECT_TRUE(gOtherThread.load());
  // The event: a change list on the expander's PHY of slot 4, target gone.
  std::vector<zol2_ioctl_events> ev = report(ch, 50);
  const zol2_ioctl_events *topo = nullptr;
  for (const zol2_ioctl_events &e : ev)
    if (e.event == kMpi2EventSasTopologyChangeList) topo = &e;
  ASSERT_NE(topo, nullptr);
  Mpi2EventDataSasTopologyChangeList t;
  std::memcpy(&t, topo->data, sizeof t);
  EXPECT_EQ(t.ExpanderDevHandle, 9);
  EXPECT_EQ(t.EnclosureHandle, 2);
  EXPECT_EQ(t.NumEntries, 1);
  EXPECT_EQ(t.StartPhyNum, 4 + 4);
  EXPECT_EQ(t.PHY[0].AttachedDevHandle, 25);
  EXPECT_EQ(t.PHY[0].PhyStatus & 0x0F, kMpi2EventSasTopoRcTargetNotResponding);
  // The drive is gone from the device pages; its slot is empty; the
  // firmware log says so (code 37, the drive's handle, enclosure, slot).
  std::vector<uint8_t> f = configFrame(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeExtended, 0,
                                       kMpi2ExtPageTypeSasDevice, kMpi2PgadForm2 | 25);
  EXPECT_EQ(ch.mpi(f.data(), f.size(), {}, 56, 24).iocStatus(), kMpi2IocStatusConfigInvalidPage);
  f = configFrame(kMpi2ConfigActionPageReadCurrent, kMpi2PageTypeExtended, 0, kMpi2ExtPageTypeLog);
  simtest::MpiExchange x = ch.mpi(f.data(), f.size(), {}, 1024, 24);
  Mpi2LogPage0 log;
  std::memcpy(&log, x.dataIn.data(), sizeof log);
  ASSERT_GE(log.NumLogEntries, 1);
  uint32_t code;
  std::memcpy(&code, log.LogEntry[0].LogData, 4);
  EXPECT_EQ(code, 37u);
  EXPECT_EQ(log.LogEntry[0].LogData[8], 25);
  EXPECT_EQ(log.LogEntry[0].LogData[10], 2);
  EXPECT_EQ(log.LogEntry[0].LogData[11], 4);
  // Inserted again: the topology event of an added target.
  runTool("drive insert adapter 0 25");
  ev = report(ch, 50);
  uint32_t newest = 0;
  const zol2_ioctl_events *added = nullptr;
  for (const zol2_ioctl_events &e : ev)
    if (e.event == kMpi2EventSasTopologyChangeList && e.context > newest) newest = e.context, added = &e;
  ASSERT_NE(added, nullptr);
  std::memcpy(&t, added->data, sizeof t);
  EXPECT_EQ(t.PHY[0].PhyStatus & 0x0F, kMpi2EventSasTopoRcTargetAdded);
  EXPECT_EQ(t.PHY[0].LinkRate >> 4, 0xB);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(MpiEventsTest, TheNodeIsReadableUntilTheEventsAreRead) {
  int fd = qov_open("/dev/zol3ctl", O_RDWR);
  ASSERT_GE(fd, 0);
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0);
  runTool("drive fail adapter 2 31");
  p.revents = 0;
  EXPECT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_TRUE(p.revents & POLLIN);
  MpiChannel ch = MpiChannel::node(fd, 2);
  LowBuffer info(92);
  std::memset(info.data(), 0, 92);
  ASSERT_EQ(ch.driver(0, ZOL2IOCINFO, &info), 0);
  p.revents = 0;
  EXPECT_EQ(poll(&p, 1, 0), 1);  // still pending
  std::vector<zol2_ioctl_events> ev = report(ch, 50);
  EXPECT_EQ(ev[0].event, kMpi2EventSasDeviceStatusChange);
  EXPECT_EQ(ev[0].context, 1u);
  p.revents = 0;
  EXPECT_EQ(poll(&p, 1, 0), 0);
  EXPECT_EQ(qov_close(fd), 0);
}

TEST_F(MpiEventsTest, RingContextAndMask) {
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](json &s) {
        s["adapters"][1]["events"]["slots"] = 4;
        return true;
      },
      &error));
  vmk_MgmtUserHandle h = simtest::openMsgzol(1, kMsgzolVersionIr);
  ASSERT_NE(h, nullptr);
  MpiChannel ch = MpiChannel::mgmt(h);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(hwsim::control::adapterEvent(1, 0x16, {static_cast<uint8_t>(i)}, &error));
  // Context k sits in slot (k - 1) mod 4: 5, 6, 3, 4.
  std::vector<zol2_ioctl_events> ev = report(ch, 4);
  EXPECT_EQ(ev[0].context, 5u);
  EXPECT_EQ(ev[1].context, 6u);
  EXPECT_EQ(ev[2].context, 3u);
  EXPECT_EQ(ev[3].context, 4u);
  EXPECT_EQ(ev[1].data[0], 5);
  // A report with room for two gets the first two slots only.
  ev = report(ch, 2);
  EXPECT_EQ(ev.size(), 2u);
  // The query tells the slots and the mask; a mask without the type keeps
  // it out of the log.
  LowBuffer q(32);
  std::memset(q.data(), 0, 32);
  ASSERT_EQ(ch.driver(MSGZOL_EVENTQUERY, ZOL2EVENTQUERY, &q), 0);
  zol2_ioctl_eventquery query;
  std::memcpy(&query, q.data(), sizeof query);
  EXPECT_EQ(query.eventEntries, 4);
  EXPECT_EQ(query.eventTypes[0], 0xFFFFFFFFu);
  LowBuffer en(28);
  zol2_ioctl_eventenable enable{{0, 0, 0}, {0xFFFFFFFF & ~(1u << 0x16), 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};
  std::memcpy(en.data(), &enable, sizeof enable);
  ASSERT_EQ(ch.driver(MSGZOL_EVENTENABLE, ZOL2EVENTENABLE, &en), 0);
  ASSERT_TRUE(hwsim::control::adapterEvent(1, 0x16, {}, &error));
  ASSERT_TRUE(hwsim::control::adapterEvent(1, 0x1C, {}, &error));
  ev = report(ch, 4);
  EXPECT_EQ(ev[2].context, 7u);
  EXPECT_EQ(ev[2].event, 0x1Cu);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(MpiEventsTest, LogSequenceWrapsAtSixteenBits) {
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [](json &s) {
        s["adapters"][0]["log"]["sequence"] = 0xFFFE;
        return true;
      },
      &error));
  ASSERT_TRUE(hwsim::control::adapterDrive("pull", 0, 25, &error)) << error;
  ASSERT_TRUE(hwsim::control::adapterDrive("insert", 0, 25, &error)) << error;
  json log = state()["adapters"][0]["log"];
  ASSERT_EQ(log["entries"].size(), 2u);
  EXPECT_EQ(log["entries"][0]["seq"], 0);
  EXPECT_EQ(log["entries"][0]["code"], 36);
  EXPECT_EQ(log["entries"][1]["seq"], 0xFFFF);
  EXPECT_EQ(log["entries"][1]["code"], 37);
  // Refusals: an unknown adapter, a drive that is not there.
  EXPECT_FALSE(hwsim::control::adapterDrive("pull", 9, 25, &error));
  EXPECT_FALSE(hwsim::control::adapterDrive("insert", 0, 25, &error));
  EXPECT_EQ(error, "no pulled drive 25 on this adapter");
}

}  // namespace
