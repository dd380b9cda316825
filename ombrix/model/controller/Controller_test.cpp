#include "ombrix/model/controller/Controller.h"

#include <climits>

#include <gtest/gtest.h>

#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"

namespace {

unsigned lookupError(const std::function<void()>& lookup) {
  try {
    lookup();
  } catch (const QZ_Exception& e) {
    return e.getCode();
  }
  return 0;
}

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
  ASSERT_NE(enclosure, nullptr);
  EXPECT_NE(enclosure->getDoor("door0"), nullptr);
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

TEST(Controller, PowerMultipliesInThirtyTwoBits) {
  EXPECT_EQ(Controller::power(16, 0), 1);
  EXPECT_EQ(Controller::power(16, 2), 256);
  EXPECT_EQ(Controller::power(2, -3), 1);
  EXPECT_EQ(Controller::power(2, 31), INT_MIN);
  EXPECT_EQ(Controller::power(2, 32), 0);
}

}  // namespace
