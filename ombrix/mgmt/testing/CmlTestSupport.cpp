#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "hwsim/Json.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "hwsim/SimControl.h"
#include "ombrix/mgmt/os/CmlOs.h"
#include "ombrix/mgmt/os/CmlOsPort.h"

namespace cmltest {

namespace {

int spyOpen(const char *path, int flags, mode_t mode) {
  if (PortSpy::instance().failOpen.count(path)) {
    errno = ENOENT;
    return -1;
  }
  return CmlOsRealPort().open(path, flags, mode);
}

int spyIoctl(int fd, unsigned long request, void *arg) {
  if (((request >= kCmlCtlCompatInfo && request <= kCmlCtlFirmware) || request == 0x200) && arg) {
    SentIoctl s;
    s.request = request;
    auto *io = static_cast<CmlIoctlBuffer *>(arg);
    s.header = io->header;
    s.packet = io->packet;
    const uint8_t *data = static_cast<const uint8_t *>(arg) + sizeof(CmlIoctlBuffer);
    s.data.assign(data, data + io->header.dataLength);
    PortSpy::instance().ioctls.push_back(s);
    int rc = CmlOsRealPort().ioctl(fd, request, arg);
    if (rc == 0 && PortSpy::instance().afterIoctl) PortSpy::instance().afterIoctl(request, static_cast<uint8_t *>(arg));
    return rc;
  }
  if ((request == kCmlArvoRequestCommand || request == kCmlArvoRequestEvent) && arg) {
    SentArvo s;
    s.request = request;
    auto *io = static_cast<CmlArvoIoctlBuffer *>(arg);
    s.packet = io->packet;
    const uint8_t *data = static_cast<const uint8_t *>(arg) + sizeof(CmlArvoIoctlBuffer);
    s.data.assign(data, data + io->dataLength);
    PortSpy::instance().arvo.push_back(s);
  }
  return CmlOsRealPort().ioctl(fd, request, arg);
}

ssize_t spyWrite(int fd, const void *buffer, size_t length) {
  PortSpy::instance().writes.emplace_back(static_cast<const char *>(buffer), length);
  return CmlOsRealPort().write(fd, buffer, length);
}

void spySleep(unsigned us) {
  PortSpy &s = PortSpy::instance();
  ++s.sleeps;
  s.sleptUs += us;
}

int spyUname(struct utsname *name) {
  const std::string &m = PortSpy::instance().machine;
  if (m.empty()) return -1;
  std::snprintf(name->machine, sizeof name->machine, "%s", m.c_str());
  return 0;
}

CmlOsPort spyPort() {
  CmlOsPort p = CmlOsRealPort();
  p.open = spyOpen;
  p.ioctl = spyIoctl;
  p.write = spyWrite;
  p.sleepMicroseconds = spySleep;
  p.uname = spyUname;
  return p;
}

const CmlOsPort kSpyPort = spyPort();

CmlAddress raw(std::initializer_list<int> bytes) {
  CmlAddress a;
  std::memset(a.b, 0xFF, sizeof a.b);
  size_t i = 0;
  for (int b : bytes) a.b[i++] = static_cast<uint8_t>(b);
  return a;
}

}  // namespace

PortSpy &PortSpy::instance() {
  static PortSpy spy;
  return spy;
}

void PortSpy::reset() { *this = PortSpy(); }

SpyPort::SpyPort() {
  PortSpy::instance().reset();
  CmlOsSetPort(&kSpyPort);
}

SpyPort::~SpyPort() { CmlOsSetPort(nullptr); }

void CmlSimTest::SetUp() {
  simtest::SimTest::SetUp();
  useControllers(json::array({besk(0, 8)}));
}

void CmlSimTest::TearDown() {
  simtest::SimTest::TearDown();
}

void CmlSimTest::useControllers(const json &qzControllers) {
  json fixture = {{"qzControllers", qzControllers}};
  resetTo(fixture.dump());
  CmlOsContextInit(&gCmlOs);
  PortSpy::instance().reset();
}

json CmlSimTest::controller(int id) {
  json s = state();
  for (const json &c : s["qzControllers"])
    if (c["id"] == id) return c;
  ADD_FAILURE() << "no second-family controller " << id;
  return json::object();
}

std::vector<json> CmlSimTest::journalEntries() {
  json entries;
  std::string error;
  EXPECT_TRUE(hwsim::control::journal(&entries, &error)) << error;
  return std::vector<json>(entries.begin(), entries.end());
}

void CmlSimTest::journalOn() {
  std::string error;
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
}

void CmlSimTest::addHook(const json &hook) {
  std::string error;
  ASSERT_TRUE(hwsim::control::addStatusHook(hook, &error)) << error;
}

void CmlSimTest::advance(uint32_t seconds) {
  std::string error;
  ASSERT_TRUE(hwsim::control::advanceClock(seconds, &error)) << error;
}

json CmlSimTest::besk(int id, int archId, const json &params) {
  json p = {{"archId", archId}, {"compatLevel", 37}, {"ports", 16}, {"firmware", "FQ8X 4.10.00.027"}};
  for (auto it = params.begin(); it != params.end(); ++it) p[it.key()] = it.value();
  return {{"id", id},
          {"family", "besk"},
          {"node", {{"name", "qzavm" + std::to_string(id)}, {"major", 245 + id}, {"state", "present"}}},
          {"driver", {{"version", "2.26.08.036-40"}, {"srlHigh", 32}, {"srlLow", 24}}},
          {"params", p}};
}

json CmlSimTest::arvo(int id) {
  return {{"id", id},
          {"family", "arvo"},
          {"node", {{"name", "qzevm" + std::to_string(id)}, {"major", 230 + id}, {"state", "present"}}},
          {"driver", {{"version", "1.26.02.002"}}},
          {"params", {{"firmware", "FE7X 1.05.00.068"}, {"ports", 4}}}};
}

json CmlSimTest::unitOf(int number, int kind, const json &children, uint64_t capacity) {
  return {{"number", number}, {"kind", kind}, {"children", children}, {"unitCapacity", capacity},
          {"luns", {{{"size", capacity}}}}};
}

json CmlSimTest::drive(int port, uint64_t sectors) {
  return {{"port", port}, {"sectors", sectors}, {"model", "QOV SAS3000"}, {"serial", "QS" + std::to_string(port)}};
}

CmlAddress CmlSimTest::ctrl(int id) { return raw({kCmlAddrController, id}); }

CmlAddress CmlSimTest::unit(int controller, int unit, int l1, int l2, int l3) {
  CmlAddress a;
  EXPECT_EQ(CmlMakeUnitAddress(static_cast<uint32_t>(controller), static_cast<uint32_t>(l3),
                               static_cast<uint32_t>(unit), static_cast<uint32_t>(l1), static_cast<uint32_t>(l2), &a),
            0);
  return a;
}

CmlAddress CmlSimTest::port(int controller, int port) { return raw({kCmlAddrPort, controller, port}); }
CmlAddress CmlSimTest::phy(int controller, int phy) { return raw({kCmlAddrPhy, controller, phy}); }

json stateSeenByAnotherProcess() {
  int out[2];
  if (pipe(out) != 0) {
    ADD_FAILURE() << "pipe";
    return json();
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char *argv[] = {const_cast<char *>(QOV_SIM_TOOL), const_cast<char *>("dump"), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, QOV_SIM_TOOL, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while (spawned == 0 && (n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = -1;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || status != 0) {
    ADD_FAILURE() << "qov-sim dump did not run";
    return json();
  }
  return json::parse(text);
}

ZoneGuard::ZoneGuard(const char *zone) {
  const char *old = std::getenv("TZ");
  had_ = old != nullptr;
  if (had_) old_ = old;
  setenv("TZ", zone, 1);
  tzset();
}

ZoneGuard::~ZoneGuard() {
  if (had_)
    setenv("TZ", old_.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

std::string lastErrorText() {
  CmlErrorRecord r;
  CmlGetLastError(&r);
  return std::string(r.text, strnlen(r.text, sizeof r.text));
}

std::string hexOf(const CmlAddress &a) {
  std::string s;
  char b[4];
  for (uint8_t x : a.b) {
    std::snprintf(b, sizeof b, "%02X ", x);
    s += b;
  }
  s.pop_back();
  return s;
}

}  // namespace cmltest
