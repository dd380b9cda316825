#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/tests/SimTestSupport.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxStatus.h"
#include "vmkmgmt.h"

using simtest::LowBuffer;

namespace {

class MgmtTest : public simtest::SimTest {};

// Names come out as snprintf makes them, cut to the name's size, whether
// the format is one put together directly or one left to the C library.
TEST(VmkName, FormatsAsSnprintfDoesAndCutsToTheNameSize) {
  const std::string longText(2 * VMK_MISC_NAME_MAX, 'x');
  const std::string nearlyFull(VMK_MISC_NAME_MAX - 3, 'y');
  const std::string oneShort(VMK_MISC_NAME_MAX - 2, 'z');
  struct Case {
    const char *format;
    const char *text;
    int number;
  };
  const Case cases[] = {
      {"%s%d", "qdxIoctlInterface", 0},
      {"%s%d", "msgzolIoctl", 1023},
      {"%s%d", "neg", -2147483647 - 1},
      {"%s%u", "big", -1},
      {"a%%b%s-%d", "mid", 42},
      {"%s%d", longText.c_str(), 7},
      {"%s%d", nearlyFull.c_str(), 12345},
      {"%s%03d", "pad", 5},   // left to the C library
      {"%s%x", "hex", 255},   // left to the C library
      {"%s%d%", "tail", 9},   // a lone % at the end
      {"%s", "", 0},
      {"pre%sfix-%d-end", "x", -3},  // text between and after conversions
      {"%s%d", oneShort.c_str(), 987},  // the number cut after its first digit
      {"%s%%%%", oneShort.c_str(), 0},  // one % of two fits
  };
  for (const Case &c : cases) {
    char want[VMK_MISC_NAME_MAX];
    std::snprintf(want, sizeof want, c.format, c.text, c.number);
    vmk_Name name;
    std::memset(name.string, '#', sizeof name.string);
    ASSERT_EQ(vmk_NameFormat(&name, c.format, c.text, c.number), VMK_OK) << c.format;
    EXPECT_STREQ(name.string, want) << c.format << " " << c.text;
  }
}

TEST_F(MgmtTest, SignatureMustMatchTheInstance) {
  struct Case {
    const char *what;
    void (*spoil)(simtest::QdxSignature &);
  };
  const Case cases[] = {
      {"intact", [](simtest::QdxSignature &) {}},
      {"version of another instance", [](simtest::QdxSignature &s) { s.sig.version = qdxMgmtSignatureVersion(1); }},
      {"vendor", [](simtest::QdxSignature &s) { vmk_NameInitialize(&s.sig.vendor, "ACME"); }},
      {"name", [](simtest::QdxSignature &s) { vmk_NameInitialize(&s.sig.name, "qdxIoctlInterface00"); }},
      {"callback size", [](simtest::QdxSignature &s) { s.callbacks[2].parmSizes[0] = 275; }},
      {"callback count", [](simtest::QdxSignature &s) { s.sig.numCallbacks = 4; }},
  };
  for (const Case &c : cases) {
    simtest::QdxSignature s(0);
    c.spoil(s);
    vmk_MgmtUserHandle h = nullptr;
    int rc = vmk_MgmtUserInit(&s.sig, 0, &h);
    if (std::strcmp(c.what, "intact") == 0) {
      ASSERT_EQ(rc, 0);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
    } else {
      EXPECT_NE(rc, 0) << c.what;
      EXPECT_EQ(h, nullptr) << c.what;
    }
  }
  // Instance 1 is served by no driver in the default system.
  simtest::QdxSignature s1(1);
  vmk_MgmtUserHandle h = nullptr;
  EXPECT_NE(vmk_MgmtUserInit(&s1.sig, 0, &h), 0);
}

TEST_F(MgmtTest, NamesNoDriverOffersAreRefusedAsTheStateHeldSays) {
  auto opens = [](uint32_t instance) {
    simtest::QdxSignature s(instance);
    vmk_MgmtUserHandle h = nullptr;
    errno = 0;
    const int rc = vmk_MgmtUserInit(&s.sig, 0, &h);
    if (rc == 0) EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
    else EXPECT_EQ(errno, ENOENT) << instance;
    return rc == 0;
  };
  EXPECT_TRUE(opens(0));
  for (uint32_t i = 1; i < 1024; ++i) ASSERT_FALSE(opens(i)) << i;
  // A state this process writes offers its own instances at once.
  nlohmann::json s = state();
  s["controllers"][0]["path"]["instance"] = 5;
  resetTo(s.dump());
  EXPECT_FALSE(opens(0));
  EXPECT_TRUE(opens(5));
  // Another process's state is taken when this process next brings its
  // state up to date, as every request that reaches a driver does.
  s["controllers"][0]["path"]["instance"] = 7;
  const std::string path = std::getenv("QOV_SIM_STATE");
  {
    std::ofstream out(path + ".new");
    out << s.dump();
  }
  ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
  EXPECT_FALSE(opens(5));
  EXPECT_TRUE(opens(7));
}

TEST_F(MgmtTest, DriverCallbacksDescribeTheAdapter) {
  vmk_MgmtUserHandle h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  QdxDriverAdapterInfo info{};
  info.adapterIndex = 0;
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, kQdxCbAdapterInfo, 1, &info), 0);
  EXPECT_EQ(info.hostNo, 2);
  EXPECT_EQ(info.pciBus, 3);
  EXPECT_EQ(info.pciDevice, 0);
  EXPECT_EQ(info.pciFunction, 0);

  QdxDriverVersionReply ver{};
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, kQdxCbDriverVersion, 1, &ver), 0);
  EXPECT_STREQ(ver.version, "07.706.03.00");
  EXPECT_STREQ(ver.releaseDate, "2018/03/16");

  QdxDriverPciInfo pci{};
  pci.hostNo = 2;
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, kQdxCbPciInfo, 1, &pci), 0);
  EXPECT_EQ(pci.interruptLine, 11);
  EXPECT_EQ(pci.configSpace[0] | pci.configSpace[1] << 8, 0x1e27);

  // The library callback cannot be invoked as a driver callback.
  EXPECT_NE(vmk_MgmtUserCallbackInvokeInt(h, 0, kQdxCbEventNotify, 0), 0);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(MgmtTest, Callback20ReturnsControllerInformationAtThePacketAddress) {
  vmk_MgmtUserHandle h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  LowBuffer buf(sizeof(QdxCtrlInfo));
  std::memset(buf.data(), 0xEE, buf.size());
  simtest::DcmdResult r = simtest::mgmtDcmd(h, 0x01010000, {1}, kQdxDirFromController, &buf, 2384);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.status, kQdxStatOk);
  EXPECT_EQ(r.transferred, 2384u);
  const auto *ci = reinterpret_cast<const QdxCtrlInfo *>(buf.data());
  EXPECT_STREQ(ci->productName, "Velmaraz 9460-8i");
  EXPECT_EQ(ci->pciVendorId, 0x1e27);
  EXPECT_EQ(ci->ldPresent, 2);
  EXPECT_EQ(ci->pdDiskPresent, 12);
  EXPECT_EQ(ci->pdPresent, 13);
  EXPECT_EQ(ci->imageComponentCount, 4u);
  EXPECT_STREQ(ci->imageComponents[0].name, "APP");
  EXPECT_EQ(ci->properties.rebuildRate, 30);
  EXPECT_TRUE(ci->adapterOperations3[0] & kQdxAdpOp3Support256Lds);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

TEST_F(MgmtTest, BadBufferAddressFailsTheInvocation) {
  vmk_MgmtUserHandle h = simtest::openInstance(0);
  ASSERT_NE(h, nullptr);
  LowBuffer packet(sizeof(AB_IOC_PACKET));
  uint8_t mbox[12] = {};
  LowBuffer buf(16);
  simtest::buildDcmd(reinterpret_cast<AB_IOC_PACKET *>(packet.data()), 2, 0x01010000, mbox,
                     kQdxDirFromController, &buf, 2384);
  reinterpret_cast<AB_IOC_PACKET *>(packet.data())->sgl[0].address = 0x1000;  // not mapped
  errno = 0;
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, kQdxCbFirePacket, 1, packet.data()), -1);
  EXPECT_EQ(errno, EFAULT);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}

std::atomic<int> gEvents{0};
std::atomic<vmk_uint64> gCookie{0};
void onEvent(vmk_uint64 cookie, vmk_uint64, ...) {
  gCookie = cookie;
  ++gEvents;
}

TEST_F(MgmtTest, PostedEventRunsTheLibraryCallback) {
  gEvents = 0;
  vmk_MgmtUserHandle h = simtest::openInstance(0, onEvent, 77);
  ASSERT_NE(h, nullptr);
  LowBuffer props(64);
  ASSERT_EQ(simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &props, 64).status, 0);
  props.data()[8] = 45;
  ASSERT_EQ(simtest::mgmtDcmd(h, 0x01020200, {}, kQdxDirToController, &props, 64).status, 0);
  for (int i = 0; i < 500 && gEvents == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(gEvents.load(), 1);
  EXPECT_EQ(gCookie.load(), 77u);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
}


// Events by cookie (1..3) for the tests of several handles.
std::atomic<int> gByCookie[4];
void countEvent(vmk_uint64 cookie, vmk_uint64, ...) {
  if (cookie < 4) ++gByCookie[cookie];
}

// Makes the driver of instance 0 post an event (a properties write).
void postEvent(vmk_MgmtUserHandle h) {
  LowBuffer props(64);
  ASSERT_EQ(simtest::mgmtDcmd(h, 0x01020100, {}, kQdxDirFromController, &props, 64).status, 0);
  props.data()[8] = static_cast<uint8_t>(props.data()[8] + 1);
  ASSERT_EQ(simtest::mgmtDcmd(h, 0x01020200, {}, kQdxDirToController, &props, 64).status, 0);
}

// Waits (at most 5 s) until `done` holds.
template <typename Done>
bool waitFor(Done done) {
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

// Handles begun while the watching thread already waits are watched too,
// each event reaches every begun handle with its own cookie, and a
// destroyed handle's callback runs no more.
TEST_F(MgmtTest, EveryBegunHandleIsWatchedUntilItIsDestroyed) {
  for (auto &n : gByCookie) n = 0;
  vmk_MgmtUserHandle first = simtest::openInstance(0, countEvent, 1);
  ASSERT_NE(first, nullptr);
  postEvent(first);
  ASSERT_TRUE(waitFor([] { return gByCookie[1] > 0; }));
  vmk_MgmtUserHandle second = simtest::openInstance(0, countEvent, 2);
  ASSERT_NE(second, nullptr);
  for (auto &n : gByCookie) n = 0;
  postEvent(second);
  EXPECT_TRUE(waitFor([] { return gByCookie[1] > 0 && gByCookie[2] > 0; }));

  EXPECT_EQ(vmk_MgmtUserDestroy(first), 0);
  vmk_MgmtUserHandle third = simtest::openInstance(0, countEvent, 3);
  ASSERT_NE(third, nullptr);
  for (auto &n : gByCookie) n = 0;
  postEvent(second);
  EXPECT_TRUE(waitFor([] { return gByCookie[2] > 0 && gByCookie[3] > 0; }));
  EXPECT_EQ(gByCookie[1].load(), 0);
  EXPECT_EQ(vmk_MgmtUserDestroy(second), 0);
  EXPECT_EQ(vmk_MgmtUserDestroy(third), 0);
}

// A child of fork() whose parent watches already gets its own watching:
// its callbacks run, and the parent's still do after it.
TEST_F(MgmtTest, AForkedChildWatchesItsOwnHandles) {
  for (auto &n : gByCookie) n = 0;
  vmk_MgmtUserHandle parent = simtest::openInstance(0, countEvent, 1);
  ASSERT_NE(parent, nullptr);
  postEvent(parent);
  ASSERT_TRUE(waitFor([] { return gByCookie[1] > 0; }));

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    gByCookie[2] = 0;
    vmk_MgmtUserHandle own = simtest::openInstance(0, countEvent, 2);
    if (!own) _exit(2);
    LowBuffer props(64);
    if (simtest::mgmtDcmd(own, 0x01020100, {}, kQdxDirFromController, &props, 64).status != 0) _exit(3);
    props.data()[8] = static_cast<uint8_t>(props.data()[8] + 1);
    if (simtest::mgmtDcmd(own, 0x01020200, {}, kQdxDirToController, &props, 64).status != 0) _exit(3);
    _exit(waitFor([] { return gByCookie[2] > 0; }) ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  for (auto &n : gByCookie) n = 0;
  postEvent(parent);
  EXPECT_TRUE(waitFor([] { return gByCookie[1] > 0; }));
  EXPECT_EQ(gByCookie[2].load(), 0);
  EXPECT_EQ(vmk_MgmtUserDestroy(parent), 0);
}

}  // namespace
