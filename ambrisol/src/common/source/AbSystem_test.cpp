#include "ambrisol/src/common/source/AbSystem.h"

#include <cstring>

#include <gtest/gtest.h>

#include "ambrisol/tests/FakeDriver.h"

namespace {

// Controllers at (bus, device, function), added in this order with ids 0, 1, 2 ...
class SystemTest : public ::testing::Test {
 protected:
  abfake::FakeDriver driver_;
  void add(uint32_t id, uint8_t bus, uint8_t dev, uint8_t func) { driver_.addController(id, false, bus, dev, func); }
};

TEST_F(SystemTest, ANewStepIsOrderedByBusDeviceAndFunctionAndIdsTravelWithTheirRecords) {
  AB_CTRL_LIST_S list{};
  add(0, 3, 0, 0);
  add(1, 1, 0, 1);
  add(2, 1, 0, 0);
  SortCtrlListBasedOnBDF(&list);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.ctrlId[0], 2u);
  EXPECT_EQ(list.ctrlId[1], 1u);
  EXPECT_EQ(list.ctrlId[2], 0u);
  EXPECT_EQ(GetCtrlBus(0), 3u);
  EXPECT_EQ(GetCtrlFunc(1), 1u);
  // A later step sorts only what it added.
  add(3, 9, 0, 0);
  add(4, 2, 0, 0);
  SortCtrlListBasedOnBDF(&list);
  EXPECT_EQ(list.count, 5);
  EXPECT_EQ(list.ctrlId[2], 0u);
  EXPECT_EQ(list.ctrlId[3], 4u);
  EXPECT_EQ(list.ctrlId[4], 3u);
  AB_CTRL_LIST_S filled;
  FillCtrlList(&filled);
  EXPECT_EQ(std::memcmp(&filled, &list, sizeof list), 0);
}

// A controller that could not be read has no address to be ordered by: it
// keeps the place discovery found it in, the others are ordered around it
// (taken for bus 0 it would move before them and take the first number).
TEST_F(SystemTest, AnUnreadControllerKeepsItsPlaceWhileTheOthersAreOrdered) {
  struct Row {
    const char *what;
    uint8_t buses[3];
    uint32_t unread;       // the id discovery could not read
    uint32_t listed[3];    // the ids in list order
  } rows[] = {
      {"unread between", {5, 0, 4}, 1, {2, 1, 0}},
      {"unread last", {5, 3, 0}, 2, {1, 0, 2}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    abfake::FakeDriver driver;
    for (uint32_t id = 0; id < 3; ++id) driver.addController(id, false, r.buses[id], 0, 0);
    CABCtrl *unread = CABSystem_GetCtrl(&gABSystem, r.unread);
    ASSERT_NE(unread, nullptr);
    unread->readStatus = AB_ERR_IOCTL_FAILED;
    AB_CTRL_LIST_S list{};
    SortCtrlListBasedOnBDF(&list);
    ASSERT_EQ(list.count, 3);
    for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(list.ctrlId[p], r.listed[p]) << p;
  }
}

TEST_F(SystemTest, ListOperations) {
  add(0, 5, 0, 0);
  CABCtrl dup;
  std::memset(&dup, 0, sizeof dup);
  dup.id = 0;
  EXPECT_FALSE(CABSystemAddCtrlChecked(&gABSystem, &dup));
  EXPECT_EQ(CABSystem_GetCount(&gABSystem), 1u);
  CABSystem_RemoveCtrl(&gABSystem, 7);
  EXPECT_EQ(CABSystem_GetCount(&gABSystem), 1u);
  EXPECT_EQ(GetCtrlBus(7), 0u);
  EXPECT_EQ(CABSystem_GetCtrlByPosition(&gABSystem, 256), CABSystem_GetCtrlByPosition(&gABSystem, 0));
  EXPECT_EQ(CABSystem_GetCtrlByPosition(&gABSystem, 1), nullptr);
  // Only the low 24 bits of an id are listed.
  add(0x01000002, 6, 0, 0);
  AB_CTRL_LIST_S list;
  FillCtrlList(&list);
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.ctrlId[1], 2u);
  CABSystem_RemoveCtrl(&gABSystem, 0);
  EXPECT_EQ(CABSystem_GetCount(&gABSystem), 1u);
  EXPECT_EQ(CABSystem_GetCtrl(&gABSystem, 0), nullptr);
  EXPECT_NE(CABSystem_GetCtrl(&gABSystem, 0x01000002), nullptr);
}

TEST(CtrlRecordTest, PciLocationFields) {
  CABCtrl c;
  std::memset(&c, 0, sizeof c);
  CABCtrl_SetBus(&c, 0x1AB);
  CABCtrl_SetDev(&c, 0x3F);
  CABCtrl_SetFunc(&c, 9);
  EXPECT_EQ(CABCtrl_GetBus(&c), 0xABu);
  EXPECT_EQ(CABCtrl_GetDev(&c), 0x1Fu);
  EXPECT_EQ(CABCtrl_GetFunc(&c), 1u);
  CABCtrl_SetBus(&c, 2);
  EXPECT_EQ(CABCtrl_GetDev(&c), 0x1Fu);
  EXPECT_EQ(CABCtrl_GetFunc(&c), 1u);
}

TEST(OutOfBandFieldsTest, CountsAndStatesAreBounded) {
  EXPECT_EQ(CABSystem_SetMCTPCTRLCount(&gABSystem, 65), 0x8019u);
  EXPECT_EQ(CABSystem_SetMCTPCTRLCount(&gABSystem, 64), 0u);
  EXPECT_EQ(CABSystem_GetMCTPCTRLCount(&gABSystem), 64u);
  MCTPCTRLELEM e{7, 0};
  EXPECT_EQ(MCTPCTRLELEM_SetState(&e, 3), 0x8019u);
  EXPECT_EQ(MCTPCTRLELEM_SetState(&e, 2), 0u);
  EXPECT_EQ(CABSystem_SetMCTPCTRLCount(&gABSystem, 0), 0u);
}

}  // namespace
