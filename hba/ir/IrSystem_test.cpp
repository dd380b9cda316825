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
constexpr uint32_t kIrLastPd = ir::kIrMaxPds - 1;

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

// What a slot holds when AddCtrl hands it to `fill`: every field zero but
// the constructor's values and the emptied drive records.
void expectConstructed(const ir::CABCtrl &c) {
  EXPECT_EQ(c.ctrlId, ir::kIrFreeSlot);
  EXPECT_EQ(c.personality, ir::kIrPersonalityIt);
  EXPECT_EQ(c.m_handle, 0u);
  EXPECT_EQ(c.adapterType, 0);
  EXPECT_EQ(c.sasConnectionCount, 0);
  EXPECT_EQ(c.sasConnections[7], 0u);
  EXPECT_EQ(c.packageVersion[0], 0);
  EXPECT_EQ(c.m_iocFactsReply.ReplyFrameSize, 0);
  EXPECT_EQ(c.raidCapabilities, 0u);
  EXPECT_EQ(c.foreignConfigCount, 0u);
  EXPECT_EQ(c.foreignConfigs[7][7], 0);
  EXPECT_EQ(c.iocNumber, 0u);
  EXPECT_EQ(c.pdInfo.m_count, 0u);
  EXPECT_EQ(c.pdInfo.m_pdRmvdCount, 0u);
  EXPECT_EQ(c.pdInfo.fwRevisionCount, 0u);
  EXPECT_EQ(c.pdInfo.enclosureStatus[0], nullptr);
  EXPECT_EQ(c.pdInfo.fwRevisions[kIrLastPd].sasAddress, 0u);
  for (uint32_t i : {0u, 5u, ir::kIrMaxPds - 1}) {
    for (const ir::AB_IR_PD_INFO_S *r : {&c.pdInfo.m_irPdInfo[i], &c.pdInfo.m_removed_pdInfo[i]}) {
      EXPECT_EQ(r->deviceId, 0xFFFF) << i;
      EXPECT_EQ(r->targetId, 0xFFFF) << i;
      EXPECT_EQ(r->physDiskNum, 0xFF) << i;
      EXPECT_EQ(r->sepHandle, 0) << i;
      EXPECT_EQ(r->physDiskState, 0) << i;
      EXPECT_EQ(r->sasAddress[1], 0u) << i;
    }
  }
}

// Writes into every part of a slot what a controller in use leaves there.
void dirty(ir::CABCtrl &c) {
  c.m_handle = 7;
  c.adapterType = 6;
  c.sasConnectionCount = 3;
  c.sasConnections[7] = 0x5000C50012345678ull;
  c.packageVersion[0] = '9';
  c.m_iocFactsReply.ReplyFrameSize = 32;
  c.raidCapabilities = 0x11;
  c.foreignConfigCount = 2;
  c.foreignConfigs[7][7] = 0x1234;
  c.iocNumber = 4;
  c.pdInfo.m_count = 3;
  c.pdInfo.m_pdRmvdCount = 1;
  c.pdInfo.fwRevisionCount = 2;
  c.pdInfo.fwRevisions[kIrLastPd].sasAddress = 0x5000C500BBBBBBBBull;
  for (uint32_t i : {0u, 5u, ir::kIrMaxPds - 1}) {
    for (ir::AB_IR_PD_INFO_S *r : {&c.pdInfo.m_irPdInfo[i], &c.pdInfo.m_removed_pdInfo[i]}) {
      r->deviceId = r->targetId = 9;
      r->physDiskNum = 1;
      r->sepHandle = 0x11;
      r->physDiskState = 3;
      r->sasAddress[1] = 0x5000C500AAAAAAAAull;
    }
  }
}

// A fresh slot and a slot a removed (or refused) controller used before
// both start as constructed: nothing of the earlier controller is left.
TEST(IrControllerTable, AddedControllersStartInAConstructedSlot) {
  struct Case {
    const char *name;
    bool refuse;  // fill fails instead of the controller being removed
  };
  for (const Case &k : {Case{"removed", false}, Case{"refused", true}}) {
    SCOPED_TRACE(k.name);
    gTable.Construct();
    bool checked = false;
    ASSERT_EQ(gTable.AddCtrl([&](ir::CABCtrl &c) {
      expectConstructed(c);
      checked = true;
      c.ctrlId = kFirst;
      return static_cast<uint32_t>(AB_SUCCESS);
    }),
              static_cast<uint32_t>(AB_SUCCESS));
    ASSERT_TRUE(checked);
    uint32_t rc = gTable.AddCtrl([&](ir::CABCtrl &c) {
      c.ctrlId = kSecond;
      dirty(c);
      return k.refuse ? 0x8001u : static_cast<uint32_t>(AB_SUCCESS);
    });
    if (k.refuse) {
      ASSERT_EQ(rc, 0x8001u);
      ASSERT_EQ(gTable.m_count, 1u);
    } else {
      ASSERT_EQ(rc, static_cast<uint32_t>(AB_SUCCESS));
      gTable.RemoveCtrl(kSecond);
      ASSERT_EQ(gTable.m_count, 1u);
    }
    checked = false;
    ASSERT_EQ(gTable.AddCtrl([&](ir::CABCtrl &c) {
      EXPECT_EQ(&c, &gTable.controllers[1]);
      expectConstructed(c);
      checked = true;
      c.ctrlId = kSecond;
      return static_cast<uint32_t>(AB_SUCCESS);
    }),
              static_cast<uint32_t>(AB_SUCCESS));
    EXPECT_TRUE(checked);
    EXPECT_EQ(gTable.GetCtrl(kSecond), &gTable.controllers[1]);
  }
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
