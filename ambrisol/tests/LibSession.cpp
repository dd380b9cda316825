#include "ambrisol/tests/LibSession.h"
#include "hwsim/Json.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include <sys/stat.h>

#include "ambrisol/src/common/source/AbOsServices.h"
#include "hwsim/SimControl.h"

namespace abtest {

namespace {

using GetPortFn = const AB_OS_PORT *(*)();
using SetPortFn = void (*)(const AB_OS_PORT *);

std::mutex gWaitMutex;
std::vector<uint32_t> gWaits;
AB_OS_PORT gQuickPort;

void recordWait(uint32_t milliseconds) {
  std::lock_guard<std::mutex> lock(gWaitMutex);
  gWaits.push_back(milliseconds);
}

SetPortFn setPort() { return reinterpret_cast<SetPortFn>(Library::instance().symbol("ABSetOsPort")); }

}  // namespace

QuickWaits::QuickWaits() {
  auto get = reinterpret_cast<GetPortFn>(Library::instance().symbol("ABGetOsPort"));
  if (!get || !setPort()) {
    ADD_FAILURE() << "the library exports no OS port";
    return;
  }
  {
    std::lock_guard<std::mutex> lock(gWaitMutex);
    gWaits.clear();
  }
  gQuickPort = *get();
  gQuickPort.sleepMs = recordWait;
  setPort()(&gQuickPort);
}

QuickWaits::~QuickWaits() {
  if (setPort()) setPort()(nullptr);
}

std::vector<uint32_t> QuickWaits::waits() const {
  std::lock_guard<std::mutex> lock(gWaitMutex);
  return gWaits;
}

Library &Library::instance() {
  static Library lib;
  return lib;
}

Library::Library() {
  handle_ = dlopen(AMBRISOL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    ADD_FAILURE() << dlerror();
    return;
  }
  entry_ = reinterpret_cast<AB_PROCESS_LIB_COMMAND_FN>(dlsym(handle_, AB_ENTRY_POINT_NAME));
  if (!entry_) ADD_FAILURE() << "no ProcessLibCommand";
}

void *Library::symbol(const char *name) const { return dlsym(handle_, name); }

Command::Command(uint8_t group, uint8_t cmd, uint32_t ctrlId, size_t size) : data(size, 0) {
  rec.cmdType = group;
  rec.cmd = cmd;
  rec.ctrlId = ctrlId;
  rec.dataSize = static_cast<uint32_t>(size);
  rec.pData = size ? data.data() : nullptr;
}

int Command::send() { return Library::instance().call(&rec); }

Command &Command::param8(size_t at, uint8_t v) {
  std::memcpy(reinterpret_cast<uint8_t *>(&rec) + at, &v, 1);
  return *this;
}
Command &Command::param16(size_t at, uint16_t v) {
  std::memcpy(reinterpret_cast<uint8_t *>(&rec) + at, &v, 2);
  return *this;
}
Command &Command::param32(size_t at, uint32_t v) {
  std::memcpy(reinterpret_cast<uint8_t *>(&rec) + at, &v, 4);
  return *this;
}
uint32_t Command::u32(size_t at) const {
  uint32_t v;
  std::memcpy(&v, data.data() + at, 4);
  return v;
}
uint16_t Command::u16(size_t at) const {
  uint16_t v;
  std::memcpy(&v, data.data() + at, 2);
  return v;
}

void LibTest::SetUp() {
  SimTest::SetUp();
  ASSERT_NE(&Library::instance(), nullptr);
}

void LibTest::TearDown() {
  if (initialised_) {
    Command exit(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_EXIT_LIB);
    EXPECT_EQ(exit.send(), 0);
  }
  SimTest::TearDown();
}

int LibTest::init(uint8_t flag) {
  Command c(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_INIT_LIB, 0, sizeof(AB_CTRL_LIST_S));
  c.rec.flag = flag;
  int rc = c.send();
  std::memcpy(&list_, c.data.data(), sizeof list_);
  if (rc == 0) initialised_ = true;
  return rc;
}

void LibTest::journalOn() {
  std::string error;
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
}

nlohmann::json LibTest::journal() {
  nlohmann::json j;
  std::string error;
  EXPECT_TRUE(hwsim::control::journal(&j, &error)) << error;
  return j;
}

std::vector<nlohmann::json> LibTest::dcmds(uint32_t opcode) {
  std::vector<nlohmann::json> out;
  std::string op = opcodeText(opcode);
  for (const nlohmann::json &e : journal())
    if (e.value("kind", "") == "dcmd" && e.value("opcode", "") == op) out.push_back(e);
  return out;
}

void LibTest::edit(const std::function<bool(nlohmann::json &)> &fn) {
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(fn, &error)) << error;
}

void LibTest::hook(const nlohmann::json &h) {
  std::string error;
  ASSERT_TRUE(hwsim::control::addStatusHook(h, &error)) << error;
}

void LibTest::patch(const nlohmann::json &p) {
  std::string error;
  ASSERT_TRUE(hwsim::control::addPatch(p, &error)) << error;
}

void LibTest::setHostVersion(const std::string &version, bool inConsoleOs) {
  edit([&](nlohmann::json &s) {
    s["host"]["productVersion"] = version;
    s["host"]["inConsoleOs"] = inConsoleOs ? 1 : 0;
    return true;
  });
}

namespace {
void makeParents(const std::string &path) {
  for (size_t i = 1; i < path.size(); ++i)
    if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}
}  // namespace

void LibTest::writeRootFile(const std::string &path, const std::string &text) {
  std::string host = hwsim::control::rootDir() + path;
  makeParents(host);
  std::ofstream out(host, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << host;
}

std::string LibTest::readRootFile(const std::string &path) {
  std::ifstream in(hwsim::control::rootDir() + path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The default system's RAID controllers: the systems the tests build from
// it move and add controllers, on buses and hosts its message-passing
// adapters would hold.
nlohmann::json defaultFixture() {
  nlohmann::json f = nlohmann::json::parse(hwsim::control::defaultFixtureText());
  f.erase("adapters");
  return f;
}

std::string hex(const uint8_t *p, size_t n) {
  static const char d[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s.push_back(d[p[i] >> 4]);
    s.push_back(d[p[i] & 15]);
  }
  return s;
}

std::string mbox(const std::vector<uint8_t> &bytes) {
  uint8_t m[12] = {};
  if (!bytes.empty()) std::memcpy(m, bytes.data(), std::min<size_t>(bytes.size(), 12));
  return hex(m, 12);
}

std::string opcodeText(uint32_t opcode) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08X", opcode);
  return b;
}

}  // namespace abtest
