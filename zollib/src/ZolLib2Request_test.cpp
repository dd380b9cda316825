// The driver transport and the request engine against the simulated
// adapters: both channels, the status record and last error, the facts
// requests, the raw pass-through, reset, mapping and diagnostic buffers.
#include <cstring>

#include <dirent.h>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"
#include "msgzol/MsgzolIoctl.h"
#include "zollib/src/ZolLibTestSupport.h"

namespace {

using nlohmann::json;

class ZolRequestTest : public zoltest::ZolTest {};

int openDescriptors() {
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  while (d && readdir(d)) ++n;
  if (d) closedir(d);
  return n;
}

TEST_F(ZolRequestTest, IocFactsTravelOnEitherChannelAndCloseIt) {
  ZOLLIB2_HANDLE ir = addMgmtAdapter(0);       // IR adapter, management instance 0
  ZOLLIB2_HANDLE gen2 = addNodeAdapter("/dev/zol2ctl", 3);
  ZOLLIB2_HANDLE it7 = addNodeAdapter("/dev/zol3ctl", 2);
  startJournal();
  const int fds = openDescriptors();
  struct Case {
    ZOLLIB2_HANDLE handle;
    uint16_t device;
    const char *path;
  } cases[] = {{ir, 0x0097, "msgzolIoctlInterface0"}, {gen2, 0x0087, "/dev/zol2ctl ioc 3"},
               {it7, 0x00C4, "/dev/zol3ctl ioc 2"}};
  for (Case &c : cases) {
    Mpi2IocFactsReply facts{};
    uint32_t len = 200;
    ZOLLIB2_IOC_STATUS st{};
    ASSERT_EQ(ZolLib2GetIocFacts(&c.handle, &facts, &len, &st), QOV_STATUS_SUCCESS) << c.path;
    EXPECT_EQ(len, 68u);
    EXPECT_EQ(facts.Function, kMpi2FunctionIocFacts);
    EXPECT_GE(facts.MsgVersion, 0x0200);
    EXPECT_EQ(st.Size, 16u);
    EXPECT_EQ(st.Flags, 0u);
  }
  EXPECT_EQ(openDescriptors(), fds);  // every channel closed again
  auto reqs = mpiRequests();
  ASSERT_EQ(reqs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(reqs[i]["path"], cases[i].path);
    EXPECT_EQ(reqs[i]["function"], "0x03");
  }
  EXPECT_EQ(reqs[0]["callback"], 18);
  EXPECT_EQ(reqs[1]["request"], "0xC0384C14");
  EXPECT_EQ(reqs[2]["request"], "0xC0384C14");

  // A zero length copies nothing but the request is still sent.
  Mpi2IocFactsReply facts{};
  uint32_t len = 0;
  EXPECT_EQ(ZolLib2GetIocFacts(&ir, &facts, &len, nullptr), QOV_STATUS_SUCCESS);
  EXPECT_EQ(len, 0u);
  EXPECT_EQ(facts.Function, 0);
  EXPECT_EQ(mpiRequests().size(), 4u);

  Mpi2PortFactsReply port{};
  len = 50;
  EXPECT_EQ(ZolLib2GetPortFacts(&ir, 0, &port, &len, nullptr), QOV_STATUS_SUCCESS);
  EXPECT_EQ(len, 28u);
  EXPECT_EQ(port.PortType, kMpi2PortTypeSas);
}

TEST_F(ZolRequestTest, LookupAndChannelFailuresSendNothing) {
  ZOLLIB2_HANDLE none = addMgmtAdapter(7);  // no such instance
  ZOLLIB2_HANDLE noNode = addNodeAdapter("/dev/zol9ctl", 0);
  startJournal();
  Mpi2IocFactsReply facts{};
  uint32_t len = 68;
  ZOLLIB2_IOC_STATUS st{};
  st.Size = 5;
  ZOLLIB2_HANDLE device = 0x02000001, unknown = 0x01000050;
  const struct {
    PTR_ZOLLIB2_HANDLE handle;
    QOV_STATUS status;
  } cases[] = {{nullptr, QOV_STATUS_ADAPTER_NOT_FOUND},
               {&device, QOV_STATUS_INVALID_HANDLE},
               {&unknown, QOV_STATUS_ADAPTER_NOT_FOUND},
               {&none, QOV_STATUS_DISCOVERY_FAILURE},
               {&noNode, QOV_STATUS_DISCOVERY_FAILURE}};
  for (const auto &c : cases) {
    len = 68;
    EXPECT_EQ(ZolLib2GetIocFacts(c.handle, &facts, &len, &st), c.status);
    EXPECT_EQ(st.Size, 5u);  // the caller's record stays on failure
  }
  EXPECT_EQ(len, 0u);
  EXPECT_TRUE(mpiRequests().empty());
}

TEST_F(ZolRequestTest, StatusRecordAndLastErrorFollowTheReply) {
  ZOLLIB2_HANDLE ir = addMgmtAdapter(0);
  struct Case {
    const char *what;
    const char *hookStatus;  // null: the firmware's own answer
    uint32_t replyLength;
    bool nullReply;
    uint32_t command;
    uint32_t flags;
    uint16_t ioc;
  } cases[] = {
      {"success", nullptr, 68, false, ZolLib2IoctlCommandMpiPassthrough, 0, 0},
      {"status with log info", "0x8004", 68, false, ZolLib2IoctlCommandMpiPassthrough, 3, 4},
      {"status alone", "0x0022", 68, false, ZolLib2IoctlCommandMpiPassthrough, 1, 0x22},
      {"short reply buffer", "0x0022", 16, false, ZolLib2IoctlCommandMpiPassthrough, 0, 0},
      {"no reply buffer", "0x0022", 68, true, ZolLib2IoctlCommandMpiPassthrough, 0, 0},
      {"command none", "0x0022", 68, false, ZolLib2IoctlCommandNone, 0, 0},
  };
  startJournal();
  for (const Case &c : cases) {
    if (c.hookStatus) hook({{"adapter", 0}, {"function", "0x03"}, {"iocStatus", c.hookStatus}, {"count", 1}});
    Mpi2IocFactsRequest frame{};
    frame.Function = kMpi2FunctionIocFacts;
    uint8_t reply[68] = {};
    ZOLLIB2_IOCTL_REQUEST req{};
    req.Size = sizeof req;
    req.Handle = ir;
    req.Command = c.command;
    req.RequestMessageLength = sizeof frame;
    req.PtrRequestMessage = &frame;
    req.ReplyMessageLength = c.replyLength;
    req.PtrReplyMessage = c.nullReply ? nullptr : reply;
    ASSERT_EQ(ZolLib2MpiPassThrough(&req), QOV_STATUS_SUCCESS) << c.what;
    EXPECT_EQ(req.IocStatus.Size, 16u) << c.what;
    EXPECT_EQ(req.IocStatus.Flags, c.flags) << c.what;
    EXPECT_EQ(req.IocStatus.IocStatus, c.ioc) << c.what;
    ZOLLIB2_IOC_STATUS last{};
    last.Size = 77;
    EXPECT_EQ(ZolLib2GetLastError(&last), QOV_STATUS_SUCCESS);
    EXPECT_EQ(last.Flags, c.flags) << c.what;
    EXPECT_EQ(last.IocStatus, c.ioc) << c.what;
    EXPECT_EQ(last.Size, c.flags ? 16u : 0u) << c.what;
  }
  // Every case was sent, whatever the command word.
  EXPECT_EQ(mpiRequests().size(), std::size(cases));
  // A record shorter than the descriptor is refused before anything is sent.
  ZOLLIB2_IOCTL_REQUEST req{};
  req.Size = sizeof req - 1;
  req.Handle = ir;
  startJournal();
  EXPECT_EQ(ZolLib2MpiPassThrough(&req), QOV_STATUS_INSUFFICIENT_BUFFER);
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(req.IocStatus.Size, 16u);
}

TEST_F(ZolRequestTest, FailedDriverCallIsAnIoctlErrorWithAZeroedStatus) {
  ZOLLIB2_HANDLE ir = addMgmtAdapter(0);
  hook({{"adapter", 0}, {"callback", 18}, {"errno", "EIO"}, {"count", 1}});
  hook({{"adapter", 0}, {"function", "0x03"}, {"iocStatus", "0x0004"}, {"count", 1}});
  Mpi2IocFactsReply facts{};
  uint32_t len = 68;
  ZOLLIB2_IOC_STATUS st{};
  EXPECT_EQ(ZolLib2GetIocFacts(&ir, &facts, &len, &st), QOV_STATUS_IOCTL_ERROR);
  EXPECT_EQ(len, 0u);
  ZOLLIB2_IOC_STATUS last{};
  ZolLib2GetLastError(&last);
  EXPECT_EQ(last.Size, 0u);
  EXPECT_EQ(last.Flags, 0u);
}

TEST_F(ZolRequestTest, MappingResetAndDiagnosticRequests) {
  ZOLLIB2_HANDLE ir = addMgmtAdapter(0);
  ZOLLIB2_HANDLE gen2 = addNodeAdapter("/dev/zol2ctl", 3);
  startJournal();
  // Inconsistent inputs: nothing sent.
  uint32_t bus = 0xFFFFFFFF, target = 5;
  uint16_t dev = 0xFFFF;
  EXPECT_EQ(GetBusTargetDevHandle(state(), &ir, &bus, &target, &dev), QOV_STATUS_ILLEGAL_REQUEST);
  EXPECT_TRUE(journal().empty());

  // Both directions against the adapter's own mapping.
  json st = this->SimTest::state();
  const json &drive = st["adapters"][0]["drives"][0];
  uint16_t fw = drive["deviceId"].get<uint16_t>();
  bus = 0xFFFFFFFF;
  target = 0xFFFFFFFF;
  dev = fw;
  ASSERT_EQ(GetBusTargetDevHandle(state(), &ir, &bus, &target, &dev), QOV_STATUS_SUCCESS);
  EXPECT_NE(target, 0xFFFFFFFFu);
  uint16_t back = 0xFFFF;
  ASSERT_EQ(GetBusTargetDevHandle(state(), &ir, &bus, &target, &back), QOV_STATUS_SUCCESS);
  EXPECT_EQ(back, fw);
  auto j = journal();
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0]["callback"], 23);

  // Reset: the driver's own result; the node form uses the reset ioctl.
  EXPECT_EQ(LinuxResetAdapter(state(), &gen2), 0);
  j = journal();
  EXPECT_EQ(j.back()["request"], "0xC00C4C18");
  EXPECT_EQ(LinuxFWDownloadBoot(state(), &gen2, nullptr, 0), QOV_STATUS_FAILED);

  // Diagnostic buffers have no management form.
  MPI_FW_DIAG_QUERY q{};
  EXPECT_EQ(SendDiagnosticIoctl(state(), &ir, 3, &q, sizeof q), QOV_STATUS_DISCOVERY_FAILURE);
}

}  // namespace

namespace {

class ZolEntryPointTest : public zoltest::ZolTest {};

TEST_F(ZolEntryPointTest, CountsMappingAndReset) {
  ZOLLIB2_HANDLE ir = addMgmtAdapter(0);
  uint32_t count = 7;
  EXPECT_EQ(ZolLib2GetDeviceCount(nullptr, &count), QOV_STATUS_ADAPTER_NOT_FOUND);
  EXPECT_EQ(ZolLib2GetDeviceCount(&ir, &count), QOV_STATUS_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(ZolLib2GetDeviceCount(&ir, nullptr), QOV_STATUS_ILLEGAL_REQUEST);
  EXPECT_EQ(ZolLib2GetRaidVolumeCount(&ir, &count), QOV_STATUS_SUCCESS);
  EXPECT_EQ(ZolLib2GetRaidHotSpareCount(&ir, &count), QOV_STATUS_SUCCESS);
  ZOLLIB2_HANDLE noVolume = 0x10000005;
  count = 7;
  EXPECT_EQ(ZolLib2GetRaidPhysDiskCount(&noVolume, &count), QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(count, 0u);

  // Drive 24 of the IR adapter: handle to bus and target and back.
  uint16_t dev = 24;
  uint32_t bus = 0, target = 0;
  ASSERT_EQ(ZolLib2GetBusTarget(&ir, &dev, &bus, &target), QOV_STATUS_SUCCESS);
  uint16_t back = 0;
  ASSERT_EQ(ZolLib2GetDeviceHandle(&ir, &back, bus, target), QOV_STATUS_SUCCESS);
  EXPECT_EQ(back, 24);
  // A handle the driver does not map: both outputs still written.
  dev = 0x0FFF;
  bus = target = 5;
  EXPECT_NE(ZolLib2GetBusTarget(&ir, &dev, &bus, &target), QOV_STATUS_SUCCESS);
  EXPECT_EQ(bus, 0xFFFFFFFFu);
  EXPECT_EQ(target, 0xFFFFFFFFu);

  startJournal();
  EXPECT_EQ(ZolLib2SendAndReceiveDiagResetIoctl(&ir), 0);
  auto j = journal();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0]["callback"], 22);
  ZOLLIB2_HANDLE none = addMgmtAdapter(9);
  EXPECT_EQ(ZolLib2SendAndReceiveDiagResetIoctl(&none), static_cast<int>(QOV_STATUS_DISCOVERY_FAILURE));
}

}  // namespace
