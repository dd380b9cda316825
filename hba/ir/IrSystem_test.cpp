// The controller table of the IR library on a table of its own in zeroed
// static storage, as the library's own starts: every slot free at first,
// controllers found where they were added, a removed controller's slot
// free again, and nothing found once the table is released.
#include <gtest/gtest.h>

#include <cstdint>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrSystem.h"

namespace {

constexpr uint32_t kFirst = ir::kIrCtrlIdBase;
constexpr uint32_t kSecond = ir::kIrCtrlIdBase | 1;

// Ids a slot never written must not answer to: its memory reads 0.
constexpr uint32_t kUnusedIds[] = {0, 1, kFirst, kSecond, ir::kIrCtrlIdBase | 63};

ir::CABSystem gTable;

// Adds a controller of the given id, built in its slot as the library does.
void add(uint32_t id) {
  ASSERT_EQ(gTable.AddCtrl([id](ir::CABCtrl &c) {
    c.ctrlId = id;
    c.personality = ir::kIrPersonalityIr;
    return static_cast<uint32_t>(AB_SUCCESS);
  }),
            static_cast<uint32_t>(AB_SUCCESS));
}

bool slotUsed(const ir::CABSystem &table, uint32_t i) {
  return i < table.filled() && table.controllers[i].ctrlId != ir::kIrFreeSlot;
}

uint16_t listed(ir::CABSystem &table, uint32_t *ids) {
  // FillCtrlList reads the library's own table; the same walk here.
  uint16_t n = 0;
  for (uint32_t i = 0; i < AB_MAX_CONTROLLERS && n < table.m_count; ++i) {
    if (slotUsed(table, i)) ids[n++] = table.controllers[i].ctrlId;
  }
  return n;
}

TEST(IrControllerTable, AZeroedTableHasEverySlotFree) {
  gTable.Construct();
  for (uint32_t id : kUnusedIds) {
    EXPECT_EQ(gTable.GetCtrl(id), nullptr) << id;
    EXPECT_EQ(gTable.GetCtrlIndex(id), ir::kIrFreeSlot) << id;
  }
  for (uint8_t pos : {0, 1, 63}) EXPECT_EQ(gTable.GetCtrlByPosition(pos), nullptr);
  for (uint32_t i = 0; i < AB_MAX_CONTROLLERS; ++i) EXPECT_FALSE(slotUsed(gTable, i)) << i;
}

TEST(IrControllerTable, ControllersAreFoundWhereAddedAndARemovedOnesSlotIsFree) {
  gTable.Construct();
  add(kFirst);
  add(kSecond);
  ASSERT_EQ(gTable.m_count, 2u);
  EXPECT_EQ(gTable.GetCtrl(kFirst), &gTable.controllers[0]);
  EXPECT_EQ(gTable.GetCtrl(kSecond), &gTable.controllers[1]);
  EXPECT_EQ(gTable.GetCtrlIndex(kSecond), 1u);
  EXPECT_EQ(gTable.GetCtrlByPosition(1), &gTable.controllers[1]);
  EXPECT_EQ(gTable.controllers[1].personality, ir::kIrPersonalityIr);
  // Slots past the added ones still answer to no id, 0 included.
  EXPECT_EQ(gTable.GetCtrlIndex(0), ir::kIrFreeSlot);
  EXPECT_EQ(gTable.GetCtrlByPosition(2), nullptr);

  gTable.RemoveCtrl(kFirst);
  EXPECT_EQ(gTable.m_count, 1u);
  EXPECT_EQ(gTable.GetCtrl(kFirst), nullptr);
  EXPECT_EQ(gTable.GetCtrlIndex(kFirst), ir::kIrFreeSlot);
  EXPECT_EQ(gTable.GetCtrlByPosition(0), nullptr);
  EXPECT_EQ(gTable.GetCtrl(kSecond), &gTable.controllers[1]);
  uint32_t ids[AB_MAX_CONTROLLERS] = {};
  ASSERT_EQ(listed(gTable, ids), 1);
  EXPECT_EQ(ids[0], kSecond);
}

TEST(IrControllerTable, AReleasedTableFindsNoController) {
  gTable.Construct();
  add(kFirst);
  add(kSecond);
  gTable.ReleaseAll();
  for (uint32_t id : kUnusedIds) {
    EXPECT_EQ(gTable.GetCtrl(id), nullptr) << id;
    EXPECT_EQ(gTable.GetCtrlIndex(id), ir::kIrFreeSlot) << id;
  }
  EXPECT_EQ(gTable.GetCtrlByPosition(0), nullptr);
  EXPECT_EQ(gTable.GetCtrlByPosition(1), nullptr);
}

}  // namespace
