// The controller's identity texts and the capacity text.
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "hwsim/Json.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/tests/FrontendTestSupport.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace {

using cmltest::PortSpy;
using fetest::CapturedStreams;
using nlohmann::json;

// The size unit is picked from the exact size, before the thousandth is added. 2^31 - 1 sectors
// are one sector short of 2^40 bytes, so the text stays in GB and comes out as 1024.00 GB, while
// 2^31 sectors give 1.00 TB. TB is the largest unit these rows reach: 2000 TB gets no further one.
TEST(CapacityText, CutsAfterAddingOneThousandth) {
  const struct {
    // Sectors count 512 bytes, so 2048 of them make 1 MB and 2097152 make 1 GB. At 2^55 sectors
    // the product is 2^64, which wraps to 0.
    uint64_t sectors;
    const char* text;
  } cases[] = {
      {0, "0.00 MB"},
      {2047, "1.00 MB"},  // 0.999 becomes 1.000
      {2048, "1.00 MB"},
      {976773168, "465.76 GB"},
      {1953525168, "931.51 GB"},
      {(1ULL << 31) - 1, "1024.00 GB"},
      {1ULL << 31, "1.00 TB"},
      {3907029168ULL, "1.82 TB"},
      {2359296, "1.12 GB"},  // 1.125 becomes 1.126, then cut
      {2367784, "1.13 GB"},  // 1.129 becomes 1.130
      {4186112, "1.99 GB"},  // 1.996 becomes 1.997, then cut
      {2095104, "1023.00 MB"},
      {4294967296000ULL, "2000.00 TB"},
      {1ULL << 55, "0.00 MB"},  // bytes past 64 bits are lost
  };
  for (const auto& c : cases) EXPECT_EQ(Controller::capacityText(c.sectors), c.text) << c.sectors;
}

// Controller 0 (generation 8) with its identity texts.
class IdentityTexts : public cmltest::CmlSimTest {
 protected:
  // The base class has to be set up before the simulated controller is described. The firmware and
  // driver texts expected below are not among these values; they come from the test support.
  void SetUp() override {
    CmlSimTest::SetUp();
    useControllers(json::array({besk(0, 8,
                                     {{"model", "9750-8i"},
                                      {"serial", "L326019A"},
                                      {"bios", "BE9X 4.08.00.004"},
                                      {"monitor", "BL9X 4.08.00.001"},
                                      {"pcb", "Rev 032"},
                                      {"pchip", "B4"},
                                      {"achip", "2.00"}})}));
  }
  // A running total of the ioctls recorded so far. Tests compare it before and after a call: a
  // rise means the controller was asked, no change means a kept text was returned.
  size_t sent() const { return PortSpy::instance().ioctls.size(); }

  // As a member this object is built before SetUp() runs, so the texts have to be fetched by the
  // getters and not by the constructor.
  modeltest::BareController controller{"c0", 0, 8};
};

TEST_F(IdentityTexts, ReadOnceAndKept) {
  const struct {
    std::function<std::string()> read;
    const char* text;
  } texts[] = {
      {[&] { return controller.getModel(); }, "9750-8i"},
      {[&] { return controller.getFirmwareVersion(); }, "FQ8X 4.10.00.027"},
      {[&] { return controller.getBiosVersion(); }, "BE9X 4.08.00.004"},
      {[&] { return controller.getMonitorVersion(); }, "BL9X 4.08.00.001"},
      {[&] { return controller.getSerialNumber(); }, "L326019A"},
      {[&] { return controller.getPcbVersion(); }, "Rev 032"},
      {[&] { return controller.getPchipVersion(); }, "B4"},
      {[&] { return controller.getAchipVersion(); }, "2.00"},
      {[&] { return controller.getDriverVersion(); }, "2.26.08.036-40"},
  };
  // All rows share one controller, and each first read must send something. A getter that also
  // filled in another row's text would therefore fail when that row's turn comes.
  for (const auto& t : texts) {
    CapturedStreams streams;
    const size_t before = sent();
    EXPECT_EQ(t.read(), t.text);
    EXPECT_GT(sent(), before) << t.text;
    const size_t after = sent();
    EXPECT_EQ(t.read(), t.text);
    EXPECT_EQ(sent(), after) << t.text << " asked twice";
    EXPECT_EQ(streams.out(), "");
  }
}

// A text that cannot be read is "Unread", named on standard error with what
// could not be read and its status (nothing on standard output), and is
// asked for again by the next call.
TEST_F(IdentityTexts, AFailedReadIsNamedAndTriedAgain) {
  // Each row pairs a getter with the table and parameter it must request, so a getter that asks
  // for a neighbouring parameter misses the hook and returns a real text where "Unread" is
  // expected.
  const struct {
    std::function<std::string()> read;
    const char* param;
    const char* what;
    const char* text;
  } texts[] = {
      {[&] { return controller.getMonitorVersion(); }, "0x402/2", "The boot loader version", "BL9X 4.08.00.001"},
      {[&] { return controller.getFirmwareVersion(); }, "0x402/3", "The firmware version", "FQ8X 4.10.00.027"},
      {[&] { return controller.getBiosVersion(); }, "0x402/4", "The BIOS version", "BE9X 4.08.00.004"},
      {[&] { return controller.getPcbVersion(); }, "0x402/5", "The PCB version", "Rev 032"},
      {[&] { return controller.getAchipVersion(); }, "0x402/6", "The ACHIP version", "2.00"},
      {[&] { return controller.getPchipVersion(); }, "0x402/7", "The PCHIP version", "B4"},
      {[&] { return controller.getModel(); }, "0x402/8", "The model", "9750-8i"},
      {[&] { return controller.getSerialNumber(); }, "0x402/9", "The serial number", "L326019A"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.what);
    // With a count of 1 the hook refuses a single request. The second read then reaches the
    // simulated value, which it could not return if "Unread" had been kept like a good text.
    addHook({{"qzParam", t.param}, {"fwError", "0x010C"}, {"count", 1}});
    {
      CapturedStreams streams;
      EXPECT_EQ(t.read(), "Unread");
      EXPECT_EQ(streams.out(), "");
      // The whole of standard error is compared, so a second message or a missing line end fails
      // too.
      EXPECT_EQ(streams.err(), std::string(t.what) +
                                   " of /c0 could not be read: (0x03:0x010C): Parameter index does not exist\n");
    }
    CapturedStreams streams;
    EXPECT_EQ(t.read(), t.text);
    EXPECT_EQ(streams.out(), "");
    EXPECT_EQ(streams.err(), "");
  }
}

}  // namespace
