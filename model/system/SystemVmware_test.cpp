// System services: log levels, host address choice, host questions and the
// driver version and name, asked of the RAID library.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <syslog.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "model/testsupport/ModelTestSupport.h"
#include "hwsim/Json.h"
#include "model/system/SystemVmware.h"

namespace {

// Types 5 and 7 stand for the values without a case of their own, which fall to the warning level;
// the type is streamed so that a failure names its row.
TEST(SystemVmwareTest, MessageTypesPickTheirSyslogLevels) {
  struct Case {
    std::uint32_t type;
    int level;
  };
  for (const Case& c : {Case{0, LOG_INFO}, Case{1, LOG_WARNING}, Case{2, LOG_CRIT}, Case{3, LOG_EMERG},
                        Case{4, LOG_EMERG}, Case{5, LOG_WARNING}, Case{7, LOG_WARNING}})
    EXPECT_EQ(systemLogLevel(c.type), c.level) << c.type;
}

// An interface list built in memory.
class Interfaces {
 public:
  // The name pointer is stored, not copied, so it must outlive the list; the callers here pass
  // string literals. A null address builds an entry without one.
  void add(const char* name, int family, const char* address) {
    auto* sa = new sockaddr_in{};
    sa->sin_family = static_cast<sa_family_t>(family);
    // The address is parsed as IPv4 whatever the family, so an AF_INET6 entry differs only in its
    // family tag.
    if (address != nullptr) inet_pton(AF_INET, address, &sa->sin_addr);
    addresses_.push_back(sa);
    auto* entry = new ifaddrs{};
    entry->ifa_name = const_cast<char*>(name);
    // The sockaddr is allocated even when the entry does not point to it; it is already in
    // addresses_, which is what frees it.
    entry->ifa_addr = address != nullptr ? reinterpret_cast<sockaddr*>(sa) : nullptr;
    // Linking the previous last entry to the new one keeps the list in the order of the add calls,
    // on which the "first interface" cases depend.
    if (!entries_.empty()) entries_.back()->ifa_next = entry;
    entries_.push_back(entry);
  }
  // Entries and addresses come from new, so they are deleted one by one; freeifaddrs is only for
  // lists made by getifaddrs.
  ~Interfaces() {
    for (ifaddrs* e : entries_) delete e;
    for (sockaddr_in* a : addresses_) delete a;
  }
  const ifaddrs* list() const { return entries_.empty() ? nullptr : entries_.front(); }

 private:
  std::vector<ifaddrs*> entries_;
  std::vector<sockaddr_in*> addresses_;
};

// inet_ntop expects network byte order, which is what pickHostAddress returns, so no conversion is
// made.
std::string text(std::uint32_t address) {
  char out[INET_ADDRSTRLEN];
  in_addr a;
  a.s_addr = address;
  return inet_ntop(AF_INET, &a, out, sizeof out);
}

TEST(SystemVmwareTest, HostAddressIsTheFirstIpv4InterfaceOtherThanLo) {
  Interfaces onlyLoopback;
  onlyLoopback.add("lo", AF_INET, "127.0.0.5");
  onlyLoopback.add("vmk0", AF_INET6, "10.0.0.1");
  onlyLoopback.add("vmk1", AF_INET, nullptr);
  EXPECT_EQ(text(pickHostAddress(onlyLoopback.list())), "127.0.0.1");
  EXPECT_EQ(text(pickHostAddress(nullptr)), "127.0.0.1");

  Interfaces named;
  named.add("lo", AF_INET, "127.0.0.1");
  // A comparison by prefix would skip "lo0" and return 10.1.1.1.
  named.add("lo0", AF_INET, "192.168.7.9");
  named.add("vmk0", AF_INET, "10.1.1.1");
  EXPECT_EQ(text(pickHostAddress(named.list())), "192.168.7.9");

  // The real interface list depends on the machine, so only a non-zero address is expected; the
  // loopback fallback meets that as well.
  std::uint32_t address = 0;
  EXPECT_EQ(SystemVmware::getInstance()->getHostAddress(&address), 0);
  EXPECT_NE(address, 0u);
}

TEST(SystemVmwareTest, HostQuestions) {
  System* system = SystemVmware::getInstance();
  EXPECT_EQ(system->getDefaultDirectory(), "/usr/bin");
  setenv("QOV_MODEL_TEST_VARIABLE", "value 1", 1);
  EXPECT_EQ(system->getEnv("QOV_MODEL_TEST_VARIABLE"), "value 1");
  // The variable is removed again, which also sets up the case of a name that is not set.
  unsetenv("QOV_MODEL_TEST_VARIABLE");
  EXPECT_EQ(system->getEnv("QOV_MODEL_TEST_VARIABLE"), "");
}

// Needs RaidPathTest's set-up because the driver texts are asked through the provider, with the
// library initialised on the simulated system.
class DriverVersionTest : public modeltest::RaidPathTest {};

// The host's names are the platform's, not those of the machine the tool
// runs on.
TEST_F(DriverVersionTest, HostNamesComeFromThePlatform) {
  // Values unlike the defaults are put in before the reset, so a match shows that the names were
  // read from this fixture.
  nlohmann::json fixture = defaultFixture();
  fixture["host"]["hostName"] = "rack7-esx";
  fixture["host"]["osName"] = "VMkernel";
  fixture["host"]["osRelease"] = "7.0.3";
  resetTo(fixture.dump());
  System* system = SystemVmware::getInstance();
  std::string host, os;
  EXPECT_EQ(system->getHostName(&host), 0);
  EXPECT_EQ(host, "rack7-esx");
  EXPECT_EQ(system->getOsDescription(&os), 0);
  EXPECT_EQ(os, "VMkernel7.0.3");
}

TEST_F(DriverVersionTest, DriverNameAndVersionComeFromTheLibrary) {
  System* system = SystemVmware::getInstance();
  std::string version, name;
  EXPECT_EQ(system->getDriverVersion(&version, kClassicLibId), 0);
  EXPECT_EQ(version, "07.706.03.00");
  EXPECT_EQ(system->getDriverName(&name, kClassicLibId), 0);
  EXPECT_EQ(name, "velmraid_sas");
  // The controller id is one byte: 0x101 asks controller 1.
  EXPECT_EQ(system->getDriverName(&name, static_cast<std::uint8_t>(0x100 + kMgmtLibId)), 0);
  EXPECT_EQ(name, "qov-vz3");
  // A refusal leaves the text alone.
  EXPECT_EQ(system->getDriverName(&name, 9), 0x800A);
  EXPECT_EQ(name, "qov-vz3");
}

}  // namespace
