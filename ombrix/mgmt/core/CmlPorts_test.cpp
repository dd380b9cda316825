// Ports and phys through the public operations on simulated controllers.
#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlPorts.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::hexOf;
using nlohmann::json;

// Exercises port and phy operations on a generation 8 controller with one drive and six phys, a
// generation 7 controller just below the phy-table level, and a generation 4 one. Tests compare
// whole addresses as hex text, so a change in any byte is noticed. Later tests swap in altered or
// different controllers through useControllers, and clear the last error where a leftover code
// could hide the result.
class CmlPorts : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json b = besk(0, 8, {{"ports", 8}});
    json d = drive(2);
    d["linkSpeeds"] = 7;
    d["linkSpeed"] = 2;
    d["enclosure"] = 255;
    // The drive sits on port 2 but phy 5, so simply reusing the number, as generation 7 does,
    // could not pass on this controller.
    d["phy"] = 5;
    b["drives"] = {d};
    // Six entries make phy 5 the last valid one and give the count expected from the phy list.
    b["phys"] = json::array({json::object(), json::object(), json::object(), json::object(), json::object(),
                             json::object()});
    useControllers(json::array({b, besk(1, 7, {{"archWord", 0x300}, {"compatLevel", 35}}), besk(2, 4)}));
  }
};

TEST_F(CmlPorts, ListsSpeedsAndPhys) {
  CmlAddressList128 l;
  ASSERT_EQ(CmlGetPortList(ctrl(0), &l), 0) << cmltest::lastErrorText();
  EXPECT_EQ(l.count, 8u);
  EXPECT_EQ(hexOf(l.entry[7]), hexOf(port(0, 7)));
  uint8_t speeds[2] = {9, 9};
  ASSERT_EQ(CmlGetLinkSpeeds(port(0, 2), speeds), 0);
  EXPECT_EQ(speeds[0], 7);
  EXPECT_EQ(speeds[1], 2);
  CmlAddress a;
  ASSERT_EQ(CmlGetPhyPort(phy(0, 5), &a), 0) << cmltest::lastErrorText();
  EXPECT_EQ(hexOf(a), hexOf(port(0, 2)));
  ASSERT_EQ(CmlGetPortPhy(port(0, 2), &a), 0);
  EXPECT_EQ(hexOf(a), hexOf(phy(0, 5)));
  // A port address where a phy is required: the type byte alone causes the refusal, although port
  // 2 exists.
  EXPECT_EQ(CmlGetPhyPort(port(0, 2), &a), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadPhy);
  ASSERT_EQ(CmlGetPhyList(ctrl(0), &l), 0);
  EXPECT_EQ(l.count, 6u);
}

TEST_F(CmlPorts, PhyRulesOfTheGenerations) {
  CmlAddress a;
  CmlClearLastError();
  EXPECT_EQ(CmlGetPhyPort(phy(1, 5), &a), -1) << "generation 7 without phy tables";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  json c = controller(1);
  // 36 is the lowest level with phy tables, one above the fixture's 35, so the two calls pin the
  // boundary from both sides.
  c["params"]["compatLevel"] = 36;
  // Controllers 0 and 2 are handed back as they stand, which leaves the level of controller 1 as
  // the only difference.
  useControllers(json::array({controller(0), c, controller(2)}));
  CmlAddress given = phy(1, 5);
  // A marker in an otherwise unused byte: it must survive, since the translation may change the
  // type byte and nothing else.
  given.b[6] = 0x42;
  ASSERT_EQ(CmlGetPhyPort(given, &a), 0);
  EXPECT_EQ(hexOf(a), "03 01 05 FF FF FF 42 FF") << "port n for phy n";
  EXPECT_EQ(CmlSetPhyLinkSpeed(phy(0, 1), 4), -1) << "6.0 Gbps on generation 8";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiLinkSpeed6G);
  uint8_t q = 0;
  EXPECT_EQ(CmlGetQueuingSupported(port(2, 0), &q), -1) << "generation 4";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
}

// Generation 3 lists its ports through the older family and has no phy
// tables; generation 9 is silent on both.
TEST_F(CmlPorts, OlderGenerationAndGenerationNine) {
  useControllers(json::array({arvo(3), besk(4, 9)}));
  CmlAddressList128 l;
  ASSERT_EQ(CmlGetPortList(ctrl(3), &l), 0) << cmltest::lastErrorText();
  ASSERT_EQ(l.count, 4u);
  for (uint32_t i = 0; i < l.count; ++i) {
    // Starting values that no listed port has, so a decoder that wrote nothing would be caught.
    uint32_t controller = 9, number = 99;
    ASSERT_EQ(CmlAddressGetPort(l.entry[i], &controller, &number), 0);
    EXPECT_EQ(controller, 3u);
    EXPECT_EQ(number, i);
  }
  CmlAddress a;
  CmlClearLastError();
  EXPECT_EQ(CmlGetPhyPort(phy(3, 1), &a), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  // Needed because the refusal above left kCmlApiNotSupported behind, and the final check expects
  // 0 after two failed calls.
  CmlClearLastError();
  EXPECT_EQ(CmlGetPortList(ctrl(4), &l), -1);
  EXPECT_EQ(CmlGetPhyPort(phy(4, 1), &a), -1);
  EXPECT_EQ(CmlGetLastApiError(), 0u) << "generation 9: silent";
}

}  // namespace
