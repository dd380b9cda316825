// The message-passing adapters' driver as the libraries reach it: the
// management instances and their signatures, the control nodes, and every
// driver request of both paths with exactly the libraries' records.
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include "hwsim/Json.h"

#include "hwsim/SimControl.h"
#include "mpi2/Mpi2Messages.h"
#include "msgzol/MsgzolIoctl.h"
#include "platform/tests/MpiTestSupport.h"
#include "qov_platform_io.h"

using nlohmann::json;
using simtest::LowBuffer;
using simtest::MpiChannel;
using simtest::MpiExchange;

namespace {

class MpiDriverTest : public simtest::SimTest {};

void noNotify(vmk_uint64, vmk_uint64, ...) {}

TEST_F(MpiDriverTest, AnInstanceOpensWithTheSignatureItsDriverAccepts) {
  struct Case {
    const char *what;
    uint32_t instance;
    uint32_t base;
    bool nineRows;
    bool opens;
  };
  const Case cases[] = {
      {"IR adapter, IR library's table", 0, kMsgzolVersionIr, true, true},
      {"IR adapter, message-passing library's table", 0, kMsgzolVersionIr, false, true},
      {"IR adapter, IT library's version", 0, kMsgzolVersionIt, true, false},
      {"type-6 IT firmware, IR version", 1, kMsgzolVersionIr, true, true},
      {"type-7 adapter, IT library's version", 2, kMsgzolVersionIt, true, true},
      {"type-7 adapter, IR version", 2, kMsgzolVersionIr, false, false},
      {"no such instance", 3, kMsgzolVersionIr, true, false},
      {"instance beyond the instances", 1023, kMsgzolVersionIr, true, false},
  };
  for (const Case &c : cases) {
    vmk_MgmtUserHandle h = simtest::openMsgzol(c.instance, c.base, c.nineRows ? noNotify : nullptr);
    EXPECT_EQ(h != nullptr, c.opens) << c.what;
    if (h) {
      EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
    }
  }
  // A table that declares a row other than the driver's is refused, as is
  // a wrong vendor.
  simtest::MsgzolSignature s(0, kMsgzolVersionIr, noNotify);
  vmk_MgmtUserHandle h = nullptr;
  s.callbacks[2].parmSizes[0] = 52;
  EXPECT_NE(vmk_MgmtUserInit(&s.sig, 0, &h), 0);
  simtest::MsgzolSignature v(0, kMsgzolVersionIr, nullptr);
  EXPECT_EQ(vmk_NameInitialize(&v.sig.vendor, "ACME"), 0);
  EXPECT_NE(vmk_MgmtUserInit(&v.sig, 0, &h), 0);
  // Instance 256 would carry the same version bits as instance 0: only the
  // name finds an instance.
  simtest::MsgzolSignature w(256, kMsgzolVersionIr, nullptr);
  EXPECT_EQ(w.sig.version, msgzolSignatureVersion(kMsgzolVersionIr, 0));
  EXPECT_NE(vmk_MgmtUserInit(&w.sig, 0, &h), 0);
}

TEST_F(MpiDriverTest, RaidAndMessagePassingInstancesOfOneNumberNeverMeet) {
  vmk_MgmtUserHandle raid = simtest::openInstance(0);
  vmk_MgmtUserHandle mpi = simtest::openMsgzol(0, kMsgzolVersionIr, noNotify);
  ASSERT_NE(raid, nullptr);
  ASSERT_NE(mpi, nullptr);
  LowBuffer info(sizeof(msgzol_ioctl_iocinfo));
  std::memset(info.data(), 0, info.size());
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(mpi, 0, MSGZOL_IOCINFO, 1, info.data()), 0);
  msgzol_ioctl_iocinfo r;
  std::memcpy(&r, info.data(), sizeof r);
  EXPECT_EQ(r.adapter_type, 6u);
  EXPECT_EQ(r.pci_id, 0x0097u);
  EXPECT_EQ(vmk_MgmtUserDestroy(raid), 0);
  EXPECT_EQ(vmk_MgmtUserDestroy(mpi), 0);
}

TEST_F(MpiDriverTest, AdapterInformationOnBothPaths) {
  vmk_MgmtUserHandle h = simtest::openMsgzol(2, kMsgzolVersionIt, noNotify);
  ASSERT_NE(h, nullptr);
  LowBuffer mgmt(92);
  std::memset(mgmt.data(), 0, 92);
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, MSGZOL_IOCINFO, 1, mgmt.data()), 0);
  msgzol_ioctl_iocinfo m;
  std::memcpy(&m, mgmt.data(), sizeof m);
  EXPECT_EQ(m.adapter_type, 7u);
  EXPECT_EQ(m.pci_id, 0x00C4u);
  EXPECT_EQ(m.subsystem_vendor, 0x1000u);
  EXPECT_STREQ(m.driver_version, "17.00.03.00-1vmw");
  EXPECT_EQ(m.pci_information, msgzolPciLocation(8, 0, 0));
  EXPECT_EQ(m.firmware_version, 0x11000000u);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);

  // The same adapter on its node, IOC number 2; the second generation's on
  // its own node (IOC number 3); an IOC number nobody answers fails.
  int fd = qov_open("/dev/zol3ctl", O_RDWR);
  ASSERT_GE(fd, 0);
  LowBuffer node(92);
  std::memset(node.data(), 0, 92);
  ASSERT_EQ(MpiChannel::node(fd, 2).driver(0, ZOL2IOCINFO, &node), 0);
  zol2_ioctl_iocinfo z;
  std::memcpy(&z, node.data(), sizeof z);
  EXPECT_EQ(z.hdr.ioc_number, 2u);
  EXPECT_EQ(z.info.AdapterType, 7u);
  EXPECT_EQ(z.info.PciInfo.location, msgzolPciLocation(8, 0, 0));
  EXPECT_EQ(z.info.NumDevicesAttached, 5u);  // three drives, an NVMe device, the SES device
  int err = 0;
  EXPECT_NE(MpiChannel::node(fd, 0).driver(0, ZOL2IOCINFO, &node, &err), 0);
  EXPECT_EQ(err, ENODEV);
  EXPECT_EQ(qov_close(fd), 0);
  int fd2 = qov_open("/dev/zol2ctl", O_RDWR);
  ASSERT_GE(fd2, 0);
  ASSERT_EQ(MpiChannel::node(fd2, 3).driver(0, ZOL2IOCINFO, &node), 0);
  std::memcpy(&z, node.data(), sizeof z);
  EXPECT_EQ(z.info.PciDeviceId, 0x0087u);
  EXPECT_EQ(qov_close(fd2), 0);
  // A node no adapter sits on is no node of the driver.
  EXPECT_LT(qov_open("/dev/kxvsactl", O_RDWR), 0);
}

TEST_F(MpiDriverTest, PciConfigurationSpaceFillsWhatTheHeaderNames) {
  vmk_MgmtUserHandle h = simtest::openMsgzol(0, kMsgzolVersionIr, noNotify);
  ASSERT_NE(h, nullptr);
  // The libraries pass 280 bytes where the table declares 152.
  LowBuffer buf(280);
  std::memset(buf.data(), 0xEE, 280);
  zol2_ioctl_header hdr{0, 0, 280};
  std::memcpy(buf.data(), &hdr, sizeof hdr);
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, MSGZOL_PCICONFIG, 1, buf.data()), 0);
  uint16_t vendor, device;
  std::memcpy(&vendor, buf.data() + 24, 2);
  std::memcpy(&device, buf.data() + 26, 2);
  EXPECT_EQ(vendor, 0x1000);
  EXPECT_EQ(device, 0x0097);
  // A header naming fewer bytes gets no more.
  std::memset(buf.data(), 0xEE, 280);
  hdr.max_data_size = 28;
  std::memcpy(buf.data(), &hdr, sizeof hdr);
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, MSGZOL_PCICONFIG, 1, buf.data()), 0);
  EXPECT_EQ(buf.data()[24], 0x00);
  EXPECT_EQ(buf.data()[27], 0x00);
  EXPECT_EQ(buf.data()[28], 0xEE);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(MpiDriverTest, MpiCommandsOnBothPathsAndBusyAnswers) {
  Mpi2IocFactsRequest q{};
  q.Function = kMpi2FunctionIocFacts;
  vmk_MgmtUserHandle h = simtest::openMsgzol(0, kMsgzolVersionIr, noNotify);
  ASSERT_NE(h, nullptr);
  MpiExchange x = MpiChannel::mgmt(h).mpi(q, {}, 0, 68);
  ASSERT_EQ(x.rc, 0);
  auto facts = x.replyAs<Mpi2IocFactsReply>();
  EXPECT_EQ(facts.Function, kMpi2FunctionIocFacts);
  EXPECT_EQ(facts.MsgVersion, 0x0205);
  EXPECT_EQ(facts.IOCStatus, 0);
  EXPECT_EQ(facts.ProductID, 0x2721);
  EXPECT_TRUE(facts.IOCCapabilities & kMpi2IocCapIntegratedRaid);
  EXPECT_EQ(facts.MaxDevHandle, 0x01FF);
  EXPECT_EQ(facts.MaxVolumes, 2);
  // The second generation answers 64 bytes, on its node with the frame inline.
  int fd = qov_open("/dev/zol2ctl", O_RDWR);
  ASSERT_GE(fd, 0);
  x = MpiChannel::node(fd, 3).mpi(q, {}, 0, 68);
  ASSERT_EQ(x.rc, 0);
  EXPECT_EQ(x.reply[2], 16);  // MsgLength in words
  EXPECT_EQ(x.replyAs<Mpi2IocFactsReply>().MsgVersion, 0x0200);
  EXPECT_EQ(x.reply[64], 0);
  // A reply buffer smaller than the reply gets its first bytes only.
  x = MpiChannel::mgmt(h).mpi(q, {}, 0, 16);
  ASSERT_EQ(x.rc, 0);
  EXPECT_EQ(x.reply.size(), 16u);

  // Busy: the hook answers EAGAIN twice, then the driver takes the request.
  std::string error;
  ASSERT_TRUE(hwsim::control::addStatusHook({{"adapter", 0}, {"callback", 18}, {"errno", "EAGAIN"}, {"count", 2}},
                                            &error))
      << error;
  for (int i = 0; i < 2; ++i) {
    x = MpiChannel::mgmt(h).mpi(q, {}, 0, 68);
    EXPECT_NE(x.rc, 0);
    EXPECT_EQ(x.err, EAGAIN);
  }
  x = MpiChannel::mgmt(h).mpi(q, {}, 0, 68);
  EXPECT_EQ(x.rc, 0);
  // The RAID controllers' busy hook of callback 18 does not touch adapters.
  ASSERT_TRUE(hwsim::control::addStatusHook({{"callback", 18}, {"errno", "EAGAIN"}}, &error)) << error;
  EXPECT_EQ(MpiChannel::mgmt(h).mpi(q, {}, 0, 68).rc, 0);
  // A function hook answers with an IOC status in place of the firmware.
  ASSERT_TRUE(hwsim::control::addStatusHook({{"adapter", 0}, {"function", "0x03"}, {"iocStatus", "0x0004"}, {"count", 1}},
                                            &error))
      << error;
  EXPECT_EQ(MpiChannel::mgmt(h).mpi(q, {}, 0, 68).iocStatus(), 4);
  EXPECT_EQ(MpiChannel::mgmt(h).mpi(q, {}, 0, 68).iocStatus(), 0);
  // An unknown function is refused with its IOC status.
  uint8_t unknown[12] = {0, 0, 0, 0x7E};
  EXPECT_EQ(MpiChannel::mgmt(h).mpi(unknown, sizeof unknown, {}, 0, 64).iocStatus(), kMpi2IocStatusInvalidFunction);
  EXPECT_EQ(qov_close(fd), 0);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

// A command reads its own frame and nothing of the one before: a short
// frame after a long one is answered as when sent alone, on both paths.
TEST_F(MpiDriverTest, EachCommandReadsOnlyItsOwnFrame) {
  vmk_MgmtUserHandle h = simtest::openMsgzol(0, kMsgzolVersionIr, noNotify);
  ASSERT_NE(h, nullptr);
  int fd = qov_open("/dev/zol2ctl", O_RDWR);
  ASSERT_GE(fd, 0);
  const uint8_t shortFrame[4] = {0, 0, 0, kMpi2FunctionPortFacts};
  uint8_t longFrame[64];
  std::memset(longFrame, 0xAB, sizeof longFrame);
  longFrame[3] = kMpi2FunctionPortFacts;
  longFrame[offsetof(Mpi2PortFactsRequest, PortNumber)] = 5;
  for (const MpiChannel &ch : {MpiChannel::mgmt(h), MpiChannel::node(fd, 3)}) {
    const MpiExchange alone = ch.mpi(shortFrame, sizeof shortFrame, {}, 0, 64);
    ASSERT_EQ(alone.rc, 0);
    EXPECT_EQ(alone.iocStatus(), 0);
    EXPECT_EQ(alone.reply[6], 0);  // port 0
    const MpiExchange port5 = ch.mpi(longFrame, sizeof longFrame, {}, 0, 64);
    ASSERT_EQ(port5.rc, 0);
    EXPECT_EQ(port5.iocStatus(), kMpi2IocStatusInvalidField);
    EXPECT_EQ(port5.reply[6], 5);
    const MpiExchange after = ch.mpi(shortFrame, sizeof shortFrame, {}, 0, 64);
    ASSERT_EQ(after.rc, 0);
    EXPECT_EQ(after.reply, alone.reply);
  }
  EXPECT_EQ(qov_close(fd), 0);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(MpiDriverTest, BusTargetMappingBothWays) {
  vmk_MgmtUserHandle h = simtest::openMsgzol(0, kMsgzolVersionIr, nullptr);
  ASSERT_NE(h, nullptr);
  MpiChannel ch = MpiChannel::mgmt(h);
  auto map = [&](uint32_t bus, uint32_t target, uint16_t handle, zol2_ioctl_btdh_mapping *out) {
    LowBuffer b(24);
    zol2_ioctl_btdh_mapping m{{0, 0, 24}, target, bus, handle, 0};
    std::memcpy(b.data(), &m, sizeof m);
    int err = 0;
    int rc = ch.driver(MSGZOL_BTDHMAPPING, ZOL2BTDHMAPPING, &b, &err);
    std::memcpy(out, b.data(), sizeof *out);
    return rc ? err : 0;
  };
  zol2_ioctl_btdh_mapping m;
  ASSERT_EQ(map(0xFFFFFFFF, 0xFFFFFFFF, 24, &m), 0);
  EXPECT_EQ(m.Bus, 0u);
  EXPECT_EQ(m.TargetID, 24u);
  // The volume: bus 1, target MaxDevHandle - handle.
  ASSERT_EQ(map(0xFFFFFFFF, 0xFFFFFFFF, 0x01FF, &m), 0);
  EXPECT_EQ(m.Bus, 1u);
  EXPECT_EQ(m.TargetID, 0u);
  ASSERT_EQ(map(1, 0, 0xFFFF, &m), 0);
  EXPECT_EQ(m.DevHandle, 0x01FF);
  // Unknown handles, and inputs that ask for both halves, fail.
  EXPECT_EQ(map(0xFFFFFFFF, 0xFFFFFFFF, 999, &m), ENODEV);
  EXPECT_EQ(map(0xFFFFFFFF, 5, 0xFFFF, &m), EINVAL);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(MpiDriverTest, DiagnosticBuffersOnTheNode) {
  int fd = qov_open("/dev/zol3ctl", O_RDWR);
  ASSERT_GE(fd, 0);
  MpiChannel ch = MpiChannel::node(fd, 2);
  auto envelope = [](const void *body, uint32_t length) {
    auto *b = new LowBuffer(12 + length);
    zol2_ioctl_header h{2, 0, length + kZol2DiagEnvelopeSlack};
    std::memcpy(b->data(), &h, 12);
    std::memcpy(b->data() + 12, body, length);
    return b;
  };
  MPI_FW_DIAG_REGISTER reg{};
  reg.BufferType = 0;
  reg.RequestedBufferSize = 16388;
  reg.UniqueId = 0xABCDEF00;
  std::unique_ptr<LowBuffer> b(envelope(&reg, sizeof reg));
  ASSERT_EQ(ch.driver(0, ZOL2DIAGREGISTER, b.get()), 0);
  // A second registration while the firmware holds the buffer fails.
  int err = 0;
  EXPECT_NE(ch.driver(0, ZOL2DIAGREGISTER, b.get(), &err), 0);
  MPI_FW_DIAG_QUERY q{};
  q.BufferType = 0;
  b.reset(envelope(&q, sizeof q));
  ASSERT_EQ(ch.driver(0, ZOL2DIAGQUERY, b.get()), 0);
  std::memcpy(&q, b->data() + 12, sizeof q);
  EXPECT_EQ(q.TotalBufferSize, 16388u);
  EXPECT_EQ(q.UniqueId, 0xABCDEF00u);
  EXPECT_EQ(q.AppFlags & kMsgzolDiagReleased, 0);
  // Reading: never more than the envelope's room, never past the buffer.
  MPI_FW_DIAG_READ_BUFFER r{};
  r.StartingOffset = 0;
  r.BytesToRead = 64;
  r.UniqueId = 0xABCDEF00;
  std::vector<uint8_t> body(sizeof r + 32, 0xEE);
  std::memcpy(body.data(), &r, sizeof r);
  b.reset(envelope(body.data(), static_cast<uint32_t>(body.size())));
  ASSERT_EQ(ch.driver(0, ZOL2DIAGREADBUFFER, b.get()), 0);
  r.StartingOffset = 16388 - 8;
  r.BytesToRead = 16;
  std::memcpy(body.data(), &r, sizeof r);
  b.reset(envelope(body.data(), static_cast<uint32_t>(body.size())));
  EXPECT_NE(ch.driver(0, ZOL2DIAGREADBUFFER, b.get(), &err), 0);
  EXPECT_EQ(err, EINVAL);
  MPI_FW_DIAG_RELEASE rel{0xABCDEF00};
  b.reset(envelope(&rel, sizeof rel));
  ASSERT_EQ(ch.driver(0, ZOL2DIAGRELEASE, b.get()), 0);
  EXPECT_NE(ch.driver(0, ZOL2DIAGRELEASE, b.get(), &err), 0);
  b.reset(envelope(&q, sizeof q));
  ASSERT_EQ(ch.driver(0, ZOL2DIAGQUERY, b.get()), 0);
  std::memcpy(&q, b->data() + 12, sizeof q);
  EXPECT_NE(q.AppFlags & kMsgzolDiagReleased, 0);
  b.reset(envelope(&rel, sizeof rel));
  ASSERT_EQ(ch.driver(0, ZOL2DIAGUNREGISTER, b.get()), 0);
  b.reset(envelope(&q, sizeof q));
  EXPECT_NE(ch.driver(0, ZOL2DIAGQUERY, b.get()), 0);
  EXPECT_EQ(qov_close(fd), 0);
}

}  // namespace
