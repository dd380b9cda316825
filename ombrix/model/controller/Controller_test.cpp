/*
 * Checks the controller's child lookups, its integer power and its code-to-name tables. The
 * lookups run on a recording controller built from a layout of named children, and lookupError()
 * turns a raised exception into its code so that misses can be compared in a table. The power and
 * name checks call static functions and need no controller.
 */
#include "ombrix/model/controller/Controller.h"

#include <climits>

#include <gtest/gtest.h>

#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"

namespace {

// Returns 0 when nothing was raised. No row expects 0, so a lookup that wrongly succeeds shows up
// as a mismatch. Exceptions of another type pass through and fail the test.
unsigned lookupError(const std::function<void()>& lookup) {
  try {
    lookup();
  } catch (const QZ_Exception& e) {
    return e.getCode();
  }
  return 0;
}

// Keys are compared as plain text: "U0" does not find "u0", and "p03" does not find "p3".
TEST(Controller, LooksUpChildrenByTheirExactKey) {
  fetest::ControllerLayout layout;
  layout.units = {"u0"};
  layout.ports = {"p3"};
  layout.phys = {"phy1"};
  layout.enclosures["e2"] = {"slot0", "door0"};
  fetest::RecordingController controller(layout);
  EXPECT_NE(controller.getUnit("u0"), nullptr);
  EXPECT_NE(controller.getPort("p3"), nullptr);
  EXPECT_NE(controller.getPhy("phy1"), nullptr);
  Enclosure* enclosure = controller.getEnclosure("e2");
  // A fatal check, because the rows below call through this pointer.
  ASSERT_NE(enclosure, nullptr);
  EXPECT_NE(enclosure->getDoor("door0"), nullptr);
  // The code depends on the kind of child asked for; alarms and doors share 111.
  const struct {
    std::function<void()> lookup;
    unsigned code;
  } misses[] = {
      {[&] { controller.getUnit("u1"); }, 6},
      {[&] { controller.getUnit("U0"); }, 6},
      {[&] { controller.getPort("p03"); }, 9},
      {[&] { controller.getPhy("phy2"); }, 136},
      {[&] { controller.getEnclosure("e0"); }, 112},
      {[&] { enclosure->getSlot("slot1"); }, 113},
      {[&] { enclosure->getFan("fan0"); }, 114},
      {[&] { enclosure->getTempSensor("temp0"); }, 127},
      {[&] { enclosure->getPowerSupply("pwrs0"); }, 129},
      {[&] { enclosure->getAlarm("alm0"); }, 111},
      {[&] { enclosure->getDoor("door1"); }, 111},
  };
  for (const auto& miss : misses) EXPECT_EQ(lookupError(miss.lookup), miss.code);
  // A failed lookup adds no entry.
  EXPECT_EQ(lookupError([&] { controller.getUnit("u1"); }), 6u);
}

// A negative exponent gives 1, like exponent 0. 2^31 does not fit a signed 32-bit int and comes
// out as INT_MIN, and 2^32 leaves 0.
TEST(Controller, IntPowerMultipliesInThirtyTwoBits) {
  EXPECT_EQ(Controller::intPower(16, 0), 1);
  EXPECT_EQ(Controller::intPower(16, 2), 256);
  EXPECT_EQ(Controller::intPower(2, -3), 1);
  EXPECT_EQ(Controller::intPower(2, 31), INT_MIN);
  EXPECT_EQ(Controller::intPower(2, 32), 0);
}

}  // namespace

TEST(ControllerNames, StatusAndTypeNames) {
  struct Row {
    // The lambdas capture nothing, so they convert to this one pointer type, and each casts the
    // code to what its own function takes.
    std::string (*name)(unsigned);
    unsigned code;
    const char* text;
  } rows[] = {
      {[](unsigned c) { return Controller::driveStatusName(static_cast<uint8_t>(c)); }, 0, "NOT-PRESENT"},
      {[](unsigned c) { return Controller::driveStatusName(static_cast<uint8_t>(c)); }, 221, "DCB-DATA-CHECK"},
      {[](unsigned c) { return Controller::driveStatusName(static_cast<uint8_t>(c)); }, 255, "OK"},
      {[](unsigned c) { return Controller::driveStatusName(static_cast<uint8_t>(c)); }, 17, "UNKNOWN"},
      {[](unsigned c) { return Controller::unitStatusName(static_cast<uint8_t>(c)); }, 191, "RECOVERY"},
      {[](unsigned c) { return Controller::unitStatusName(static_cast<uint8_t>(c)); }, 175, "MIGRATING"},
      {[](unsigned c) { return Controller::unitStatusName(static_cast<uint8_t>(c)); }, 17, "UNKNOWN"},
      {[](unsigned c) { return Controller::unitStatusName(static_cast<uint8_t>(c)); }, 1, "UNKNOWN"},
      {[](unsigned c) { return Controller::unitTypeName(static_cast<int>(c)); }, 1, "RAID-1"},
      {[](unsigned c) { return Controller::unitTypeName(static_cast<int>(c)); }, 2, "RAID-1"},
      {[](unsigned c) { return Controller::unitTypeName(static_cast<int>(c)); }, 14, "SUBUNIT"},
      {[](unsigned c) { return Controller::unitTypeName(static_cast<int>(c)); }, 64, "DEAD"},
      {[](unsigned c) { return Controller::unitTypeName(static_cast<int>(c)); }, 3, "UNKNOWN"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.text, row.name(row.code)) << row.code;
}
