// Test support of the management library: a private simulated system per
// test holding second-family controllers built from small fixtures, the
// OS context rebuilt on it, and a port that watches the library's system
// calls (ioctls, pauses, the machine name, failing opens).
#ifndef OMBRIX_MGMT_TESTING_CML_TEST_SUPPORT_H
#define OMBRIX_MGMT_TESTING_CML_TEST_SUPPORT_H

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "hwsim/Json.h"

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "platform/tests/SimTestSupport.h"

namespace cmltest {

using nlohmann::json;

// One ioctl the library sent, as the driver saw it.
struct SentIoctl {
  unsigned long request = 0;
  CmlDriverHeader header{};
  CmlFirmwarePacket packet{};
  std::vector<uint8_t> data;
};

// One request to the older family's driver.
struct SentArvo {
  unsigned long request = 0;
  CmlArvoPacket packet{};
  std::vector<uint8_t> data;
};

// The watching port: forwards to the real one unless told otherwise.
struct PortSpy {
  std::vector<SentIoctl> ioctls;       // Besk-family requests
  std::vector<SentArvo> arvo;          // older-family requests
  // Nothing went to any controller's driver.
  bool nothingSent() const { return ioctls.empty() && arvo.empty(); }
  unsigned sleeps = 0;
  unsigned long long sleptUs = 0;
  std::string machine = "x86_64";      // what uname answers; "" fails the call
  std::set<std::string> failOpen;      // paths whose open fails with ENOENT
  std::vector<std::string> writes;     // texts written through the port
  // Runs after each Besk-family ioctl the driver answered, with the buffer.
  std::function<void(unsigned long request, uint8_t *buffer)> afterIoctl;
  static PortSpy &instance();
  void reset();
};

// Installs the spy port for the test's lifetime.
class SpyPort {
 public:
  SpyPort();
  ~SpyPort();
};

// A simulated system with the given second-family controllers (and no
// other controllers), the OS context built on it.
class CmlSimTest : public simtest::SimTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void useControllers(const json &qzControllers);
  // The state's second-family controller with this id.
  json controller(int id);
  std::vector<json> journalEntries();
  void journalOn();
  void addHook(const json &hook);
  // Moves the simulated clock on; the units' tasks catch up.
  void advance(uint32_t seconds);

  // Fixture builders.
  static json besk(int id, int archId, const json &params = json::object());
  static json arvo(int id);
  // A unit of the given descriptor tree (number, kind, children ...).
  static json unitOf(int number, int kind, const json &children, uint64_t capacity = 200000);
  static json drive(int port, uint64_t sectors = 976773168);
  static json member(int port, uint64_t capacity = 100000) {
    return {{"kind", 12}, {"port", port}, {"capacity", capacity}};
  }

  static CmlAddress ctrl(int id);
  static CmlAddress unit(int controller, int unit, int l1 = 255, int l2 = 255, int l3 = 255);
  static CmlAddress port(int controller, int port);
  static CmlAddress phy(int controller, int phy);

  SpyPort spy_;
};

std::string lastErrorText();

// The simulated system as another program (qov-sim dump) reads it.
json stateSeenByAnotherProcess();

// Sets the local time zone for its lifetime.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char *zone);
  ~ZoneGuard();

 private:
  bool had_ = false;
  std::string old_;
};
// The bytes of an address, "02 00 FF 01 03 FF FF FF".
std::string hexOf(const CmlAddress &a);

}  // namespace cmltest

#endif
