#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/tests/SimTestSupport.h"
#include "hwsim/Json.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxStatus.h"
#include "vmkmgmt.h"

using simtest::LowBuffer;

namespace {

class MgmtTest : public simtest::SimTest {};

// Whether the probe of one interface instance finds a driver: a found one
// is let go again, a refused one is refused as absent.
bool opens(uint32_t instance) {
  simtest::QdxSignature s(instance);
  vmk_MgmtUserHandle h = nullptr;
  errno = 0;
  const int rc = vmk_MgmtUserInit(&s.sig, 0, &h);
  if (rc == 0) EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
  else EXPECT_EQ(errno, ENOENT) << instance;
  return rc == 0;
}

// Names come out as snprintf makes them, cut to the name's size, whether
// the format is one put together directly or one left to the C library.
TEST(VmkName, FormatsAsSnprintfDoesAndCutsToTheNameSize) {
  const std::string longText(2 * VMK_MISC_NAME_MAX, 'x');
  const std::string nearlyFull(VMK_MISC_NAME_MAX - 3, 'y');
  const std::string oneShort(VMK_MISC_NAME_MAX - 2, 'z');
  const std::string full(VMK_MISC_NAME_MAX - 1, 'w');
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
      {"%s%d", full.c_str(), 4},        // no room left for the number
      {"%s%d", "", -7},
      {"%s%d", nearlyFull.c_str(), -2147483647 - 1},  // the sign and one digit fit
      {"%s%d", "ten", 2147483647},
      {"%s%d", "b", 9},  // around the digits' pairs
      {"%s%d", "b", 10},
      {"%s%d", "b", 99},
      {"%s%d", "b", 100},
      {"%s%d", "b", -101},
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

// Texts are copied whole while they fit and cut to the name's size after.
TEST(VmkName, InitializeCopiesAndCutsToTheNameSize) {
  const std::string full(VMK_MISC_NAME_MAX - 1, 'f'), over(VMK_MISC_NAME_MAX + 8, 'o');
  const struct {
    std::string text, want;
  } cases[] = {{"", ""}, {"QOV", "QOV"}, {full, full}, {over, over.substr(0, VMK_MISC_NAME_MAX - 1)}};
  for (const auto &c : cases) {
    vmk_Name name;
    std::memset(name.string, '#', sizeof name.string);
    ASSERT_EQ(vmk_NameInitialize(&name, c.text.c_str()), VMK_OK);
    EXPECT_EQ(std::string(name.string), c.want) << c.text;
  }
  vmk_Name name;
  EXPECT_NE(vmk_NameInitialize(&name, nullptr), VMK_OK);
  EXPECT_NE(vmk_NameInitialize(nullptr, "QOV"), VMK_OK);
}

TEST_F(MgmtTest, SignatureMustMatchTheInstance) {
  struct Case {
    const char *what;
    void (*spoil)(simtest::QdxSignature &);
  };
  const Case cases[] = {
      {"intact", [](simtest::QdxSignature &) {}},
      {"version of another instance", [](simtest::QdxSignature &s) { s.sig.version = qdxMgmtSignatureVersion(1); }},
      {"vendor", [](simtest::QdxSignature &s) { EXPECT_EQ(vmk_NameInitialize(&s.sig.vendor, "ACME"), 0); }},
      {"name", [](simtest::QdxSignature &s) { EXPECT_EQ(vmk_NameInitialize(&s.sig.name, "qdxIoctlInterface00"), 0); }},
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

// Names of one, two and four digits offered side by side: each is found,
// and no name of the same length or of any other is taken for it.
TEST_F(MgmtTest, EachOfferedNameIsFoundWhateverItsLength) {
  nlohmann::json s = state();
  nlohmann::json second = s["controllers"][0], third = s["controllers"][0];
  s["controllers"][0]["path"]["instance"] = 7;
  second["path"]["instance"] = 12;
  second["pci"]["bus"] = 20;
  second["hostNo"] = 20;
  second["adapterName"] = "vmhba20";
  third["path"]["instance"] = 1023;
  third["pci"]["bus"] = 21;
  third["hostNo"] = 21;
  third["adapterName"] = "vmhba21";
  s["controllers"].push_back(second);
  s["controllers"].push_back(third);
  resetTo(s.dump());
  std::vector<uint32_t> opened;
  for (uint32_t i = 0; i < 1024; ++i) {
    simtest::QdxSignature sig(i);
    vmk_MgmtUserHandle h = nullptr;
    errno = 0;
    if (vmk_MgmtUserInit(&sig.sig, 0, &h) == 0) {
      opened.push_back(i);
      EXPECT_EQ(vmk_MgmtUserDestroy(h), 0);
    } else {
      EXPECT_EQ(errno, ENOENT) << i;
    }
  }
  EXPECT_EQ(opened, (std::vector<uint32_t>{7, 12, 1023}));
}

// Puts the environment back as it was, however a test changed it.
class SavedEnvironment {
 public:
  SavedEnvironment() : environ_(environ) {
    for (char **e = environ; e && *e; ++e) entries_.emplace_back(*e);
  }
  ~SavedEnvironment() {
    environ = environ_;
    clearenv();
    for (const std::string &entry : entries_) {
      const size_t eq = entry.find('=');
      if (eq != std::string::npos) setenv(entry.substr(0, eq).c_str(), entry.c_str() + eq + 1, 1);
    }
  }

 private:
  char **environ_;
  std::vector<std::string> entries_;
};

// A probe answers for the state file the environment names at that moment,
// whichever way the environment changed since the probe before: each step
// names another of three systems (each offering its own instance) and
// probes the instance of the system named first, while the process still
// holds the system named before, which does not offer it.
TEST_F(MgmtTest, ProbesFollowEveryChangeOfTheEnvironment) {
  const std::string a = dir_ + "/sa.json", b = dir_ + "/sb.json", xdg = dir_ + "/xdg";
  const std::string c = xdg + "/qov-sim/system.json";
  SavedEnvironment saved;
  unsetenv("XDG_STATE_HOME");
  nlohmann::json fixture = state();
  for (const auto &[path, instance] : {std::pair{a, 0}, {b, 5}, {c, 7}}) {
    fixture["controllers"][0]["path"]["instance"] = instance;
    if (path == c) {
      unsetenv("QOV_SIM_STATE");
      setenv("XDG_STATE_HOME", xdg.c_str(), 1);
    } else {
      setenv("QOV_SIM_STATE", path.c_str(), 1);
    }
    resetTo(fixture.dump());
  }
  unsetenv("XDG_STATE_HOME");
  auto expectNamed = [&](const std::string &what, uint32_t instance) {
    EXPECT_TRUE(opens(instance)) << what;
    for (uint32_t other : {0u, 5u, 7u})
      if (other != instance) {
        EXPECT_FALSE(opens(other)) << what << ": instance " << other;
      }
  };
  // Strings handed to putenv stay part of the environment: they live here.
  std::string putA = "QOV_SIM_STATE=" + a;
  std::string putX = "XDG_STATE_HOME=" + xdg;
  std::string putHidden = "QOV_SIM_STATX=" + b;  // names the file once its name is changed in place
  std::string arrayA = "QOV_SIM_STATE=" + a, arrayB = "QOV_SIM_STATE=" + b, other = "OTHER=1";
  std::string arrayHidden = "QOV_SIM_STATX=" + b;

  setenv("QOV_SIM_STATE", a.c_str(), 1);
  expectNamed("setenv, a", 0);
  setenv("QOV_SIM_STATE", b.c_str(), 1);
  expectNamed("setenv over it, b", 5);
  setenv("XDG_STATE_HOME", xdg.c_str(), 1);
  unsetenv("QOV_SIM_STATE");
  expectNamed("unsetenv: the state directory", 7);
  ASSERT_EQ(putenv(putA.data()), 0);
  expectNamed("putenv, a", 0);
  putA[putA.size() - 6] = 'b';  // ".../sa.json" -> ".../sb.json" in place
  expectNamed("the string put changed in place, b", 5);
  setenv("QOV_SIM_STATE", "", 1);
  expectNamed("set empty: the state directory", 7);
  unsetenv("QOV_SIM_STATE");
  ASSERT_EQ(putenv(putHidden.data()), 0);
  expectNamed("putenv of another name: the state directory", 7);
  putHidden[12] = 'E';
  expectNamed("the name of the string put changed in place, b", 5);
  unsetenv("QOV_SIM_STATE");
  expectNamed("unsetenv again: the state directory", 7);
  ASSERT_EQ(clearenv(), 0);
  ASSERT_EQ(putenv(putA.data()), 0);
  expectNamed("clearenv, then putenv, b", 5);
  ASSERT_EQ(clearenv(), 0);
  ASSERT_EQ(putenv(putX.data()), 0);
  expectNamed("clearenv, then only the state directory", 7);
  char *first[] = {other.data(), arrayA.data(), arrayB.data(), nullptr};
  environ = first;
  expectNamed("a new environ, the first of two entries, a", 0);
  first[1] = other.data();
  expectNamed("an entry of that environ replaced, the second, b", 5);
  first[2] = putX.data();
  expectNamed("the last entry replaced: the state directory", 7);
  char *second[] = {arrayHidden.data(), arrayA.data(), nullptr};
  environ = second;
  expectNamed("another environ, a", 0);
  arrayHidden[12] = 'E';
  expectNamed("an entry before it renamed in place, b", 5);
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
